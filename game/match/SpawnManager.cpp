#include "game/match/SpawnManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "engine/audio/IAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/OptimisationHelper.h"
#include "engine/scene/Scene.h"
#include "game/ai/AdaptiveDifficultyController.h"
#include "game/ai/IA.h"
#include "game/arena/MapInfo.h"
#include "game/arena/Navigation.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/AdaptiveDifficultyConfig.h"
#include "game/config/GeneralConfig.h"
#include "game/config/IncrementalSettings.h"
#include "game/config/MapConfig.h"
#include "game/config/PowerUpConfig.h"
#include "game/config/StarsConfig.h"
#include "game/crowd/MinionAgent.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/Player.h"
#include "game/match/CameraFollow.h"
#include "game/match/GameManager.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"

namespace game {

namespace {

constexpr float kGridStep = 1.5f;         // spacing of the members of a grant
constexpr float kGrantClearance = 1.5f;   // squared distance to the leader under which no member is placed
constexpr float kGrantEdgeMargin = 1;     // a granted member's centre stays this far from walls and buildings
constexpr int kGrantGrowthLimit = 20;     // columns a grant's grid may gain to find open ground
constexpr float kGrantDrag = 14;          // granted members hold still until the match releases them
constexpr float kSettleStepDelay = 0.05f; // seconds between the appearances of animated members
constexpr float kNeutralClearance = 2;    // radius kept free of obstacles and bodies around a first neutral
constexpr float kSpawnerClearance = 5;    // first neutrals stay this far from every start point
constexpr int kNeutralTries = 10;
constexpr int kInterestPointStride = 25;
// At most this many first neutrals placed, and reserve neutrals made, in one frame. The frame budget slices by
// real time, which stands still within a frame in fixed-step runs; the count keeps a high population's
// tens of thousands from making one frame of their own there too.
constexpr int kNeutralsPerFrame = 100;
constexpr int kReservePerFrame = 200;
// Neutrals placed on demand stand this much above the ground (the 2D original draws them in front of the map).
constexpr float kNeutralLift = 0.05f;
const engine::Quat kNeutralFacing = engine::Quat::AngleAxis(180, engine::Vec3::Up());

int TeamCount() { return Constants().TeamCount; }

// One neutral pedestrian built from the template; null (and the object dropped, with a log line) when there is
// no template or what it builds has no MinionBase.
MinionBase* FromTemplate(const SpawnManager::Factory& prefab, engine::Scene& scene)
{
    if (!prefab)
        return nullptr;
    engine::GameObject& object = prefab(scene);
    MinionBase* minion = object.GetComponent<MinionBase>();
    if (!minion) {
        engine::Log::Error("[SpawnManager] the pedestrian template has no MinionBase; the neutral was dropped");
        object.Destroy();
    }
    return minion;
}

int GameTimerDuration() { return Constants().GameTimerDuration; }

// The player's star upgrade level: read from the store once, then kept on the loader's record.
int StarUpgradeLevel()
{
    StarsConfig* stars = ConfigState<StarsConfig>();
    if (stars && stars->_upgradeLevel >= 0)
        return stars->_upgradeLevel;
    const int level = std::max(0, BinaryPrefs::GetInt(GameConstants::UpgradeLevel, 0));
    if (stars)
        stars->_upgradeLevel = level;
    return level;
}

bool UseIncremental() { return Config<IncrementalSettings>().UseIncremental; }

// The crowd value of the bought crowd level (stored, 1 on a fresh install), truncated.
int IncrementalCrowdSize()
{
    const std::vector<int>& levels = Config<IncrementalSettings>().Crowd_Levels;
    if (levels.empty())
        return 0;
    const int level = BinaryPrefs::GetInt(GameConstants::CrowdIncrement, 1);
    const int index =
        std::clamp(std::min(level, static_cast<int>(levels.size())) - 1, 0, static_cast<int>(levels.size()) - 1);
    return std::max(0, levels[static_cast<size_t>(index)]);
}

// Every opponent starts with this many extra members while the adaptive difficulty is switched on (the
// matches-played condition of the level's changes does not apply here).
int AdaptiveExtraMembers()
{
    const AdaptiveDifficultyController* difficulty = AdaptiveDifficultyController::Instance();
    if (!difficulty || !Config<AdaptiveDifficultyConfig>().isEnabled)
        return 0;
    return difficulty->AdditionalFollowersSpawned();
}

// The node and every node below it, depth first.
void CollectSubtree(engine::Transform& node, std::vector<engine::Transform*>& out)
{
    out.push_back(&node);
    for (engine::Transform* child : node.children())
        CollectSubtree(*child, out);
}

int ScaledCount(int count, float scale)
{
    return std::max(0, static_cast<int>(std::lround(static_cast<double>(count) * scale)));
}

} // namespace

void SpawnManager::Awake()
{
    if (!RegisterInstance())
        return;
    MatchView::Publish(*this, static_cast<IMatchArea&>(*this));
    _rewardSubscription = MatchView::Events().rewardOwed.Add([this](const RewardOwed& r) { SpawnReward(r); });
    if (_references.mapInfo && _references.mapInfo->Map)
        _references.mapInfo->Map->SetActive(false);
}

void SpawnManager::OnDestroy()
{
    MatchView::Events().rewardOwed.Remove(_rewardSubscription);
    MatchView::Withdraw(*this);
    engine::OptimisationHelper::Forget(this);
    UnregisterInstance();
}

void SpawnManager::SpawnReward(const RewardOwed& reward)
{
    std::string first = "+"; // not "+" + string: GCC 12 warns falsely (-Wrestrict)
    first += std::to_string(reward.count);
    for (int i = 0; i < reward.count; ++i) {
        MinionBase* minion = SpawnAtPosition(reward.position, true, true);
        if (!minion)
            break;
        minion->EnrollInTeam(reward.teamId, 0, -1, i == 0 ? first : std::string(), false, 1.7f, false, true);
        if (engine::Rigidbody2D* rb = minion->references.rigidbody.Get()) {
            rb->SetDrag(MinionLeader::kRewardBurstDrag);
            engine::Ref<engine::Rigidbody2D> body(rb);
            minion->Invoke(
                [body] {
                    if (engine::Rigidbody2D* b = body.Get())
                        b->SetDrag(0);
                },
                MinionLeader::kRewardBurstSeconds);
        }
    }
}

bool SpawnManager::FreezePlayerMember(size_t index)
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry || index >= registry->GetMinionsDatas(1).size())
        return false;
    if (engine::Rigidbody2D* body = registry->GetMinionsDatas(1)[index].rigid.Get()) {
        body->SetVelocity({0, 0});
        body->SetKinematic(true);
    }
    return true;
}

