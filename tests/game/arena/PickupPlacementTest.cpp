// Pickup placement in the real game scene: groups added the way the chest room's keys and the pitstop add
// theirs, dealt the opponents' start points at match start by the start chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/ObjectSpawnController.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionDatas.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/match/SpawnManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

// Empty on purpose: it only gives Spawn and Remove a component type to work with.
class TestPickup : public engine::Component {};

// Each test boots the match, adds its pickup groups and then starts the game, since the start is
// what deals the points. The accessors look the singletons up on every call and are used only
// after Boot.
class PickupPlacementTest : public MatchFixture {
protected:
    ObjectSpawnController& Pickups() { return *ObjectSpawnController::Instance(); }
    engine::Scene& Scene() { return *engine_->scenes().ActiveScene(); }
    /// A feature's own object and its pickup, placed through the controller.
    TestPickup* Spawn(const char* name, int points, int hideWithCrowdSize)
    {
        // The feature object is the key under which the group is later removed; the pickup itself
        // is a separate object made by the factory.
        engine::GameObject& feature = Scene().CreateGameObject(name);
        return Pickups().Spawn<TestPickup>(feature, points, hideWithCrowdSize, [&] {
            return &Scene().CreateGameObject(std::string(name) + " pickup").AddComponent<TestPickup>();
        });
    }
    static engine::GameObject& Player() { return MinionManager::Instance()->GetLeader(1)->gameObject(); }
    static engine::Vec3 Where(const engine::Component& c) { return c.transform().position(); }
    // The rigid body, if there is one, is moved along with the transform so that the two agree on
    // where the player is.
    void MovePlayerTo(engine::Vec3 p)
    {
        Player().transform().SetPosition(p);
        if (auto* body = Player().GetComponent<engine::Rigidbody2D>())
            body->SetPosition(engine::ToPlane(p));
    }
    // Groups are indexed in the order they were added, and removing one moves the later ones down.
    const SpawnGroupModel& Group(size_t i) { return Pickups().spawnGroups.at(i); }
    static bool Holds(const std::vector<SpawnPositionModel>& points, engine::Vec3 p)
    {
        // Compares whole models for equality, so a position has to match exactly.
        return std::find(points.begin(), points.end(), SpawnPositionModel{p}) != points.end();
    }
};

TEST_F(PickupPlacementTest, KeysAndPitstopShareTheOpponentsStartPointsAndNeverThePlayers)
{
    Boot();
    // The groups ask for 6 and 2 points, 8 of the 9 that the opponents offer, so both can be
    // filled.
    TestPickup* key = Spawn("ChestRoom", 6, -1);
    TestPickup* pitstop = Spawn("Pitstop", 2, -1);
    ASSERT_TRUE(key && pitstop);
    MinionManager& registry = *MinionManager::Instance();
    ASSERT_EQ(registry.GetNbTeam(), 10);
    // Start positions are noted before GameStart, while the leaders still stand on them. Team 1 is
    // the player, so teams 2 to 10 give nine points.
    std::vector<engine::Vec3> opponentStarts;
    for (int team = 2; team <= 10; ++team)
        opponentStarts.push_back(registry.GetLeader(team)->transform().position());
    const engine::Vec3 playerStart = Player().transform().position();

    Match().GameStart();
    ASSERT_TRUE(Pickups().isStarted) << "the start chain flushes the points";
    // Vector equality also fixes the order: the points are listed by team number.
    EXPECT_EQ(Pickups().allSpawnPositions, opponentStarts);
    ASSERT_EQ(Pickups().spawnGroups.size(), 2u);
    EXPECT_EQ(Group(0).positions.size(), 6u);
    EXPECT_EQ(Group(1).positions.size(), 2u);
    // Both groups are joined so that the count below catches a point given to both as well as one
    // given twice to the same group.
    std::vector<SpawnPositionModel> dealt = Group(0).positions;
    dealt.insert(dealt.end(), Group(1).positions.begin(), Group(1).positions.end());
    for (const SpawnPositionModel& p : dealt) {
        EXPECT_NE(p.position, playerStart);
        EXPECT_EQ(std::count(dealt.begin(), dealt.end(), p), 1) << "each point goes to one group";
        EXPECT_NE(std::find(opponentStarts.begin(), opponentStarts.end(), p.position), opponentStarts.end());
    }
    // One point is left over, and each object stands on one of its own points.
    engine_->RunFrames(4);
    EXPECT_TRUE(Holds(Group(0).positions, Where(*key)));
    EXPECT_TRUE(Holds(Group(1).positions, Where(*pitstop)));
    EXPECT_NE(Where(*key), playerStart);
    EXPECT_NE(Where(*pitstop), playerStart);
}

