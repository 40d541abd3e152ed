#include "Invariants.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/MapInfo.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/GameManager.h"
#include "game/match/SpawnManager.h"

namespace sim {
namespace {

std::string Describe(const game::MinionBase& body)
{
    const engine::Vec3 p = body.transform().position();
    return "body \"" + body.gameObject().name + "\" (team " + std::to_string(body.GetTeamID()) + ") at (" +
           std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
}

constexpr float kBuildingMargin = -0.25f; // a body may overlap a wall by its own radius, not stand inside
constexpr float kGridCell = 8;            // world units

} // namespace

void BuildingGrid::Build(const game::MapData& data, float margin)
{
    _data = &data;
    _margin = margin;
    for (auto& cell : _cells)
        cell.clear(); // keeps their storage for the next build
    const engine::Vec2 h = data.HalfExtents();
    _origin = -h;
    _columns = std::max(1, static_cast<int>(std::ceil(2 * h.x / kGridCell)));
    _rows = std::max(1, static_cast<int>(std::ceil(2 * h.y / kGridCell)));
    _cells.resize(static_cast<size_t>(_columns) * static_cast<size_t>(_rows));
    for (size_t i = 0; i < data.buildings.size(); ++i) {
        const game::MapBox& b = data.buildings[i];
        // The circle around the grown footprint holds it at any rotation.
        const float r = 0.5f * b.size.Magnitude() + std::max(margin, 0.0f) * 1.5f;
        const size_t x0 = Column(b.center.x - r), x1 = Column(b.center.x + r);
        const size_t y0 = Row(b.center.y - r), y1 = Row(b.center.y + r);
        for (size_t y = y0; y <= y1; ++y)
            for (size_t x = x0; x <= x1; ++x)
                _cells[y * static_cast<size_t>(_columns) + x].push_back(i);
    }
}

size_t BuildingGrid::Column(float x) const
{
    return static_cast<size_t>(std::clamp(static_cast<int>(std::floor((x - _origin.x) / kGridCell)), 0, _columns - 1));
}

size_t BuildingGrid::Row(float y) const
{
    return static_cast<size_t>(std::clamp(static_cast<int>(std::floor((y - _origin.y) / kGridCell)), 0, _rows - 1));
}

bool BuildingGrid::Inside(engine::Vec2 p) const
{
    for (size_t i : _cells[Row(p.y) * static_cast<size_t>(_columns) + Column(p.x)]) {
        const game::MapBox& b = _data->buildings[i];
        engine::Vec2 d = p - b.center;
        if (b.rotation != 0) {
            const float a = -b.rotation * engine::kDeg2Rad;
            d = {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
        }
        if (std::fabs(d.x) <= b.size.x * 0.5f + _margin && std::fabs(d.y) <= b.size.y * 0.5f + _margin)
            return true;
    }
    return false;
}

void InvariantChecker::Reset()
{
    _lastBodies = -1;
    _lastCreated = -1;
    _sinceFull = 0;
    _outsideFor.clear();
}

std::optional<InvariantFailure> InvariantChecker::CheckRegistry(int64_t frame) const
{
    auto fail = [frame](std::string rule) { return InvariantFailure{frame, std::move(rule)}; };
    const game::MinionManager* registry = game::MinionManager::Instance();
    // 3. Each team's size is the sum of its members' Value (until the final scores are frozen).
    if (!registry->HasFinalScores())
        for (int team = 1; team <= registry->GetNbTeam(); ++team) {
            int sum = 0;
            for (const game::MinionDatas& entry : registry->GetMinionsDatas(team))
                sum += entry.minion ? entry.minion->Value : 0;
            if (sum != registry->GetTeamSize(team))
                return fail("team " + std::to_string(team) + " has size " +
                            std::to_string(registry->GetTeamSize(team)) + " but its members weigh " +
                            std::to_string(sum));
        }

    // 4. The ordered leader list is sorted by size, biggest first.
    auto ordered = registry->GetOrderedLeaderList();
    for (size_t i = 1; i < ordered.size(); ++i)
        if (ordered[i - 1]->GetTeamSize() < ordered[i]->GetTeamSize())
            return fail("the ordered leader list puts a team of " + std::to_string(ordered[i - 1]->GetTeamSize()) +
                        " before one of " + std::to_string(ordered[i]->GetTeamSize()));

    return std::nullopt;
}

std::optional<InvariantFailure> InvariantChecker::Check(engine::Scene& scene, int64_t frame, float dt, bool full)
{
    auto fail = [frame](std::string rule) { return InvariantFailure{frame, std::move(rule)}; };
    game::MinionManager* registry = game::MinionManager::Instance();
    game::SpawnManager* spawner = game::SpawnManager::Instance();
    game::GameManager* match = game::GameManager::Instance();
    if (!registry || !spawner || !spawner->IsInitialized())
        return std::nullopt;
    if (!full) {
        _sinceFull += dt;
        return CheckRegistry(frame);
    }
    const float elapsed = _sinceFull + dt; // the time rule 5 counts, since the last full check
    _sinceFull = 0;

    std::vector<game::MinionBase*> bodies;
    scene.ForEachActiveComponent([&](engine::Component& c) {
        auto [known, inserted] = _isBody.try_emplace(&typeid(c), false);
        if (inserted)
            known->second = dynamic_cast<game::MinionBase*>(&c) != nullptr;
        if (known->second)
            bodies.push_back(static_cast<game::MinionBase*>(&c)); // a body's type derives from it, as cast once
    });
    // Inactive bodies (the spawner's reserve) count too: look through the spawner's own list for them.
    int created = static_cast<int>(spawner->AllNeutralsCreated().size());
    for (const auto& ref : spawner->AllNeutralsCreated())
        if (ref && !ref->isActiveAndEnabled())
            bodies.push_back(ref.Get());

    // 1. Every body is exactly one of: neutral, member of one team, leader.
    std::unordered_map<const game::MinionBase*, int> memberships;
    memberships.reserve(bodies.size());
    for (int team = 1; team <= registry->GetNbTeam(); ++team)
        for (const game::MinionDatas& entry : registry->GetMinionsDatas(team)) {
            const game::MinionBase* m = entry.minion.Get();
            if (!m)
                return fail("team " + std::to_string(team) + " lists a member that no longer exists");
            if (memberships.count(m))
                return fail(Describe(*m) + " is listed in teams " + std::to_string(memberships[m]) + " and " +
                            std::to_string(team));
            memberships[m] = team;
        }
    for (game::MinionBase* body : bodies) {
        auto it = memberships.find(body);
        if (body->IsLeader) {
            game::MinionLeader* leader = body->gameObject().GetComponent<game::MinionLeader>();
            if (!leader || registry->GetLeader(leader->GetTeamID()) != leader)
                return fail(Describe(*body) + " is marked leader but is no registered leader");
            if (it != memberships.end())
                return fail(Describe(*body) + " is a leader and also a member of team " + std::to_string(it->second));
        } else if (body->GetTeamID() == 0) {
            if (it != memberships.end())
                return fail(Describe(*body) + " is neutral but listed in team " + std::to_string(it->second));
        } else if (it == memberships.end() || it->second != body->GetTeamID()) {
            std::string detail;
            if (auto* leader = body->gameObject().GetComponent<game::MinionLeader>())
                detail = " (a former leader of team " + std::to_string(leader->GetTeamID()) + ", killed by team " +
                         std::to_string(leader->KillerId) + ")";
            return fail(Describe(*body) + detail + " is in no member list of its team" +
                        (it == memberships.end() ? "" : " (listed in team " + std::to_string(it->second) + ")"));
        }
    }

    // 2. Bodies appear and disappear only where the game creates or pools them.
    int leaders = registry->GetNbTeam();
    int count = static_cast<int>(bodies.size());
    if (count != created + leaders)
        return fail(std::to_string(count) + " bodies in the scene, but the spawner created " + std::to_string(created) +
                    " neutrals and " + std::to_string(leaders) + " leaders");
    _lastBodies = count;
    _lastCreated = created;

    if (auto broken = CheckRegistry(frame))
        return broken;

    // 5. Nothing stays off the map or inside a building for more than a second.
    const game::MapInfo* map = spawner->References().mapInfo;
    if (map && match && match->GameRunning()) {
        _buildings.Build(map->data, kBuildingMargin); // cheap, and never of a map that has gone
        for (game::MinionBase* body : bodies) {
            if (!body->isActiveAndEnabled())
                continue;
            // A body without its collider (rolled into the player's katamari) passes through buildings by
            // design. It gets the collider back on walkable ground (MinionManager::RestoreColliders), so from
            // then on it is judged like any other body.
            if (const engine::CircleCollider2D* collider = body->references.circleCollider.Get();
                collider && !collider->isActiveAndEnabled()) {
                _outsideFor.erase(body);
                continue;
            }
            engine::Vec2 p = engine::ToPlane(body->transform().position());
            bool wrong = !map->data.Contains(p) || _buildings.Inside(p);
            // First found wrong, it counts from this frame: a sampled check may be late, never early.
            float& t = _outsideFor[body];
            t = !wrong ? 0 : t > 0 ? t + elapsed : dt;
            if (t > 1.0f)
                return fail(Describe(*body) +
                            (map->data.Contains(p) ? " has been inside a building" : " has been off the map") +
                            " for more than a second");
        }
    }
    return std::nullopt;
}

} // namespace sim
