#include "game/crowd/MinionManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Check.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Localization.h"
#include "game/arena/Navigation.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionAgent.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/progression/PlayerData.h"
#include "game/skins/Inventory.h"

namespace game {

namespace {

// A crowd of 300 returning from katamari mode gets its colliders back over 15 physics steps.
constexpr int kCollidersPerPhysicsStep = 20;
constexpr float kOnGround = 0.01f;              // world units: a point this near the walkable mesh stands on it
// The square of 10 world units, compared with a squared length to save a root per member.
constexpr float kHoldBackDistanceSquared = 100; // members this close and ahead of their leader wait for it
constexpr float kNoEdge = 1e9f;                 // world units: bounds that hold nothing back
constexpr float kCrowdSpread = 0.85f; // a packed crowd of n members spans about this times sqrt(n) from its middle

// Gives GetMinionsDatas something to return by reference for a team that does not exist, so
// callers can loop without a check.
const std::vector<MinionDatas>& NoMembers()
{
    static const std::vector<MinionDatas> empty;
    return empty;
}

MinionBase* BodyOf(const MinionLeader& leader) { return leader.gameObject().GetComponent<MinionBase>(); }

// The built-in pseudonyms the opponents are named from, one list per language family.
std::vector<std::string> LoadNameList(const std::string& language)
{
    const std::filesystem::path file = engine::Paths::AssetsDir() / "names" / (language + ".json");
    const std::string where = "[MinionManager] " + file.string() + ": ";
    std::vector<std::string> names;
    std::string text;
    if (const engine::FileProblem unread = engine::ReadFileCapped(file, 4u << 20, text)) {
        engine::Log::Warning(where + "cannot be read (" + unread.what + "); using generated names");
    } else {
        std::string problem;
        const nlohmann::json doc = engine::ParseJson(text, problem).value_or(nlohmann::json());
        if (!problem.empty()) {
            engine::Log::Warning(where + "is not valid JSON (" + problem + "); using generated names");
        } else if (!doc.is_object() || !doc.contains("names") || !doc["names"].is_array()) {
            engine::Log::Warning(where + "expected an object with a \"names\" array; using generated names");
        } else {
            int skipped = 0;
            for (const auto& entry : doc["names"]) {
                if (entry.is_string() && !entry.get_ref<const std::string&>().empty())
                    names.push_back(entry.get<std::string>());
                else
                    ++skipped;
            }
            if (skipped > 0)
                engine::Log::Warning(where + "names[] holds " + std::to_string(skipped) +
                                     " entries that are not non-empty strings; they are left out");
            if (names.empty())
                engine::Log::Warning(where + "\"names\" holds no usable name; using generated names");
        }
    }
    if (names.empty())
        for (int i = 1; i <= 12; ++i)
            names.push_back("Crowd" + std::to_string(i));
    return names;
}

// The list must not be empty. The upper bound of the range is exclusive, so with 12 names the
// index runs from 0 to 11.
const std::string& RandomName(const std::vector<std::string>& names)
{
    return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

std::string PlayerName() { return PlayerData::Instance().PlayerName(); }

} // namespace

void MinionManager::Awake()
{
    if (!RegisterInstance())
        return;
    // Looked up by name once and kept, so the layer numbers are not tied to the order of the
    // project's layers.
    MinionFollowerLayer = engine::LayerMask::NameToLayer("Minion");
    MinionNeutralLayer = engine::LayerMask::NameToLayer("MinionTeam_Neutral");
    if (engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current())
        if (const IMatchState* match = MatchView::State())
            world->SetIterations(match->VelocityIterations(), match->PositionIterations());
}

void MinionManager::OnDestroy()
{
    _colliderLookup.clear();
    _agents.clear();
    UnregisterInstance();
}

void MinionManager::AddLeader(MinionLeader& leader, int teamID)
{
    // Teams are numbered in the order their leaders arrive (team index = ID - 1); another ID is refused.
    if (!THRONG_CHECK(teamID == GetNbTeam() + 1))
        return;
    _leaders.emplace_back(&leader);
    _members.emplace_back();
    _teamSizes[teamID] = 0;
    leader.SetTeamLeadID(teamID);
    if (MinionBase* body = BodyOf(leader)) {
        body->IsLeader = true;
        body->SetTeamID(teamID, Inventory::ForTeam(teamID));
    }
}

void MinionManager::AddMinion(MinionBase& minion, int teamID, int oldTeamID)
{
    if (!THRONG_CHECK(teamID > 0 && teamID <= GetNbTeam()))
        return; // no such team: the body stays where it was
    MinionDatas entry;
    entry.transform = &minion.transform();
    entry.position = engine::ToPlane(minion.transform().position());
    entry.rigid = minion.references.rigidbody;
    entry.renderer = &minion.GetAvatar();
    entry.minion = engine::Ref<MinionBase>(&minion);
    _members[static_cast<size_t>(teamID - 1)].push_back(entry);
    _teamSizes[teamID] += minion.Value;

    if (MinionLeader* leader = GetLeader(teamID))
        leader->OnAddMinion(minion);

    minion.SetTeamID(teamID, Inventory::ForTeam(teamID));
    minion.UpdateColliderRadius();
    minion.IsLeader = false;

    if (oldTeamID != -1) {
        RemoveMinion(minion, oldTeamID);
    } else if (teamID == 1) {
        MatchView::Events().playerCrowdChanged.Invoke();
    }
    const IMatchState* match = MatchView::State();
    if (match && match->GameRunning())
        RefreshRanking();
}

void MinionManager::RemoveMinion(MinionBase& minion, int teamID)
{
    if (teamID > 0 && teamID <= GetNbTeam()) {
        auto& list = _members[static_cast<size_t>(teamID - 1)];
        const engine::Transform* node = &minion.transform();
        // Matched by the root node, which identifies the body whatever team ID it carries by now.
        auto it = std::find_if(list.begin(), list.end(), [node](const MinionDatas& e) { return e.transform == node; });
        if (it != list.end()) {
            // Only a body found in the list lowers the size, so removing it twice cannot count it
            // twice. Value must be the same as at joining, or the sum drifts from the members that
            // remain.
            list.erase(it);
            if (MinionLeader* leader = GetLeader(teamID))
                leader->OnRemoveMinion(minion);
            _teamSizes[teamID] -= minion.Value;
        }
    }
    if (teamID == 1)
        MatchView::Events().playerCrowdChanged.Invoke();
    RefreshRanking();
}

void MinionManager::RefreshRanking() { rankingChanged.Invoke(); }

int MinionManager::GetTeamSize(int teamID) const
{
    if (teamID <= 0 || teamID > GetNbTeam())
        return 0;
    // Once final scores exist they win over the live sizes, so bodies still changing crowds after
    // the end cannot alter the result.
    if (!_finalScores.empty())
        return static_cast<size_t>(teamID - 1) < _finalScores.size() ? _finalScores[static_cast<size_t>(teamID - 1)]
                                                                     : 0;
    auto it = _teamSizes.find(teamID);
    return it == _teamSizes.end() ? 0 : it->second;
}

MinionLeader* MinionManager::GetLeader(int teamID) const
{
    if (teamID <= 0 || teamID > GetNbTeam())
        return nullptr;
    return _leaders[static_cast<size_t>(teamID - 1)].Get();
}

// Returns the live list. AddMinion and RemoveMinion change it, so a caller whose loop may move
// members between crowds has to copy it first, as MinionLeader::Dead does.
const std::vector<MinionDatas>& MinionManager::GetMinionsDatas(int teamID) const
{
    if (teamID <= 0 || teamID > GetNbTeam())
        return NoMembers();
    return _members[static_cast<size_t>(teamID - 1)];
}

// Gives the zero vector for an unknown team or a destroyed leader, which a caller cannot tell from
// a leader at the origin.
engine::Vec2 MinionManager::GetLeaderPosition(int teamID) const
{
    const MinionLeader* leader = GetLeader(teamID);
    return leader ? leader->PositionCached : engine::Vec2{};
}

// Takes a zero-based index, unlike the team IDs used by its neighbours: 0 is the player's crowd.
// The positions are those cached at joining or at a member's last steering turn.
std::vector<engine::Vec2> MinionManager::GetMinionsPosition(int teamIndex) const
{
    std::vector<engine::Vec2> positions;
    if (teamIndex < 0 || teamIndex >= static_cast<int>(_members.size()))
        return positions;
    const auto& list = _members[static_cast<size_t>(teamIndex)];
    positions.reserve(list.size());
    for (const MinionDatas& e : list)
        positions.push_back(e.position);
    return positions;
}

// Largest crowd first. Destroyed leaders drop out, but dead ones stay in the list for as long as
// their object exists.
std::vector<MinionLeader*> MinionManager::GetOrderedLeaderList() const
{
    std::vector<MinionLeader*> ordered;
    ordered.reserve(_leaders.size());
    for (const auto& ref : _leaders)
        if (MinionLeader* leader = ref.Get())
            ordered.push_back(leader);
    // Ascending then reversed, as the ranking always did: equal sizes have no defined order.
    std::sort(ordered.begin(), ordered.end(), [this](const MinionLeader* a, const MinionLeader* b) {
        return GetTeamSize(a->GetTeamID()) < GetTeamSize(b->GetTeamID());
    });
    std::reverse(ordered.begin(), ordered.end());
    return ordered;
}

// Counts from 1, so the largest crowd gives 1, and -1 means there is no player leader.
int MinionManager::GetPlayerPosition() const
{
    const MinionLeader* player = GetLeader(1);
    if (!player)
        return -1;
    const auto ordered = GetOrderedLeaderList();
    auto it = std::find(ordered.begin(), ordered.end(), player);
    return it == ordered.end() ? -1 : static_cast<int>(it - ordered.begin()) + 1;
}

// Switches every leader's crown in one pass, so the previous wearer loses it in the same call.
void MinionManager::SetCrown(MinionLeader& wearer)
{
    for (const auto& ref : _leaders)
        if (MinionLeader* leader = ref.Get(); leader && leader->Crown)
            leader->Crown->SetActive(leader == &wearer);
    CurrentTeamIdWearingCrown = wearer.GetTeamID();
}

void MinionManager::UpdateCrown()
{
    const IMatchState* match = MatchView::State();
    if (match && match->CrownForcedOnPlayer()) {
        if (MinionLeader* player = GetLeader(1))
            SetCrown(*player);
        return;
    }
    if (match && match->CrownOff())
        return;
    const auto ordered = GetOrderedLeaderList();
    if (ordered.empty())
        return;
    const int first = GetTeamSize(ordered[0]->GetTeamID());
    // The crown moves only to a clear first. With sizes 12 and 9 the first takes it; with 12 and
    // 12 nothing happens and the present wearer keeps it. A largest crowd of 1 or less earns none.
    if (first > 1 && (ordered.size() == 1 || GetTeamSize(ordered[1]->GetTeamID()) < first))
        SetCrown(*ordered[0]);
}

void MinionManager::GenerateNames()
{
    _nameSource = LoadNameList(engine::Localization::CurrentLanguage() == "Chinese" ? "Chinese" : "Default");
    _teamNames.clear();
    _drawnNames.clear();
    _teamNames.push_back(PlayerName());
    const int count = Inventory::CurrentMaxIndex();
    for (int i = 0; i < count; ++i)
        _teamNames.push_back(RandomName(_nameSource));
}

std::string MinionManager::GetNameForTeam(int teamID) const
{
    // Every opponent has its generated name, the last team included. A team without one (the player's, or
    // one beyond the list) is given a random one once and keeps it: the kill banner, the results and the
    // leader's marker must all name the same leader.
    const int size = static_cast<int>(_teamNames.size());
    if (teamID > 1 && teamID <= size)
        return _teamNames[static_cast<size_t>(teamID - 1)];
    if (const auto drawn = _drawnNames.find(teamID); drawn != _drawnNames.end())
        return drawn->second;
    std::string name;
    if (size >= 3)
        name = _teamNames[static_cast<size_t>(engine::Random::Range(1, size - 1))];
    else // too few generated names to pick from: never hand out the player's
        name = _nameSource.empty() ? std::string("Crowd") : RandomName(_nameSource);
    return _drawnNames.emplace(teamID, std::move(name)).first->second;
}

void MinionManager::GenerateColors()
{
    if (MinionLeader* player = GetLeader(1))
        player->PlayerName = PlayerName();
    for (const auto& ref : _leaders)
        if (MinionLeader* leader = ref.Get())
            leader->SetArrowColor();
}

// Passes the unchanged team ID again with the new skin, so the body and each member are redressed
// without touching lists or sizes.
void MinionManager::ChangeLeaderSkin(int teamID, const Skin& skin)
{
    if (MinionLeader* leader = GetLeader(teamID))
        if (MinionBase* body = BodyOf(*leader))
            body->SetTeamID(teamID, skin);
    for (const MinionDatas& e : GetMinionsDatas(teamID))
        if (MinionBase* member = e.minion.Get())
            member->SetTeamID(teamID, skin);
}

void MinionManager::InitAdditionalMinionsForIA()
{
    // Index 0 is the player's crowd and is skipped.
    for (size_t i = 1; i < _members.size(); ++i)
        for (const MinionDatas& e : _members[i]) {
            if (engine::Rigidbody2D* body = e.rigid.Get()) {
                // Without drag a member keeps its velocity between its turns in SteerMembers, and
                // a non-kinematic body is one that SteerMembers gives a velocity.
                body->SetDrag(0);
                body->SetKinematic(false);
            }
            if (MinionBase* member = e.minion.Get())
                member->PlayRunAnim();
        }
}

void MinionManager::EnableOpponentLeaderMovement()
{
    for (const auto& ref : _leaders)
        if (MinionLeader* leader = ref.Get(); leader && leader->GetTeamID() > 1)
            if (MinionBase* body = BodyOf(*leader))
                if (engine::Rigidbody2D* rb = body->references.rigidbody.Get())
                    rb->SetKinematic(false);
}

void MinionManager::EnableOffscreenIndicator(bool enabled)
{
    _offscreenIndicators = enabled;
    offscreenIndicatorsToggled.Invoke(enabled);
}

void MinionManager::SetFinalScoreList()
{
    std::vector<int> scores;
    scores.reserve(_leaders.size());
    for (int id = 1; id <= GetNbTeam(); ++id) {
        // Reads the live sizes directly instead of through GetTeamSize, so a second call takes a
        // new snapshot and does not copy the frozen one.
        auto it = _teamSizes.find(id);
        scores.push_back(it == _teamSizes.end() ? 0 : it->second);
    }
    _finalScores = std::move(scores);
}

// A team's first kill creates its counter at 0 and then raises it to 1.
void MinionManager::RegisterKill(int teamID) { ++_kills[teamID]; }

int MinionManager::GetNbKill(int teamID) const
{
    auto it = _kills.find(teamID);
    return it == _kills.end() ? 0 : it->second;
}

void MinionManager::AddMinionAgent(MinionAgent& agent)
{
    // An agent listed twice would have its velocity updated twice a frame.
    for (const auto& ref : _agents)
        if (ref.Get() == &agent)
            return;
    _agents.emplace_back(&agent);
}

void MinionManager::RemoveMinionAgent(MinionAgent& agent)
{
    std::erase_if(_agents, [&agent](const engine::Ref<MinionAgent>& ref) { return ref.Get() == &agent; });
}

// Contacts ask for this often, so the search up the parents is done once per collider and
// remembered. A collider without a body is not remembered and is searched for again.
MinionBase* MinionManager::GetMinionFromCollider(engine::Collider2D& collider)
{
    auto it = _colliderLookup.find(&collider);
    if (it != _colliderLookup.end()) {
        // A destroyed collider's address can come back for a new one: trust the entry only while its body
        // still owns this very collider.
        MinionBase* cached = it->second.Get();
        if (cached && static_cast<engine::Collider2D*>(cached->references.circleCollider.Get()) == &collider)
            return cached;
        // The stale entry has to go, because emplace below does not overwrite an existing key.
        _colliderLookup.erase(it);
    }
    MinionBase* minion = collider.gameObject().GetComponentInParent<MinionBase>();
    if (minion)
        _colliderLookup.emplace(&collider, engine::Ref<MinionBase>(minion));
    return minion;
}

void MinionManager::KatamariModeForTeam(int teamID, float delayToHide)
{
    // The player's members stay visible: the katamari ball draws them on its surface. Without a ball in the
    // scene they vanish into it as before.
    const bool rolledUp = teamID == 1 && _katamariSurface.Get();
    for (const MinionDatas& e : GetMinionsDatas(teamID))
        if (MinionBase* member = e.minion.Get()) {
            member->SetColliderEnabled(false);
            if (!rolledUp)
                member->HideSkin(delayToHide);
        }
}

void MinionManager::StopKatamariModeForTeam(int teamID)
{
    for (const MinionDatas& e : GetMinionsDatas(teamID))
        if (MinionBase* member = e.minion.Get())
            member->ShowSkin(false);
    // Members are visible at once, while their colliders return in batches over the following
    // physics steps.
    StartRoutine(RestoreColliders(teamID));
}

engine::Routine MinionManager::RestoreColliders(int teamID)
{
    // All at once, hundreds of bodies reappearing inside each other would blow the crowd apart: a batch
    // per physics step lets the solver separate them gradually.
    std::vector<engine::Ref<MinionBase>> members;
    for (const MinionDatas& e : GetMinionsDatas(teamID))
        members.push_back(e.minion);
    // Without colliders the hidden crowd followed the ball through buildings and over the map's edge. A member
    // whose centre is past a wall's face (further from walkable ground than the clearance the mesh keeps from
    // walls) reappears at its leader instead: the solver would push it out on either side, and the walls would
    // then hold it there. One nearer than that but off the walkable ground reappears on the ground's nearest
    // point: left where it was it would overlap the wall, and its crowd, leaning on it, could keep it there
    // (or squeeze it past the map's edge) for seconds.
    Navigation* navigation = Navigation::Instance();
    const bool checkGround = navigation && navigation->World().HasMesh();
    int inBatch = 0;
    for (const auto& ref : members) {
        if (MinionBase* member = ref.Get(); member && member->GetTeamID() == teamID) {
            const engine::Vec3 at = member->transform().position();
            engine::Vec2 ground;
            if (checkGround) {
                // A failed search means no walkable point lies within the clearance. The member
                // keeps its own height in both moves.
                if (!navigation->World().ClosestPoint(engine::ToPlane(at), ground, Navigation::kWalkerClearance))
                    member->transform().SetPosition(engine::ToWorld(GetLeaderPosition(teamID), at.y));
                else if ((ground - engine::ToPlane(at)).SqrMagnitude() > kOnGround * kOnGround)
                    member->transform().SetPosition(engine::ToWorld(ground, at.y));
            }
            member->SetColliderEnabled(true);
            // With 50 members, 20 return before the first wait, 20 before the second, and the last
            // 10 finish the routine.
            if (++inBatch == kCollidersPerPhysicsStep) {
                inBatch = 0;
                co_await engine::WaitForFixedUpdate{};
            }
        }
    }
}

void MinionManager::Update()
{
    const float dt = engine::Time::DeltaTime();
    // No time passes while paused, so physics, agents and steering all stand still together.
    if (dt <= 0 || physicsPaused)
        return;
    // Physics goes first: contacts settle and bodies may change crowds before the steering walks
    // the lists. A velocity set by the steering takes effect at the next simulation.
    if (engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Current())
        world->Simulate(dt);

    // By index: an agent's step may add or remove agents.
    for (size_t i = 0; i < _agents.size(); ++i)
        if (MinionAgent* agent = _agents[i].Get())
            agent->UpdateVelocity();
    // Dead references are cleared after the loop, so the indexes do not shift under it.
    std::erase_if(_agents, [](const engine::Ref<MinionAgent>& ref) { return !ref; });

    const IMatchState* match = MatchView::State();
    if (match && match->IsOnHome())
        return; // on the home screen the crowd stands still
    SteerMembers(dt);
    ++_frameCounter;
}

void MinionManager::SteerMembers(float dt)
{
    const GameConstants& constants = Constants();
    const IMatchState* match = MatchView::State();
    const int spread = constants.ModuloMoveSpread;
    const int phase = spread > 1 ? _frameCounter % spread : 0;
    const float turn = dt * constants.FollowRotationSpeed;
    // The map's edge, as the walkable mesh knows it (none before the first mesh).
    engine::Vec2 edgeMin{-kNoEdge, -kNoEdge}, edgeMax{kNoEdge, kNoEdge};
    if (Navigation* navigation = Navigation::Instance(); navigation && navigation->World().HasMesh())
        if (const auto mesh = navigation->World().CurrentMesh()) {
            edgeMin = mesh->BoundsMin();
            edgeMax = mesh->BoundsMax();
        }

    for (size_t i = 0; i < _leaders.size(); ++i) {
        const MinionLeader* leader = _leaders[i].Get();
        if (!leader || leader->IsDead)
            continue;
        float speed = i == 0 ? (match ? match->GetPlayerCheatSpeed(leader->KatamariMode) : constants.BasePlayerSpeed)
                             : constants.BaseSpeed;
        if (leader->KatamariMode)
            speed *= 2;
        const engine::Vec2 at = leader->PositionCached;
        auto& list = _members[i];
        // The crowd gathers on its leader, or, with the leader near the map's edge, on the nearest point from
        // which a crowd of its size fits on the map: it could not stand any nearer the edge anyway, and members
        // pulled toward a point beyond that press the ones against the wall on into it.
        const float reach = kCrowdSpread * std::sqrt(static_cast<float>(list.size()));
        auto keepIn = [reach](float v, float lo, float hi) { // a map narrower than the crowd: its middle
            const float mid = 0.5f * (lo + hi);
            return std::clamp(v, std::min(lo + reach, mid), std::max(hi - reach, mid));
        };
        const engine::Vec2 gather{keepIn(at.x, edgeMin.x, edgeMax.x), keepIn(at.y, edgeMin.y, edgeMax.y)};
        const engine::Vec2 facing = engine::ToPlane(leader->transform().forward());
        const MinionBase* leaderBody = BodyOf(*leader);
        const engine::Quat heading = leaderBody ? leaderBody->GetAvatar().rotation() : leader->transform().rotation();

        for (size_t j = 0; j < list.size(); ++j) {
            if (spread > 1 && static_cast<int>(j % static_cast<size_t>(spread)) != phase)
                continue;
            MinionDatas& entry = list[j];
            MinionBase* member = entry.minion.Get();
            if (!member || !member->IsRunning())
                continue;
            const engine::Vec2 p = engine::ToPlane(entry.transform->position());
            const engine::Vec2 toLeader = at - p;
            const bool heldBack =
                engine::Vec2::Dot(facing, toLeader) < 0 && toLeader.SqrMagnitude() < kHoldBackDistanceSquared;
            const engine::Vec2 d = gather - p;
            const float distance = std::sqrt(d.SqrMagnitude());
            const engine::Vec2 direction = distance > 0.00001f ? d / distance : engine::Vec2{};
            const engine::Vec2 velocity = direction * (heldBack ? 0.0f : speed);

            engine::Rigidbody2D* body = entry.rigid.Get();
            if (body && body->isKinematic()) {
                entry.position = p + velocity * dt;
            } else {
                if (body)
                    body->SetVelocity(velocity);
                entry.position = p;
            }
            if (body)
                body->SetAngularVelocity(0);
            engine::Transform& avatar = member->GetAvatar();
            avatar.SetRotation(engine::Quat::Slerp(avatar.rotation(), heading, std::min(turn, 1.0f)));
        }
    }
}

} // namespace game
