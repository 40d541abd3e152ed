#pragma once
// A node that breathes (its scale swells and settles, over and over) while the component is enabled: the
// restart button's call for attention. Disabled, the node rests at its normal size.

#include "engine/scene/Component.h"

namespace game {

class PulseAnimator : public engine::Component {
public:
    float period = 0.9f;  // seconds per breath
    float amount = 0.14f; // how much larger at the top of a breath

    void OnEnable() override { _time = 0; }
    void Update() override;
    void OnDisable() override;

private:
    float _time = 0;
};

} // namespace game
