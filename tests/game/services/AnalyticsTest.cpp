#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/HeadlessNimbraSdk.h"
#include "tests/engine/core/DiskFull.h"
#include "tests/game/services/SdkFixture.h"

using namespace game;

namespace {

TEST_F(SdkFixture, EventsAndMatchReportsReadBackFromTheLog)
{
    Nimbra::Install(std::make_unique<HeadlessNimbraSdk>());
    Nimbra::OnGameStarted("3", {{"best_score", 41}, {"ai_difficulty", 10.5}});
    Nimbra::TrackCustomEvent("chestroom_key_collected");
    Nimbra::TrackCustomEvent("PitstopUse", {{"Level", 2}}, std::nullopt,
                             std::vector{AnalyticsProvider::MarluxAnalytics, AnalyticsProvider::FirebaseAnalytics});
    // Starting a game does not count. Finishing one does, even a lost one, as the next two lines
    // show.
    EXPECT_EQ(Nimbra::GetGameCount(), 0);
    Nimbra::OnGameFinished(false, 57.0f, "3", {{"race_position", 4}, {"selected_skin_name", "Default"}});
    EXPECT_EQ(Nimbra::GetGameCount(), 1);

    const auto events = AnalyticsLog::Read(engine::Paths::DataDir() / "analytics.jsonl");
    // One event for each of the four calls: installing the SDK and asking for the count add no
    // line.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["name"], "game_started");
    EXPECT_EQ(events[0]["level"], "3");
    // The type is checked because the JSON library compares 41 and 41.0 as equal, so a plain
    // comparison would miss a change to float.
    EXPECT_TRUE(events[0]["properties"]["best_score"].is_number_integer()) << "ints stay ints";
    EXPECT_EQ(events[0]["properties"]["ai_difficulty"], 10.5);
    // An event sent without properties still carries an empty object, so readers can index it
    // without a null check.
    EXPECT_EQ(events[1]["properties"], nlohmann::json::object());
    // Two plain strings in braces make a JSON array. Braced key and value pairs, as in the
    // property lists above, make an object.
    EXPECT_EQ(events[2]["providers"], (nlohmann::json{"MarluxAnalytics", "FirebaseAnalytics"}));
    EXPECT_EQ(events[3]["name"], "game_finished");
    EXPECT_EQ(events[3]["levelComplete"], false);
    EXPECT_EQ(events[3]["score"], 57.0);
    EXPECT_EQ(events[3]["properties"]["selected_skin_name"], "Default");
    for (const auto& e : events)
        EXPECT_TRUE(e["time"].is_number_float());

    // The game count is the SDK's own stored number: a new start reads it back.
    Nimbra::Install(std::make_unique<HeadlessNimbraSdk>());
    EXPECT_EQ(Nimbra::GetGameCount(), 1);
}

TEST_F(SdkFixture, TheLogStaysUnderItsCapAndKeepsTheNewestEvents)
{
    const auto file = DataDir() / "capped.jsonl";
    AnalyticsLog log(file, 4096);
    for (int i = 0; i < 500; ++i) {
        log.Append("tick", {{"i", i}});
        // Checked after each append, so a log that overshot and trimmed itself later would fail.
        ASSERT_LE(std::filesystem::file_size(file), 4096u) << i;
    }
    const auto events = AnalyticsLog::Read(file);
    // Guards the loop below, which would pass without comparing anything if trimming had left one
    // event or none.
    ASSERT_GT(events.size(), 10u);
    EXPECT_EQ(events.back()["properties"]["i"], 499);
    for (size_t k = 1; k < events.size(); ++k) // whole lines dropped from the front, none torn
        EXPECT_EQ(events[k]["properties"]["i"].get<int>(), events[k - 1]["properties"]["i"].get<int>() + 1);

    // A torn last line (a crash mid-write) costs that line only: the next event starts a line of its own.
    // Invalid UTF-8 in a name does not throw.
    std::ofstream(file, std::ios::app) << "{\"name\": \"torn";
    // The torn text has no newline, so an event written straight after it would join it and be
    // lost too.
    log.Append("after the tear", nullptr);
    log.Append("bad\xff name", nullptr);
    const auto after = AnalyticsLog::Read(file);
    ASSERT_GE(after.size(), 3u);
    // The stray byte comes back as the three UTF-8 bytes of U+FFFD, the replacement character.
    EXPECT_EQ(after.back()["name"], "bad\xef\xbf\xbd name");
    EXPECT_EQ(after[after.size() - 2]["name"], "after the tear");
    // Indexed from the back because the number of older events left depends on trimming. Finding
    // 499 here shows the torn line yields no entry.
    EXPECT_EQ(after[after.size() - 3]["properties"]["i"], 499);
}

TEST_F(SdkFixture, AFullDiskLeavesNoTornLineForTheNextEventToGlueOnto)
{
    const auto file = DataDir() / "full.jsonl";
    AnalyticsLog log(file);
    log.Append("first", nullptr);
    const auto whole = std::filesystem::file_size(file);
    {
        engine::LogCapture captured;
        engine::test::DiskFull full(whole + 10); // room for a few bytes of the next event only
        // The padding makes the event far longer than the 10 bytes left, so the write must stop
        // partway.
        log.Append("lost", {{"padding", std::string(100, 'x')}});
        log.Append("lost again", nullptr); // reported once, not per event
        EXPECT_EQ(captured.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(captured.Contains(file.string()));
    }
    EXPECT_EQ(std::filesystem::file_size(file), whole) << "the cut-short event is taken back";

    // A tear the log did not see happen (a crash mid-append) is cut off before the next append.
    std::ofstream(file, std::ios::app) << "{\"name\": \"cut";
    log.Append("second", nullptr);
    std::string text;
    // The raw text is read because AnalyticsLog::Read passes over torn lines and would hide one
    // left in the file.
    ASSERT_TRUE(engine::ReadWholeFile(file, text));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.find("cut"), std::string::npos);
    const auto events = AnalyticsLog::Read(file);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "first");
    EXPECT_EQ(events[1]["name"], "second");
}

