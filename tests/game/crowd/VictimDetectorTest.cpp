// The victim detection schedule in a match: runs on the engine's job system, results applied on the main thread
// only while the match runs, one schedule per team index for the first ten teams, teardown waits for the jobs.
// Members here joined the way the spawner grants them (kinematic) and the player gives no input, so the crowds
// keep the shapes a test gives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "game/crowd/VictimDetector.h"
#include "tests/game/leader/LeaderTestScene.h"

namespace game::test {
namespace {

class VictimDetectorTest : public LeaderScene {
protected:
    void SetUp() override
    {
        LeaderScene::SetUp();
        detector = &scene->CreateGameObject("VictimDetector").AddComponent<VictimDetector>();
        match->showGameOverScreens.Add([](bool) {}); // stay on the results
    }

    std::vector<MinionBase*> Members(int teamID, const std::vector<engine::Vec2>& at)
    {
        std::vector<MinionBase*> out;
        for (engine::Vec2 p : at) {
            MinionBase& m = Pedestrian(p);
            m.EnrollInTeam(teamID, 0, -1, "", true, 1, false, false);
            out.push_back(&m);
        }
        return out;
    }

    static std::vector<int> TeamsOf(const std::vector<MinionBase*>& members)
    {
        std::vector<int> out;
        for (const MinionBase* m : members)
            out.push_back(m->GetTeamID());
        return out;
    }

    /// Runs until `runs` detection runs have completed (the first ones come five seconds after the start).
    void RunUntilRuns(int runs)
    {
        ASSERT_TRUE(engine->RunUntil([&] { return detector->CompletedRuns() >= runs; }, 10 * 30));
    }

    VictimDetector* detector = nullptr;
};

std::vector<engine::Vec2> Row(float from, float step, int n)
{
    std::vector<engine::Vec2> out;
    for (int i = 0; i < n; ++i)
        out.push_back({from + step * static_cast<float>(i), 0});
    return out;
}

struct ShapeCase {
    const char* name;
    std::vector<engine::Vec2> members; // the leader stands at the origin
    engine::Vec2 leaderMovesTo;        // before the first run
    std::vector<bool> neutral;         // expected, per member, after the first run
};

class VictimShapeTest : public VictimDetectorTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(VictimShapeTest, TheFirstRunFreesExactlyTheMembersCutOffFromTheLeader)
{
    MinionLeader& leader = Leader({0, 0});
    const std::vector<MinionBase*> members = Members(1, GetParam().members);
    StartMatch();
    ASSERT_EQ(registry->GetMinionsDatas(1).size(), members.size());
    Rb(Body(leader.gameObject())).SetPosition(GetParam().leaderMovesTo);
    RunUntilRuns(1);

    std::vector<bool> neutral;
    for (const MinionBase* m : members)
        neutral.push_back(m->GetTeamID() == 0);
    EXPECT_EQ(neutral, GetParam().neutral);
    EXPECT_EQ(registry->GetMinionsDatas(1).size(),
              static_cast<size_t>(std::count(neutral.begin(), neutral.end(), false)));
}

std::vector<engine::Vec2> TwoClumps()
{
    std::vector<engine::Vec2> out = Row(2, 2, 3); // 2..6
    for (engine::Vec2 p : Row(26, 2, 3))          // 20 further on
        out.push_back(p);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, VictimShapeTest,
    ::testing::Values(ShapeCase{"TwoClumpsTwentyApart", TwoClumps(), {0, 0}, {false, false, false, true, true, true}},
                      // 2, 16, ..., 100: every link is 14 units, within the 15-unit reach.
                      ShapeCase{"ChainFourteenApartToOneHundred", Row(2, 14, 8), {0, 0}, std::vector<bool>(8, false)},
                      ShapeCase{"LeaderRanAway", Row(2, 2, 5), {60, 0}, std::vector<bool>(5, true)}),
    [](const auto& param) { return std::string(param.param.name); });

/// Occupies every worker of the engine's job system until released, so that a job scheduled meanwhile stays
/// outstanding for as long as a test needs.
class WorkerBlock {
public:
    explicit WorkerBlock(engine::JobSystem& jobs) : _jobs(jobs)
    {
        for (int i = 0; i < jobs.WorkerCount(); ++i)
            jobs.Schedule([this] { _release.wait(); });
    }
    ~WorkerBlock()
    {
        Release();
        _jobs.WaitAll();
    }
    void Release()
    {
        if (!_released) {
            _released = true;
            _release.count_down();
        }
    }
    /// A job other than the blocking ones is outstanding.
    bool OtherJobScheduled() const { return _jobs.PendingCount() > _jobs.WorkerCount(); }

private:
    engine::JobSystem& _jobs;
    std::latch _release{1};
    bool _released = false;
};

TEST_F(VictimDetectorTest, ResultsReadyAfterGameOverAreNotApplied)
{
    Leader({0, 0});
    const std::vector<MinionBase*> members = Members(1, TwoClumps());
    StartMatch();
    WorkerBlock block(engine->jobs());
    ASSERT_TRUE(engine->RunUntil([&] { return block.OtherJobScheduled(); }, 10 * 30));
    ASSERT_EQ(detector->CompletedRuns(), 0);

    match->GameOver(false);
    block.Release();
    RunUntilRuns(1);
    EXPECT_EQ(TeamsOf(members), std::vector<int>(members.size(), 1)) << "the cut-off clump stays in the crowd";
}

TEST_F(VictimDetectorTest, OnlyTheFirstTenTeamsAreSearched)
{
    // Every crowd stands 50 units from its leader: each run frees all of it.
    std::vector<std::vector<MinionBase*>> crowds;
    for (int team = 1; team <= 11; ++team) {
        const float x = 200.0f * static_cast<float>(team);
        Leader({x, 0});
        crowds.push_back(Members(team, Row(x + 50, 2, 3)));
    }
    ASSERT_EQ(registry->GetNbTeam(), 11);
    StartMatch();
    // No steering here: the opponents and their crowds stand where they were put.
    for (int team = 2; team <= 11; ++team) {
        Rb(Body(registry->GetLeader(team)->gameObject())).SetKinematic(true);
        for (MinionBase* m : crowds[size_t(team - 1)])
            Rb(*m).SetKinematic(true);
    }
    RunUntilRuns(10);
    engine->RunFrames(3 * 30); // room for further rounds
    ASSERT_TRUE(match->GameRunning());
    for (int team = 1; team <= 10; ++team)
        EXPECT_EQ(TeamsOf(crowds[size_t(team - 1)]), std::vector<int>(3, 0)) << "team " << team;
    EXPECT_EQ(TeamsOf(crowds[10]), std::vector<int>(3, 11)) << "the eleventh team never gets a run";
}

TEST_F(VictimDetectorTest, TeardownWaitsForARunningJob)
{
    Leader({0, 0});
    Members(1, TwoClumps());
    StartMatch();
    WorkerBlock block(engine->jobs());
    ASSERT_TRUE(engine->RunUntil([&] { return block.OtherJobScheduled(); }, 10 * 30));

    // The job gets a worker only some time after teardown has begun; teardown must not free its buffers first.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        block.Release();
    });
    engine->scenes().UnloadAll();
    EXPECT_FALSE(block.OtherJobScheduled()) << "the detection job finished before teardown returned";
    releaser.join();
}

} // namespace
} // namespace game::test
