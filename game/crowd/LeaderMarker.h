#pragma once
// Marks the player's leader so it is never lost in its own crowd: a flat ring under its feet in the team's
// colour, which breathes gently while the crowd is still small, and a bold outlined "YOU" on a canvas of its
// own. The label hangs just below the crowd's near edge on screen (below the feet while the crowd is small), so
// it neither hides the crowd nor covers the crown (always above the head from a camera that looks down), and it
// fades as the crowd grows into a marker of its own. Sits on every leader; it does nothing for the opponents
// (their arrowheads carry their names and sizes).

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIGeometry.h"

namespace engine {
class GameObject;
class Outline;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class MinionLeader;

class LeaderMarker : public engine::Component {
public:
    static constexpr float kRingRadius = 1.6f;    // metres: the ring mesh is 1 m across at scale 1
    static constexpr int kSmallCrowd = 10;        // members (leader included) under which the ring pulses
    static constexpr float kPulseHz = 1.2f;       // breaths per second
    static constexpr float kPulseAmount = 0.12f;  // the ring grows and shrinks by this share of its size
    static constexpr int kLabelSize = 26;         // pixels
    static constexpr float kLabelGap = 4;         // pixels between the crowd's edge on screen and the label's top
    static constexpr float kLabelMargin = 8;      // pixels the label keeps inside the window
    static constexpr float kEdgeShare = 0.9f;     // the crowd's near edge: this share of its members lies inside
    static constexpr float kMemberRadius = 0.6f;  // metres a member reaches beyond its centre
    static constexpr float kPackedSpacing = 0.8f; // metres between the members of a packed crowd
    static constexpr int kFadeFrom = 40;          // members from which the label starts to fade
    static constexpr int kFadeTo = 300;           // members at which it has faded to kFadedAlpha
    static constexpr float kFadedAlpha = 0.45f;

    /// The ring and the label, made at the first frame the leader is known to be the player's; null otherwise.
    engine::GameObject* ring() const { return _ring.Get(); }
    engine::GameObject* label() const { return _label.Get(); }
    /// The label's rectangle in window pixels (y up) as last placed; empty before.
    engine::Rect labelScreenRect() const { return _labelRect; }
    /// The label's opacity for a crowd of this many members.
    static float LabelAlpha(int members);

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Mark(MinionLeader& leader);
    /// Metres from the leader to its crowd's near edge along the ground direction toward the camera.
    float NearEdge(const MinionLeader& leader, engine::Vec2 towardCamera);

    engine::Ref<engine::GameObject> _ring;
    engine::Ref<engine::GameObject> _label; // the canvas root; goes with the leader
    engine::Ref<engine::RectTransform> _labelNode;
    engine::Ref<engine::Text> _labelText;
    engine::Ref<engine::Outline> _labelOutline;
    engine::Color _labelColour;
    engine::Color _outlineColour;
    std::vector<float> _reach; // per member, kept between frames to spare the allocation
    engine::Rect _labelRect;
    bool _decided = false;
    float _phase = 0; // seconds of pulse
};

} // namespace game
