/*
 * Puts one TriggerManager through its question (ShouldTrigger), its record of an event
 * (TriggerEvent) and its video history, with the game count and the clock supplied by lambdas that
 * read fixture fields. A test changes those fields and the next call sees the new values. History
 * passes through BinaryPrefs into a temporary folder, so tests check both the answers and the
 * stored classes. The prefs cache and the folder override outlive a single test, which is why both
 * are reset around each one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/boot/BinaryPrefs.h"
#include "game/config/ExtraTimeTriggerConfig.h"
#include "game/progression/TriggerManager.h"

using namespace game;

namespace {

struct TriggerManagerTest : testing::Test {
    void SetUp() override
    {
        // The process id keeps two runs of the test binary apart. Tests within one process share
        // the path, so the folder is emptied before and after each.
        dir = std::filesystem::temp_directory_path() / ("throng-triggers-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        engine::Paths::SetDataDirOverride(dir);
        BinaryPrefs::ResetCache();
        triggers = &scene.CreateGameObject("Triggers").AddComponent<TriggerManager>();
        // The lambdas capture the fixture and not the numbers, so changing games or now is enough
        // to move the manager to another game or time.
        triggers->gameCount = [this] { return games; };
        triggers->now = [this] { return nrbf::NetDateTime::FromTicks(now, nrbf::NetDateTime::Local); };
    }
    void TearDown() override
    {
        BinaryPrefs::ResetCache();
        engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    engine::Engine engine{engine::EngineSettings{1.0 / 30.0}};
    // Members are destroyed in reverse order, so the scene and its components go before the engine
    // declared above it.
    engine::Scene scene{1, "t"};
    TriggerManager* triggers = nullptr;
    int games = 7;
    int64_t now = 638'000'000'000'000'000; // some day in 2022
};

} // namespace

TEST_F(TriggerManagerTest, ExtraTimeDefaultsAllowOneOfferPerGameCount)
{
    ExtraTimeTriggerConfig config;
    EXPECT_TRUE(triggers->ShouldTrigger(config, 0));
    triggers->TriggerEvent(config);
    engine::LogCapture log;
    EXPECT_FALSE(triggers->ShouldTrigger(config, 0));
    EXPECT_TRUE(log.Contains("Cap reached"));
    // The allowance belongs to a game count: going from 7 to 8 opens it again although the clock
    // has not moved.
    ++games;
    EXPECT_TRUE(triggers->ShouldTrigger(config, 0));

    // The history went through the save store under the trigger's type name and survives a reload.
    BinaryPrefs::ForceSave();
    EXPECT_TRUE(BinaryPrefs::HasKey("ExtraTimeTriggerConfig", true));
    TriggerData stored = BinaryPrefs::GetClass<TriggerData>("ExtraTimeTriggerConfig", TriggerData{});
    EXPECT_EQ(stored.triggersPerGame, 1);
    // This is the game count at the time of the event, 7. The later question at 8 did not rewrite
    // the record.
    EXPECT_EQ(stored.lastLevel, 7);
    EXPECT_EQ(stored.lastDate.Ticks(), now);
}

TEST_F(TriggerManagerTest, RulesTable)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture. Each row states
        // just what it changes from a default TriggerBase.
        void (*setup)(TriggerBase&);
        int games;
        int score;
        bool expected;
    } cases[] = {
        {"no restrictions",
         [](TriggerBase& t) {
             t.UseRestrictions = false;
             t.GameCap = 0;
         },
         3, 0, true},
        {"game rate 3 refuses at 3",
         [](TriggerBase& t) {
             t.FrequencyRestrictions = true;
             t.GameRate = 3;
         },
         3, 0, false},
        {"game rate 3 refuses at 6",
         [](TriggerBase& t) {
             t.FrequencyRestrictions = true;
             t.GameRate = 3;
         },
         6, 0, false},
        {"game rate 3 allows 7",
         [](TriggerBase& t) {
             t.FrequencyRestrictions = true;
             t.GameRate = 3;
         },
         7, 0, true},
        {"more than 10: 11 allowed",
         [](TriggerBase& t) {
             t.UseConditions = true;
             // The bound is strict: 11 passes, while the next row has 10 itself refused.
             t.MoreThanScore = 10;
         },
         1, 11, true},
        {"more than 10: 10 refused",
         [](TriggerBase& t) {
             t.UseConditions = true;
             t.MoreThanScore = 10;
         },
         1, 10, false},
        {"between 5 and 10",
         [](TriggerBase& t) {
             t.UseConditions = true;
             // With both bounds set the score must meet both: 5 < 7 < 10.
             t.MoreThanScore = 5;
             t.LessThanScore = 10;
         },
         1, 7, true},
        {"less than 10: 12 refused",
         [](TriggerBase& t) {
             t.UseConditions = true;
             t.LessThanScore = 10;
         },
         1, 12, false},
        {"no video yet, history rules on", [](TriggerBase& t) { t.RVsAtStart = true; }, 9, 0, false},
    };
    for (const Case& c : cases) {
        TriggerBase t;
        c.setup(t);
        // Must be set before the question below, because the gameCount lambda reads this field.
        games = c.games;
        // A new capture per row, so lines logged for an earlier row cannot fail the empty-log
        // check.
        engine::LogCapture log;
        EXPECT_EQ(triggers->ShouldTrigger(t, c.score, "Test"), c.expected) << c.name;
        if (!t.UseRestrictions) {
            EXPECT_TRUE(log.Lines().empty()) << "nothing is logged without restrictions";
        }
    }
}

TEST_F(TriggerManagerTest, WatchedVideosKeepTheLastFive)
{
    // The loop variable is the fixture's own field, so each call records a different game number,
    // 1 to 7. Afterwards games is 8.
    for (games = 1; games <= 7; ++games)
        triggers->RVTriggered(true);
    // An unwatched video at game 8 leaves no mark: the last point below is still 7.
    triggers->RVTriggered(false);
    RVInfo info = triggers->RVsTriggered();
    EXPECT_EQ(info.FirstRvTriggerPoint, 1);
    EXPECT_EQ(info.LastRvTriggerPoint, 7);
    ASSERT_EQ(info.LastRVTriggerPoints.Count(), 5);
    // Seven entries cut to five leave 3, 4, 5, 6 and 7, oldest first.
    EXPECT_EQ(info.LastRVTriggerPoints[0], 3);
}

TEST_F(TriggerManagerTest, CountsFromAnEditedSaveStopAtTheIntLimitInsteadOfWrapping)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    TriggerData data;
    // Day, game and session match the current ones, so the stored counts are still running and the
    // event adds to them. If they differed, the counts could start afresh and the limit would not
    // be tested.
    data.previousDay = triggers->now();
    data.previousGame = games;
    data.previousSession = games;
    data.triggersPerDay = kMax;
    data.triggersPerGame = kMax;
    data.triggersPerSession = kMax;
    BinaryPrefs::SetClass("Test", data);
    TriggerBase t;
    triggers->TriggerEvent(t, "Test");
    TriggerData after = BinaryPrefs::GetClass<TriggerData>("Test", TriggerData{});
    EXPECT_EQ(after.triggersPerDay, kMax);
    EXPECT_EQ(after.triggersPerGame, kMax);
    EXPECT_EQ(after.triggersPerSession, kMax);

    // Video history at the ends of the range is compared without overflowing.
    RVInfo info;
    // A plain int subtraction would overflow here: 7 - (-2147483648) is 2147483648 + 7, beyond the
    // int range.
    info.LastRvTriggerPoint = std::numeric_limits<int32_t>::min();
    info.LastRVTriggerPoints.Add(kMax);
    BinaryPrefs::SetClass(TriggerManager::kRVInfoKey, info);
    TriggerBase history;
    history.RVsAtStart = true;
    history.LastRVRange = 0;
    history.FirstRV = 0;
    history.LastRV = 2; // decides: far more than 2 games since the last video
    // With caps off, the refusal cannot come from a used-up allowance.
    history.UseCaps = false;
    EXPECT_FALSE(triggers->ShouldTrigger(history, 0, "History"));
}