TEST_F(PickupPlacementTest, TheObjectGoesToItsPointNearestThePlayerAndARemovedGroupHandsItsPointsOn)
{
    Boot();
    engine::GameObject& chestRoom = Scene().CreateGameObject("ChestRoom");
    // Spawned directly and not through the helper, because Remove needs the feature object, which
    // the helper does not hand back.
    TestPickup* key = Pickups().Spawn<TestPickup>(
        chestRoom, 6, -1, [&] { return &Scene().CreateGameObject("Key").AddComponent<TestPickup>(); });
    Spawn("Pitstop", 2, -1);
    Match().GameStart();
    ASSERT_EQ(Group(0).positions.size(), 6u);

    // Next to each of its points in turn: within a tenth of a second (and a frame) the key is there.
    const std::vector<SpawnPositionModel> points = Group(0).positions;
    // Walks over a copy, which is still needed after the key's group has been removed.
    for (const SpawnPositionModel& p : points) {
        // The player stops 1.5 beside the point, near enough for it to be the closest of the group
        // without standing on the pickup.
        MovePlayerTo(p.position + engine::Vec3{1.5f, 0, 0});
        engine_->RunFrames(4);
        EXPECT_EQ(Where(*key), p.position);
    }

    // A group added after the start has no points until another is removed: then it takes the key's points
    // but the one the key stood on; the full pitstop group takes none.
    TestPickup* later = Spawn("Later", 8, -1);
    ASSERT_TRUE(Group(2).positions.empty());
    // Copied now, because the group that holds it is gone after Remove.
    const SpawnPositionModel stoodOn = *Group(0).currentSpawnPosition;
    EXPECT_EQ(Pickups().Remove<TestPickup>(chestRoom), key);
    // The pitstop is now group 0 and the late one group 1. The key had 6 points and the one it
    // stood on is held back, so the late group gets 5 although it asked for 8.
    ASSERT_EQ(Pickups().spawnGroups.size(), 2u);
    EXPECT_EQ(Group(0).positions.size(), 2u);
    EXPECT_EQ(Group(1).positions.size(), 5u);
    EXPECT_FALSE(Holds(Group(1).positions, stoodOn.position));
    for (const SpawnPositionModel& p : points) {
        if (p != stoodOn) {
            EXPECT_TRUE(Holds(Group(1).positions, p.position));
        }
    }
    // A second removal finds no group for this feature and must return null, not fail.
    EXPECT_EQ(Pickups().Remove<TestPickup>(chestRoom), nullptr) << "removed once";
    engine_->RunFrames(4);
    EXPECT_TRUE(Holds(Group(1).positions, Where(*later)));
}

TEST_F(PickupPlacementTest, AnObjectHidesWhileThePlayersCrowdIsAtLeastItsSize)
{
    Boot();
    // Two groups with different limits: 50 hides the pitstop from a crowd of 50 upward, and the
    // key with -1 serves as the control.
    TestPickup* pitstop = Spawn("Pitstop", 2, 50);
    TestPickup* key = Spawn("ChestRoom", 6, -1);
    Match().GameStart();
    engine_->RunFrames(2);
    ASSERT_TRUE(pitstop->gameObject().activeSelf());

    MinionManager& registry = *MinionManager::Instance();
    // Tops the team up to exactly 50: a team of 12 gets 38 more. The max keeps the request from
    // going negative if the team is already larger.
    SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(std::max(0, 50 - registry.GetTeamSize(1)));
    // Waits for the registry to report the full size, since the new members need not all have
    // joined at once.
    ASSERT_TRUE(engine_->RunUntil([&] { return registry.GetTeamSize(1) >= 50; }, 120));
    EXPECT_TRUE(engine_->RunUntil([&] { return !pitstop->gameObject().activeSelf(); }, 4))
        << "hidden by the first pass after the crowd reached 50";
    EXPECT_TRUE(key->gameObject().activeSelf()) << "-1 never hides";

    // Removes the last member and asks for the size again, so the crowd stops at 49, just under
    // the limit. The loop ends only because MinionLost takes the member off the team.
    while (registry.GetTeamSize(1) >= 50)
        registry.GetMinionsDatas(1).back().minion->MinionLost();
    EXPECT_TRUE(engine_->RunUntil([&] { return pitstop->gameObject().activeSelf(); }, 4)) << "shown again below 50";
}

} // namespace