void SpawnManager::Init() { StartRoutine(Initialisation()); }

engine::Routine SpawnManager::Initialisation()
{
    MinionManager* registry = MinionManager::Instance();
    if (registry)
        registry->GenerateNames();

    MapInfo* map = _references.mapInfo;
    if (map) {
        // Names the loaded map: the map's own root carries the map info unless the map was placed under a
        // parent of its own.
        engine::Transform* parent = map->transform().parent();
        engine::Log::Info("Init : " + (parent ? parent->gameObject().name : map->gameObject().name));
        if (map->Map)
            map->Map->SetActive(true);

        _botSpawns.clear();
        _interestPoints.clear();
        std::vector<engine::Transform*> nodes;
        for (engine::Transform* area : map->BotSpawns)
            if (area)
                CollectSubtree(*area, nodes);
        for (engine::Transform* node : nodes)
            _botSpawns.emplace_back(&node->gameObject());
        nodes.clear();
        for (engine::Transform* point : map->InterestPoints)
            if (point)
                CollectSubtree(*point, nodes);
        for (engine::Transform* node : nodes)
            _interestPoints.push_back(engine::ToPlane(node->position()));
    }

    SpawnLeaders();
    SpawnStartingCrowds();
    if (AdaptiveDifficultyController* difficulty = AdaptiveDifficultyController::Instance())
        difficulty->OnSpawn();

    // The navigation build runs on the job system; the frame budget decides how long each frame waits for it,
    // so in fixed-step runs the scan always finishes in the same frame.
    Navigation* navigation = Navigation::Instance();
    if (navigation && map) {
        const engine::NavBuild build = navigation->Rescan(map->data);
        while (!build.IsDone()) {
            if (engine::OptimisationHelper::ShouldYieldFrame(this))
                co_await engine::NextFrame();
            else
                std::this_thread::yield();
        }
    }

    const int initCount = ScaledCount(_nbMinionInitSpawn, _populationScale);
    const int maxCount = ScaledCount(_nbMinionMax, _populationScale);
    if (!_botSpawns.empty()) {
        for (int n = 0; n < initCount; ++n) {
            for (int attempt = 0; attempt < kNeutralTries; ++attempt) {
                const int pick = engine::Random::Range(0, static_cast<int>(_botSpawns.size()));
                engine::GameObject* area = _botSpawns[static_cast<size_t>(pick)].Get();
                if (!area)
                    continue;
                const engine::Vec2 centre = engine::ToPlane(area->transform().position());
                const engine::Vec2 candidate =
                    centre + engine::Random::InsideUnitCircle() * (area->transform().lossyScale().x * 0.5f);
                const bool free = CanPlaceNeutral(candidate);
                if (free)
                    PlaceNeutral(candidate);
                if (engine::OptimisationHelper::ShouldYieldFrame(this) || (free && (n + 1) % kNeutralsPerFrame == 0)) {
                    engine::OptimisationHelper::Forget(this); // the next frame's slice starts afresh
                    co_await engine::NextFrame();
                }
                if (free)
                    break;
            }
        }
    } else if (initCount > 0) {
        engine::Log::Warning("[SpawnManager] the map has no neutral areas (BotSpawns): no first neutrals placed");
    }

    const int reserve = std::max(0, maxCount - initCount);
    float pace = Config<GeneralConfig>().SpawnRateCoeff;
    const MapConfig& maps = Config<MapConfig>();
    const int mapId = engine::Preferences::GetInt("PLAYER_PREFS_LAST_SELECTED_MAP_ID", 0);
    if (maps.UseLobby && mapId >= 0 && mapId < static_cast<int>(maps.MapSpawnRate.size()))
        pace *= maps.MapSpawnRate[static_cast<size_t>(mapId)];
    // The reserve would last `pace` of the match; an empty reserve never releases anything.
    _newtSpawnTime = reserve > 0 ? pace * static_cast<float>(GameTimerDuration()) / static_cast<float>(reserve)
                                 : std::numeric_limits<float>::infinity();

    // Draws made while this builds (a grant, a reward) count against the reserve too.
    _reserveLeft = reserve;
    for (int n = 0; static_cast<int>(_minionsPool.size()) < std::min(_reserveLeft, kReserveBuiltAhead); ++n) {
        MinionBase* minion = InstantiateMinion();
        if (!minion)
            break; // no template: nothing more can be built
        _minionsPool.emplace_back(minion);
        if (engine::OptimisationHelper::ShouldYieldFrame(this) || (n + 1) % kReservePerFrame == 0) {
            engine::OptimisationHelper::Forget(this);
            co_await engine::NextFrame();
        }
    }
    engine::OptimisationHelper::Forget(this);

    engine::Physics2D::SyncTransforms();
    _isInitialized = true;
    Initialize.Invoke();
}

