// The headless runner's own faults: a match whose map does not load, progress that cannot be saved, and a
// remote configuration that cannot be used end the run with a message and a non-zero exit code instead of
// playing on (or waiting out the stuck-match limit) and exiting 0. And its progress on a terminal and in a log.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "MatchRunner.h"
#include "ProgressLine.h"
#include "engine/core/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;

/// Everything written to a FILE*, read back.
class CapturedFile {
public:
    CapturedFile() : _file(std::tmpfile()) {}
    ~CapturedFile() { std::fclose(_file); }
    CapturedFile(const CapturedFile&) = delete;
    CapturedFile& operator=(const CapturedFile&) = delete;
    FILE* get() const { return _file; }
    std::string Text() const
    {
        std::fflush(_file);
        std::string text;
        std::rewind(_file);
        for (int c; (c = std::fgetc(_file)) != EOF;)
            text.push_back(static_cast<char>(c));
        return text;
    }

private:
    FILE* _file;
};

class MatchRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = fs::temp_directory_path() /
               ("throng_runner_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir / "data");
        _assets = engine::Paths::AssetsDir();
    }
    void TearDown() override
    {
        engine::Paths::SetAssetsDir(_assets);
        engine::Paths::SetDataDirOverride({});
        fs::remove_all(_dir);
    }

    /// A short, small match in the test's data folder, its messages captured.
    sim::SimOptions Options() const
    {
        sim::SimOptions o;
        o.dataDir = (_dir / "data").string();
        o.population = 0.2f;
        o.matchSeconds = 10;
        o.map = "City";
        o.progress = false;
        o.diagnostics = _diagnostics.get();
        return o;
    }
    std::string Diagnostics() const { return _diagnostics.Text(); }

    fs::path _dir;
    fs::path _assets;
    CapturedFile _diagnostics;
};

TEST_F(MatchRunnerTest, AMapThatDoesNotLoadEndsTheRunWithTheLoadersMessage)
{
    // The shipped assets with a truncated City map.
    const fs::path assets = _dir / "assets";
    fs::copy(_assets, assets, fs::copy_options::recursive);
    std::string city;
    {
        std::ifstream in(assets / "maps" / "City.json");
        std::stringstream text;
        text << in.rdbuf();
        city = text.str();
    }
    std::ofstream(assets / "maps" / "City.json", std::ios::trunc) << city.substr(0, city.size() / 2);
    engine::Paths::SetAssetsDir(assets);

    std::ostringstream out;
    sim::SimOptions options = Options();
    options.json = true;
    EXPECT_EQ(sim::MatchRunner(options).Run(out), 1);
    const std::string diagnostics = Diagnostics();
    EXPECT_NE(diagnostics.find("throng-sim: the map \"City\" (assets/maps/City.json) could not be loaded: [MapData] " +
                               (assets / "maps" / "City.json").string()),
              std::string::npos)
        << diagnostics;
    EXPECT_EQ(diagnostics.find("did not end within"), std::string::npos) << diagnostics;
    EXPECT_NE(out.str().find("\"error\":\"the map \\\"City\\\""), std::string::npos) << out.str();
}

TEST_F(MatchRunnerTest, ProgressThatCannotBeSavedEndsTheRunWithExitCode1)
{
    // Once play has started the data folder becomes a plain file, so nothing can be written into it.
    const fs::path data = _dir / "data";
    sim::SimOptions options = Options();
    options.matches = 2;
    options.onFrame = [data](engine::Engine&, double) {
        if (fs::is_directory(data)) {
            fs::remove_all(data);
            std::ofstream(data) << "in the way";
        }
    };
    std::ostringstream out;
    EXPECT_EQ(sim::MatchRunner(options).Run(out), 1);
    const std::string diagnostics = Diagnostics();
    EXPECT_NE(diagnostics.find("throng-sim: progress could not be saved in " + data.string()), std::string::npos)
        << diagnostics;
    EXPECT_EQ(out.str().find("Match seed 2"), std::string::npos) << "the run stops at the first failed match";
}

