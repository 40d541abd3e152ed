/*
 * Drives the static BinaryPrefs store against a scratch folder and checks what its getters return
 * as well as which file names and bytes end up on disk. The SetInt family and SetClass change a
 * cache in memory that ForceSave carries to one file per key, while SetObject and GetObject work
 * on the files directly. A ForceSave that succeeds drops the cache, and ResetCache drops it
 * without saving, so the next getter loads the folder afresh. Getters answer a failure with the
 * caller's default, which is why LogCapture is used to see what went wrong.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/core/Log.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/nrbf/NrbfReader.h"
#include "game/boot/nrbf/NrbfWriter.h"
#include "game/progression/RVInfo.h"
#include "game/progression/TriggerData.h"
#include "tests/engine/core/DiskFull.h"
#include "tests/game/boot/SaveTestSupport.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::FixturePath;
using testing::ReadBytes;
using testing::WriteBytes;

// Adds a view of the disk that bypasses BinaryPrefs, so looking at a file neither loads the cache
// nor is answered from it.
class BinaryPrefsTest : public testing::SaveStoreTest {
protected:
    // The parser's message is dropped. An empty optional is unequal to every value, so comparing
    // the result with an expected value also fails when the file could not be parsed.
    std::optional<nrbf::Value> ReadFile(const std::string& fileName)
    {
        std::string error;
        return nrbf::NrbfReader::Read(ReadBytes(_dir / fileName), error);
    }
};

// A stored type is matched exactly, not converted: LEVEL holds the int 5, yet GetDouble answers
// the default 2.5 and not 5.0.
TEST_F(BinaryPrefsTest, ReadingAnotherTypeGivesTheDefaultAndLogs)
{
    BinaryPrefs::SetInt("LEVEL", 5);
    LogCapture log;
    EXPECT_EQ(BinaryPrefs::GetDouble("LEVEL", 2.5), 2.5);
    EXPECT_EQ(BinaryPrefs::GetFloat("LEVEL", 1.f), 1.f);
    EXPECT_EQ(BinaryPrefs::GetString("LEVEL", "d"), "d");
    EXPECT_EQ(BinaryPrefs::GetClass("LEVEL", RVInfo{}), RVInfo{});
    // One error for each of the four mismatched getters above.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains("The type saved on this key doesn't match."));
    log.Clear();

    EXPECT_EQ(BinaryPrefs::GetInt("LEVEL", 0), 5); // the stored value is untouched
    EXPECT_EQ(BinaryPrefs::GetBool("ABSENT", true), true);
    BinaryPrefs::SetClass("TRIGGER", TriggerData{});
    // Differs from a fresh RVInfo, so the check shows that the caller's own fallback comes back
    // and not a newly built record.
    RVInfo fallback;
    fallback.LastRvTriggerPoint = 9;
    EXPECT_EQ(BinaryPrefs::GetClass("TRIGGER", fallback), fallback);
    // The log was cleared before the last three reads. The matching int and the absent key add no
    // error, so this one belongs to the TriggerData read as an RVInfo.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

// SetClass compiles for a type like Plain; the refusal comes at run time, as a log message with no
// entry left in the cache.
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

// The second argument of HasKey picks the place to look: true asks the disk, false the cache. A
// key that was set but not saved is therefore in one and not in the other.
TEST_F(BinaryPrefsTest, HardCheckLooksAtTheDiskSoftCheckAtTheCache)
{
    BinaryPrefs::SetInt("CACHED", 1);
    EXPECT_TRUE(BinaryPrefs::HasKey("CACHED", false));
    EXPECT_FALSE(BinaryPrefs::HasKey("CACHED", true));

    // A file that appears after the cache was loaded is seen only by the hard check.
    ASSERT_TRUE(BinaryPrefs::SetObject("LATE", int32_t{2}));
    EXPECT_TRUE(BinaryPrefs::HasKey("LATE", true));
    // SetObject writes the file but does not add a new key to a cache that is already loaded.
    EXPECT_FALSE(BinaryPrefs::HasKey("LATE", false));

    // Writing past the cache must not be undone by the next save of the cached copy.
    ASSERT_TRUE(BinaryPrefs::SetObject("CACHED", int32_t{7}));
    // The cache held CACHED = 1 as an unsaved change. Had that survived SetObject, this save would
    // put 1 over the 7 and the reload in the next line would return 1.
    BinaryPrefs::ForceSave();
    EXPECT_EQ(BinaryPrefs::GetInt("CACHED", 0), 7);
}

// Covers one key of each kind of setter, with values that a lossy path would spoil: a negative
// int, a double far outside the range of float, and a string with a two-byte UTF-8 character.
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

    // Has to come before the first getter, because any getter loads the cache again.
    EXPECT_FALSE(BinaryPrefs::IsLoaded());
    EXPECT_EQ(FileNames(_dir), (std::vector<std::string>{"B.marluxsave", "D.marluxsave", "F.marluxsave", "I.marluxsave",
                                                         "RV.marluxsave", "S.marluxsave", "TD_NEW.marluxsave"}));
    // A new trigger history is what the phone game wrote for one.
    EXPECT_EQ(ReadBytes(_dir / "TD_NEW.marluxsave"), ReadBytes(FixturePath("TD_NEW")));

    // The cache is gone, so this call reads the folder, and the values checked from here on have
    // been through their files.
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

// A save goes over every cached key; only the files whose bytes change are written again (each write flushes
// the file and its folder), and a save with nothing changed succeeds even on a full disk.
TEST_F(BinaryPrefsTest, ASaveRewritesOnlyTheFilesThatChange)
{
    // Tells a rewritten file from an untouched one. A save renames a temporary over the target,
    // which gives the name a new inode, whereas comparing contents could not show that SAME was
    // written again with equal bytes.
    auto inode = [&](const char* name) {
        struct stat st {};
        EXPECT_EQ(::stat((_dir / name).c_str(), &st), 0) << name;
        return st.st_ino;
    };
    BinaryPrefs::SetInt("SAME", 1);
    BinaryPrefs::SetInt("MOVED", 1);
    BinaryPrefs::ForceSave();
    const auto same = inode("SAME.marluxsave"), moved = inode("MOVED.marluxsave");

    // Setting the value a key already has still goes through the setter; it is the save that finds
    // the bytes equal and leaves the file alone.
    BinaryPrefs::SetInt("SAME", 1);
    BinaryPrefs::SetInt("MOVED", 2);
    BinaryPrefs::ForceSave();
    EXPECT_FALSE(BinaryPrefs::IsLoaded());
    EXPECT_EQ(inode("SAME.marluxsave"), same);
    EXPECT_NE(inode("MOVED.marluxsave"), moved);
    EXPECT_EQ(ReadFile("MOVED.marluxsave"), nrbf::Value(int32_t{2}));

    BinaryPrefs::SetInt("SAME", 1);
    {
        // Writes are cut short for as long as this object lives. A save that tried to write SAME
        // would fail and keep the cache loaded, so the unloaded cache checked after the block
        // shows that no write was needed.
        engine::test::DiskFull full(8);
        BinaryPrefs::ForceSave();
    }
    EXPECT_FALSE(BinaryPrefs::IsLoaded()) << "nothing needed writing";
    EXPECT_EQ(BinaryPrefs::GetInt("SAME", 0), 1);
}

// Checks compatibility in both directions: the fixtures are read through the typed getters, then
// each is written out again and compared byte for byte with its original.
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

    // Written back as they were read, none changes by the trip.
    for (const std::string& name : testing::FixtureNames()) {
        std::optional<nrbf::Value> value = BinaryPrefs::GetObject(name);
        ASSERT_TRUE(value) << name;
        // Without the removal the copied fixture would still be in place, and the comparison below
        // would pass even if SetObject wrote nothing.
        std::filesystem::remove(_dir / (name + ".marluxsave"));
        ASSERT_TRUE(BinaryPrefs::SetObject(name, *value));
        EXPECT_EQ(ReadBytes(_dir / (name + ".marluxsave")), ReadBytes(FixturePath(name))) << name;
    }
}

TEST_F(BinaryPrefsTest, DeleteAllRemovesOnlySaveFiles)
{
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::SetInt("B", 2);
    BinaryPrefs::ForceSave();
    // Three near misses that must survive: an unrelated name, a save's name with something after
    // the suffix, and the suffix's word without its dot.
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

// Needs the key in both places at once. ForceSave puts A in a file but drops the cache, so setting
// B is what brings A back into memory before the delete.
TEST_F(BinaryPrefsTest, DeleteKeyRemovesFileAndCacheEntry)
{
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::ForceSave();
    BinaryPrefs::SetInt("B", 2); // loads the cache, which now holds A too
    BinaryPrefs::DeleteKey("A");
    EXPECT_FALSE(BinaryPrefs::HasKey("A", true));
    EXPECT_FALSE(BinaryPrefs::HasKey("A", false));
    // Deleting one key leaves the unsaved change of another in the cache.
    EXPECT_TRUE(BinaryPrefs::HasKey("B", false));
}

// Only losing the focus saves. Gaining it leaves the cache loaded and the value off the disk,
// which the hard check for A shows.
TEST_F(BinaryPrefsTest, FocusLossSavesADirtyCache)
{
    BinaryPrefs::OnFocusChanged(false); // nothing loaded: nothing to do
    EXPECT_TRUE(FileNames(_dir).empty());
    BinaryPrefs::SetInt("A", 1);
    BinaryPrefs::OnFocusChanged(true);
    EXPECT_TRUE(BinaryPrefs::IsLoaded());
    EXPECT_FALSE(BinaryPrefs::HasKey("A", true));
    BinaryPrefs::OnFocusChanged(false);
    // The save on focus loss ends like ForceSave, with the cache dropped.
    EXPECT_FALSE(BinaryPrefs::IsLoaded());
    EXPECT_TRUE(BinaryPrefs::HasKey("A", true));
}

// A save that fails must lose neither side: the file keeps its old whole value, and the cache
// stays loaded with the new one so that a later save can try again.
TEST_F(BinaryPrefsTest, AFailedSaveKeepsTheOldFileAndTheNewValue)
{
    BinaryPrefs::SetInt("SCORE", 1);
    BinaryPrefs::SetInt("OTHER", 1);
    BinaryPrefs::ForceSave();
    // Both keys are changed, so the full disk hits more than one file in the same save.
    BinaryPrefs::SetInt("SCORE", 2);
    BinaryPrefs::SetInt("OTHER", 2);
    LogCapture log;
    {
        // A disk too full for any save: every write is cut short.
        engine::test::DiskFull full(8);
        BinaryPrefs::ForceSave();
    }
    EXPECT_TRUE(log.Contains("Failed to serialize. Reason : "));
    EXPECT_TRUE(log.Contains("SCORE.marluxsave"));
    EXPECT_EQ(ReadFile("SCORE.marluxsave"), nrbf::Value(int32_t{1}));
    EXPECT_EQ(ReadFile("OTHER.marluxsave"), nrbf::Value(int32_t{1}));
    EXPECT_EQ(FileNames(_dir), (std::vector<std::string>{"OTHER.marluxsave", "SCORE.marluxsave"})) << "no temporaries";
    EXPECT_TRUE(BinaryPrefs::IsLoaded());
    // Answered from the cache that was kept; the file still holds 1 here.
    EXPECT_EQ(BinaryPrefs::GetInt("SCORE", 0), 2);

    // The disk has room again. Nothing is set anew, so the 2 that reaches the files is the value
    // kept from the failed save.
    BinaryPrefs::ForceSave();
    EXPECT_FALSE(BinaryPrefs::IsLoaded());
    EXPECT_EQ(ReadFile("SCORE.marluxsave"), nrbf::Value(int32_t{2}));
    EXPECT_EQ(ReadFile("OTHER.marluxsave"), nrbf::Value(int32_t{2}));

    // A key too long for a file name fails the same way instead of crashing.
    log.Clear();
    // With 400 characters the name is over the 255-byte limit that common file systems put on one
    // file name.
    BinaryPrefs::SetInt(std::string(400, 'k'), 1);
    BinaryPrefs::ForceSave();
    EXPECT_TRUE(log.Contains("Failed to serialize. Reason : "));
}

// Keys are free text but end up in paths, so each must map to a plain file directly in the data
// folder, and no two may share one.
TEST_F(BinaryPrefsTest, KeysNeverNameAFileOutsideTheDataFolder)
{
    // The key with a zero byte is built with its length given; from the literal alone the string
    // would end after "nul".
    const std::vector<std::string> hostile = {
        "../escape", "/abs/path", "a/b/../../c", "..", "back\\slash", std::string("nul\0byte", 8),
        "ünï",       "100%",      "a:b*c?",      ""};
    int value = 0;
    // Each key gets its own number, 1 for the first, 2 for the second. Two keys sharing a file
    // would show in the file count and again as a wrong number when read back.
    for (const std::string& key : hostile)
        BinaryPrefs::SetInt(key, ++value);
    BinaryPrefs::ForceSave();

    // The data folder's parent must hold nothing else; "../escape" used as a path would have
    // landed here.
    EXPECT_EQ(FileNames(_outer), std::vector<std::string>{"data"});
    EXPECT_EQ(FileNames(_dir).size(), hostile.size());
    for (const std::string& name : FileNames(_dir)) {
        EXPECT_TRUE(std::filesystem::is_regular_file(_dir / name)) << name;
        EXPECT_EQ(name.find('/'), std::string::npos);
    }

    BinaryPrefs::Dictionary all = BinaryPrefs::GetAll();
    // Restarts the count so that walking the list in the same order yields the number each key was
    // given.
    value = 0;
    for (const std::string& key : hostile) {
        EXPECT_EQ(BinaryPrefs::GetInt(key, -1), ++value) << key;
        EXPECT_TRUE(all.count(key)) << key;
    }

    // Ordinary keys keep the phone game's file names.
    for (std::string key : {"RV_TRigger_Info", "Marlux_a b-c.d", "ExtraTimeTriggerConfig"})
        EXPECT_EQ(BinaryPrefs::FileNameForKey(key), key + std::string(".marluxsave"));
    // The slash is byte 0x2F and becomes %2F. The dots stay, as they mean something to the file
    // system only when they are the whole name.
    EXPECT_EQ(BinaryPrefs::FileNameForKey("../x"), "..%2Fx.marluxsave");
}

// The escape is a percent sign and two uppercase hex digits. It covers slash, backslash, control
// bytes, 0x7F, the percent sign itself, and a key that is just "." or "..". Other punctuation and
// UTF-8 text stay readable.
TEST_F(BinaryPrefsTest, KeysKeepTheirOwnFileNamesUnlessUnsafe)
{
    struct Case {
        std::string key;
        std::string fileName;
    };
    const Case cases[] = {
        {"RV_TRigger_Info", "RV_TRigger_Info.marluxsave"},
        {"Y(2)", "Y(2).marluxsave"},
        {"#tag", "#tag.marluxsave"},
        {"ünï", "ünï.marluxsave"},
        {"a:b*c? \"q\"", "a:b*c? \"q\".marluxsave"},
        {"...", "....marluxsave"},
        {"", ".marluxsave"},
        {"../escape", "..%2Fescape.marluxsave"},
        {"back\\slash", "back%5Cslash.marluxsave"},
        {std::string("nul\0byte", 8), "nul%00byte.marluxsave"},
        {"line\nbreak\t", "line%0Abreak%09.marluxsave"},
        {"del\x7f", "del%7F.marluxsave"},
        {"100%", "100%25.marluxsave"},
        {"%41", "%2541.marluxsave"},
        {".", "%2E.marluxsave"},
        {"..", "%2E%2E.marluxsave"},
    };
    // Checked both ways, since loading has to recover the key from the name. That is why the
    // percent sign is escaped too: "%41" is stored as "%2541" and comes back as "%41", not as "A".
    for (const Case& c : cases) {
        EXPECT_EQ(BinaryPrefs::FileNameForKey(c.key), c.fileName) << c.key;
        EXPECT_EQ(BinaryPrefs::KeyForFileName(c.fileName), c.key) << c.fileName;
    }
}

// Reading accepts more names than writing produces. The table covers the mapping alone; the second
// half puts such files in a folder and follows them through loading, writing and deleting.
TEST_F(BinaryPrefsTest, EverySaveFileIsReadUnderTheKeyItStandsFor)
{
    struct Case {
        std::string fileName;
        // Empty when the name is not that of a save file, so no key is made from it.
        std::optional<std::string> key;
    };
    // Not every percent sign starts an escape: %28 is decoded, but the lowercase %2f, the cut-off
    // %2 and %41, which would be a plain letter, leave the name to be taken literally.
    const Case cases[] = {
        {"Y(2).marluxsave", "Y(2)"}, // written on a phone
        {"ünï.marluxsave", "ünï"},
        {"Y%282%29.marluxsave", "Y(2)"}, // an earlier version of this store spelled it so
        {"%C3%BCn%C3%AF.marluxsave", "ünï"},
        {"..marluxsave", "."},
        {"100%.marluxsave", "100%"}, // not escapes: the name is the key
        {"a%2f.marluxsave", "a%2f"},
        {"x%2.marluxsave", "x%2"},
        {"%41.marluxsave", "%41"},
        {"a\\b\n.marluxsave", "a\\b\n"},
        {"notes.txt", std::nullopt},
        {"A.marluxsave.tmp", std::nullopt}, // a write's temporary
        {"A.marluxsave.1234.5.tmp", std::nullopt},
        {"A.marluxsave.corrupt", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BinaryPrefs::KeyForFileName(c.fileName), c.key) << c.fileName;

    // On disk: each file's value under its key; where two names stand for one key, the current one wins. (The
    // temporary is a live writer's, pid 1: it is left alone.)
    const std::vector<std::string> files = {"Y%282%29.marluxsave",  "ünï.marluxsave",      "%C3%BCn%C3%AF.marluxsave",
                                            "100%.marluxsave",      "%41.marluxsave",      "a\\b\n.marluxsave",
                                            "A.marluxsave.1.5.tmp", "A.marluxsave.corrupt"};
    // Files are numbered from 1 in list order, so a value tells which file it came from. The two
    // spellings of "ünï" hold 2 and 3, and the expected 2 shows that the unescaped name won.
    int32_t value = 0;
    for (const std::string& name : files)
        WriteBytes(_dir / name, nrbf::NrbfWriter::Write(nrbf::Value(++value)));
    const BinaryPrefs::Dictionary expected = {
        {"Y(2)", int32_t{1}}, {"ünï", int32_t{2}}, {"100%", int32_t{4}}, {"%41", int32_t{5}}, {"a\\b\n", int32_t{6}}};
    LogCapture log;
    EXPECT_EQ(BinaryPrefs::GetAll(), expected);
    // The passed-over spelling, the temporary and the set-aside copy are skipped without being
    // reported as errors.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // The hard check has to know the other spellings as well: the only file for "Y(2)" at this
    // point is the one with %28 and %29 in its name.
    for (const auto& [key, stored] : expected)
        EXPECT_TRUE(BinaryPrefs::HasKey(key, true)) << key;

    // Writing a key moves it to its current name and leaves no older spelling behind to come back.
    EXPECT_TRUE(BinaryPrefs::SetObject("Y(2)", int32_t{10}));
    EXPECT_TRUE(BinaryPrefs::SetObject("ünï", int32_t{20}));
    EXPECT_TRUE(BinaryPrefs::DeleteKey("100%"));
    // Eight files became six. The escaped spellings of "Y(2)" and "ünï" went with the writes and
    // "100%" with the delete, while "%41" was not written and keeps the name it had.
    EXPECT_EQ(FileNames(_dir),
              (std::vector<std::string>{"%41.marluxsave", "A.marluxsave.1.5.tmp", "A.marluxsave.corrupt",
                                        "Y(2).marluxsave", "a\\b\n.marluxsave", "ünï.marluxsave"}));
    EXPECT_EQ(BinaryPrefs::GetInt("Y(2)", 0), 10);
    EXPECT_EQ(BinaryPrefs::GetInt("ünï", 0), 20);
    EXPECT_FALSE(BinaryPrefs::HasKey("100%", true));
}

TEST_F(BinaryPrefsTest, MissingAndDamagedFilesGiveNothingAndNameTheFile)
{
    LogCapture log;
    EXPECT_FALSE(BinaryPrefs::GetObject("NOPE"));
    EXPECT_TRUE(log.Contains("You're trying to load data from a not exiting file"));
    EXPECT_TRUE(log.Contains("NOPE.marluxsave"));

    // Half of a real save still begins like a valid one, so the reader gets some way in and then
    // runs out of bytes, which the log reports as "truncated".
    std::vector<uint8_t> damaged = ReadBytes(FixturePath("RV_USED"));
    damaged.resize(damaged.size() / 2);
    WriteBytes(_dir / "RV_TRigger_Info.marluxsave", damaged);
    BinaryPrefs::SetInt("OTHER", 3);
    log.Clear();
    EXPECT_EQ(BinaryPrefs::GetClass("RV_TRigger_Info", RVInfo{}), RVInfo{});
    // Also discards the unsaved OTHER. The getter after it is called for the load it sets off,
    // which meets the damaged file again, so its result is ignored.
    BinaryPrefs::ResetCache();
    BinaryPrefs::GetInt("OTHER", 0);
    EXPECT_TRUE(log.Contains("RV_TRigger_Info.marluxsave"));
    EXPECT_TRUE(log.Contains("truncated"));

    // A damaged file is never in the cache, so saving leaves it for someone to rescue.
    BinaryPrefs::ForceSave();
    EXPECT_EQ(ReadBytes(_dir / "RV_TRigger_Info.marluxsave"), damaged);
    // Setting a file aside belongs to writing its key; a save that does not touch the key makes no
    // copy.
    EXPECT_FALSE(std::filesystem::exists(_dir / "RV_TRigger_Info.marluxsave.corrupt"));

    // A file far bigger than any save is not read at all.
    std::vector<uint8_t> huge = ReadBytes(FixturePath("INT_42"));
    // 2u << 20 is 2,097,152 bytes. The padding goes at the end, so the file still starts with the
    // complete INT_42 save.
    huge.resize(2u << 20);
    WriteBytes(_dir / "HUGE.marluxsave", huge);
    log.Clear();
    EXPECT_FALSE(BinaryPrefs::GetObject("HUGE"));
    EXPECT_TRUE(log.Contains("HUGE.marluxsave"));
}

// Writing over a damaged file would destroy what might still be rescued, so the old bytes must
// first turn up unchanged under the same name plus ".corrupt".
TEST_F(BinaryPrefsTest, ADamagedSaveIsMovedAsideBeforeItsKeyIsWritten)
{
    std::vector<uint8_t> truncated = ReadBytes(FixturePath("RV_USED"));
    truncated.resize(truncated.size() - 3);
    const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e', 0xFF, 0x00};
    struct Case {
        std::string key;
        std::string damagedFile;
        std::vector<uint8_t> bytes;
        bool throughTheCache; // SetX and ForceSave, as the game does; else SetObject, as the save tool does
    };
    const Case cases[] = {
        {"TRUNCATED", "TRUNCATED.marluxsave", truncated, true},
        {"GARBAGE", "GARBAGE.marluxsave", garbage, true},
        {"EMPTY", "EMPTY.marluxsave", {}, false},
        {"Y(2)", "Y%282%29.marluxsave", garbage, false}, // under the name an earlier version gave it
    };
    for (const Case& c : cases) {
        WriteBytes(_dir / c.damagedFile, c.bytes);
        BinaryPrefs::ResetCache(); // as on a new start
        LogCapture log;
        EXPECT_EQ(BinaryPrefs::GetInt(c.key, -1), -1) << c.key; // reported, and the default used
        EXPECT_TRUE(log.Contains(c.damagedFile)) << c.key;

        // The load has already logged the damaged file's name. Clearing here makes the later check
        // see only what the write reports.
        log.Clear();
        if (c.throughTheCache) {
            BinaryPrefs::SetInt(c.key, 5);
            BinaryPrefs::ForceSave();
        } else {
            // Forgets what the load above found out, so SetObject has to notice the damage from
            // the file itself.
            BinaryPrefs::ResetCache();
            EXPECT_TRUE(BinaryPrefs::SetObject(c.key, int32_t{5}));
        }
        // The copy keeps the name of the file it came from, while the new value goes to the key's
        // current name. For "Y(2)" these are Y%282%29.marluxsave.corrupt and Y(2).marluxsave.
        EXPECT_EQ(ReadBytes(_dir / (c.damagedFile + ".corrupt")), c.bytes) << c.key;
        EXPECT_EQ(ReadFile(BinaryPrefs::FileNameForKey(c.key)), nrbf::Value(int32_t{5})) << c.key;
        EXPECT_TRUE(log.Contains(c.damagedFile + ".corrupt")) << c.key;
        // Makes the next getter read the new file instead of a cached 5.
        BinaryPrefs::ResetCache();
        EXPECT_EQ(BinaryPrefs::GetInt(c.key, -1), 5) << c.key;
    }
    // A whole file is written over as before, with nothing set aside.
    EXPECT_TRUE(BinaryPrefs::SetObject("EMPTY", int32_t{6}));
    // The copy still holds the first damage; had the good save of 5 been set aside too, its bytes
    // would be here.
    EXPECT_EQ(ReadBytes(_dir / "EMPTY.marluxsave.corrupt"), std::vector<uint8_t>{});
    EXPECT_EQ(BinaryPrefs::GetAll().size(), std::size(cases)) << "set-aside copies are not read as keys";
}

} // namespace
} // namespace game