void SpawnManager::SpawnLeaders()
{
    MinionManager* registry = MinionManager::Instance();
    MapInfo* map = _references.mapInfo;
    _spawners.clear();
    if (!map || !registry || !_references.leaderPrefab)
        return;
    for (Spawner* spawner : map->Spawners)
        if (spawner)
            _spawners.emplace_back(spawner);
    const int count = static_cast<int>(_spawners.size());
    for (int i = 0; i < count; ++i)
        std::swap(_spawners[static_cast<size_t>(i)], _spawners[static_cast<size_t>(engine::Random::Range(i, count))]);

    const int teams = std::max(1, std::min(count, TeamCount()));
    if (count == 0) {
        engine::Log::Warning("[SpawnManager] the map has no leader start points (Spawners): no leaders placed");
        return;
    }
    GameManager* match = GameManager::Instance();
    const std::vector<int> ranks = match ? match->GetRandomRankForIA() : std::vector<int>{};
    engine::Transform* content = map->MinionContent ? &map->MinionContent->transform() : nullptr;
    engine::Scene& scene = gameObject().scene();

    for (int i = 0; i < teams; ++i) {
        Spawner* start = _spawners[static_cast<size_t>(i)].Get();
        engine::GameObject& object = _references.leaderPrefab(scene);
        object.transform().SetParent(content, true);
        const engine::Vec2 at = engine::ToPlane(start->transform().position());
        object.transform().SetPositionAndRotation(engine::ToWorld(at), engine::Quat::Identity());
        MinionLeader* leader = object.GetComponent<MinionLeader>();
        if (!leader) {
            engine::Log::Error("[SpawnManager] the leader template has no MinionLeader; the leader was dropped");
            object.Destroy();
            continue;
        }
        registry->AddLeader(*leader, i + 1);
        const bool isPlayer = i == 0;
        if (Player* control = object.GetComponent<Player>())
            control->SetEnabled(isPlayer);
        if (IA* steering = object.GetComponent<IA>())
            steering->SetEnabled(!isPlayer);
        leader->IsPlayer = isPlayer;
        if (!isPlayer) {
            leader->Rank = static_cast<size_t>(i - 1) < ranks.size() ? ranks[static_cast<size_t>(i - 1)] : 0;
            leader->PlayerName = registry->GetNameForTeam(i + 1);
        } else {
            leader->Rank = StarUpgradeLevel();
            leader->PlayerName = registry->TeamNames().empty() ? std::string() : registry->TeamNames().front();
            if (Config<PowerUpConfig>().PowerUpsEnabled && _references.powerCollector) {
                engine::GameObject& collector = _references.powerCollector(scene, *leader);
                collector.transform().SetParent(&object.transform(), false);
                collector.transform().SetLocalPosition(engine::Vec3::Zero());
            }
            registry->Player = &object;
            if (match)
                match->Camera().SetFollowCamTarget(&object.transform());
            int direction = start->Direction;
            if (direction < 0 || direction > 3) {
                engine::Log::Warning("[SpawnManager] start point Direction " + std::to_string(direction) +
                                     " is outside 0..3; using 0");
                direction = 0;
            }
            // Angles turn counter-clockwise seen from above, as the player's control reads them.
            const auto d = static_cast<size_t>(direction);
            object.transform().SetRotation(Player::HeadingRotation(static_cast<float>(_mapRotationFromSpawnerDir[d])));
            _camRotation = static_cast<float>(_camParentRotationFromSpawnerDir[d]);
            if (_references.camParent)
                _references.camParent->SetRotation(Player::HeadingRotation(_camRotation));
        }

        leaderSpawned.Invoke(*leader);
        if (_references.crownPrefab) {
            engine::GameObject& crown = _references.crownPrefab(scene);
            crown.transform().SetParent(content, true);
            crown.transform().SetPosition(object.transform().position());
            if (CameraFollow* follow = crown.GetComponent<CameraFollow>())
                follow->SetTarget(&object, true);
            else
                _crowns.emplace_back(&crown, &object);
            crown.SetActive(false);
            leader->Crown = &crown;
        }
        if (auto* body = object.GetComponent<engine::Rigidbody2D>())
            body->SetKinematic(true);
    }
}