TEST_F(MatchRunnerTest, AnUnusableConfigurationPlaysNoMatch)
{
    // Played with defaults in its place, a soak with a mistyped payload path would pass with every feature off.
    std::ofstream(_dir / "huge.json") << R"({"CoinsConfig": {"isEnabled": true, "firstTimeAppearance": -1e400}})";
    for (const std::string& file : {(_dir / "missing.json").string(), (_dir / "huge.json").string()}) {
        SCOPED_TRACE(file);
        sim::SimOptions options = Options();
        options.configFile = file;
        std::ostringstream out;
        sim::MatchRunner runner(options);
        EXPECT_EQ(runner.Run(out), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(Diagnostics().find("throng-sim: --config " + file + ": "), std::string::npos) << Diagnostics();
        // Played directly, the match reports the same fault instead of playing with defaults.
        EXPECT_NE(runner.PlayMatch(1).error.find("--config " + file), std::string::npos);
    }
}

TEST_F(MatchRunnerTest, APayloadsHalfTimeSectionReplacesTheBuiltInRecordForTheRun)
{
    // Half time is on by default; the run's payload switches it off, so the same match no longer offers it.
    std::ofstream(_dir / "no_half_time.json") << R"({"HalfTimeConfig": {"UseHalfTime": false}})";
    auto halfTimes = [&](const std::string& configFile) {
        sim::SimOptions options = Options();
        options.configFile = configFile;
        const sim::MatchResult r = sim::MatchRunner(options).PlayMatch(3);
        EXPECT_EQ(r.error, "");
        EXPECT_FALSE(r.offers.empty());
        return std::count_if(r.offers.begin(), r.offers.end(),
                             [](const sim::OfferResult& o) { return o.offer == "half_time"; });
    };
    EXPECT_EQ(halfTimes(""), 1);
    EXPECT_EQ(halfTimes((_dir / "no_half_time.json").string()), 0);
}

// A match nobody watches is simulated, not drawn: no camera renders and no canvas is meshed, unless the run asks
// for drawing; and drawing changes nothing of the match.
TEST_F(MatchRunnerTest, AMatchIsDrawnOnlyWhenAsked)
{
    auto play = [&](bool draw, int& drawnFrames) {
        sim::SimOptions options = Options();
        options.draw = draw;
        options.dataDir = (_dir / (draw ? "drawn" : "undrawn")).string(); // both a first launch
        drawnFrames = 0;
        options.onFrame = [&drawnFrames](engine::Engine&, double) {
            const engine::RenderSystem* render = engine::RenderSystem::Current();
            const engine::UISystem* ui = engine::UISystem::Current();
            if ((render && render->stats().cameras > 0) || (ui && ui->lastFrameStats().canvases > 0))
                ++drawnFrames;
        };
        return sim::MatchRunner(options).PlayMatch(4);
    };
    int undrawn = 0, drawn = 0;
    const sim::MatchResult simulated = play(false, undrawn);
    const sim::MatchResult watched = play(true, drawn);
    ASSERT_EQ(simulated.error, "");
    EXPECT_EQ(undrawn, 0);
    EXPECT_EQ(drawn, watched.frames);
    EXPECT_EQ(simulated.frames, watched.frames);
    ASSERT_EQ(simulated.ranking.size(), watched.ranking.size());
    for (size_t i = 0; i < simulated.ranking.size(); ++i) {
        EXPECT_EQ(simulated.ranking[i].team, watched.ranking[i].team);
        EXPECT_EQ(simulated.ranking[i].size, watched.ranking[i].size);
    }
}

// Ten teams, ten skins: the opponents' draw never repeats a skin nor dresses an opponent as the player, on a
// first launch (one skin owned) and on every seed.
TEST_F(MatchRunnerTest, EveryTeamWearsASkinOfItsOwn)
{
    for (uint64_t seed : {1, 7, 42}) {
        sim::SimOptions options = Options();
        options.dataDir = (_dir / ("seed" + std::to_string(seed))).string();
        const sim::MatchResult r = sim::MatchRunner(options).PlayMatch(seed);
        ASSERT_EQ(r.error, "");
        ASSERT_EQ(r.skins.size(), 10u) << seed;
        EXPECT_EQ(r.skins[0], "DEFAULT_1") << "a first launch owns the default skin only";
        EXPECT_EQ(std::set<std::string>(r.skins.begin(), r.skins.end()).size(), 10u) << seed;
    }
}

TEST(ProgressLine, IsOneUpdatingLineOnATerminalAndWholeLinesInALog)
{
    CapturedFile terminal, log;
    sim::ProgressLine onTerminal(terminal.get(), true), inLog(log.get(), false);
    for (sim::ProgressLine* progress : {&onTerminal, &inLog}) {
        progress->Update("match 1 of 2", true);
        progress->Update("match 1 of 2: 1 s played", false);
        progress->Update("match 1 of 2: 30 s played", true);
        progress->Clear();
        progress->Update("match 2 of 2", true);
        progress->Clear();
    }
    EXPECT_EQ(terminal.Text(), "\rmatch 1 of 2\033[K\rmatch 1 of 2: 1 s played\033[K\rmatch 1 of 2: 30 s played\033[K"
                               "\r\033[K\rmatch 2 of 2\033[K\r\033[K");
    EXPECT_EQ(log.Text(), "match 1 of 2\nmatch 1 of 2: 30 s played\nmatch 2 of 2\n");
}

} // namespace
