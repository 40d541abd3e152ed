#pragma once
// Marks the player's leader so it is never lost in its own crowd: a flat ring under its feet in the team's
// colour, which breathes gently while the crowd is still small, and a bold outlined "YOU" on a canvas of its
// own, placed on screen just below the leader's feet, so it never covers the crown (always above the head from a
// camera that looks down). Sits on every leader; it does nothing for the opponents (their arrowheads carry
// their names and sizes).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIGeometry.h"

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace game {

class MinionLeader;

class LeaderMarker : public engine::Component {
public:
    static constexpr float kRingRadius = 1.6f;   // metres: the ring mesh is 1 m across at scale 1
    static constexpr int kSmallCrowd = 10;       // members (leader included) under which the ring pulses
    static constexpr float kPulseHz = 1.2f;      // breaths per second
    static constexpr float kPulseAmount = 0.12f; // the ring grows and shrinks by this share of its size
    static constexpr int kLabelSize = 26;        // pixels
    static constexpr float kLabelGap = 4;        // pixels between the feet's screen point and the label's top

    /// The ring and the label, made at the first frame the leader is known to be the player's; null otherwise.
    engine::GameObject* ring() const { return _ring.Get(); }
    engine::GameObject* label() const { return _label.Get(); }
    /// The label's rectangle in window pixels (y up) as last placed; empty before.
    engine::Rect labelScreenRect() const { return _labelRect; }

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Mark(MinionLeader& leader);

    engine::Ref<engine::GameObject> _ring;
    engine::Ref<engine::GameObject> _label; // the canvas root; goes with the leader
    engine::Ref<engine::RectTransform> _labelNode;
    engine::Rect _labelRect;
    bool _decided = false;
    float _phase = 0; // seconds of pulse
};

} // namespace game