void SpawnManager::SpawnStartingCrowds()
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    const int base = UseIncremental() ? IncrementalCrowdSize() : StarUpgradeLevel();
    const int adaptive = AdaptiveExtraMembers();
    for (int team = 1; team <= registry->GetNbTeam(); ++team)
        if (MinionLeader* leader = registry->GetLeader(team))
            SpawnAdditionalMinionsForTeam(base, team, leader->transform(), false, false, team >= 2 ? adaptive : 0);
}

std::vector<engine::Vec3> SpawnManager::GrantCandidates(engine::Vec3 leader, int total, const MapData* map)
{
    std::vector<engine::Vec3> points;
    if (total <= 0)
        return points;
    // A member placed in a wall, a building or the water would stay there. With a map, such points are left
    // out, and while that leaves too few the grid grows by a ring (on the same lattice) up to a limit; a grant
    // on open ground gets exactly its grid.
    auto open = [map](engine::Vec3 p) {
        const engine::Vec2 q = engine::ToPlane(p);
        return map->Contains(q, kGrantEdgeMargin) && !map->InsideBuilding(q, kGrantEdgeMargin) && !map->InsideWater(q);
    };
    const int first = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(total)))) + 1;
    for (int a = first;; a += 2) {
        const float b = static_cast<float>(a) * kGridStep * 0.5f;
        points.clear();
        points.reserve(static_cast<size_t>(a) * static_cast<size_t>(a));
        for (int c = 0; c < a; ++c)
            for (int r = 0; r < a; ++r) {
                const engine::Vec3 p{leader.x + static_cast<float>(c) * kGridStep - b, leader.y,
                                     leader.z + static_cast<float>(r) * kGridStep - b};
                if ((p - leader).SqrMagnitude() > kGrantClearance && (!map || open(p)))
                    points.push_back(p);
            }
        if (!map || static_cast<int>(points.size()) >= total || a >= first + kGrantGrowthLimit)
            break;
    }
    std::stable_sort(points.begin(), points.end(), [leader](const engine::Vec3& p, const engine::Vec3& q) {
        return (p - leader).SqrMagnitude() < (q - leader).SqrMagnitude();
    });
    return points;
}

