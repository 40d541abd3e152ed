#pragma once
// Every leader's arrowhead: a marker over it while it is on screen and a pointer at the window's edge while
// it is not, with its crowd's count. One is made for each leader the spawner places, and follows what its
// leader asks (colour, bounty, hidden at its death). The arrowheads live in pixels on the indicator canvases
// while the HUD is in canvas units, so their paddings and scale follow the window each frame. HudScreen builds
// the template and wires these references. Main thread only.

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class Canvas;
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace game {

class MinionLeader;
class UIArrowhead;

class LeaderPointers : public engine::Component {
public:
    struct EditorReferences {
        /// The HUD's canvas: the paddings below are in its units.
        engine::Ref<engine::Canvas> Canvas;
        /// Builds one arrowhead under the given parent (the off-screen indicator canvas).
        std::function<UIArrowhead&(engine::Scene&, engine::Transform&)> arrowhead;
        /// Under the off-screen and on-screen indicator canvases: where the arrowheads go.
        engine::Ref<engine::GameObject> offscreenArrowParent;
        engine::Ref<engine::GameObject> onscreenArrowParent;
        /// Paddings of every leader's pointer, in canvas units of the HUD (see OffScreenIndicator).
        float pointerPaddingSide = 160, pointerPaddingUp = 240, pointerPaddingDown = 200;
        int pointerMode = 0; // OffScreenIndicator::mode
    } references;

    UIArrowhead* AddArrowhead(int teamID);
    void SetArrow(int teamID, bool active);
    /// The pointers, the markers and the player's "YOU": hidden while a break screen or the results show.
    void SetShown(bool shown);
    void SetIndicatorsEnabled(bool enabled);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct LeaderSubscriptions {
        engine::Ref<MinionLeader> leader;
        engine::SubscriptionId color = 0, bounty = 0, hidden = 0;
    };
    engine::Routine EndOfFrameCounts();
    void OnLeaderSpawned(MinionLeader& leader);

    std::map<int, engine::Ref<engine::GameObject>> _arrowsList; // team ID -> its arrowhead object
    std::vector<LeaderSubscriptions> _leaderSubs;
    bool _subscribed = false;
    engine::SubscriptionId _spawned = 0, _toggled = 0;
};

} // namespace game
