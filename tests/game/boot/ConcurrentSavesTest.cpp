// Several writers of one data folder at once: the game and the save tool, or two copies of the game. Runs
// under ThreadSanitizer too (the boot tests are labelled "threads").

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/SaveTool.h"
#include "game/boot/nrbf/NrbfReader.h"
#include "tests/game/boot/SaveTestSupport.h"

namespace game {
namespace {

using engine::LogCapture;

class ConcurrentSavesTest : public testing::SaveStoreTest {
protected:
    static constexpr int kWrites = 40;

    /// Values of several sizes, so that a reader of a half-replaced file would see a torn one.
    static std::string ValueFor(int writer, int i)
    {
        return std::string(static_cast<size_t>(1 + (i * 7) % 60), static_cast<char>('a' + writer));
    }

    /// One writer's share: sets of the shared key and of a key of its own. Returns the number that failed.
    static int Write(int writer)
    {
        int failed = 0;
        for (int i = 0; i < kWrites; ++i) {
            failed += BinaryPrefs::SetObject("SHARED", ValueFor(writer, i)) ? 0 : 1;
            failed += BinaryPrefs::SetObject("OWN_" + std::to_string(writer), int32_t{i}) ? 0 : 1;
        }
        return failed;
    }

    /// Reads the shared key's file until told to stop. Returns the number of reads that found no whole save.
    int Read(const std::atomic<bool>& stop)
    {
        int bad = 0;
        while (!stop.load()) {
            std::string error;
            std::vector<uint8_t> bytes = testing::ReadBytes(_dir / "SHARED.marluxsave");
            std::optional<nrbf::Value> value = nrbf::NrbfReader::Read(bytes, error);
            bad += value && std::holds_alternative<std::string>(*value) ? 0 : 1;
        }
        return bad;
    }

    void ExpectEveryFileWhole(int writers)
    {
        LogCapture log;
        BinaryPrefs::Dictionary all = BinaryPrefs::GetAll();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        EXPECT_EQ(all.size(), static_cast<size_t>(writers) + 1);
        for (int w = 0; w < writers; ++w)
            EXPECT_EQ(all["OWN_" + std::to_string(w)], nrbf::Value(int32_t{kWrites - 1})) << w;
        // No temporary is left behind, and nothing was taken for damaged and set aside.
        for (const std::string& name : FileNames(_dir))
            EXPECT_TRUE(name.ends_with(".marluxsave")) << name;
    }
};

TEST_F(ConcurrentSavesTest, WritersOnThreadsNeverLeaveATornOrFailedSave)
{
    ASSERT_TRUE(BinaryPrefs::SetObject("SHARED", std::string("first")));
    constexpr int kWriters = 4;
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] { bad += Read(stop); });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&failed, w] { failed += Write(w); });
    for (std::thread& t : writers)
        t.join();
    stop = true;
    for (std::thread& t : readers)
        t.join();

    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(bad.load(), 0);
    ExpectEveryFileWhole(kWriters);
}

TEST_F(ConcurrentSavesTest, WritersInSeveralProcessesNeverLeaveATornOrFailedSave)
{
    ASSERT_TRUE(BinaryPrefs::SetObject("SHARED", std::string("first")));
    constexpr int kWriters = 3;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child only writes, and leaves without running the test framework's exit handlers.
            engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
            ::_exit(std::min(Write(w), 100));
        }
        children.push_back(pid);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] { bad += Read(stop); });
    int failed = 0;
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        failed += WEXITSTATUS(status);
    }
    stop = true;
    reader.join();

    EXPECT_EQ(failed, 0);
    EXPECT_EQ(bad, 0);
    ExpectEveryFileWhole(kWriters);
}

/// Runs body in a child process with a store of its own on the same folder, and waits for it.
template <typename Body>
void InAnotherProcess(Body body)
{
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        BinaryPrefs::ResetCache(); // a fresh start: nothing of the parent's cache
        ::_exit(body());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
}