void SpawnManager::SpawnAdditionalMinionsForTeam(int nb, int leaderTeamID, engine::Transform& leaderTransform,
                                                 bool animated, bool removeDrag, int additional)
{
    const int total = nb + additional;
    const engine::Quat facing = leaderTransform.rotation();
    int index = 0;
    const MapData* map = _references.mapInfo ? &_references.mapInfo->data : nullptr;
    for (const engine::Vec3& candidate : GrantCandidates(leaderTransform.position(), total, map)) {
        if (index >= total)
            break;
        MinionBase* member = SpawnAtPosition(candidate, true, true);
        if (!member)
            break;
        member->EnrollInTeam(leaderTeamID, 0, -1, "", true, 1, false, false);
        member->transform().SetRotation(facing);
        engine::Rigidbody2D* body = member->references.rigidbody.Get();
        if (body) {
            body->SetDrag(kGrantDrag);
            body->SetKinematic(true);
        }
        engine::Ref<MinionBase> handle(member);
        StartRoutine(SettleMember(handle, animated, index));
        if (removeDrag && body)
            body->SetDrag(0);
        if (index >= nb)
            OfferToBiggerFollowers(*member, index - nb);
        index += member->Value;
    }
}

engine::Routine SpawnManager::SettleMember(engine::Ref<MinionBase> member, bool animated, int index)
{
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (!member)
        co_return;
    if (_references.mapInfo && _references.mapInfo->MinionContent)
        member->transform().SetParent(&_references.mapInfo->MinionContent->transform(), true);
    if (!animated) {
        member->PlayIdleAnim();
        co_return;
    }
    co_await engine::WaitForSeconds{static_cast<float>(index) * kSettleStepDelay};
    if (!member)
        co_return;
    const Skin& skin = Inventory::ForTeam(1);
    if (skin.IsBaseMesh)
        member->SetColor(skin.MeshColor);
    if (MinionManager* registry = MinionManager::Instance())
        registry->feedbackRequested.Invoke(*member, "+1", 20.0f);
    member->PlayEnrollFX(skin.MeshColor);
    StartRoutine(StopMember(member));
    member->PlayIdleAnim();
}

