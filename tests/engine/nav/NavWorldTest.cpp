/*
 * Builds navigation meshes from small maps and checks the queries a world answers on them: direct
 * paths, queued path requests, nearest points and random points. A map description goes through
 * the builder, and the mesh it yields is set on a world, either by hand or by a rescan running on
 * worker threads. Direct queries answer at once, while queued requests are answered only from the
 * world's update. Fixture tests share one immutable mesh, but each has a world of its own.
 */
#include "engine/nav/NavWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {
namespace {

// Crossing-number test; good for the convex footprints used here.
bool Inside(const std::vector<Vec2>& poly, Vec2 p)
{
    // Counts the edges crossed by a ray going right from p; an odd count means inside. For the
    // block spanning x 26 to 34, a ray from (30, 25) crosses only the right side, so the point is
    // in.
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // An edge counts only if its ends lie on different sides of p.y. This also skips
        // horizontal edges, which would divide by zero in the next line.
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    }
    return in;
}

// Walks each leg of the path in small steps and tests every sample, both ends included. A path
// with fewer than two corners has no legs and never enters.
bool PathEntersFootprint(const std::vector<Vec2>& corners, const std::vector<Vec2>& footprint)
{
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        float length = Vec2::Distance(corners[i], corners[i + 1]);
        // A leg of 2.52 units gets 50 steps of about 0.05. The minimum of one keeps a leg of zero
        // length from dividing by zero below.
        int steps = std::max(1, static_cast<int>(length / 0.05f));
        for (int s = 0; s <= steps; ++s)
            if (Inside(footprint, Vec2::Lerp(corners[i], corners[i + 1], static_cast<float>(s) / steps)))
                return true;
    }
    return false;
}

// 60x60 ground; a block across the middle, and a walled courtyard in the north-east corner.
NavMapDesc TestMap(float blockAngle = 0.0f)
{
    NavMapDesc map;
    map.boundsMin = {0, 0};
    map.boundsMax = {60, 60};
    // Half sizes of 4 and 12 make the unturned block span x 26 to 34 and y 13 to 37. It must stay
    // the first building, because the footprint test reads the outline at index 0.
    map.buildings.push_back(NavObstacle::Box({30, 25}, {4, 12}, blockAngle));
    // The walls are centred 6 units from (50, 50) and are 2 thick, leaving a hollow from 45 to 55
    // on both axes. Their half length of h + t makes them overlap at the corners, so the courtyard
    // is walkable ground with no way in.
    const float c = 50, h = 6, t = 1; // courtyard centre, half size, wall half thickness
    map.buildings.push_back(NavObstacle::Box({c, c + h}, {h + t, t}));
    map.buildings.push_back(NavObstacle::Box({c, c - h}, {h + t, t}));
    map.buildings.push_back(NavObstacle::Box({c + h, c}, {t, h + t}));
    map.buildings.push_back(NavObstacle::Box({c - h, c}, {t, h + t}));
    return map;
}

// Builds with the default settings. A failed build is reported but does not stop the test, since
// gtest's fatal assertions cannot be used in a function that returns a value; the caller then gets
// a null mesh.
std::shared_ptr<const NavMesh> BuildOrFail(const NavMapDesc& map)
{
    std::string error;
    auto mesh = NavMeshBuilder::Build(map, NavBuildSettings{}, &error);
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

class NavWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Built when the first fixture test starts and reused by the others, which is sound
        // because the mesh is const.
        static std::shared_ptr<const NavMesh> shared = BuildOrFail(TestMap());
        world.SetMesh(shared);
        ASSERT_TRUE(world.HasMesh());
    }
    NavWorld world;
};

TEST(NavPathAroundBuilding, CornersGoAroundTheFootprint)
{
    for (float angle : {0.0f, 30.0f, 45.0f, -20.0f}) {
        SCOPED_TRACE(angle);
        NavMapDesc map = TestMap(angle);
        NavWorld world;
        world.SetMesh(BuildOrFail(map));
        // Both points lie on the line y = 25 through the block's centre, so the direct route is
        // cut at every angle tried.
        const Vec2 start{15, 25}, end{45, 25};
        NavPathResult path = world.FindPath(start, end);
        ASSERT_TRUE(path.Ok()) << ToString(path.status);
        ASSERT_GE(path.corners.size(), 3u) << "the straight line crosses the block, so the path must turn";
        EXPECT_LT(Vec2::Distance(path.corners.front(), start), 0.01f);
        EXPECT_LT(Vec2::Distance(path.corners.back(), end), 0.01f);
        EXPECT_FALSE(PathEntersFootprint(path.corners, map.buildings[0].outline));
    }
}

