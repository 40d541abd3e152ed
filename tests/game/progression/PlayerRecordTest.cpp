#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/core/WallClock.h"
#include "engine/scene/Engine.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"
#include "game/boot/PersistenceController.h"
#include "game/config/IncrementalSettings.h"
#include "game/config/StarsConfig.h"
#include "game/host/GameHost.h"
#include "game/match/GameManager.h"
#include "game/match/IncrementalManager.h"
#include "game/progression/MatchRecord.h"
#include "game/progression/Migration.h"
#include "game/progression/PlayerData.h"
#include "game/progression/StarsManager.h"
#include "game/progression/TimeController.h"
#include "game/ui/NameField.h"
#include "tests/game/support/FreshDataDir.h"

using namespace game;

namespace {

constexpr double kDay = 45000; // an OLE date: 15 March 2023, midnight

// Gives each test a folder of its own and empty caches, and removes the folder afterwards.
struct StoresTest : testing::Test {
    void SetUp() override
    {
        dir = test::FreshDataDirPath("record");
        // The folder is switched before the caches are dropped, so whatever is loaded next comes
        // from the new one.
        engine::Paths::SetDataDirOverride(dir);
        Forget();
    }
    void TearDown() override
    {
        // Dropped while the override still stands, so no value of this test stays in memory once
        // the usual folder is back.
        Forget();
        engine::Paths::SetDataDirOverride({});
        std::filesystem::remove_all(dir);
    }
    // What a new run of the game would see: nothing in memory, everything from the folder.
    static void Forget()
    {
        BinaryPrefs::ResetCache();
        engine::Preferences::Reset();
    }
    std::filesystem::path dir;
};

using TimeKeeperTest = StoresTest;

TEST_F(TimeKeeperTest, CountsDaysAndSessionsByLocalCalendarDate)
{
    // One run of the game: its clock and the counts expected once its controller is built.
    struct Start {
        double now;
        int days, daily, sessions;
    };
    // The day count goes up by one for each start on another date, not by the days in between: the
    // jump from day 1 to day 9 only takes it from 2 to 3. The daily count falls back to 1 on a new
    // date, while the session count never does.
    const Start starts[] = {
        {kDay + 0.5, 1, 1, 1},            // first ever start
        {kDay + 0.9, 1, 2, 2},            // same day, later
        {kDay + 0.9999, 1, 3, 3},         // 23:59:51
        {kDay + 1 + 1.0 / 1440, 2, 1, 4}, // one minute after midnight
        {kDay + 9, 3, 1, 5},              // days later
        {kDay + 3, 4, 1, 6},              // the clock went back: another calendar day still
    };
    for (const Start& s : starts) {
        // Building the controller is what registers the session, so each pass of the loop counts
        // as one start.
        TimeController keeper([&] { return s.now; });
        EXPECT_EQ(keeper.DayCount(), s.days) << s.now;
        EXPECT_EQ(keeper.DailySessionCount(), s.daily) << s.now;
        EXPECT_EQ(keeper.SessionCount(), s.sessions) << s.now;
        BinaryPrefs::ForceSave();
    }
}

TEST_F(TimeKeeperTest, MinutesSinceTheLastCollectionOncePerRunAndOfflineEarningsForAllOfThem)
{
    double now = kDay;
    {
        TimeController first([&] { return now; });
        EXPECT_EQ(first.GetMinutesSinceLastLogin(), 0) << "a day recorded, no collection stored";
        first.CollectRewards();
    }
    now = kDay + 2.0 / 24; // two hours later
    TimeController second([&] { return now; });
    EXPECT_NEAR(second.GetMinutesSinceLastLogin(), 120, 1e-6);
    EXPECT_EQ(second.GetMinutesSinceLastLogin(), 0) << "the second call in a run";

    struct Case {
        double minutes, rate, earned;
    };
    // Every minute away pays; only the arithmetic is bounded.
    const double most = TimeController::kMaxOfflineEarnings;
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c :
         {Case{120, 10, 20}, Case{6000, 10, 1000}, Case{365.0 * 24 * 60 * 30, 60, 15768000}, Case{-600, 100, 0},
          Case{std::numeric_limits<double>::quiet_NaN(), 10, 0}, Case{inf, 60, most}, Case{1e300, 1e10, most},
          Case{120, inf, most}, Case{0, inf, 0}, Case{59, 1, 0}})
        EXPECT_EQ(TimeController::OfflineEarnings(c.minutes, c.rate), c.earned) << c.minutes << " min at " << c.rate;