engine::Routine SpawnManager::StopMember(engine::Ref<MinionBase> member)
{
    co_await engine::WaitForSeconds{0.5f};
    if (!member)
        co_return;
    if (engine::Rigidbody2D* body = member->references.rigidbody.Get()) {
        body->SetVelocity({});
        body->SetKinematic(true);
    }
    member->PlayIdleAnim();
}

void SpawnManager::SpawnPlayerAdditionalFromRV(int nb)
{
    StartRoutine(RewardSound());
    _extraMinions += nb;
    if (MinionManager* registry = MinionManager::Instance())
        if (MinionLeader* leader = registry->GetLeader(1))
            SpawnAdditionalMinionsForTeam(nb, 1, leader->transform(), true, false, 0);
}

engine::Routine SpawnManager::RewardSound()
{
    for (int i = 0; i < 10; ++i) {
        if (i > 0)
            co_await engine::WaitForSeconds{0.07f};
        engine::IAudio* audio = engine::IAudio::Current();
        engine::Camera* camera = engine::Camera::main();
        if (audio)
            audio->Play3D("CollectFollower", camera ? camera->transform().position() : engine::Vec3::Zero());
    }
}

void SpawnManager::SpawnAdditionalMinionsForOpponents(int amount)
{
    MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return;
    for (int team = 2; team <= registry->GetNbTeam(); ++team)
        if (MinionLeader* leader = registry->GetLeader(team))
            SpawnAdditionalMinionsForTeam(amount, team, leader->transform(), false, false, 0);
}

void SpawnManager::HalfTimeSpawnAdditionalMinions(int minionBoostAmount)
{
    if (MinionManager* registry = MinionManager::Instance())
        if (MinionLeader* leader = registry->GetLeader(1))
            SpawnAdditionalMinionsForTeam(minionBoostAmount, 1, leader->transform(), false, true, 0);
}

void SpawnManager::UpdateMinionCrowdStartSize()
{
    MinionManager* registry = MinionManager::Instance();
    MinionLeader* leader = registry ? registry->GetLeader(1) : nullptr;
    if (!leader)
        return;
    int target = _extraMinions;
    if (UseIncremental()) {
        target += IncrementalCrowdSize();
    } else {
        target += StarUpgradeLevel() + Config<StarsConfig>().MinionBoughtCount;
    }
    const int size = registry->GetTeamSize(1);
    if (size < target)
        SpawnAdditionalMinionsForTeam(target - size, 1, leader->transform(), true, false, 0);
}

bool SpawnManager::CanPlaceNeutral(engine::Vec2 candidate) const
{
    for (engine::Collider2D* hit : engine::Physics2D::OverlapCircleAll(candidate, kNeutralClearance))
        if (hit->gameObject().CompareTag("Obstacle") || hit->gameObject().CompareTag("Minion"))
            return false;
    if (const MapInfo* map = _references.mapInfo)
        for (const Spawner* spawner : map->Spawners)
            if (spawner &&
                engine::Vec2::Distance(engine::ToPlane(spawner->transform().position()), candidate) < kSpawnerClearance)
                return false;
    return true;
}

