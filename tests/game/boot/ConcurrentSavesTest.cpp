// Several writers of one data folder at once: the game and the save tool, or two copies of the game. Runs
// under ThreadSanitizer too (the boot tests are labelled "threads").

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "game/boot/BinaryPrefs.h"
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

} // namespace
} // namespace game
