#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/nrbf/NrbfReader.h"
#include "game/progression/RVInfo.h"
#include "game/progression/TriggerData.h"
#include "tests/game/boot/SaveTestSupport.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::FixturePath;
using testing::ReadBytes;
using testing::WriteBytes;

class BinaryPrefsTest : public testing::SaveStoreTest {
protected:
    std::optional<nrbf::Value> ReadFile(const std::string& fileName)
    {
        std::string error;
        return nrbf::NrbfReader::Read(ReadBytes(_dir / fileName), error);
    }
};

TEST_F(BinaryPrefsTest, ReadingAnotherTypeGivesTheDefaultAndLogs)
{
    BinaryPrefs::SetInt("LEVEL", 5);
    LogCapture log;
    EXPECT_EQ(BinaryPrefs::GetDouble("LEVEL", 2.5), 2.5);
    EXPECT_EQ(BinaryPrefs::GetFloat("LEVEL", 1.f), 1.f);
    EXPECT_EQ(BinaryPrefs::GetString("LEVEL", "d"), "d");
    EXPECT_EQ(BinaryPrefs::GetClass("LEVEL", RVInfo{}), RVInfo{});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains("The type saved on this key doesn't match."));
    log.Clear();

    EXPECT_EQ(BinaryPrefs::GetInt("LEVEL", 0), 5); // the stored value is untouched
    EXPECT_EQ(BinaryPrefs::GetBool("ABSENT", true), true);
    BinaryPrefs::SetClass("TRIGGER", TriggerData{});
    RVInfo fallback;
    fallback.LastRvTriggerPoint = 9;
    EXPECT_EQ(BinaryPrefs::GetClass("TRIGGER", fallback), fallback);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(BinaryPrefsTest, RecordsWithoutSerialisationAreRefused)
{
    struct Plain {
        int x = 1;
    };
    LogCapture log;
    BinaryPrefs::SetClass("PLAIN", Plain{});
    EXPECT_TRUE(log.Contains("You're class must be serializable to be saved"));
    EXPECT_FALSE(BinaryPrefs::HasKey("PLAIN", false));
}

TEST_F(BinaryPrefsTest, HardCheckLooksAtTheDiskSoftCheckAtTheCache)
{
    BinaryPrefs::SetInt("CACHED", 1);
    EXPECT_TRUE(BinaryPrefs::HasKey("CACHED", false));
    EXPECT_FALSE(BinaryPrefs::HasKey("CACHED", true));

    // A file that appears after the cache was loaded is seen only by the hard check.
    ASSERT_TRUE(BinaryPrefs::SetObject("LATE", int32_t{2}));
    EXPECT_TRUE(BinaryPrefs::HasKey("LATE", true));
    EXPECT_FALSE(BinaryPrefs::HasKey("LATE", false));

    // Writing past the cache must not be undone by the next save of the cached copy.
    ASSERT_TRUE(BinaryPrefs::SetObject("CACHED", int32_t{7}));
    BinaryPrefs::ForceSave();
    EXPECT_EQ(BinaryPrefs::GetInt("CACHED", 0), 7);
}

TEST_F(BinaryPrefsTest, ForceSaveWritesEverythingDropsTheCacheAndReloads)
{
    RVInfo rv;
    rv.LastRVTriggerPoints.Add(4);
    BinaryPrefs::SetInt("I", -3);
    BinaryPrefs::SetBool("B", true);
    BinaryPrefs::SetFloat("F", 0.5f);
    BinaryPrefs::SetDouble("D", 1e300);
    BinaryPrefs::SetString("S", "héllo");
    BinaryPrefs::SetClass("TD_NEW", TriggerData{});
    BinaryPrefs::SetClass("RV", rv);
    BinaryPrefs::ForceSave();

    EXPECT_FALSE(BinaryPrefs::IsLoaded());
    EXPECT_EQ(FileNames(_dir), (std::vector<std::string>{"B.marluxsave", "D.marluxsave", "F.marluxsave", "I.marluxsave",
                                                         "RV.marluxsave", "S.marluxsave", "TD_NEW.marluxsave"}));
    // A new trigger history is what the phone game wrote for one.
    EXPECT_EQ(ReadBytes(_dir / "TD_NEW.marluxsave"), ReadBytes(FixturePath("TD_NEW")));

    EXPECT_EQ(BinaryPrefs::GetInt("I", 0), -3);
    EXPECT_TRUE(BinaryPrefs::IsLoaded());
    EXPECT_EQ(BinaryPrefs::GetBool("B", false), true);
    EXPECT_EQ(BinaryPrefs::GetFloat("F", 0.f), 0.5f);
    EXPECT_EQ(BinaryPrefs::GetDouble("D", 0.0), 1e300);
    EXPECT_EQ(BinaryPrefs::GetString("S", ""), "héllo");
    EXPECT_EQ(BinaryPrefs::GetClass("TD_NEW", RVInfo{}), RVInfo{}); // wrong record type
    EXPECT_EQ(BinaryPrefs::GetClass("TD_NEW", TriggerData{}), TriggerData{});
    EXPECT_EQ(BinaryPrefs::GetClass("RV", RVInfo{}), rv);
}