MinionBase* SpawnManager::PlaceNeutral(engine::Vec2 position)
{
    MinionBase* minion = FromTemplate(_references.minionPrefab, gameObject().scene());
    if (!minion)
        return nullptr;
    engine::GameObject& object = minion->gameObject();
    if (_references.mapInfo && _references.mapInfo->MinionContent)
        object.transform().SetParent(&_references.mapInfo->MinionContent->transform(), true);
    object.transform().SetPositionAndRotation(engine::ToWorld(position), kNeutralFacing);
    _minionsList.emplace_back(minion);
    object.SetActive(true);
    // Later candidates test their clearance against this one.
    engine::Physics2D::SyncTransforms();
    if (MinionAgent* agent = object.GetComponent<MinionAgent>()) {
        agent->Active(); // the template was built at the origin: the agent reads where it stands now
        if (MinionManager* registry = MinionManager::Instance())
            registry->AddMinionAgent(*agent);
    }
    OfferToBiggerFollowers(*minion, INT_MAX);
    return minion;
}

MinionBase* SpawnManager::InstantiateMinion()
{
    MinionBase* minion = FromTemplate(_references.minionPrefab, gameObject().scene());
    if (!minion)
        return nullptr;
    engine::GameObject& object = minion->gameObject();
    object.transform().SetPositionAndRotation(engine::Vec3::Zero(), kNeutralFacing);
    // Kept hidden until placed, so the reserve neither collides nor wanders at the origin.
    object.SetActive(false);
    _minionsList.emplace_back(minion);
    return minion;
}

MinionBase* SpawnManager::SpawnAtPosition(engine::Vec3 pos, bool activateAgent, bool activateMinion)
{
    MinionBase* minion = nullptr;
    if (_reserveLeft > 0) {
        --_reserveLeft;
        while (!minion && !_minionsPool.empty()) {
            minion = _minionsPool.front().Get(); // a neutral destroyed by someone else is skipped
            _minionsPool.pop_front();
        }
    }
    if (!minion)
        minion = InstantiateMinion();
    if (!minion)
        return nullptr;

    engine::GameObject& object = minion->gameObject();
    object.transform().SetPosition({pos.x, kNeutralLift, pos.z});
    object.SetActive(true);
    minion->SetColliderEnabled(activateMinion);
    if (MinionAgent* agent = object.GetComponent<MinionAgent>()) {
        if (activateAgent)
            agent->Active();
        else
            agent->Desactive();
        if (MinionManager* registry = MinionManager::Instance())
            registry->AddMinionAgent(*agent);
    }
    return minion;
}

engine::Vec2 SpawnManager::GetRandomPosition()
{
    if (_interestPoints.empty())
        return {}; // a map without interest points: everyone heads for the centre
    _randomIndex = (_randomIndex + kInterestPointStride) % static_cast<int>(_interestPoints.size());
    return _interestPoints[static_cast<size_t>(_randomIndex)];
}

void SpawnManager::Update()
{
    const GameManager* match = GameManager::Instance();
    if (!match || !match->GameRunning() || _reserveLeft <= 0)
        return;
    const int points = static_cast<int>(_interestPoints.size());
    _spawnTime += engine::Time::DeltaTime();
    if (_newtSpawnTime <= _spawnTime) {
        const engine::Vec2 pos = GetRandomPosition();
        if (MinionBase* minion = SpawnAtPosition(engine::ToWorld(pos), true, true))
            OfferToBiggerFollowers(*minion, INT_MAX);
        _spawnTime = 0;
    }
    _randomIndex = engine::Random::Range(0, points);
    // Past the part built ahead, the reserve is built as fast as the pace can draw it: one a frame.
    if (static_cast<int>(_minionsPool.size()) < std::min(_reserveLeft, kReserveBuiltAhead))
        if (MinionBase* minion = InstantiateMinion())
            _minionsPool.emplace_back(minion);
}

void SpawnManager::LateUpdate()
{
    // Crowns without a follow of their own are kept on their leaders after the frame's movement.
    for (auto& [crown, leader] : _crowns)
        if (crown && leader)
            crown->transform().SetPosition(leader->transform().position());
}

} // namespace game
