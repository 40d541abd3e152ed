#pragma once
// Populates the arena: leaders on their start points, starting crowds, the first neutral pedestrians, and
// the reserve of neutrals released through the match. Also grants members on request and hands out the
// interest points that neutrals wander to.

#include <array>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/crowd/MatchView.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace game {

class MinionBase;
class MinionLeader;
class MapInfo;
struct MapData;
class Spawner;

class SpawnManager : public engine::Singleton<SpawnManager>, public IMatchArea {
public:
    using Factory = std::function<engine::GameObject&(engine::Scene&)>;
    /// Builds an object for a leader (it is placed under the leader afterwards), so it can wire itself to it.
    using LeaderFactory = std::function<engine::GameObject&(engine::Scene&, MinionLeader&)>;

    /// Scene references, wired by the game scene's builder.
    struct EditorReferences {
        MapInfo* mapInfo = nullptr; // the current map, set by the maps manager on load
        Factory minionPrefab;       // one neutral pedestrian
        Factory leaderPrefab;       // one leader (player control, IA, MinionLeader, body)
        Factory crownPrefab;        // a crown; the spawner keeps it on its leader
        engine::Transform* camParent = nullptr;
        LeaderFactory powerCollector; // the power-up collector of the player's leader (optional)
    };
    /// Called once by the scene's builder, before the managers wake.
    void Wire(const EditorReferences& references) { _references = references; }
    /// The current map, set by the maps manager on every load.
    void UseMap(MapInfo* map) { _references.mapInfo = map; }
    const EditorReferences& References() const { return _references; }

    /// The neutrals placed at Init and the most ever on the map (100 and 1500 as authored); set before Init.
    void SetNeutralCounts(int initial, int max) { _nbMinionInitSpawn = initial, _nbMinionMax = max; }
    /// Scales the neutral counts (headless stress runs); 1 in normal play. Set before Init.
    void SetPopulationScale(float scale) { _populationScale = scale; }
    /// Init has run: the leaders and the first neutrals are in place.
    bool IsInitialized() const { return _isInitialized; }
    engine::Event<> Initialize;
    /// A leader was placed and registered; the HUD gives it its arrowhead.
    engine::Event<MinionLeader&> leaderSpawned;
    /// A neutral that may grow into a bigger or giant follower, with the largest weight it may take
    /// (the bigger-follower controller listens).
    engine::Event<MinionBase&, int> minionOffered;

    /// Starts initialisation; the leaders and starting crowds exist when it returns, the rest follows.
    void Init();
    /// Stops and pins the player's member at that index (kept still on the home screen); false past the last.
    static bool FreezePlayerMember(size_t index);
    void SpawnAdditionalMinionsForTeam(int nb, int leaderTeamID, engine::Transform& leaderTransform, bool animated,
                                       bool removeDrag, int additional);
    void SpawnPlayerAdditionalFromRV(int nb);
    void SpawnAdditionalMinionsForOpponents(int amount);
    void HalfTimeSpawnAdditionalMinions(int minionBoostAmount);
    void UpdateMinionCrowdStartSize();
    /// Places one neutral at the world point pos (its x and z; it stands just above the ground).
    MinionBase* SpawnAtPosition(engine::Vec3 pos, bool activateAgent, bool activateMinion);
    /// The next interest point, on the ground plane (x, y).
    engine::Vec2 GetRandomPosition() override;
    float CamRotation() const override { return _camRotation; }
    /// The camera rig's heading (degrees, counter-clockwise seen from above) for a start point's Direction
    /// (0..3; others read as 0): the home view looks along it.
    float CamRotationFor(int direction) const
    {
        return static_cast<float>(
            _camParentRotationFromSpawnerDir[direction < 0 || direction > 3 ? 0 : static_cast<size_t>(direction)]);
    }
    /// Members owed to a team burst out at a point and join it at once (kill and bounty rewards).
    void SpawnReward(const RewardOwed& reward);
    /// Neutrals the reserve still holds for this match, built or not.
    int ReserveCount() const { return _reserveLeft; }
    /// Of those, the ones built ahead: inactive, out of the physics world, at most kReserveBuiltAhead.
    int BuiltReserveCount() const { return static_cast<int>(_minionsPool.size()); }
    /// The reserve is built ahead up to this many neutrals; past it (high populations) it is built as it is
    /// drawn, one a frame, so the scene never holds tens of thousands the match cannot release.
    static constexpr int kReserveBuiltAhead = 1500;
    float NewtSpawnTime() const { return _newtSpawnTime; }
    int ExtraMinions() const { return _extraMinions; }
    const std::vector<engine::Ref<MinionBase>>& AllNeutralsCreated() const { return _minionsList; }
    /// The map's start points in shuffled order: entry i is the start of team i + 1.
    const std::vector<engine::Ref<Spawner>>& ShuffledSpawners() const { return _spawners; }
    const std::vector<engine::Vec2>& InterestPoints() const { return _interestPoints; }

    /// Grid search of a grant: the candidate points around leader, nearest first (points within squared
    /// distance 1.5 of the leader are left out). With a map, points off the map, in a building or in the water
    /// are left out too, and the grid grows while that leaves fewer than total.
    static std::vector<engine::Vec3> GrantCandidates(engine::Vec3 leader, int total, const MapData* map = nullptr);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    EditorReferences _references;
    engine::Routine Initialisation();
    engine::Routine SettleMember(engine::Ref<MinionBase> member, bool animated, int index);
    engine::Routine StopMember(engine::Ref<MinionBase> member);
    engine::Routine RewardSound();
    void SpawnLeaders();
    void SpawnStartingCrowds();
    bool CanPlaceNeutral(engine::Vec2 candidate) const;
    MinionBase* PlaceNeutral(engine::Vec2 position);
    MinionBase* InstantiateMinion();
    void OfferToBiggerFollowers(MinionBase& minion, int cap) { minionOffered.Invoke(minion, cap); }

    int _nbMinionInitSpawn = 100;
    int _nbMinionMax = 1500;
    float _populationScale = 1;
    bool _isInitialized = false;
    int _extraMinions = 0;
    int _randomIndex = 0;
    float _spawnTime = 0;
    float _newtSpawnTime = 1;
    int _reserveLeft = 0; // of the reserve, built or still to build
    std::array<int, 4> _camParentRotationFromSpawnerDir{0, 90, 270, 180};
    std::array<int, 4> _mapRotationFromSpawnerDir{180, 270, 90, 0};
    std::vector<engine::Ref<Spawner>> _spawners;
    std::vector<engine::Ref<MinionBase>> _minionsList;
    std::deque<engine::Ref<MinionBase>> _minionsPool; // taken from the front: tens of thousands at high populations
    std::vector<engine::Vec2> _interestPoints;
    std::vector<engine::Ref<engine::GameObject>> _botSpawns;
    // Crowns whose template has no follow of its own, with their leaders.
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>>> _crowns;
    float _camRotation = 0;
    engine::SubscriptionId _rewardSubscription = 0;
};

} // namespace game
