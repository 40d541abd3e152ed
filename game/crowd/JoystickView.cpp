/*
 * Draws the virtual joystick by copying its state onto a ring and a knob once per frame. Build
 * creates both discs hidden under a node, and LateUpdate shows, places and sizes them while the
 * stick is active. Nothing here feeds back into the input.
 */
#include "game/crowd/JoystickView.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

engine::RectTransform& Disc(engine::GameObject& parent, const char* name, engine::Color color)
{
    engine::GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
    auto& rect = go.AddComponent<engine::RectTransform>();
    auto& image = go.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = false; // the drag starts anywhere; the drawing must not take the press
    image.cornerRadius = 1000;   // clamped to half the size: a disc
    go.SetActive(false);
    return rect;
}

} // namespace

JoystickView& JoystickView::Build(engine::GameObject& node)
{
    // An existing rect keeps its layout; only a newly added one is stretched.
    engine::RectTransform* area = node.GetComponent<engine::RectTransform>();
    if (!area) {
        area = &node.AddComponent<engine::RectTransform>();
        area->Stretch();
    }
    engine::RectTransform& ring = Disc(node, "JoystickRing", {1, 1, 1, 0.25f});
    engine::RectTransform& knob = Disc(node, "JoystickKnob", {1, 1, 1, 0.6f});
    auto& view = node.AddComponent<JoystickView>();
    view._area = engine::Ref<engine::RectTransform>(area);
    view._ring = engine::Ref<engine::RectTransform>(&ring);
    view._knob = engine::Ref<engine::RectTransform>(&knob);
    return view;
}

bool JoystickView::IsShown() const
{
    // LateUpdate switches ring and knob together, so the ring speaks for both.
    const engine::RectTransform* ring = _ring.Get();
    return ring && ring->gameObject().activeSelf();
}

void JoystickView::LateUpdate()
{
    engine::RectTransform* area = _area.Get();
    engine::RectTransform* ring = _ring.Get();
    engine::RectTransform* knob = _knob.Get();
    if (!area || !ring || !knob)
        return;
    const engine::VirtualJoystick& stick = engine::Input::Joystick();
    // Has to come before the early return, or the discs would stay visible after the stick is
    // released.
    ring->gameObject().SetActive(stick.active);
    knob->gameObject().SetActive(stick.active);
    if (!stick.active)
        return;

    // Joystick positions are screen pixels; the discs live in the area's own units (y up).
    const engine::Vec2 origin = area->ScreenToLocal(stick.origin);
    // A length cannot be converted directly, so a point one radius to the right is converted and
    // its distance measured. At two pixels per unit, 100 pixels become 50 units.
    const float radius = (area->ScreenToLocal(stick.origin + engine::Vec2{stick.radius, 0}) - origin).Magnitude();
    // The finger may leave the ring, but the knob's centre stops at its edge.
    const engine::Vec2 offset = engine::Vec2::ClampMagnitude(area->ScreenToLocal(stick.position) - origin, radius);
    ring->anchoredPosition = origin;
    // Sizes are diameters: a radius of 50 gives a ring 100 wide and a knob 40 wide.
    ring->sizeDelta = {radius * 2, radius * 2};
    knob->anchoredPosition = origin + offset;
    knob->sizeDelta = {radius * 0.8f, radius * 0.8f};
}

} // namespace game
