/*
 * Runs Localization against small tables written to a temporary folder, then against the shipped
 * English one. Localization is used through static calls and its state outlives a test, so each
 * test points it at a folder and resets it at both ends. Lookups fall back in steps: the current
 * language, then English, then the key itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/Localization.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named after the test, with a two-key English table to fall
// back on.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("throng_loc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        Write("English.json", R"({"_KILL": "Kills", "_GOLD": "Gold"})");
        Localization::Reset();
        Localization::SetDirectory(dir);
    }
    // Localization lets go of the folder and its loaded texts before the files are deleted, so the
    // next test starts from neither.
    void TearDown() override
    {
        Localization::SetDirectory({});
        Localization::Reset();
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following call reads it.
    void Write(const char* name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
};

TEST_F(LocalizationTest, AMissingKeyReadsAsItselfAndWarnsOnce)
{
    LogCapture log;
    EXPECT_EQ(Localization::Get("_KILL"), "Kills");
    EXPECT_EQ(Localization::Get("_NOT_THERE"), "_NOT_THERE");
    EXPECT_EQ(Localization::Get("_NOT_THERE"), "_NOT_THERE");
    EXPECT_EQ(Localization::Get(""), "");
    // Three lookups found no text, yet one warning is due: the repeated key is reported once and
    // the empty key not at all.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("_NOT_THERE"));
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST_F(LocalizationTest, ABadTableIsLoggedAndEnglishIsUsed)
{
    Write("Chinese.json", R"({"_KILL": "击杀"})");
    Write("French.json", R"({"_KILL": "Tués", )"); // truncated
    Write("German.json", R"(["_KILL"])");
    Write("Dutch.json", R"({"_KILL": 3, "_GOLD": "Goud"})");
    // 1e400 is past the double range (about 1.8e308), so the whole table is refused, even though
    // "_KILL" is fine and "_X" is never looked up.
    Write("Italian.json", R"({"_KILL": "Uccisioni", "_X": 1e400})");
    // Well-formed JSON, but its 80 nested arrays exceed the limit of 64 levels.
    Write("Polish.json", R"({"_KILL": "Zabici", "_X": )" + std::string(80, '[') + std::string(80, ']') + "}");
    struct Case {
        const char* language;
        bool loads;
        const char* complaint; // part of the logged line, after the file name
        const char* kill;      // "_KILL" afterwards
    } cases[] = {
        {"French", false, "not valid JSON", "Kills"},
        {"German", false, "expected an object", "Kills"},
        {"Spanish", false, "does not exist; the language is not changed", "Kills"},
        {"../English", false, "not a language name", "Kills"},
        {"Italian", false, "number overflow", "Kills"},
        {"Polish", false, "nested deeper than 64 levels", "Kills"},
        {"Dutch", true, "\"_KILL\": expected a string", "Kills"}, // the bad entry falls back to English
        {"Chinese", true, nullptr, "击杀"},
    };
    // Order matters: the refused languages come first, while English is current, because each must
    // leave CurrentLanguage at "English". Dutch and Chinese then load and change it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LogCapture log;
        EXPECT_EQ(Localization::SetLanguage(c.language), c.loads);
        EXPECT_EQ(Localization::CurrentLanguage(), c.loads ? c.language : "English");
        EXPECT_EQ(Localization::Get("_KILL"), c.kill);
        if (c.complaint) {
            EXPECT_TRUE(log.Contains(c.complaint));
            // "../English" is refused as a name, so no table file is expected in its message.
            if (c.language[0] != '.') {
                EXPECT_TRUE(log.Contains(std::string(c.language) + ".json"));
            }
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    EXPECT_EQ(Localization::Get("_GOLD"), "Gold"); // Chinese lacks it: English's text, not the key

    // Without the English table and after a reset there is nothing left to fall back on: French is
    // still truncated, so the key comes back as the text.
    fs::remove(dir / "English.json");
    Localization::Reset();
    EXPECT_FALSE(Localization::SetLanguage("French"));
    EXPECT_EQ(Localization::Get("_KILL"), "_KILL");
}

// Uses no fixture, so it sets the folder and resets Localization itself, before and after.
TEST(LocalizationAssets, TheShippedEnglishTableHasEveryKeyTheGameUses)
{
    Localization::Reset();
    Localization::SetDirectory(fs::path(THRONG_ASSETS_DIR) / "localization");
    LogCapture log;
    ASSERT_TRUE(Localization::SetLanguage("English"));
    for (const char* key : {"_KILL", "_KILLED", "_KILLED_BY", "_TIMEOUT", "_SILVER", "_GOLD", "_DIAMOND", "_PLATINUM",
                            "_VIBRATION_ON", "_VIBRATION_OFF"})
        EXPECT_TRUE(Localization::HasKey(key)) << key;
    // HasKey can't show that the text still contains the literal {X}, so the text itself is
    // searched.
    EXPECT_NE(Localization::Get("_KILLED_BY").find("{X}"), std::string::npos);
    EXPECT_TRUE(log.Lines().empty());
    Localization::SetDirectory({});
    Localization::Reset();
}

} // namespace
} // namespace engine
