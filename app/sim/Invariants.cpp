#include "Invariants.h"

#include <map>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/match/GameManager.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "game/arena/MapInfo.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"

namespace sim {
namespace {

std::string Describe(const game::MinionBase& body)
{
    const engine::Vec3 p = body.transform().position();
    return "body \"" + body.gameObject().name + "\" (team " + std::to_string(body.GetTeamID()) + ") at (" +
           std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
}

} // namespace

void InvariantChecker::Reset()
{
    _lastBodies = -1;
    _lastCreated = -1;
    _outsideFor.clear();
}

std::optional<InvariantFailure> InvariantChecker::Check(engine::Scene& scene, int64_t frame, float dt)
{
    auto fail = [frame](std::string rule) { return InvariantFailure{frame, std::move(rule)}; };
    game::MinionManager* registry = game::MinionManager::Instance();
    game::SpawnManager* spawner = game::SpawnManager::Instance();
    game::GameManager* match = game::GameManager::Instance();
    if (!registry || !spawner || !spawner->IsInitialized)
        return std::nullopt;

    std::vector<game::MinionBase*> bodies;
    scene.ForEachActiveComponent([&](engine::Component& c) {
        if (auto* body = dynamic_cast<game::MinionBase*>(&c))
            bodies.push_back(body);
    });
    // Inactive bodies (the spawner's reserve) count too: look through the spawner's own list for them.
    int created = static_cast<int>(spawner->AllNeutralsCreated().size());
    for (const auto& ref : spawner->AllNeutralsCreated())
        if (ref && !ref->isActiveAndEnabled())
            bodies.push_back(ref.Get());

    // 1. Every body is exactly one of: neutral, member of one team, leader.
    std::map<const game::MinionBase*, int> memberships;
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

    // 3. Each team's size is the sum of its members' Value (until the final scores are frozen).
    if (!registry->HasFinalScores())
        for (int team = 1; team <= registry->GetNbTeam(); ++team) {
            int sum = 0;
            for (const game::MinionDatas& entry : registry->GetMinionsDatas(team))
                sum += entry.minion ? entry.minion->Value : 0;
            if (sum != registry->GetTeamSize(team))
                return fail("team " + std::to_string(team) + " has size " + std::to_string(registry->GetTeamSize(team)) +
                            " but its members weigh " + std::to_string(sum));
        }

    // 4. The ordered leader list is sorted by size, biggest first.
    auto ordered = registry->GetOrderedLeaderList();
    for (size_t i = 1; i < ordered.size(); ++i)
        if (ordered[i - 1]->GetTeamSize() < ordered[i]->GetTeamSize())
            return fail("the ordered leader list puts a team of " + std::to_string(ordered[i - 1]->GetTeamSize()) +
                        " before one of " + std::to_string(ordered[i]->GetTeamSize()));

    // 5. Nothing stays off the map or inside a building for more than a second.
    // Members hidden in the player's katamari ball have no collider and follow it through anything until it
    // goes; the registry puts them back on the streets then.
    const game::MinionLeader* player = registry->GetLeader(1);
    const bool ballOut = player && player->KatamariMode;
    const game::MapInfo* map = spawner->references.mapInfo;
    if (map && match && match->GameRunning()) {
        for (game::MinionBase* body : bodies) {
            if (!body->isActiveAndEnabled())
                continue;
            const engine::CircleCollider2D* collider = body->references.circleCollider.Get();
            if (ballOut && body->GetTeamID() == 1 && collider && !collider->enabled()) {
                _outsideFor[body] = 0;
                continue;
            }
            engine::Vec2 p = engine::ToPlane(body->transform().position());
            bool wrong = !map->data.Contains(p) || map->data.InsideBuilding(p, -0.25f);
            float& t = _outsideFor[body];
            t = wrong ? t + dt : 0;
            if (t > 1.0f)
                return fail(Describe(*body) + (map->data.Contains(p) ? " has been inside a building" : " has been off the map") +
                            " for more than a second");
        }
    }
    return std::nullopt;
}

} // namespace sim
