#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("throng-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        Paths::SetDataDirOverride(dir);
        Preferences::Reset();
    }
    void TearDown() override
    {
        Preferences::Reset();
        Paths::SetDataDirOverride({});
        fs::remove_all(dir);
    }
    fs::path File() const { return dir / "preferences.json"; }
    void WriteRaw(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
    std::string ReadRaw(const fs::path& path) const
    {
        std::string text;
        EXPECT_TRUE(ReadWholeFile(path, text));
        return text;
    }
    fs::path dir;
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndReloadWithTheirTypes)
{
    EXPECT_EQ(Preferences::GetInt("MISSING", 7), 7);
    Preferences::SetInt("LEVEL", 12);
    Preferences::SetInt("WHOLE", 3);
    Preferences::SetFloat("VOLUME", 0.1f);
    Preferences::SetFloat("ROUND", 2.0f);
    Preferences::SetString("NAME", "Ünïcode \"quoted\"");
    Preferences::SetInt("GONE", 1);
    Preferences::DeleteKey("GONE");
    ASSERT_TRUE(Preferences::Save());

    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("LEVEL"), 12);
    EXPECT_EQ(Preferences::GetFloat("VOLUME"), 0.1f);
    EXPECT_EQ(Preferences::GetFloat("ROUND"), 2.0f);
    EXPECT_EQ(Preferences::GetString("NAME"), "Ünïcode \"quoted\"");
    EXPECT_FALSE(Preferences::HasKey("GONE"));
    // An int stays an int (and a float a float): asking for the other type gives the default.
    EXPECT_EQ(Preferences::GetFloat("WHOLE", -1.0f), -1.0f);
    EXPECT_EQ(Preferences::GetInt("ROUND", -1), -1);
    EXPECT_EQ(Preferences::GetString("LEVEL", "x"), "x");
    // Readable in the file as written.
    const std::string text = ReadRaw(File());
    EXPECT_NE(text.find("\"LEVEL\": 12"), std::string::npos) << text;
    EXPECT_NE(text.find("\"VOLUME\": 0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"ROUND\": 2.0"), std::string::npos) << text;

    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset();
    EXPECT_FALSE(Preferences::HasKey("LEVEL"));
}

TEST_F(PreferencesTest, UnsavedChangesAreNotWritten)
{
    Preferences::SetInt("A", 1);
    Preferences::Reset();
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(Preferences::HasKey("A"));
}

// Every save is a durable write (two flushes); setting a value a key already holds leaves nothing to write.
TEST_F(PreferencesTest, SettingTheSameValueWritesNothing)
{
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(File().c_str(), &st), 0);
        return st.st_ino;
    };
    Preferences::SetInt("A", 1);
    Preferences::SetString("S", "x");
    ASSERT_TRUE(Preferences::Save());
    const auto first = inode();
    Preferences::SetInt("A", 1);
    Preferences::SetString("S", "x");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(inode(), first) << "rewritten with nothing changed";
    Preferences::SetInt("A", 2);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_NE(inode(), first);
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("A"), 2);
    EXPECT_EQ(Preferences::GetString("S"), "x");
}

// The parts of a frame that save without needing the result ask for it; the frame's end writes once.
TEST_F(PreferencesTest, AskedSavesAreWrittenOnceWhenTheFrameEnds)
{
    Preferences::SetInt("A", 1);
    Preferences::SaveSoon();
    Preferences::SetInt("B", 2);
    Preferences::SaveSoon();
    EXPECT_FALSE(fs::exists(File())) << "nothing written before the frame's end";
    EXPECT_TRUE(Preferences::SaveIfAsked());
    ASSERT_TRUE(fs::exists(File()));
    Preferences::SetInt("A", 3);
    EXPECT_TRUE(Preferences::SaveIfAsked());
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("A"), 1) << "a change nobody asked to save waits for the next save";
    EXPECT_EQ(Preferences::GetInt("B"), 2);
}

// Two copies of the game on one data folder, as two headless runs are: each counts its matches and keeps its
// own keys, and neither save undoes the other's.
TEST_F(PreferencesTest, TwoProcessesOnOneFolderKeepEachOthersChanges)
{
    Preferences::SetInt("GAMES", 0);
    Preferences::SetInt("DELETED", 1);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(Preferences::GetInt("GAMES", -1), 0); // this process has the file loaded

    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::SetSink([](LogLevel, std::string_view) {});
        Preferences::Reset();
        bool saved = true;
        for (int game = 0; game < 3; ++game) {
            Preferences::SetInt("GAMES", Preferences::GetInt("GAMES") + 1);
            saved = Preferences::Save() && saved;
        }
        Preferences::SetString("SECOND_ONLY", "b");
        Preferences::DeleteKey("DELETED");
        ::_exit(saved && Preferences::Save() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    Preferences::SetInt("GAMES", Preferences::GetInt("GAMES") + 1);
    Preferences::SetString("FIRST_ONLY", "a");
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("GAMES"), 4);
    EXPECT_EQ(Preferences::GetString("FIRST_ONLY"), "a");
    EXPECT_EQ(Preferences::GetString("SECOND_ONLY"), "b");
    EXPECT_FALSE(Preferences::HasKey("DELETED"));
}

