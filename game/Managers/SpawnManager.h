#pragma once
// Populates the arena: leaders on their start points, starting crowds, the first neutral pedestrians, and
// the reserve of neutrals released through the match. Also grants members on request and hands out the
// interest points that neutrals wander to.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace game {

class MinionBase;
class MapInfo;

class SpawnManager : public engine::Singleton<SpawnManager> {
public:
    using Factory = std::function<engine::GameObject&(engine::Scene&)>;

    /// Scene references, wired by the game scene's builder.
    struct EditorReferences {
        MapInfo* mapInfo = nullptr;         // the current map, set by the maps manager on load
        Factory minionPrefab;               // one neutral pedestrian
        Factory leaderPrefab;               // one leader (player control, IA, MinionLeader, body)
        Factory crownPrefab;                // a crown that follows its target
        engine::Transform* camParent = nullptr;
    } references;

    int nbMinionInitSpawn = 100;
    int nbMinionMax = 1500;
    /// Scales the neutral counts (headless stress runs); 1 in normal play.
    float populationScale = 1;

    bool IsInitialized = false;
    engine::Event<> Initialize;

    /// Starts initialisation; the leaders and starting crowds exist when it returns, the rest follows.
    void Init();
    void SpawnAdditionalMinionsForTeam(int nb, int leaderTeamID, engine::Transform& leaderTransform, bool animated,
                                       bool removeDrag, int additional);
    void SpawnPlayerAdditionalFromRV(int nb);
    void SpawnAdditionalMinionsForOpponents(int amount);
    void HalfTimeSpawnAdditionalMinions(int minionBoostAmount);
    void UpdateMinionCrowdStartSize();
    MinionBase* SpawnAtPosition(engine::Vec3 pos, bool activateAgent, bool activateMinion);
    /// The next interest point, on the ground plane (x, y).
    engine::Vec2 GetRandomPosition();
    float CamRotation() const { return _camRotation; }
    int ReserveCount() const { return static_cast<int>(_minionsPool.size()); }
    float NewtSpawnTime() const { return _newtSpawnTime; }
    int ExtraMinions() const { return _extraMinions; }
    const std::vector<engine::Ref<MinionBase>>& AllNeutralsCreated() const { return _minionsList; }

    void Awake() override;
    void Update() override;

private:
    engine::Routine Initialisation();

    int _extraMinions = 0;
    int _randomIndex = 0;
    float _spawnTime = 0;
    float _newtSpawnTime = 1;
    std::array<int, 4> _camParentRotationFromSpawnerDir{0, 90, 270, 180};
    std::array<int, 4> _mapRotationFromSpawnerDir{180, 270, 90, 0};
    std::vector<engine::Ref<MinionBase>> _minionsList;
    std::vector<engine::Ref<MinionBase>> _minionsPool;
    std::vector<engine::Vec2> _interestPoints;
    float _camRotation = 0;
};

} // namespace game
