/*
 * Checks two separate difficulty measures: a point moved by match scores and win or lose streaks,
 * and a whole-number level moved by the player's final place. The point tests hand a
 * RemoteAIConfig to static functions whose state is also kept in BinaryPrefs, so it outlives the
 * config object. The level tests drive a controller gated by the loader's settings and the number
 * of games played, and observe it through its level, the log and the engine preferences.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "game/ai/AIDifficulty.h"
#include "game/ai/AdaptiveDifficultyController.h"
#include "game/boot/ABTestLoader.h"
#include "game/boot/PersistenceController.h"
#include "game/config/RemoteAIConfig.h"
#include "tests/game/ai/AITestScene.h"

namespace game::test {
namespace {

class DifficultyPointTest : public StoreFixture {};

// A streak's first step is 0.15 and each further one is 1.5 times the last: three wins from 10 add
// 0.15, 0.225 and 0.3375, giving 10.7125. Changing direction starts again at 0.15, so a loss at
// 10.375 gives 10.225 and clears the wins. Scores from 100 to 200 leave point and streaks alone.
TEST_F(DifficultyPointTest, StreakStepsGrowWithTheStreakAndStayWithinTheBounds)
{
    struct Step {
        double score;
        float point;
        int wins;
        int losses;
    };
    struct Run {
        const char* name;
        std::vector<Step> steps;
    };
    const double win = 250;
    const double loss = 40;
    // In the long runs the ninth step would be about 3.84, carrying 17.38867 past 20 and 2.61133
    // below 0, so the point is cut to the bound while the streak still counts on.
    const Run runs[] = {
        {"worked example", {{win, 10.15f, 1, 0}, {win, 10.375f, 2, 0}, {loss, 10.225f, 0, 1}, {150, 10.225f, 0, 1}}},
        {"the score limits themselves change nothing", {{200, 10, 0, 0}, {100, 10, 0, 0}}},
        {"a long win streak stops at the top",
         {{win, 10.15f, 1, 0},
          {win, 10.375f, 2, 0},
          {win, 10.7125f, 3, 0},
          {win, 11.21875f, 4, 0},
          {win, 11.978125f, 5, 0},
          {win, 13.1171875f, 6, 0},
          {win, 14.82578f, 7, 0},
          {win, 17.38867f, 8, 0},
          {win, 20, 9, 0},
          {win, 20, 10, 0}}},
        {"a long lose streak stops at the bottom",
         {{loss, 9.85f, 0, 1},
          {loss, 9.625f, 0, 2},
          {loss, 9.2875f, 0, 3},
          {loss, 8.78125f, 0, 4},
          {loss, 8.021875f, 0, 5},
          {loss, 6.8828125f, 0, 6},
          {loss, 5.17422f, 0, 7},
          {loss, 2.61133f, 0, 8},
          {loss, 0, 0, 9},
          {win, 0.15f, 1, 0}}},
    };
    for (const Run& run : runs) {
        // The stores hold the point and streaks, so without this a run would start where the
        // previous one ended instead of at 10 with no streaks.
        BinaryPrefs::DeleteAll();
        RemoteAIConfig config;
        for (size_t i = 0; i < run.steps.size(); ++i) {
            const Step& s = run.steps[i];
            AIDifficulty::RecordMatchScore(config, s.score);
            EXPECT_NEAR(AIDifficulty::CurrentDifficulty(config), s.point, 1e-4f) << run.name << " #" << i;
            EXPECT_EQ(AIDifficulty::CurrentWinStreak(config), s.wins) << run.name << " #" << i;
            EXPECT_EQ(AIDifficulty::CurrentLoseStreak(config), s.losses) << run.name << " #" << i;
        }
    }
}

TEST_F(DifficultyPointTest, PointAndStreaksCarryOverToTheNextLaunch)
{
    {
        RemoteAIConfig config;
        EXPECT_FLOAT_EQ(AIDifficulty::CurrentDifficulty(config), 10) << "the middle of the range on a fresh install";
        AIDifficulty::RecordMatchScore(config, 250);
        AIDifficulty::RecordMatchScore(config, 250);
        BinaryPrefs::ForceSave();
    }
    // Dropping the cache after the forced save makes the reads below depend on what was written
    // out, not on values left in memory.
    BinaryPrefs::ResetCache();
    RemoteAIConfig relaunched;
    EXPECT_FLOAT_EQ(AIDifficulty::CurrentDifficulty(relaunched), 10.375f);
    EXPECT_EQ(AIDifficulty::CurrentWinStreak(relaunched), 2);
    EXPECT_EQ(AIDifficulty::CurrentLoseStreak(relaunched), 0);
    EXPECT_FLOAT_EQ(BinaryPrefs::GetFloat("DIFFICULTY_SAVE", -1), 10.375f);
    EXPECT_EQ(BinaryPrefs::GetInt("WINSTREAK_SAVE", -1), 2);
    EXPECT_EQ(BinaryPrefs::GetInt("LOSESTREAK_SAVE", -1), 0);
}

// Signed overflow is undefined in C++, so a full counter has to be held, not incremented. The step
// for such a streak is far wider than the range, which puts the point exactly on the bound.
TEST_F(DifficultyPointTest, StreaksStopAtTheIntLimitInsteadOfWrapping)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    BinaryPrefs::SetInt("WINSTREAK_SAVE", kMax);
    RemoteAIConfig config;
    AIDifficulty::RecordMatchScore(config, 250);
    EXPECT_EQ(AIDifficulty::CurrentWinStreak(config), kMax);
    EXPECT_FLOAT_EQ(AIDifficulty::CurrentDifficulty(config), config.MaximumPoint);

    BinaryPrefs::SetInt("LOSESTREAK_SAVE", kMax);
    RemoteAIConfig relaunched;
    AIDifficulty::RecordMatchScore(relaunched, 40);
    EXPECT_EQ(AIDifficulty::CurrentLoseStreak(relaunched), kMax);
    EXPECT_FLOAT_EQ(AIDifficulty::CurrentDifficulty(relaunched), relaunched.MinimumPoint);
}

// While the remote configuration is inactive the point is ignored: 0 and 20 give the same values
// as an active 10. When active, going from 10 to 20 raises speed from 10 to 11 but lowers neutral
// conversion from 0.5 to 0.3. The magnet replaces speed and both conversions in either mode.
TEST_F(DifficultyPointTest, DerivedValuesFollowThePointWhenActiveAndTheMagnetComesFirst)
{
    struct Case {
        bool active;
        float point;
        bool magnet;
        AIDifficultyValues expected;
    };
    const Case cases[] = {
        {false, 0, false, {10, 0.65f, 0.2f, 0.5f, 1}},     {false, 20, false, {10, 0.65f, 0.2f, 0.5f, 1}},
        {false, 20, true, {12, 0.65f, 0.2f, 0.25f, 0.5f}}, {true, 10, false, {10, 0.65f, 0.2f, 0.5f, 1}},
        {true, 20, false, {11, 0.78f, 0.28f, 0.3f, 0.8f}}, {true, 0, false, {9, 0.52f, 0.12f, 0.7f, 1.2f}},
        {true, 20, true, {12, 0.78f, 0.28f, 0.25f, 0.5f}}, // the tendencies have no magnet rule
    };
    const GameConstants constants;
    for (const Case& c : cases) {
        RemoteAIConfig config;
        config.RemoteConfigActive = c.active;
        const AIDifficultyValues v = AIDifficulty::Evaluate(config, c.point, c.magnet, constants);
        const std::string what = std::string(c.active ? "active" : "inactive") + " point " + std::to_string(c.point) +
                                 (c.magnet ? " magnet" : "");
        EXPECT_NEAR(v.Speed, c.expected.Speed, 1e-5f) << what;
        EXPECT_NEAR(v.Defensive, c.expected.Defensive, 1e-5f) << what;
        EXPECT_NEAR(v.Aggresion, c.expected.Aggresion, 1e-5f) << what;
        EXPECT_NEAR(v.NeutralConversion, c.expected.NeutralConversion, 1e-5f) << what;
        EXPECT_NEAR(v.EnemyConversion, c.expected.EnemyConversion, 1e-5f) << what;
    }
}

// The controller and the configuration loader in a scene that never runs a frame.
class AdaptiveLevelTest : public StoreFixture {
protected:
    void SetUp() override
    {
        // Must come first: it starts the scenario whose scene receives the two components.
        StoreFixture::SetUp();
        loader = &scene->CreateGameObject("Loader").AddComponent<ABTestLoader>();
        controller = &scene->CreateGameObject("Adaptive").AddComponent<AdaptiveDifficultyController>();
        loader->AdaptiveDifficultyConfig.isEnabled = true;
    }

    ABTestLoader* loader = nullptr;
    AdaptiveDifficultyController* controller = nullptr;
};

// Places 1 and 3 add 3, places 4 and 7 take 1, places 8 to 10 take 2, and 0 or 11 change nothing.
// Dying takes 3 even in second place, so 5 becomes 2. Ninth place from 1 stops at 0.
TEST_F(AdaptiveLevelTest, PlacesAndDeathMoveTheLevelWhichNeverGoesBelowZero)
{
    constexpr int kMax = std::numeric_limits<int>::max(); // the level stops there rather than wrap
    struct Case {
        int before;
        int position;
        bool died;
        int after;
    };
    const Case cases[] = {
        {0, 1, false, 3},  {5, 3, false, 8},  {5, 4, false, 4},       {5, 7, false, 4},
        {5, 8, false, 3},  {5, 10, false, 3}, {1, 9, false, 0},       {2, 1, true, 0},
        {5, 11, false, 5}, {5, 0, false, 5},  {kMax, 1, false, kMax}, {5, 2, true, 2},
    };
    for (const Case& c : cases) {
        controller->SetDifficultyLevel(c.before);
        engine::LogCapture log;
        controller->OnPlayerFinish(c.position, c.died);
        const std::string what =
            "place " + std::to_string(c.position) + (c.died ? " died" : "") + " from " + std::to_string(c.before);
        EXPECT_EQ(controller->DifficultyLevel(), c.after) << what;
        EXPECT_EQ(controller->AdditionalFollowersSpawned(), c.after) << what;
        // The logged change is what remains after limiting: ninth place from 1 reports -1 rather
        // than -2, and an unchanged level still reports 0.
        EXPECT_TRUE(log.Contains("[AdaptiveDifficultyController] Difficulty changed by " +
                                 std::to_string(c.after - c.before) + " (difficulty is now " + std::to_string(c.after) +
                                 ")"))
            << what;
    }
    EXPECT_EQ(engine::Preferences::GetInt("Marlux_AdaptiveDifficulty_difficultyLevel", -1), 2);
    controller->SetDifficultyLevel(-4);
    EXPECT_EQ(controller->DifficultyLevel(), 0);
    controller->SetDifficultyLevel(kMax);
    controller->ForceIncrement();
    EXPECT_EQ(controller->DifficultyLevel(), kMax);
}

// Two games against a threshold of 3 leave level and log untouched. Exactly 3 is enough, and first
// place then lifts the level from 2 to 5.
TEST_F(AdaptiveLevelTest, NothingChangesUntilSwitchedOnAndEnoughMatchesArePlayed)
{
    controller->SetDifficultyLevel(2);
    loader->AdaptiveDifficultyConfig.firstTimeAppearance = 3;
    PersistenceController::Instance().SetTotalGamesPlayed(2);
    engine::LogCapture log;
    controller->OnPlayerFinish(1, false);
    controller->OnSpawn();
    EXPECT_EQ(controller->DifficultyLevel(), 2);
    EXPECT_TRUE(log.Lines().empty());

    PersistenceController::Instance().SetTotalGamesPlayed(3);
    controller->OnSpawn();
    EXPECT_TRUE(log.Contains("[AdaptiveDifficultyController] Difficulty level = 2"));
    controller->OnPlayerFinish(1, false);
    EXPECT_EQ(controller->DifficultyLevel(), 5);

    // The flag takes effect on the next call, and it stops ForceIncrement as well as the finish.
    loader->AdaptiveDifficultyConfig.isEnabled = false;
    controller->OnPlayerFinish(1, false);
    controller->ForceIncrement();
    EXPECT_EQ(controller->DifficultyLevel(), 5);
}

} // namespace
} // namespace game::test
