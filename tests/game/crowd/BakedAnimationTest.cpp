#include "CrowdTestScene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "game/crowd/AnimationPool.h"

using namespace game;
using game::test::CrowdScene;

namespace {

class BakedAnimationTest : public CrowdScene {};

engine::MeshAnimation Cycle(const char* name, float length)
{
    engine::MeshAnimation a;
    a.name = name;
    a.frameCount = 8;
    a.length = length;
    return a;
}

} // namespace

TEST_F(BakedAnimationTest, BodiesAlternateBetweenTwoPoolsThatShareClocks)
{
    MinionBase& first = Pedestrian({0, 0});
    MinionBase& second = Pedestrian({5, 0});
    MinionBase& third = Pedestrian({10, 0});
    EXPECT_EQ(first.PoolId(), 0);
    EXPECT_EQ(second.PoolId(), 1);
    EXPECT_EQ(third.PoolId(), 0);
    // idle, run and walk, one clock each per pool, however many bodies.
    EXPECT_EQ(baked->AllPools().size(), 6u);
    const auto& a = first.references.animator->clocks();
    const auto& b = second.references.animator->clocks();
    const auto& c = third.references.animator->clocks();
    ASSERT_EQ(a.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i], c[i]);
        EXPECT_NE(a[i], b[i]);
        EXPECT_EQ(a[i]->animation.name, b[i]->animation.name);
        // The second pool starts half a cycle ahead.
        EXPECT_FLOAT_EQ(b[i]->time - a[i]->time, 0.5f * a[i]->animation.length);
    }
    EXPECT_EQ(a[0]->animation.name, "idle");
    EXPECT_EQ(a[1]->animation.name, "run");
    EXPECT_EQ(a[2]->animation.name, "walk");

    // The shared clocks advance once per frame, not once per body.
    const float before = a[1]->time;
    Run(1);
    EXPECT_NEAR(a[1]->time - before, (1.0f / 30) * a[1]->animation.playbackSpeed, 1e-5f);
}

TEST_F(BakedAnimationTest, APoolKeepsTheSpeedOfTheBodyThatMadeIt)
{
    int id = -1;
    auto slow = baked->GetAnimationPools({Cycle("wave", 2)}, 0.5f, id);
    EXPECT_EQ(id, 0);
    baked->GetAnimationPools({Cycle("wave", 2)}, 1, id); // pool 1
    auto fast = baked->GetAnimationPools({Cycle("wave", 2)}, 3, id);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(slow[0], fast[0]);
    EXPECT_FLOAT_EQ(fast[0]->speed, 0.5f);
}

TEST(AnimationPoolTest, WrapsOncePerCycleAndReportsIt)
{
    AnimationPool pool(Cycle("run", 1), 1, 0);
    std::vector<int> wrappedAt;
    for (int frame = 1; frame <= 12; ++frame) {
        pool.Tick(0.25f);
        if (pool.finishedLastFrame)
            wrappedAt.push_back(frame);
        EXPECT_GE(pool.animTime(), 0);
        EXPECT_LE(pool.animTime(), 1);
    }
    EXPECT_EQ(wrappedAt, (std::vector<int>{5, 9}));
    EXPECT_FLOAT_EQ(pool.animTime(), 1.0f); // 3 s: at the end of the cycle, not yet past it

    AnimationPool ahead(Cycle("run", 1), 1, 1);
    EXPECT_FLOAT_EQ(ahead.animTime(), 0.5f);
    ahead.Tick(0.75f);
    EXPECT_TRUE(ahead.finishedLastFrame);
    EXPECT_FLOAT_EQ(ahead.animTime(), 0.25f);
}

TEST_F(BakedAnimationTest, OneMaterialPerColourAndPool)
{
    MinionBase& a = Pedestrian({0, 0});  // pool 0
    MinionBase& b = Pedestrian({5, 0});  // pool 1
    MinionBase& c = Pedestrian({10, 0}); // pool 0
    const engine::Color red{1, 0, 0, 1};
    a.SetColor(red);
    b.SetColor(red);
    c.SetColor(red);
    const auto& ma = a.references.meshRenderer->material;
    const auto& mb = b.references.meshRenderer->material;
    const auto& mc = c.references.meshRenderer->material;
    EXPECT_EQ(ma, mc);
    EXPECT_NE(ma, mb);
    EXPECT_EQ(ma->color, red);
    EXPECT_EQ(mb->color, red);
    // The pedestrians' colour was cached first (every body starts in it), so red comes after it in the draw order.
    const auto& neutral = baked->GetDefaultSkinMaterial(Inventory::NeutralColor(), 0, nullptr);
    EXPECT_LT(neutral->renderQueue, ma->renderQueue);
    // Raised by the colours cached so far plus the pool id plus one.
    EXPECT_EQ(ma->renderQueue, engine::Material::kQueueGeometry + 1 + 0 + 1);
    EXPECT_EQ(mb->renderQueue, engine::Material::kQueueGeometry + 2 + 1 + 1);
    EXPECT_EQ(baked->ColorCount(), 2);

    // Team colours go through the same cache: a team's members share their pool's material.
    Leader({100, 100});
    registry->AddMinion(a, 1, -1);
    registry->AddMinion(c, 1, -1);
    EXPECT_EQ(a.references.meshRenderer->material, c.references.meshRenderer->material);
    EXPECT_EQ(a.references.meshRenderer->material->color, Inventory::ForTeam(1).MeshColor);
}
