// The runner's book-keeping checks: the buildings' grid answers as the map does, and checks made only every
// few frames still catch a body stuck inside a building.

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Invariants.h"
#include "MatchRunner.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/arena/MapData.h"
#include "game/arena/MapInfo.h"
#include "game/crowd/MinionBase.h"
#include "game/match/SpawnManager.h"
#include "game/match/TimerManager.h"

namespace {

namespace fs = std::filesystem;

TEST(InvariantsTest, BuildingGridAnswersAsTheMap)
{
    for (const char* name : {"City", "Pirate", "Zombie", "Farm"}) {
        SCOPED_TRACE(name);
        const std::optional<game::MapData> map = game::MapData::LoadNamed(name);
        ASSERT_TRUE(map);
        ASSERT_FALSE(map->buildings.empty());
        for (float margin : {-0.25f, 0.0f, 1.0f}) {
            sim::BuildingGrid grid;
            grid.Build(*map, margin);
            std::mt19937 rng(7);
            const engine::Vec2 h = map->HalfExtents();
            std::uniform_real_distribution<float> x(-h.x - 5, h.x + 5), y(-h.y - 5, h.y + 5);
            int inside = 0;
            for (int i = 0; i < 20000; ++i) {
                const engine::Vec2 p{x(rng), y(rng)};
                ASSERT_EQ(grid.Inside(p), map->InsideBuilding(p, margin)) << p.x << ", " << p.y;
                inside += grid.Inside(p) ? 1 : 0;
            }
            // Points near each building's corners, where a rotated footprint leaves its neighbours' cells.
            for (const game::MapBox& b : map->buildings)
                for (float dx : {-0.5f, 0.5f})
                    for (float dy : {-0.5f, 0.5f}) {
                        const engine::Vec2 p = b.center + engine::Vec2{dx * b.size.x, dy * b.size.y} * 1.01f;
                        ASSERT_EQ(grid.Inside(p), map->InsideBuilding(p, margin));
                    }
            EXPECT_GT(inside, 100);
        }
    }
}

class SampledChecks : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        _dir = fs::temp_directory_path() / ("throng_invariants_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // The runner's host sets the data folder from its options (an empty one is the player's own folder).
    const fs::path& DataDir() const { return _dir; }

private:
    fs::path _dir;
};

// From 3 match seconds on, one neutral is put back inside a building every frame: whatever the sampling, the
// rule breaks a little over a second later.
TEST_P(SampledChecks, CatchABodyStuckInABuilding)
{
    sim::SimOptions options;
    options.progress = false;
    options.population = 0.2f;
    options.matchSeconds = 12;
    options.map = "City";
    options.checkEvery = GetParam();
    options.dataDir = DataDir().string();
    int64_t stuckFrom = -1;
    engine::Ref<game::MinionBase> stuck;
    options.onFrame = [&](engine::Engine& engine, double) {
        game::SpawnManager* spawner = game::SpawnManager::Instance();
        game::TimerManager* timer = game::TimerManager::Instance();
        if (!spawner || !timer || timer->GetPlayedTime() < 3 || !spawner->References().mapInfo)
            return;
        if (!stuck)
            for (const auto& ref : spawner->AllNeutralsCreated())
                if (ref && ref->isActiveAndEnabled() && ref->GetTeamID() == 0) {
                    stuck = ref;
                    stuckFrom = engine.clock().frameCount;
                    break;
                }
        if (stuck)
            stuck->transform().SetPosition(
                engine::ToWorld(spawner->References().mapInfo->data.buildings.front().center));
    };
    const sim::MatchResult r = sim::MatchRunner(options).PlayMatch(5);
    ASSERT_GE(stuckFrom, 0);
    EXPECT_NE(r.failure.find("inside a building"), std::string::npos) << r.failure;
    // Thirty frames of 1/30 s (a hair over a second in float) after the first; a sampled check never reports
    // it early, and at most one sampling period late.
    EXPECT_GE(r.failureFrame - stuckFrom, 29);
    EXPECT_LE(r.failureFrame - stuckFrom, 29 + GetParam() - 1);
}

INSTANTIATE_TEST_SUITE_P(EveryFrameAndSampled, SampledChecks, ::testing::Values(1, 10));

} // namespace