// A save killed between writing its temporary and renaming it leaves the temporary; the next load removes it,
// and nothing else: not a live writer's, not another file's.
TEST_F(PreferencesTest, TemporariesOfKilledSavesAreRemovedWhenTheStoreLoads)
{
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string gone = std::to_string(dead), alive = std::to_string(::getppid());
    for (const std::string& name :
         std::vector<std::string>{"preferences.json." + gone + ".0.tmp", "preferences.json." + alive + ".1.tmp",
                                  "crash_keys.json." + gone + ".0.tmp", "preferences.json.tmp"})
        std::ofstream(dir / name) << "{";
    WriteRaw(R"({"A": 1})");
    EXPECT_EQ(Preferences::GetInt("A"), 1);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"crash_keys.json." + gone + ".0.tmp", "preferences.json",
                                              "preferences.json." + alive + ".1.tmp", "preferences.json.tmp"}));
}

TEST_F(PreferencesTest, ADamagedFileGivesDefaultsAndIsKeptUntilAValueIsSaved)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"truncated", "{\n  \"LEVEL\": 12,\n  \"NAME\": \"ab"},
        {"not an object", "[1, 2, 3]"},
        {"binary", std::string("\x00\xff\xfe{", 4)},
        {"a number beyond the double range", R"({"LEVEL": 12, "X": 1e400})"},
        // Kept values are saved again, so an over-deep one once grew the file at every save and at three
        // million levels crashed the writer.
        {"nested too deep", "{\"LEVEL\": 12, \"X\": " + std::string(65, '[') + std::string(65, ']') + "}"},
        {"three million levels", "{\"X\": " + std::string(3'000'000, '[') + std::string(3'000'000, ']') + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(File().string() + ".corrupt");
        WriteRaw(c.text);
        Preferences::Reset();
        {
            LogCapture log;
            EXPECT_EQ(Preferences::GetInt("LEVEL", 5), 5);
            EXPECT_EQ(Preferences::GetString("NAME", "d"), "d");
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(File().string()));
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
        }
        // Saving with nothing changed leaves the damaged file alone.
        EXPECT_TRUE(Preferences::Save());
        EXPECT_EQ(ReadRaw(File()), c.text);
        EXPECT_FALSE(fs::exists(File().string() + ".corrupt"));

        Preferences::SetInt("LEVEL", 3);
        ASSERT_TRUE(Preferences::Save());
        EXPECT_EQ(ReadRaw(File().string() + ".corrupt"), c.text);
        Preferences::Reset();
        EXPECT_EQ(Preferences::GetInt("LEVEL"), 3);
    }
}

// A FIFO, a device or a folder where the file should be holds no values to keep: it is read as nothing at
// once, and the first save moves it aside (as it is, a link not followed) instead of failing every time.
TEST_F(PreferencesTest, WhatIsNoFileInItsPlaceIsSetAsideAtTheFirstSave)
{
    const std::pair<const char*, const char*> cases[] = {
        {"fifo", "is a FIFO, not a regular file"},
        {"link to /dev/zero", "is a character device, not a regular file"},
        {"folder", "is a folder, not a regular file"},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(File().string() + ".corrupt");
        if (name == std::string("fifo"))
            ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
        else if (name == std::string("folder"))
            fs::create_directories(File() / "inside");
        else
            fs::create_symlink("/dev/zero", File());
        const fs::file_type type = fs::symlink_status(File()).type();
        Preferences::Reset();
        {
            LogCapture log;
            EXPECT_EQ(Preferences::GetInt("LEVEL", 5), 5);
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(File().string() + " " + fault)) << log.Lines().at(0).text;
        }
        Preferences::SetInt("LEVEL", 3);
        ASSERT_TRUE(Preferences::Save());
        EXPECT_EQ(fs::symlink_status(File().string() + ".corrupt").type(), type);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
        Preferences::Reset();
        EXPECT_EQ(Preferences::GetInt("LEVEL"), 3);
        fs::remove(File());
    }
}

TEST_F(PreferencesTest, OutOfRangeOrOddValuesInTheFileReadAsDefaults)
{
    const std::string deep = std::string(63, '[') + std::string(63, ']'); // 64 levels with the store's object
    WriteRaw(R"({"BIG": 99999999999, "NEG": -5, "NULL": null, "LIST": [1], "FLAG": true, "HUGE": 1e300, "DEEP": )" +
             deep + "}");
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("BIG", 1), 1);
    EXPECT_EQ(Preferences::GetFloat("HUGE", 2.5f), 2.5f); // beyond the float range
    EXPECT_EQ(Preferences::GetInt("NEG"), -5);
    EXPECT_EQ(Preferences::GetFloat("NULL", 2.5f), 2.5f);
    EXPECT_EQ(Preferences::GetString("LIST", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("FLAG", 4), 4);
    EXPECT_TRUE(log.Lines().empty());
    // Entries the store does not understand are kept, not dropped, when it saves.
    Preferences::SetInt("NEW", 1);
    ASSERT_TRUE(Preferences::Save());
    const std::string saved = ReadRaw(File());
    EXPECT_NE(saved.find("\"LIST\""), std::string::npos);
    // Written compactly below the top level, so a kept value never grows the file.
    EXPECT_NE(saved.find("\"DEEP\": " + deep), std::string::npos) << saved.size();
}

} // namespace
