#pragma once
// Draws the drag-anywhere joystick where the drag started: a ring for its reach and a knob at the pointer,
// clamped to the ring. Reads the engine's joystick state; hidden while no drag is held.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
} // namespace engine

namespace game {

class JoystickView : public engine::Component {
public:
    /// Builds the ring and the knob under node (an object under a canvas) and adds the view to it.
    static JoystickView& Build(engine::GameObject& node);

    bool IsShown() const;

    void LateUpdate() override;

private:
    engine::Ref<engine::RectTransform> _area; // the node's rect, stretched over its parent
    engine::Ref<engine::RectTransform> _ring;
    engine::Ref<engine::RectTransform> _knob;
};

} // namespace game