    // A stored last collection that is no date (hostile file) counts as none.
    BinaryPrefs::SetDouble(TimeController::kLastLogin, -1e300);
    TimeController third([&] { return now; });
    EXPECT_EQ(third.GetMinutesSinceLastLogin(), 0);
}

// A run's calendar is the wall clock its host was given: a game started again "five hours later" by that clock
// pays for five hours away and stamps its daily check with that time; the machine's clock is back afterwards.
TEST_F(TimeKeeperTest, TheHostsWallClockIsTheCalendarOfTheRunAcrossRestarts)
{
    using namespace std::chrono;
    engine::WallClock::TimePoint now = system_clock::time_point{} + seconds(1700000000);
    auto start = [&] {
        GameHostSettings settings;
        settings.platform.preset = engine::HostPreset::Headless;
        settings.platform.dataDir = dir;
        // The host reads now by reference, so the variable must outlive it; adding five hours
        // later moves the calendar without waiting.
        settings.platform.wallClock = [&] { return now; };
        std::unique_ptr<GameHost> host = GameHost::Create(settings);
        host->Boot();
        return host;
    };
    {
        // The inner scope destroys the first host before the second is created, so the second one
        // starts as a new run on the saved folder.
        std::unique_ptr<GameHost> host = start();
        TimeController::Instance()->CollectRewards();
        ASSERT_TRUE(host->SaveProgress());
    }
    now += hours(5);
    std::unique_ptr<GameHost> host = start();
    // The tolerance of 0.02 minutes is a little over a second.
    EXPECT_NEAR(TimeController::Instance()->GetMinutesSinceLastLogin(), 300, 0.02);
    EXPECT_EQ(engine::Preferences::GetString(PassiveDailyCheck::kLastConnection), PassiveDailyCheck::Format(now));
    // The given clock is in force only while the host lives, so the host goes first and the
    // machine's time is compared after it.
    host.reset();
    EXPECT_LT(abs(engine::WallClock::Now() - system_clock::now()), minutes(1));
}

// Every connection is a check, not only the start: the window regaining focus and a resume count a return
// after more than a day; quitting stamps the time. An older install's first-launch flag becomes the SDK's
// launch count once the game scene is built.
TEST_F(TimeKeeperTest, EveryConnectionRunsTheDailyCheckAndTheGameSceneMigratesTheInstall)
{
    using namespace std::chrono;
    engine::WallClock::TimePoint now = system_clock::time_point{} + seconds(1700000000);
    GameHostSettings settings;
    settings.platform.preset = engine::HostPreset::Headless;
    settings.platform.dataDir = dir;
    settings.platform.wallClock = [&] { return now; };
    std::unique_ptr<GameHost> host = GameHost::Create(settings);
    engine::Engine& engine = host->GetEngine();
    engine::Preferences::SetInt(Migration::kFirstLaunch, 1);
    host->Boot();
    ASSERT_TRUE(engine.RunUntil([] { return GameManager::Instance() != nullptr; }, 900));
    EXPECT_FALSE(engine::Preferences::HasKey(Migration::kFirstLaunch));
    EXPECT_EQ(engine::Preferences::GetInt(Migration::kAppLaunchCount, 0), 2);
    EXPECT_FALSE(Migration::Run()) << "done once";
    EXPECT_EQ(engine::Preferences::GetInt(Migration::kAppLaunchCount, 0), 2);

    auto days = [] { return engine::Preferences::GetInt(PassiveDailyCheck::kConsecutiveDays, 0); };
    EXPECT_EQ(days(), 0);
    now += hours(25);
    engine.SetFocus(false);
    EXPECT_EQ(days(), 0) << "losing focus is no connection";
    engine.SetFocus(true);
    EXPECT_EQ(days(), 1);
    now += hours(23);
    engine.SetFocus(false);
    engine.SetFocus(true);
    EXPECT_EQ(days(), 1) << "23 hours after the last check";
    now += hours(25);
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(days(), 2) << "a resume";
    now += hours(3);
    engine.Quit();
    EXPECT_EQ(engine::Preferences::GetString(PassiveDailyCheck::kLastConnection), PassiveDailyCheck::Format(now));
}