// The save tool edits the folder while the game has it loaded; the game's next save leaves the tool's edits.
TEST_F(ConcurrentSavesTest, TheSaveToolsEditsSurviveTheGamesSave)
{
    ASSERT_TRUE(BinaryPrefs::SetObject("EDITED", int32_t{1}));
    ASSERT_TRUE(BinaryPrefs::SetObject("REMOVED", int32_t{1}));
    EXPECT_EQ(BinaryPrefs::GetInt("EDITED", 0), 1); // the game's cache now holds both

    const std::string dir = _dir.string();
    InAnotherProcess([&dir] {
        std::ostringstream out, err;
        int failed = 0;
        for (std::vector<std::string> args : {std::vector<std::string>{"set", "EDITED", "int", "7"},
                                              {"delete", "REMOVED"},
                                              {"set", "ADDED", "int", "3"}}) {
            args.insert(args.begin(), {"--dir", dir});
            failed += SaveTool::Run(args, out, err);
        }
        return failed;
    });

    BinaryPrefs::SetInt("PLAYED", 1);
    BinaryPrefs::ForceSave();
    const BinaryPrefs::Dictionary expected = {{"ADDED", int32_t{3}}, {"EDITED", int32_t{7}}, {"PLAYED", int32_t{1}}};
    EXPECT_EQ(BinaryPrefs::GetAll(), expected);
}

// Two copies of the game on one folder, each loaded before the other saved: each save writes only its own
// changes, a key set by both keeps the last save's value, and a key one of them deleted stays deleted.
TEST_F(ConcurrentSavesTest, TwoGamesOnOneFolderKeepEachOthersChanges)
{
    for (const char* key : {"SHARED", "FIRST_ONLY", "SECOND_ONLY", "DELETED"})
        ASSERT_TRUE(BinaryPrefs::SetObject(key, int32_t{0}));
    EXPECT_EQ(BinaryPrefs::GetInt("SHARED", -1), 0); // the first game has the folder loaded

    InAnotherProcess([] {
        if (BinaryPrefs::GetInt("SHARED", -1) != 0)
            return 1;
        BinaryPrefs::SetInt("SECOND_ONLY", 2);
        BinaryPrefs::SetInt("SHARED", 2);
        BinaryPrefs::DeleteKey("DELETED");
        return BinaryPrefs::SaveChanges() ? 0 : 1;
    });

    BinaryPrefs::SetInt("FIRST_ONLY", 1);
    ASSERT_TRUE(BinaryPrefs::SaveChanges());
    EXPECT_TRUE(BinaryPrefs::IsLoaded()) << "SaveChanges keeps the cache";
    BinaryPrefs::ForceSave();
    const BinaryPrefs::Dictionary expected = {
        {"FIRST_ONLY", int32_t{1}}, {"SECOND_ONLY", int32_t{2}}, {"SHARED", int32_t{2}}};
    EXPECT_EQ(BinaryPrefs::GetAll(), expected);
}

// A save killed between creating its temporary and renaming it leaves the temporary; the next start removes
// it, and only it: not a live writer's, nor anything that is not one of the store's temporaries.
TEST_F(ConcurrentSavesTest, TemporariesOfKilledSavesAreRemovedAtTheNextStart)
{
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string gone = std::to_string(dead);
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> left = {"SCORE.marluxsave." + gone + ".0.tmp",
                                           "Y(2).marluxsave." + gone + ".17.tmp"};
    const std::vector<std::string> kept = {"SCORE.marluxsave." + alive + ".3.tmp", // being written right now
                                           "preferences.json." + gone + ".0.tmp",  // not the store's
                                           "SCORE.marluxsave." + gone + ".tmp",    // not a write's name
                                           "SCORE.marluxsave." + gone + ".x.tmp", "SCORE.marluxsave.corrupt"};
    for (const std::string& name : left)
        testing::WriteBytes(_dir / name, {1, 2});
    for (const std::string& name : kept)
        testing::WriteBytes(_dir / name, {1, 2});
    ASSERT_TRUE(BinaryPrefs::SetObject("SCORE", int32_t{5}));

    EXPECT_EQ(BinaryPrefs::GetInt("SCORE", 0), 5); // the first load of the cache: a start
    std::vector<std::string> expected = kept;
    expected.push_back("SCORE.marluxsave");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(_dir), expected);
}

} // namespace
} // namespace game