TEST_F(BinaryPrefsTest, PhoneSavesLoadAndAreWrittenBackUnchanged)
{
    CopyFixtures();
    EXPECT_EQ(BinaryPrefs::GetInt("INT_42", 0), 42);
    EXPECT_EQ(BinaryPrefs::GetBool("BOOL_T", false), true);
    EXPECT_EQ(BinaryPrefs::GetFloat("FLOAT_15", 0.f), 1.5f);
    EXPECT_EQ(BinaryPrefs::GetDouble("DOUBLE_POP", 0.0), 12345.678);
    EXPECT_EQ(BinaryPrefs::GetString("STR_NAME", ""), "Player");
    EXPECT_EQ(BinaryPrefs::GetString("STR_EMPTY", "x"), "");
    EXPECT_EQ(BinaryPrefs::GetClass("RV_USED", RVInfo{}).LastRvTriggerPoint, 7);

    // ForceSave rewrites every loaded entry, changed or not; none may change by the trip.
    for (const std::string& name : testing::FixtureNames())
        std::filesystem::remove(_dir / (name + ".marluxsave"));
    BinaryPrefs::ForceSave();
    for (const std::string& name : testing::FixtureNames())
        EXPECT_EQ(ReadBytes(_dir / (name + ".marluxsave")), ReadBytes(FixturePath(name))) << name;
}

TEST_F(BinaryPrefsTest, DeleteAllRemovesOnlySaveFiles)
{
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::SetInt("B", 2);
    BinaryPrefs::ForceSave();
    WriteBytes(_dir / "notes.txt", {1});
    WriteBytes(_dir / "A.marluxsave.bak", {1});
    WriteBytes(_dir / "marluxsave", {1});

    LogCapture log;
    BinaryPrefs::DeleteAll();
    EXPECT_TRUE(log.Contains("Binary Prefs deleted"));
    EXPECT_EQ(FileNames(_dir), (std::vector<std::string>{"A.marluxsave.bak", "marluxsave", "notes.txt"}));
    EXPECT_TRUE(BinaryPrefs::DataToSave().empty());
    EXPECT_EQ(BinaryPrefs::GetInt("A", 0), 0);
}

TEST_F(BinaryPrefsTest, DeleteKeyRemovesFileAndCacheEntry)
{
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::ForceSave();
    BinaryPrefs::SetInt("B", 2); // loads the cache, which now holds A too
    BinaryPrefs::DeleteKey("A");
    EXPECT_FALSE(BinaryPrefs::HasKey("A", true));
    EXPECT_FALSE(BinaryPrefs::HasKey("A", false));
    EXPECT_TRUE(BinaryPrefs::HasKey("B", false));
}

TEST_F(BinaryPrefsTest, FocusLossSavesADirtyCache)
{
    BinaryPrefs::OnFocusChanged(false); // nothing loaded: nothing to do
    EXPECT_TRUE(FileNames(_dir).empty());
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::OnFocusChanged(true);
    EXPECT_TRUE(BinaryPrefs::IsLoaded());
    EXPECT_FALSE(BinaryPrefs::HasKey("A", true));
    BinaryPrefs::OnFocusChanged(false);
    EXPECT_FALSE(BinaryPrefs::IsLoaded());
    EXPECT_TRUE(BinaryPrefs::HasKey("A", true));
}

TEST_F(BinaryPrefsTest, AFailedSaveKeepsTheOldFileAndTheNewValue)
{
    BinaryPrefs::SetInt("SCORE", 1);
    BinaryPrefs::SetInt("OTHER", 1);
    BinaryPrefs::ForceSave();
    BinaryPrefs::SetInt("SCORE", 2);
    BinaryPrefs::SetInt("OTHER", 2);
    // A directory where the temporary file must go makes the write fail, whatever the user's rights.
    std::filesystem::create_directory(_dir / "SCORE.marluxsave.tmp");

    LogCapture log;
    BinaryPrefs::ForceSave();
    EXPECT_TRUE(log.Contains("Failed to serialize. Reason : "));
    EXPECT_TRUE(log.Contains("SCORE.marluxsave"));
    EXPECT_EQ(ReadFile("SCORE.marluxsave"), nrbf::Value(int32_t{1}));
    EXPECT_EQ(ReadFile("OTHER.marluxsave"), nrbf::Value(int32_t{2})); // the others are still written
    EXPECT_TRUE(BinaryPrefs::IsLoaded());
    EXPECT_EQ(BinaryPrefs::GetInt("SCORE", 0), 2);

    std::filesystem::remove(_dir / "SCORE.marluxsave.tmp");
    BinaryPrefs::ForceSave();
    EXPECT_FALSE(BinaryPrefs::IsLoaded());
    EXPECT_EQ(ReadFile("SCORE.marluxsave"), nrbf::Value(int32_t{2}));

    // A key too long for a file name fails the same way instead of crashing.
    log.Clear();
    BinaryPrefs::SetInt(std::string(400, 'k'), 1);
    BinaryPrefs::ForceSave();
    EXPECT_TRUE(log.Contains("Failed to serialize. Reason : "));
}

