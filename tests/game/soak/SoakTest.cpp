// Short soak: whole matches through the headless runner, with every remote feature on and the crowd's
// book-keeping checked each frame, and the same seed replayed to the same result. tools/soak/soak.sh is the
// long version (100 matches under ASan, 20 under TSan).

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "MatchRunner.h"
#include "engine/core/Paths.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAllFeatures = fs::path(THRONG_ASSETS_DIR).parent_path() / "tools" / "soak" / "all-features.json";

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(kAllFeatures)) << kAllFeatures; }

    void TearDown() override
    {
        for (const fs::path& dir : _dirs)
            fs::remove_all(dir);
    }

    /// A fresh data folder, as on a first launch; matches played in it accumulate, as on a phone.
    fs::path FreshDataDir()
    {
        fs::path dir = fs::temp_directory_path() /
                       ("throng_soak_" + std::to_string(::getpid()) + "_" + std::to_string(_dirs.size()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        _dirs.push_back(dir);
        return dir;
    }

    /// Small and short enough for ./test under the sanitizers on a two-core machine; the features and the
    /// match flow (half time, extra time, game over) are the full ones.
    static sim::SimOptions Options(const fs::path& dataDir)
    {
        sim::SimOptions options;
        options.dataDir = dataDir;
        options.configFile = kAllFeatures.string();
        options.population = 0.4f;
        options.matchSeconds = 30;
        options.map = "City,Pirate,Zombie,Farm";
        options.progress = false;
        options.checkEvery = 1;   // every body, every frame
        options.awayMinutes = 90; // the home screen's offline earnings pay before every match
        options.offlineLevel = 3;
        return options;
    }

private:
    std::vector<fs::path> _dirs;
};

TEST_F(SoakTest, ThreeMatchesWithEveryFeatureKeepTheBooks)
{
    sim::MatchRunner runner(Options(FreshDataDir()));
    const char* maps[] = {"City", "Pirate", "Zombie"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("match " + std::to_string(i + 1));
        sim::MatchResult r = runner.PlayMatch(static_cast<uint64_t>(101 + i));
        EXPECT_EQ(r.failure, "") << "at frame " << r.failureFrame;
        EXPECT_EQ(r.map, maps[i]);
        ASSERT_EQ(r.ranking.size(), 10u);
        EXPECT_GE(r.duration, 30.0);
        EXPECT_GE(r.playerPlace, 1);
        EXPECT_LE(r.playerPlace, 10);
        EXPECT_GT(r.bodies, 10);
        EXPECT_GT(r.rssMb, 0.0);
        EXPECT_FALSE(r.offers.empty()) << "the results' offer at least: the autopilot answers it";
        for (const char* home : {"extra_members", "offline_earnings"})
            EXPECT_TRUE(std::any_of(r.offers.begin(), r.offers.end(),
                                    [home](const sim::OfferResult& o) { return o.offer == home; }))
                << "the home screen's " << home << " offer was answered before the match";
        for (size_t t = 1; t < r.ranking.size(); ++t)
            EXPECT_GE(r.ranking[t - 1].size, r.ranking[t].size) << "the ranking is biggest first";
    }
}

// A player with savings and the magnet upgrade: the runner's player buys an upgrade on the home screen, and
// the start magnet pulls pedestrians in as each match starts, with every feature on.
TEST_F(SoakTest, SavingsBuyUpgradesAndTheStartMagnetPlays)
{
    const fs::path dir = FreshDataDir();
    engine::Paths::SetDataDirOverride(dir);
    ASSERT_TRUE(game::BinaryPrefs::SetObject(game::GameConstants::MagnetIncrement, int32_t{3})); // 4 seconds
    ASSERT_TRUE(game::BinaryPrefs::SetObject("POPULATIONCURRENCY_SAVE", 100000.0));
    engine::Paths::SetDataDirOverride({});
    sim::MatchRunner runner(Options(dir));
    size_t bought = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("match " + std::to_string(i + 1));
        // Seed 301 now starts the City's player where no pedestrian comes within the four-second magnet's reach.
        const sim::MatchResult r = runner.PlayMatch(static_cast<uint64_t>(302 + i));
        EXPECT_EQ(r.failure, "") << "at frame " << r.failureFrame;
        bought += r.upgrades.size();
        EXPECT_GE(r.magnetSeconds, 4.0);
        EXPECT_GT(r.magnetGrabs, 0) << "the start magnet pulls pedestrians in";
    }
    EXPECT_GT(bought, 0u) << "the home screen's tabs spend the savings";
}

TEST_F(SoakTest, SameSeedAndConfigurationReplayTheSameMatch)
{
    auto play = [&] { return sim::MatchRunner(Options(FreshDataDir())).PlayMatch(4242); };
    const sim::MatchResult a = play();
    const sim::MatchResult b = play();
    ASSERT_EQ(a.failure, "");
    ASSERT_EQ(b.failure, "");
    EXPECT_EQ(a.map, b.map);
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.extraTimes, b.extraTimes);
    ASSERT_EQ(a.offers.size(), b.offers.size());
    for (size_t i = 0; i < a.offers.size(); ++i) {
        EXPECT_EQ(a.offers[i].offer, b.offers[i].offer);
        EXPECT_EQ(a.offers[i].answer, b.offers[i].answer) << "the autopilot's answers replay with the seed";
    }
    EXPECT_EQ(a.playerPlace, b.playerPlace);
    EXPECT_EQ(a.playerDead, b.playerDead);
    EXPECT_EQ(a.bodies, b.bodies);
    EXPECT_EQ(a.frames, b.frames);
    ASSERT_EQ(a.ranking.size(), b.ranking.size());
    for (size_t i = 0; i < a.ranking.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i + 1));
        EXPECT_EQ(a.ranking[i].team, b.ranking[i].team);
        EXPECT_EQ(a.ranking[i].name, b.ranking[i].name);
        EXPECT_EQ(a.ranking[i].size, b.ranking[i].size);
        EXPECT_EQ(a.ranking[i].kills, b.ranking[i].kills);
        EXPECT_EQ(a.ranking[i].alive, b.ranking[i].alive);
    }
}

} // namespace

namespace {

// A player back from earlier matches with a balance to spend: the autopilot buys levels on the home screen's
// tabs before the match, through their buttons, and the report lists them.
TEST_F(SoakTest, TheAutopilotSpendsTheBalanceOnUpgradesBeforeTheMatch)
{
    const fs::path dir = FreshDataDir();
    engine::Paths::SetDataDirOverride(dir);
    game::BinaryPrefs::ResetCache();
    game::BinaryPrefs::SetDouble(game::GameConstants::PopulationCurrency, 3000);
    game::BinaryPrefs::ForceSave();
    game::BinaryPrefs::ResetCache();
    std::ofstream(dir / "nimbra_storage.json") << R"({"gameCount": 1})";

    sim::SimOptions options = Options(dir);
    options.configFile.clear(); // the shipped payload: the upgrade economy without coins, the top-up offer on
    const sim::MatchResult r = sim::MatchRunner(options).PlayMatch(77);
    ASSERT_EQ(r.failure, "");
    ASSERT_EQ(r.error, "");
    ASSERT_GE(r.upgrades.size(), 3u);
    double spent = 0;
    for (const sim::UpgradeResult& u : r.upgrades) {
        EXPECT_GE(u.level, 2) << u.upgrade;
        if (u.via == "currency")
            spent += u.price;
    }
    EXPECT_LE(spent, 3000);
    EXPECT_GT(spent, 3000 - 900) << "it stops only when no tab is affordable";
}

} // namespace
