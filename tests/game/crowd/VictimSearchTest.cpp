#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "game/crowd/VictimSearch.h"

using namespace game;
using engine::Vec2;

namespace {

constexpr float kD2 = 225; // 15 units

std::vector<uint8_t> Grid(const std::vector<Vec2>& p, Vec2 leader)
{
    std::vector<uint8_t> v;
    FindVictimsGrid(p, leader, kD2, v);
    return v;
}

int Count(const std::vector<uint8_t>& v) { return static_cast<int>(std::count(v.begin(), v.end(), 1)); }

} // namespace

TEST(VictimSearchTest, KnownShapes)
{
    // Two clumps 20 apart, the leader in the first: the whole second clump is cut off.
    std::vector<Vec2> clumps;
    for (int i = 0; i < 10; ++i) {
        clumps.push_back({float(i % 3), float(i / 3)});
        clumps.push_back({25.0f + float(i % 3), float(i / 3)});
    }
    auto v = Grid(clumps, {1, 1});
    for (size_t j = 0; j < clumps.size(); ++j)
        EXPECT_EQ(v[j], clumps[j].x > 10 ? 1 : 0) << j;

    // A chain at 14-unit spacing reaching 100 units away stays whole.
    std::vector<Vec2> chain;
    for (int i = 0; i <= 8; ++i)
        chain.push_back({14.0f * float(i), 0});
    EXPECT_EQ(Count(Grid(chain, {0, 0})), 0);

    // A leader that ran away: nobody within 15 units, everybody is a victim.
    EXPECT_EQ(Count(Grid(chain, {0, 40})), int(chain.size()));

    // No members: nothing to report.
    EXPECT_TRUE(Grid({}, {0, 0}).empty());
}

TEST(VictimSearchTest, GridAgreesWithAllPairsOnRandomCrowds)
{
    engine::RandomStream random(2024);
    for (int trial = 0; trial < 120; ++trial) {
        int n = random.Range(0, 400);
        float spread = random.Range(5.0f, 150.0f);
        int shape = trial % 4;
        std::vector<Vec2> p;
        for (int i = 0; i < n; ++i) {
            Vec2 q;
            switch (shape) {
            case 0:
                q = random.InsideUnitCircle() * spread;
                break; // blob
            case 1:
                q = {random.Range(-spread, spread), random.Range(-2.0f, 2.0f)};
                break; // line
            case 2:
                q = random.InsideUnitCircle() * 6.0f + Vec2(float(random.Range(0, 4)) * 18.0f, 0);
                break; // clumps
            default: { // ring
                float a = random.Range(0.0f, 6.2831853f);
                q = Vec2(std::cos(a), std::sin(a)) * spread;
            }
            }
            p.push_back(q);
        }
        Vec2 leader = random.InsideUnitCircle() * spread;
        std::vector<uint8_t> oracle, grid;
        FindVictimsAllPairs(p, leader, kD2, oracle);
        FindVictimsGrid(p, leader, kD2, grid);
        ASSERT_EQ(grid, oracle) << "trial " << trial << " shape " << shape << " n " << n;
    }
}