TEST_F(TimeKeeperTest, DailyCheckCountsReturnsAfterMoreThanADay)
{
    using namespace std::chrono;
    const PassiveDailyCheck::Time t0 = system_clock::time_point{} + seconds(1700000000);
    EXPECT_FALSE(PassiveDailyCheck::Check(t0)) << "first connection";
    EXPECT_FALSE(PassiveDailyCheck::Check(t0 + hours(23)));
    EXPECT_TRUE(PassiveDailyCheck::Check(t0 + hours(23 + 25)));
    // This call is 23 hours after the last one but 71 after the first, so a false result shows
    // that the successful check stored its own time.
    EXPECT_FALSE(PassiveDailyCheck::Check(t0 + hours(23 + 25 + 23))) << "the time was reset";
    EXPECT_EQ(engine::Preferences::GetInt(PassiveDailyCheck::kConsecutiveDays, 0), 1);
    EXPECT_EQ(PassiveDailyCheck::Parse(PassiveDailyCheck::Format(t0)), t0);

    // Thirty days have passed since t0, yet the gap counts as zero because the stored text cannot
    // be read.
    engine::Preferences::SetString(PassiveDailyCheck::kLastConnection, "not a date");
    EXPECT_FALSE(PassiveDailyCheck::Check(t0 + hours(24 * 30))) << "an unreadable time counts as now";
}

TEST_F(StoresTest, StarsPerPlaceAndAStarLevelThatNoMatchRaises)
{
    const StarsConfig stars;
    for (auto [place, earned] : {std::pair{1, 20}, {4, 5}, {8, 1}, {9, 1}, {10, 1}, {0, 1}, {-3, 1}})
        EXPECT_EQ(StarsManager::GetStarsForPosition(stars, place), earned) << place;

    StarsManager& manager = StarsManager::Instance();
    EXPECT_EQ(manager.UpgradeLevel(), 0) << "fresh install";
    // Enough experience for every level there is: the star level stays where the store has it.
    ASSERT_TRUE(MatchRecord::Record(400, 1, ""));
    ASSERT_TRUE(MatchRecord::AddExperience(400));
    EXPECT_EQ(PlayerData::Instance().XP(), 800);
    EXPECT_EQ(manager.UpgradeLevel(), 0);
    EXPECT_EQ(BinaryPrefs::GetInt("UPGARADELEVEL_SAVESTRING", 0), 0);
    manager.SetUpgradeLevel(12);
    EXPECT_EQ(BinaryPrefs::GetInt("UPGARADELEVEL_SAVESTRING", -1), 10);

    PlayerData& player = PlayerData::Instance();
    player.SetBestScore(12);
    player.SetBestScore(10);
    EXPECT_EQ(player.BestScore(), 12);
    player.SetBestScoreForMap("Farm", 7);
    player.SetBestScoreForMap("Farm", 3);
    EXPECT_EQ(player.GetBestScoreForMap("Farm"), "7");
    EXPECT_EQ(player.GetBestScoreForMap("City"), "0");
}

// The name field holds 14 characters; a longer name put in the store from outside reads cut to them, and so
// the leader and the field never show more.
TEST_F(StoresTest, AStoredNameReadsCutToTheFieldsFourteenCharacters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Player", "Player"},
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMN"},
        {"ÀÉÎÕÜàéîõüçñßøå", "ÀÉÎÕÜàéîõüçñßø"}, // two bytes each: cut between characters
        {"日本語の名前はとても長いですね", "日本語の名前はとても長いです"},
        {"", ""},
    };
    for (const auto& [stored, read] : cases) {
        engine::Preferences::SetString(PlayerData::kNameKey, stored);
        EXPECT_EQ(PlayerData::Instance().PlayerName(), read) << stored;
        EXPECT_EQ(NameField::PlayerName(), read) << stored;
    }
    EXPECT_EQ(NameField::kMaxLength, 14u);
}

