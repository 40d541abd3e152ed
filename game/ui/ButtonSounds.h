#pragma once
// Put on a button's object: every click plays "ButtonClick".

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
}

namespace game {

class ButtonSounds : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> _button;
    engine::SubscriptionId _click = 0;
};

} // namespace game