// The log's clean-up cuts a torn last line off: through a link out of the data folder it once cut another file.
// Such a link, or a FIFO in the log's place, is not written through; events are dropped with one line.
TEST_F(SdkFixture, TheLogIsNotFollowedOutOfItsFolderNorWrittenIntoAFifo)
{
    namespace fs = std::filesystem;
    const fs::path folder = DataDir() / "data";
    fs::create_directories(folder);
    const fs::path victim = DataDir() / "victim.txt";
    const std::string kept = std::string(60, '-') + "\nsomeone's line without its end";
    std::ofstream(victim) << kept;
    ASSERT_EQ(::mkfifo((folder / "fifo.jsonl").c_str(), 0644), 0);
    fs::create_symlink(victim, folder / "linked.jsonl");
    struct Case {
        const char* name;
        size_t cap; // 128: the first append trims the log first
        const char* fault;
    } cases[] = {
        {"linked.jsonl", 1u << 20, "leads out of its folder"},
        {"linked.jsonl", 128, "leads out of its folder"},
        {"fifo.jsonl", 1u << 20, "is a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " capped at " + std::to_string(c.cap));
        engine::LogCapture captured;
        AnalyticsLog log(folder / c.name, c.cap);
        log.Append("first", nullptr);
        log.Append("second", nullptr);
        EXPECT_EQ(captured.Count(engine::LogLevel::Error), 1);
        const std::string first = captured.Lines().empty() ? "" : captured.Lines()[0].text;
        EXPECT_TRUE(captured.Contains((folder / c.name).string())) << first;
        EXPECT_TRUE(captured.Contains(c.fault)) << first;
        EXPECT_TRUE(AnalyticsLog::Read(folder / c.name).empty());
        std::string text;
        ASSERT_TRUE(engine::ReadWholeFile(victim, text));
        EXPECT_EQ(text, kept);
        EXPECT_TRUE(fs::is_symlink(folder / "linked.jsonl"));
    }
    EXPECT_EQ(fs::status(folder / "fifo.jsonl").type(), fs::file_type::fifo);
}

TEST_F(SdkFixture, TheGameCountStopsAtTheIntLimitInsteadOfWrapping)
{
    const auto storage = DataDir() / "nimbra_storage.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // SDK loads it.
    std::ofstream(storage) << "{\"gameCount\": 2147483647}";
    Nimbra::Install(std::make_unique<HeadlessNimbraSdk>());
    Nimbra::OnGameFinished(true, 1.0f, "1", nullptr);
    EXPECT_EQ(Nimbra::GetGameCount(), 2147483647);

    // A count beyond the int range is no count at all.
    std::ofstream(storage) << "{\"gameCount\": 2147483648}";
    // Created before the install so that a complaint made while loading is caught.
    engine::LogCapture log;
    Nimbra::Install(std::make_unique<HeadlessNimbraSdk>());
    // One above the int maximum gives 0; it is not clamped to 2147483647.
    EXPECT_EQ(Nimbra::GetGameCount(), 0);
    EXPECT_TRUE(log.Contains("nimbra_storage.json"));
}

TEST_F(SdkFixture, CrashKeysAreKeptAndWrittenBesideTheLog)
{
    Nimbra::Install(std::make_unique<HeadlessNimbraSdk>());
    Nimbra::SetCrashlyticsKey("WaterEnabled", "True");
    Nimbra::SetCrashlyticsKey("Power_Up_Used", "Magnet @ 12.5");
    Nimbra::SetCrashlyticsKey("WaterEnabled", "False");
    std::string text;
    // Read while the SDK is still installed: the keys reach the disk without waiting for a
    // shutdown.
    ASSERT_TRUE(engine::ReadWholeFile(DataDir() / "crash_keys.json", text));
    // Parsed before comparing, so key order and spacing do not matter. The second WaterEnabled
    // replaced the first.
    EXPECT_EQ(nlohmann::json::parse(text),
              (nlohmann::json{{"WaterEnabled", "False"}, {"Power_Up_Used", "Magnet @ 12.5"}}));
}

} // namespace
