/*
 * Checks the match constants that Init derives from the loader's records, and the curves used with
 * them. Init is called by hand after the records are set, because it copies their values at that
 * moment; the tests then compare the fields with the defaults or with the changed records. The
 * curve tests need no engine and evaluate plain objects.
 */
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/GameConstants.h"
#include "tests/game/config/BootFixture.h"

using namespace game;

namespace {

class GameConstantsTest : public BootFixture {
protected:
    void SetUp() override
    {
        // The base creates the engine first; the empty scene is then loaded so that Scene() has an
        // active scene in which to create objects.
        BootFixture::SetUp();
        engine::SceneManager::Current().Register(1, "Game", [](engine::Scene&) {});
        engine::SceneManager::Current().LoadSceneImmediately(1);
    }
    void TearDown() override { BootFixture::TearDown(); }
    engine::Scene& Scene() { return *engine::SceneManager::Current().ActiveScene(); }
    GameConstants& MakeConstants() { return Scene().CreateGameObject("GameConstants").AddComponent<GameConstants>(); }
};

TEST_F(GameConstantsTest, DefaultConfigurationGivesTheStandardMatch)
{
    for (bool withLoader : {false, true}) { // without first: the loader, once made, outlives the scene
        if (withLoader)
            Scene().CreateGameObject("ABTestLoader").AddComponent<ABTestLoader>();
        GameConstants& c = MakeConstants();
        c.Init();
        EXPECT_EQ(c.GameTimerDuration, 90) << withLoader;
        EXPECT_EQ(c.GameTimerDisplayDuration, 120) << withLoader;
        EXPECT_FALSE(c.AdaptSpeed) << withLoader;
        EXPECT_TRUE(c.UseHalfTime) << withLoader;
        EXPECT_FALSE(c.ShowRestartButton) << withLoader;
        EXPECT_EQ(c.RVAdditionalMinionCount, 10) << withLoader;
        EXPECT_EQ(c.RVBiggerAdditionalMinionCount, 20) << withLoader;
        c.DestroyGameObject();
        // Destruction is deferred, so a step is needed to clear this object away before the next
        // round makes another.
        engine_->Step();
    }
}

TEST_F(GameConstantsTest, InitLaysTheLoadersRecordsOverTheDefaults)
{
    ABTestLoader& loader = Scene().CreateGameObject("ABTestLoader").AddComponent<ABTestLoader>();
    loader.ShorterGameConfig = {true, 60, 90, true};
    loader.RestartButtonConfig.ShowRestartButton = true;
    loader.HalfTimeConfig.UseHalfTime = false;
    loader.GetBiggerConfig.FirstReward = 15;
    loader.GetBiggerConfig.SecondReward = 40;
    GameConstants& c = MakeConstants();
    c.Init();
    EXPECT_EQ(c.GameTimerDuration, 60);
    EXPECT_EQ(c.GameTimerDisplayDuration, 90);
    EXPECT_TRUE(c.AdaptSpeed);
    EXPECT_TRUE(c.ShowRestartButton);
    EXPECT_FALSE(c.UseHalfTime);
    EXPECT_EQ(c.RVAdditionalMinionCount, 15);
    EXPECT_EQ(c.RVBiggerAdditionalMinionCount, 40);
    EXPECT_EQ(c.GetBiggerConfig.SecondReward, 40);

    // Without the A/B test the rewards stay as authored, and a new match length needs its switch.
    loader.GetBiggerConfig.IsBiggerABTest = false;
    loader.ShorterGameConfig.IsGametimeDifferent = false;
    // A new object is used because the first already carries the changed values, and fields that
    // Init leaves alone would still show them. This one starts from the authored 10, 20 and 90.
    GameConstants fresh;
    fresh.Init();
    EXPECT_EQ(fresh.RVAdditionalMinionCount, 10);
    EXPECT_EQ(fresh.RVBiggerAdditionalMinionCount, 20);
    EXPECT_EQ(fresh.GameTimerDuration, 90);
}

TEST(DezoomCurve, RisesFromNoZoomToFullZoomWithoutOvershoot)
{
    const GameConstants c;
    EXPECT_FLOAT_EQ(c.DezoomCurve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.DezoomCurve.Evaluate(1), 1);
    // Inputs outside 0 to 1 are held at the end values and not extrapolated.
    EXPECT_FLOAT_EQ(c.DezoomCurve.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.DezoomCurve.Evaluate(2), 1);
    float previous = 0;
    for (int i = 1; i <= 100; ++i) {
        const float v = c.DezoomCurve.Evaluate(i / 100.0f);
        EXPECT_GE(v, previous) << i;
        EXPECT_LE(v, 1.0f) << i;
        previous = v;
    }
    EXPECT_GT(c.DezoomCurve.Evaluate(0.2f), 0.4f) << "a small crowd already backs the camera off";
}

TEST(AnimationCurve, HermiteSegmentsMatchTheirTangents)
{
    // A straight line authored with matching tangents stays straight; flat tangents give smoothstep.
    const AnimationCurve line({{0, 0, 1, 1}, {2, 2, 1, 1}});
    // The tangents have to be scaled by the segment's length of 2. At 0.5 the position within the
    // segment is 0.25, where the end value gives 0.3125 and the scaled tangents 0.1875, together
    // 0.5.
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 0.5f);
    const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // With flat tangents this is 3t² - 2t³, which at 0.25 is 0.1875 - 0.03125 = 0.15625. A curve
    // with no keys gives 0.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

} // namespace
