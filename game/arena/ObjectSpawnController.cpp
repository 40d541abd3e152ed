/*
 * Deals the opponents' start points out to registered groups and moves a group's object to
 * whichever of its points lies nearest team 1's leader. FlushPositionsAndStart records the points,
 * deals them in random order and starts the routine that repeats the positioning. AddGroup deals
 * nothing, so a group added after that gets points only when RemoveGroup hands some back.
 */
#include "game/arena/ObjectSpawnController.h"

#include <deque>
#include <utility>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

namespace game {
namespace {

// Swaps each item but the last with a random one from itself onward. Lists of one or none draw
// nothing from the random stream.
template <typename T>
void Shuffle(std::vector<T>& items)
{
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count - 1; ++i)
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(engine::Random::Range(i, count))]);
}

} // namespace

void ObjectSpawnController::TakePositions()
{
    if (initialized)
        return;
    initialized = true;
    // Taken before the leaders move, these are the opponents' start points.
    const int leaders = references.leaderCount ? references.leaderCount() : 0;
    // Team 1 is the player, so four leaders give at most three points; a missing leader is
    // skipped.
    for (int team = 2; team <= leaders; ++team)
        if (engine::GameObject* leader = references.leader ? references.leader(team) : nullptr)
            allSpawnPositions.push_back(leader->transform().position());
    player = references.leader ? references.leader(1) : nullptr;
}

void ObjectSpawnController::AddGroup(engine::Object& identifier, engine::Component& instance,
                                     int preferredPositionCount, int hideWithCrowdSize)
{
    SpawnGroupModel group;
    group.identifier = engine::Ref<engine::Object>(identifier);
    group.instance = engine::Ref<engine::Component>(instance);
    group.hideWithCrowdSize = hideWithCrowdSize;
    group.preferredPositionCount = preferredPositionCount;
    spawnGroups.push_back(std::move(group));
    PositionGroups();
}

// Returns the group's instance, or null for an unknown identifier. The group is erased before its
// points are dealt again, so it can't receive them itself.
engine::Component* ObjectSpawnController::RemoveGroup(const engine::Object& identifier)
{
    for (auto it = spawnGroups.begin(); it != spawnGroups.end(); ++it) {
        if (it->identifier.Get() != &identifier)
            continue;
        SpawnGroupModel removed = std::move(*it);
        spawnGroups.erase(it);
        std::vector<SpawnPositionModel> handed;
        bool skipped = false;
        // The point in use is withheld: a group holding A, B and C and standing at B hands on A
        // and C. Only one match is skipped, and a group never positioned hands on all its points.
        for (const SpawnPositionModel& p : removed.positions) {
            if (!skipped && removed.currentSpawnPosition && p == *removed.currentSpawnPosition) {
                skipped = true;
                continue;
            }
            handed.push_back(p);
        }
        FillSpawnPositionsToSpawnGroups(handed);
        return removed.instance.Get();
    }
    return nullptr;
}

void ObjectSpawnController::FlushPositionsAndStart()
{
    TakePositions();
    if (!spawnGroups.empty()) { // with nothing to deal to, the match's random stream is left as it was
        std::vector<SpawnPositionModel> all;
        all.reserve(allSpawnPositions.size());
        for (engine::Vec3 p : allSpawnPositions)
            all.push_back({p});
        Shuffle(all);
        FillSpawnPositionsToSpawnGroups(all);
    }
    isStarted = true;
    // A repeated call must not leave two positioning routines running.
    StopRoutine(_positioning);
    _positioning = StartRoutine(Positioning());
}

// Deals one point per turn, going backwards through the shuffled groups and dropping those that
// are full. With X wanting 1 and Y wanting 3, in that order, four points go Y, X, Y, Y. Points
// left once every group is full are discarded.
void ObjectSpawnController::FillSpawnPositionsToSpawnGroups(
    const std::vector<SpawnPositionModel>& availablePositionList)
{
    std::deque<SpawnPositionModel> queue(availablePositionList.begin(), availablePositionList.end());
    std::vector<SpawnGroupModel*> groups;
    groups.reserve(spawnGroups.size());
    // These pointers hold only while spawnGroups isn't resized.
    for (SpawnGroupModel& g : spawnGroups)
        groups.push_back(&g);
    Shuffle(groups);
    int i = static_cast<int>(groups.size()) - 1;
    while (!queue.empty() && !groups.empty()) {
        SpawnGroupModel& g = *groups[static_cast<size_t>(i)];
        if (static_cast<int>(g.positions.size()) < g.preferredPositionCount) {
            g.positions.push_back(queue.front());
            queue.pop_front();
        } else {
            groups.erase(groups.begin() + i);
        }
        // Stepping down stays valid after an erase, and index 0 wraps to the end of the shortened
        // list. An emptied list gives -1, but the loop ends before using it.
        i = (i > 0 ? i : static_cast<int>(groups.size())) - 1;
    }
}

void ObjectSpawnController::PositionGroups()
{
    engine::GameObject* leader = player.Get();
    if (!leader)
        return;
    const engine::Vec3 at = leader->transform().position();
    const int crowd = references.teamSize ? references.teamSize(1) : 0;
    for (SpawnGroupModel& group : spawnGroups) {
        engine::Component* object = group.instance.Get();
        if (!object)
            return; // destroyed without Remove: the groups after it wait until it is removed
        if (!group.positions.empty()) {
            const SpawnPositionModel* nearest = &group.positions.front();
            float best = engine::Vec3::Distance(nearest->position, at);
            for (const SpawnPositionModel& p : group.positions) {
                const float d = engine::Vec3::Distance(p.position, at);
                if (d < best) {
                    best = d;
                    nearest = &p;
                }
            }
            // Remembered so RemoveGroup can tell the point in use from the spare ones.
            group.currentSpawnPosition = *nearest;
            object->transform().SetPosition(nearest->position);
        }
        // A negative limit never hides the object; a limit of 50 shows it at 49 and hides it at
        // 50. This applies to groups without points too.
        const bool shown = group.hideWithCrowdSize < 0 || crowd < group.hideWithCrowdSize;
        if (object->gameObject().activeSelf() != shown)
            object->gameObject().SetActive(shown);
    }
}

engine::Routine ObjectSpawnController::Positioning()
{
    while (true) {
        PositionGroups();
        co_await engine::WaitForSeconds{kPositioningPeriod};
    }
}

} // namespace game