TEST(UpgradeTablesTest, PricesValuesAndVideoLevelsAtTheirEnds)
{
    const IncrementalSettings s;
    using M = IncrementalManager;
    // The level passed is the one already held, so level 1 gives the price of the first purchase.
    // Crowd prices grow by half each time: 400, 600, 900.
    int level = 1;
    for (double price : {400, 600, 900, 1350, 2025})
        EXPECT_EQ(M::Price(s, Upgrade::Crowd, level++), price);
    level = 1;
    for (double price : {350, 476, 647})
        EXPECT_EQ(M::Price(s, Upgrade::Offline, level++), price);
    EXPECT_EQ(M::Price(s, Upgrade::Magnet, 1), 325);
    EXPECT_EQ(M::Price(s, Upgrade::Katamari, 1), 250);

    EXPECT_EQ(M::GetCrowdValue(s, 2), 1) << "the crowd tab at level 1 reads the next level's 1";
    EXPECT_EQ(M::GetCrowdValue(s, 11), 10);
    EXPECT_EQ(M::GetCrowdValue(s, 500), 10) << "past the table: its last entry";
    EXPECT_EQ(M::GetMagnetTimer(s, 1), 0);
    EXPECT_EQ(M::GetKatamariTimer(s.Katamari_Levels, 11), 20);
    // An empty table gives 0 instead of an index outside it.
    EXPECT_EQ(M::GetKatamariTimer({}, 3), 0);
    EXPECT_EQ(M::OfflineRate(s, 0), 0) << "below the table: its first entry";
    EXPECT_EQ(M::LevelCount(s, Upgrade::Offline), 11);

    // A forced level can be bought only by watching a video, whatever the balance.
    EXPECT_FALSE(M::IsForced(s, Upgrade::Crowd, 1));
    EXPECT_TRUE(M::IsForced(s, Upgrade::Magnet, 9));
    EXPECT_TRUE(M::IsForced(s, Upgrade::Katamari, 18));
    EXPECT_FALSE(M::IsForced(s, Upgrade::Offline, 10));

    EXPECT_EQ(M::NextTabAfterFirstPurchase(s, Upgrade::Crowd), Upgrade::Magnet);
    // With the magnet switched off its tab is passed over, and the next one is offered.
    IncrementalSettings noMagnet;
    noMagnet.Magnet = false;
    EXPECT_EQ(M::NextTabAfterFirstPurchase(noMagnet, Upgrade::Crowd), Upgrade::Katamari);
    EXPECT_EQ(M::NextTabAfterFirstPurchase(s, Upgrade::Offline), std::nullopt);
    EXPECT_EQ(M::VideoId(Upgrade::Crowd), "Upgrade_crowd_Crowd");
}

// Runs fn in a child process and returns its exit status; the child never returns into the test.
template <typename Fn>
int InChild(Fn fn)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Stays 1 if fn throws. The child leaves through _exit, which skips exit handlers and
        // stream flushing, so it cannot repeat output or test reporting copied from the parent.
        int code = 1;
        try {
            code = fn();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // This is the raw waitpid status, not the exit code: callers need WIFEXITED and WEXITSTATUS,
    // and a child killed by a signal fails the first.
    return status;
}

