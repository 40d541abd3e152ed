#pragma once
// The in-match restart button: it exists only when the configuration shows it, and a tap restarts the match
// 0.3 s later (time for the click to be seen).

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
}

namespace game {

class RestartButton : public engine::Component {
public:
    static constexpr float kDelay = 0.3f;

    engine::Ref<engine::Button> button;

    void Start() override;
    void OnDestroy() override;
    /// What a tap does.
    void OnClick();

private:
    engine::SubscriptionId _click = 0;
    bool _pending = false;
};

} // namespace game