TEST_F(NavWorldTest, PointsThatCannotBeReachedGiveAnError)
{
    struct Case {
        const char* name;
        Vec2 start, end;
        NavPathStatus expected;
    };
    // The courtyard case differs from the others: its end is on the mesh but not connected to the
    // start, so it is unreachable and not off the mesh.
    const Case cases[] = {
        {"end deep inside a building", {10, 10}, {30, 25}, NavPathStatus::EndOffMesh},
        {"start deep inside a building", {30, 25}, {10, 10}, NavPathStatus::StartOffMesh},
        {"end in a walled courtyard", {10, 10}, {50, 50}, NavPathStatus::Unreachable},
        {"end far outside the map", {10, 10}, {200, 10}, NavPathStatus::EndOffMesh},
        {"non-finite end", {10, 10}, {NAN, 10}, NavPathStatus::InvalidInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavPathResult path = world.FindPath(c.start, c.end);
        EXPECT_EQ(path.status, c.expected) << ToString(path.status);
        // A failed query gives no partial route, so callers have to look at the status before
        // using the corners.
        EXPECT_TRUE(path.corners.empty());
    }
    // Just inside the wall of a building still snaps to the street outside it.
    EXPECT_TRUE(world.FindPath({10, 10}, {26.5f, 25}).Ok());

    // From deep inside, only a wider search finds the street: the nearest side of the 8 x 24 block.
    Vec2 street;
    // The nearest side, x = 26, is 3 units away, beyond the default search distance, while the
    // point half a unit inside the wall above was within it. A distance of 6 reaches the street
    // straight to the left, so y stays near 25.
    EXPECT_FALSE(world.ClosestPoint({29, 25}, street));
    ASSERT_TRUE(world.ClosestPoint({29, 25}, street, 6));
    EXPECT_LT(street.x, 26.0f);
    EXPECT_NEAR(street.y, 25, 0.5f);
    EXPECT_FALSE(world.ClosestPoint({29, 25}, street, NAN));
}

TEST_F(NavWorldTest, RequestsAnswerInLaterUpdatesWithinTheBudgetAndCanBeCancelled)
{
    // With these settings one update answers at most two requests, as the expected lists below
    // show.
    NavWorld budgeted(NavQuerySettings{2.0f, 2, 0});
    budgeted.SetMesh(NavMeshBuilder::Build(TestMap(), {}));
    std::vector<int> answered;
    // Makes a callback that notes its tag when a path is found. The tag is copied because the
    // callback runs long after this call returns, and a failed path shows up as a missing tag.
    auto record = [&](int tag) {
        return [&answered, tag](const NavPathResult& r) {
            if (r.Ok())
                answered.push_back(tag);
        };
    };
    budgeted.RequestPath({5, 5}, {55, 5}, record(1));
    NavRequestId cancelled = budgeted.RequestPath({5, 5}, {55, 5}, record(2));
    budgeted.RequestPath({5, 5}, {5, 55}, record(3));
    budgeted.RequestPath({5, 5}, {20, 50}, [&](const NavPathResult& r) {
        answered.push_back(r.Ok() ? 4 : -4);
        budgeted.RequestPath({5, 5}, {10, 10}, record(5)); // queued from a callback: next frame
    });
    EXPECT_TRUE(answered.empty()) << "callbacks never run inside RequestPath";
    EXPECT_TRUE(budgeted.Cancel(cancelled));
    // The first call already removed the request, so its id no longer matches anything pending.
    EXPECT_FALSE(budgeted.Cancel(cancelled));
    budgeted.Update();
    // The cancelled request uses up none of the budget: the queue held 1, 3 and 4, and the first
    // two are answered in order.
    EXPECT_EQ(answered, (std::vector<int>{1, 3}));
    budgeted.Update();
    // There was room for a second answer, but request 5 was queued by the callback of 4 during
    // this same update, so it stays pending.
    EXPECT_EQ(answered, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(budgeted.PendingRequests(), 1);
    budgeted.Update();
    EXPECT_EQ(answered, (std::vector<int>{1, 3, 4, 5}));
}

TEST(NavWorldNoMesh, RequestsOnAnUnbuiltMeshErrorInsteadOfWaiting)
{
    NavWorld world;
    int calls = 0;
    // Starts as Ok so that the check on NoMesh passes only if the callback really set it.
    NavPathStatus status = NavPathStatus::Ok;
    world.RequestPath({1, 1}, {5, 5}, [&](const NavPathResult& r) {
        ++calls;
        status = r.status;
    });
    world.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, NavPathStatus::NoMesh);
    EXPECT_EQ(world.FindPath({1, 1}, {5, 5}).status, NavPathStatus::NoMesh);
    Vec2 p;
    RandomStream random(1);
    EXPECT_FALSE(world.ClosestPoint({1, 1}, p));
    EXPECT_FALSE(world.RandomPoint(random, p));
}

TEST(NavWorldRescan, AsyncBuildReportsProgressToOneAndInstallsTheMesh)
{
    JobSystem jobs(2);
    NavWorld world;
    NavBuild build = world.Rescan(jobs, TestMap());
    // A quick build may already be finished here, which is fine as long as it succeeded; only an
    // early failure is an error.
    EXPECT_FALSE(build.IsDone() && !build.Succeeded());
    float last = 0.0f;
    for (;;) {
        // Read progress before asking whether the build is done: the job can finish between the
        // two calls, and only a build that was still running when progress was read must be below 1.
        float p = build.Progress();
        EXPECT_GE(p, last);
        if (build.IsDone())
            break;
        EXPECT_LT(p, 1.0f);
        last = p;
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // one "frame"
    }
    EXPECT_EQ(build.Progress(), 1.0f);
    EXPECT_TRUE(build.Succeeded()) << build.Error();
    EXPECT_GT(build.Result()->PolygonCount(), 0);
    // No mesh was set by hand and no update was run: once the build is done, the world already
    // answers from the new mesh.
    EXPECT_TRUE(world.FindPath({5, 5}, {55, 5}).Ok());
}

TEST(NavWorldRescan, BadMapsFailWithALoggedReasonAndLeaveNoMesh)
{
    struct Case {
        const char* name;
        NavMapDesc map;
        const char* reason;
    };
    NavMapDesc empty;
    NavMapDesc covered;
    covered.boundsMax = {20, 20};
    // The blocked outline reaches one unit past the ground on each side, so no walkable strip is
    // left along the edge.
    covered.blocked.push_back({{-1, -1}, {21, -1}, {21, 21}, {-1, 21}});
    NavMapDesc huge;
    huge.boundsMax = {1e6f, 1e6f};
    const Case cases[] = {
        {"empty bounds", empty, "bounds are empty"},
        {"everything blocked", covered, "no walkable ground"},
        {"too many cells", huge, "more than the limit"},
    };
    JobSystem jobs(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps an earlier case's message from satisfying the log
        // check.
        LogCapture log;
        NavWorld world;
        // Starting from a working mesh is what gives the later HasMesh check its meaning: the
        // failed rescan has to drop it.
        world.SetMesh(BuildOrFail(TestMap()));
        NavBuild build = world.Rescan(jobs, c.map);
        build.Wait();
        EXPECT_TRUE(build.IsDone());
        EXPECT_FALSE(build.Succeeded());
        // Progress ends at 1 for failed builds too, so it tells that a build is over, not that it
        // worked.
        EXPECT_EQ(build.Progress(), 1.0f);
        EXPECT_NE(build.Error().find(c.reason), std::string::npos) << build.Error();
        EXPECT_FALSE(world.HasMesh()) << "the old map's mesh must not serve the new map";
        EXPECT_TRUE(log.Contains("[NavMeshBuilder] Build failed"));
    }
    EXPECT_FALSE(NavBuild().Succeeded());
}

TEST_F(NavWorldTest, RandomPointsAreSeededAndReachable)
{
    // Equal seeds give equal points only while both streams make the same draws in the same order,
    // so each call on a is matched by one on b.
    RandomStream a(7), b(7);
    for (int i = 0; i < 20; ++i) {
        Vec2 pa, pb;
        // The corner farthest from (10, 10) is about 71 units away, so a radius of 80 covers the
        // whole map. Distance alone cannot rule out the courtyard; reachability must.
        ASSERT_TRUE(world.RandomReachablePoint({10, 10}, 80.0f, a, pa));
        ASSERT_TRUE(world.RandomReachablePoint({10, 10}, 80.0f, b, pb));
        EXPECT_EQ(pa, pb);
        EXPECT_TRUE(world.FindPath({10, 10}, pa).Ok()) << pa.x << "," << pa.y;
        ASSERT_TRUE(world.RandomPoint(a, pa));
        ASSERT_TRUE(world.RandomPoint(b, pb));
        EXPECT_EQ(pa, pb);
        Vec2 snapped;
        // These points may fall in the closed courtyard, so only their being on the mesh is
        // checked: the nearest mesh point must be the point itself.
        ASSERT_TRUE(world.ClosestPoint(pa, snapped));
        EXPECT_LT(Vec2::Distance(pa, snapped), 0.01f);
    }
}

} // namespace
} // namespace engine