TEST_F(StoresTest, AMatchsProgressIsReadBackByANewProcess)
{
    const int status = InChild([this] {
        GameHostSettings settings;
        settings.platform.preset = engine::HostPreset::Headless;
        settings.platform.seed = 7;
        settings.platform.dataDir = dir;
        settings.scene.populationScale = 0.05f;
        std::unique_ptr<GameHost> host = GameHost::Create(settings);
        engine::Engine& engine = host->GetEngine();
        engine.clock().targetFrameRate = 30;
        host->Boot();
        auto match = [] { return GameManager::Instance(); };
        if (!engine.RunUntil([&] { return match() && match()->MapLoaded(); }, 900))
            return 2;
        match()->GameStart();
        engine.RunFrames(90);
        match()->GameOver(false); // time is up: the player places by its crowd
        engine.RunFrames(5);
        return match()->ExperienceEarned() > 0 ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // This process never ran the game: all it knows comes from the folder.
    Forget();
    EXPECT_GE(PlayerData::Instance().XP(), 1);
    EXPECT_GE(PlayerData::Instance().BestScore(), 1);
    EXPECT_EQ(StarsManager::Instance().UpgradeLevel(), 0) << "no match raises the star level";
    EXPECT_EQ(PersistenceController::Instance().TotalGamesPlayed(), 1);
    EXPECT_EQ(BinaryPrefs::GetInt(TimeController::kSessionCount, 0), 1);
    EXPECT_EQ(BinaryPrefs::GetInt(TimeController::kDayCount, 0), 1);
}

// A game killed from outside after a match paid out, before any save on quitting or on losing focus: what the
// match paid is in the folder (the balance and the total, the experience, the record, the matches played).
TEST_F(StoresTest, WhatAMatchPaysSurvivesAKillRightAfterThePayOut)
{
    const int status = InChild([this] {
        GameHostSettings settings;
        settings.platform.preset = engine::HostPreset::Headless;
        settings.platform.seed = 3;
        settings.platform.dataDir = dir;
        settings.scene.headless = true;
        settings.scene.autopilot = true;
        settings.scene.populationScale = 0.05f;
        settings.overrides.matchSeconds = 5;
        std::unique_ptr<GameHost> host = GameHost::Create(settings);
        engine::Engine& engine = host->GetEngine();
        engine.clock().targetFrameRate = 30;
        host->Boot();
        // Played through its results: the count-up adds the crowd to the total and the balance.
        if (!engine.RunUntil(
                [] {
                    GameManager* match = GameManager::Instance();
                    return match && match->IsGameOver() && match->Population().PopulationCurrency() > 0;
                },
                30 * 120))
            return 2;
        ::raise(SIGKILL);
        return 3;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    Forget();
    const double balance = BinaryPrefs::GetDouble(GameConstants::PopulationCurrency, 0);
    EXPECT_GT(balance, 0);
    EXPECT_EQ(BinaryPrefs::GetDouble(GameConstants::PopulationSave, 0), balance) << "nothing was spent";
    EXPECT_GE(PlayerData::Instance().XP(), 1);
    EXPECT_GE(PlayerData::Instance().BestScore(), 1);
    EXPECT_EQ(PersistenceController::Instance().TotalGamesPlayed(), 1);
}

// Every key of both stores reads its old or its new value, whenever the writer dies.
TEST_F(StoresTest, AKillDuringASaveLosesNothing)
{
    constexpr int kKeys = 6;
    auto key = [](int i) { return "KILLTEST_" + std::to_string(i); };
    // The highest value read back so far for each key. Each store has its own list, because they
    // are saved one after the other and a kill in between leaves them at different numbers.
    int seen[kKeys] = {};
    int seenPreference[kKeys] = {};
    for (int round = 0; round < 40; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The fork copied the parent's caches, so they are dropped and the child counts on
            // from what the files hold.
            Forget();
            // Never ends by itself; only the kill stops it, at whatever point of a save it has
            // reached.
            for (;;) {
                for (int i = 0; i < kKeys; ++i) {
                    const int next = BinaryPrefs::GetInt(key(i), 0) + 1;
                    BinaryPrefs::SetInt(key(i), next);
                    engine::Preferences::SetInt(key(i), next);
                }
                BinaryPrefs::ForceSave();
                engine::Preferences::Save();
            }
        }
        // The delay runs from 0.5 ms to about 20.5 ms and differs between rounds, so kills land at
        // different stages: round 0 waits 500 microseconds, round 1 waits 1497, and round 21 wraps
        // around to 1437.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + (round * 997) % 20000));
        ::kill(pid, SIGKILL);
        // Waiting makes sure that the writer is gone before its files are read.
        int status = 0;
        ::waitpid(pid, &status, 0);

        Forget();
        for (int i = 0; i < kKeys; ++i) {
            // Missing is allowed only until the first save of the key got through.
            const int stored = BinaryPrefs::GetInt(key(i), -1);
            const int preference = engine::Preferences::GetInt(key(i), -1);
            // Once a value has been seen, a missing key reads as -1 and fails. With 7 seen, 7 or
            // more passes, while 6 would be a lost save.
            if (seen[i] > 0 || stored >= 0) {
                EXPECT_GE(stored, seen[i]) << "round " << round << " key " << i;
            }
            if (seenPreference[i] > 0 || preference >= 0) {
                EXPECT_GE(preference, seenPreference[i]) << "round " << round << " key " << i;
            }
            // Becomes the lower bound for the next round, since the folder is kept from round to
            // round.
            seen[i] = std::max(seen[i], stored);
            seenPreference[i] = std::max(seenPreference[i], preference);
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_NE(entry.path().extension(), ".corrupt") << entry.path();
    }
    // If no save ever got through, the checks above would be skipped in all rounds and the test
    // would prove nothing.
    EXPECT_GT(seen[0], 0) << "the writer never got a save done";
}

} // namespace