TEST_F(BinaryPrefsTest, KeysNeverNameAFileOutsideTheDataFolder)
{
    const std::vector<std::string> hostile = {"../escape", "/abs/path", "a/b/../../c", "..", "back\\slash",
                                              std::string("nul\0byte", 8), "ünï", "100%", "a:b*c?", ""};
    int value = 0;
    for (const std::string& key : hostile)
        BinaryPrefs::SetInt(key, ++value);
    BinaryPrefs::ForceSave();

    EXPECT_EQ(FileNames(_outer), std::vector<std::string>{"data"});
    EXPECT_EQ(FileNames(_dir).size(), hostile.size());
    for (const std::string& name : FileNames(_dir)) {
        EXPECT_TRUE(std::filesystem::is_regular_file(_dir / name)) << name;
        EXPECT_EQ(name.find('/'), std::string::npos);
    }

    BinaryPrefs::Dictionary all = BinaryPrefs::GetAll();
    value = 0;
    for (const std::string& key : hostile) {
        EXPECT_EQ(BinaryPrefs::GetInt(key, -1), ++value) << key;
        EXPECT_TRUE(all.count(key)) << key;
    }

    // Ordinary keys keep the phone game's file names.
    for (std::string key : {"RV_TRigger_Info", "Marlux_a b-c.d", "ExtraTimeTriggerConfig"})
        EXPECT_EQ(BinaryPrefs::FileNameForKey(key), key + std::string(".marluxsave"));
    EXPECT_EQ(BinaryPrefs::FileNameForKey("../x"), "..%2Fx.marluxsave");
}

TEST_F(BinaryPrefsTest, FileNamesThisStoreWouldNotWriteAreIgnored)
{
    for (const char* name : {"a%2f.marluxsave", "a+b.marluxsave", "%41.marluxsave", "x%2.marluxsave"}) {
        EXPECT_FALSE(BinaryPrefs::KeyForFileName(name)) << name;
        WriteBytes(_dir / name, ReadBytes(FixturePath("INT_42")));
    }
    LogCapture log;
    EXPECT_TRUE(BinaryPrefs::GetAll().empty());
    EXPECT_TRUE(log.Contains("Ignoring"));
}

TEST_F(BinaryPrefsTest, MissingAndDamagedFilesGiveNothingAndNameTheFile)
{
    LogCapture log;
    EXPECT_FALSE(BinaryPrefs::GetObject("NOPE"));
    EXPECT_TRUE(log.Contains("You're trying to load data from a not exiting file"));
    EXPECT_TRUE(log.Contains("NOPE.marluxsave"));

    std::vector<uint8_t> damaged = ReadBytes(FixturePath("RV_USED"));
    damaged.resize(damaged.size() / 2);
    WriteBytes(_dir / "RV_TRigger_Info.marluxsave", damaged);
    BinaryPrefs::SetInt("OTHER", 3);
    log.Clear();
    EXPECT_EQ(BinaryPrefs::GetClass("RV_TRigger_Info", RVInfo{}), RVInfo{});
    BinaryPrefs::ResetCache();
    BinaryPrefs::GetInt("OTHER", 0);
    EXPECT_TRUE(log.Contains("RV_TRigger_Info.marluxsave"));
    EXPECT_TRUE(log.Contains("truncated"));

    // A damaged file is never in the cache, so saving leaves it for someone to rescue.
    BinaryPrefs::ForceSave();
    EXPECT_EQ(ReadBytes(_dir / "RV_TRigger_Info.marluxsave"), damaged);

    // A file far bigger than any save is not read at all.
    std::vector<uint8_t> huge = ReadBytes(FixturePath("INT_42"));
    huge.resize(2u << 20);
    WriteBytes(_dir / "HUGE.marluxsave", huge);
    log.Clear();
    EXPECT_FALSE(BinaryPrefs::GetObject("HUGE"));
    EXPECT_TRUE(log.Contains("HUGE.marluxsave"));
}

} // namespace
} // namespace game
