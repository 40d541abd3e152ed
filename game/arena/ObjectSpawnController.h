#pragma once
// Places the special pickups of live features (the chest room's keys, the pitstop) on the opponents' start
// points, which are spread over the map and clear of buildings. A feature adds one spawn group per object
// through Spawn and takes it back through Remove; it brings only its object's template:
//
//     ChestKey* key = ObjectSpawnController::Instance()->Spawn<ChestKey>(*this, 6, -1, [&] {
//         return &ChestKeyTemplate::Create(gameObject().scene());
//     });
//     ...
//     if (ChestKey* taken = ObjectSpawnController::Instance()->Remove<ChestKey>(*this))
//         taken->DestroyGameObject();
//
// Each group is dealt a few of the points: at match start (FlushPositionsAndStart, a shuffled copy of all of
// them, one at a time in turn until each group has what it wants) and when another group is removed (that
// group's points but the one it stood on). Every 0.1 s of game time from the match start each object moves to
// its point nearest the player's leader, and hides while the player's team is at least hideWithCrowdSize.
//
// The crowd sits on the floor above the arena, so the leaders and the team sizes come through the references,
// which the game scene wires to the team registry. Main thread only.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {
class GameObject;
}

namespace game {

struct SpawnPositionModel {
    engine::Vec3 position;
    bool operator==(const SpawnPositionModel&) const = default;
};

struct SpawnGroupModel {
    engine::Ref<engine::Object> identifier;  // the feature's own object, to find the group for removal
    engine::Ref<engine::Component> instance; // the placed object
    std::vector<SpawnPositionModel> positions;
    std::optional<SpawnPositionModel> currentSpawnPosition; // none until first moved
    int hideWithCrowdSize = -1; // >= 0: hidden while the player's team size is at least this; -1: never
    int preferredPositionCount = 0;
};

class ObjectSpawnController : public engine::Singleton<ObjectSpawnController> {
public:
    static constexpr float kPositioningPeriod = 0.1f; // seconds of game time between positioning passes

    /// Scene references, wired by the game scene's builder.
    struct EditorReferences {
        std::function<int()> leaderCount;                      // leaders in the match: teams 1 to this
        std::function<engine::GameObject*(int teamId)> leader; // a team's leader; null when it has none
        std::function<int(int teamId)> teamSize;               // members, the leader not counted
    } references;

    bool initialized = false;               // the candidate points have been taken
    engine::Ref<engine::GameObject> player; // the player's leader (team 1)
    std::vector<engine::Vec3> allSpawnPositions;
    std::vector<SpawnGroupModel> spawnGroups;
    bool isStarted = false;

    /// Takes the points if not yet done, creates the object with callback (a T*; null adds nothing), adds a
    /// group wanting possiblePositionCount points, and positions every group at once. Returns the object.
    template <typename T, typename Create>
    T* Spawn(engine::Object& identifier, int possiblePositionCount, int hideWithCrowdSize, Create&& callback)
    {
        TakePositions();
        T* created = callback();
        if (!created)
            return nullptr;
        AddGroup(identifier, *created, possiblePositionCount, hideWithCrowdSize);
        return created;
    }
    /// Removes the first group of identifier and deals its points, but the one it stood on, to the others.
    /// Returns the group's object (not destroyed: that is the feature's), or null when there is no such group.
    template <typename T>
    T* Remove(const engine::Object& identifier)
    {
        return dynamic_cast<T*>(RemoveGroup(identifier));
    }
    /// At match start: takes the points if not yet done, deals a shuffled copy of all of them to the groups,
    /// and (re)starts the positioning.
    void FlushPositionsAndStart();
    /// Deals the points in order, one at a time to each group still short of its wish, starting from the last
    /// group of a shuffled copy of the groups and going backward; full groups drop out.
    void FillSpawnPositionsToSpawnGroups(const std::vector<SpawnPositionModel>& availablePositionList);

private:
    void TakePositions();
    void AddGroup(engine::Object& identifier, engine::Component& instance, int preferredPositionCount,
                  int hideWithCrowdSize);
    engine::Component* RemoveGroup(const engine::Object& identifier);
    void PositionGroups();
    engine::Routine Positioning();

    engine::RoutineHandle _positioning;
};

} // namespace game
