/*
 * Runs the command-line save tool inside the test process and judges it as a shell would, by exit
 * code, standard output and standard error. The codes are 0 for success, 1 for a command that was
 * understood but failed, and 2 for bad usage. Values stored by one call are what later calls
 * print, list or delete, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/boot/SaveTool.h"
#include "tests/engine/core/DiskFull.h"
#include "tests/game/boot/SaveTestSupport.h"

namespace game {
namespace {

class SaveToolTest : public testing::SaveStoreTest {
protected:
    struct Result {
        int code;
        std::string out;
        std::string err;
    };

    // The folder option goes in front of the command, so an empty list still tests a call with a
    // folder and no command. Each call has its own streams, so the result holds only that call's
    // text.
    Result Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--dir", _dir.string()});
        std::ostringstream out;
        std::ostringstream err;
        int code = SaveTool::Run(args, out, err);
        return {code, out.str(), err.str()};
    }
};

TEST_F(SaveToolTest, SetGetListDeleteRoundTrip)
{
    EXPECT_EQ(Run({"set", "POP", "double", "12345.678"}).code, 0);
    EXPECT_EQ(Run({"set", "NAME", "string", "Player"}).code, 0);
    // Below the 32-bit minimum of -2147483648, so the value survives only if it is kept in 64
    // bits.
    EXPECT_EQ(Run({"set", "BIG", "long", "-9000000000"}).code, 0);
    EXPECT_EQ(Run({"set", "SPEED", "float", "0.1"}).code, 0);
    EXPECT_EQ(Run({"set", "ON", "bool", "true"}).code, 0);

    // The tool writes what the phone game writes.
    EXPECT_EQ(testing::ReadBytes(_dir / "POP.marluxsave"), testing::ReadBytes(testing::FixturePath("DOUBLE_POP")));
    EXPECT_EQ(Run({"get", "POP"}).out, "12345.678\n");
    EXPECT_EQ(Run({"get", "NAME"}).out, "\"Player\"\n");
    EXPECT_EQ(Run({"get", "BIG"}).out, "-9000000000\n");
    // Printed as the shortest text for a float; widened to double first, it would show as
    // 0.10000000149011612.
    EXPECT_EQ(Run({"get", "SPEED"}).out, "0.1\n");
    EXPECT_EQ(Run({"get", "ON"}).out, "true\n");
    // Sorted by key, not in the order of the set commands.
    EXPECT_EQ(Run({"list"}).out, "BIG\nNAME\nON\nPOP\nSPEED\n");

    EXPECT_EQ(Run({"delete", "NAME"}).code, 0);
    Result missing = Run({"get", "NAME"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("NAME"), std::string::npos);
    // Deleting a key that is already gone counts as a failure, unlike the first delete.
    EXPECT_EQ(Run({"delete", "NAME"}).code, 1);
}

// Compares whole lines, so field order, spacing and the exact spelling of the names are fixed,
// down to the difference between Rv and RV. A string that was never set prints as null.
TEST_F(SaveToolTest, RecordsPrintAsObjects)
{
    CopyFixtures();
    EXPECT_EQ(Run({"get", "RV_USED"}).out,
              "{\"LastRvTriggerPoint\":7,\"FirstRvTriggerPoint\":2,\"LastRVTriggerPoints\":[3,5,7]}\n");
    EXPECT_EQ(Run({"get", "TD_NEW"}).out,
              "{\"lastDate\":{\"ticks\":0,\"kind\":0},\"lastSession\":-1,\"lastLevel\":-1,\"lastMap\":null,"
              "\"previousDay\":{\"ticks\":0,\"kind\":0},\"triggersPerDay\":-1,\"previousSession\":-1,"
              "\"triggersPerSession\":-1,\"previousGame\":-1,\"triggersPerGame\":-1}\n");
}

TEST_F(SaveToolTest, BadUsageExitsWithTwo)
{
    // Numbers must be used up to the last character, which rules out "12x", and must fit their
    // type: 99999999999 is over the int maximum of 2147483647, and 1e39 is over the float maximum
    // of about 3.4e38.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"get"},
        {"set", "K", "int"},
        {"set", "K", "int", "12x"},
        {"set", "K", "int", "99999999999"},
        {"set", "K", "bool", "yes"},
        {"set", "K", "char", "a"},
        {"list", "extra"},
        // No saved value means NaN or infinity, and get could not print one.
        {"set", "K", "double", "nan"},
        {"set", "K", "double", "-inf"},
        {"set", "K", "float", "infinity"},
        {"set", "K", "float", "1e39"},
    };
    for (const auto& args : bad) {
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    // Looked at after the whole loop: a refused set must not leave a file behind.
    EXPECT_TRUE(FileNames(_dir).empty());
}

// A key is printed bare where that is unambiguous and as an escaped, quoted string otherwise, so a
// line break inside a key cannot pass for two keys. A backslash alone or valid UTF-8 text does not
// call for quotes.
TEST_F(SaveToolTest, ListShowsEveryKeyOnALineOfItsOwn)
{
    const std::vector<std::string> keys = {
        "two\nlines", "\"quoted\"", "", "tab\there", "back\\slash", "ünï", std::string("bad\xff", 4), "plain key"};
    for (const std::string& key : keys)
        ASSERT_EQ(Run({"set", key, "int", "1"}).code, 0) << key;

    Result list = Run({"list"});
    EXPECT_EQ(list.code, 0);
    // The order follows the keys, not the printed text: the line for the key with byte 0xFF begins
    // with a quote, yet comes after back\slash.
    EXPECT_EQ(list.out, "\"\"\n"
                        "\"\\\"quoted\\\"\"\n"
                        "back\\slash\n"
                        "\"bad\\xFF\"\n"
                        "plain key\n"
                        "\"tab\\there\"\n"
                        "\"two\\nlines\"\n"
                        "ünï\n");

    Result json = Run({"list", "--json"});
    EXPECT_EQ(json.code, 0);
    nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_TRUE(parsed.is_array());
    std::vector<std::string> expected = keys;
    // Index 6 is the key with byte 0xFF. In JSON that byte is replaced by U+FFFD, which is EF BF
    // BD in UTF-8.
    expected[6] = "bad\xef\xbf\xbd"; // JSON holds no bytes that are not UTF-8
    // Both sides are sorted, so the order of the JSON array is left open.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> listed = parsed.get<std::vector<std::string>>();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(Run({"list", "--json", "extra"}).code, 2);
}

TEST_F(SaveToolTest, FailuresExitNonZeroWithAMessage)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    };
    // A key whose file cannot be removed: a folder with something in it under the key's name.
    std::filesystem::create_directories(_dir / "STUCK.marluxsave" / "inside");
    std::vector<uint8_t> damaged = testing::ReadBytes(testing::FixturePath("INT_42"));
    damaged.resize(damaged.size() / 2);
    testing::WriteBytes(_dir / "DAMAGED.marluxsave", damaged);
    testing::WriteBytes(_outer / "a-file", {1});

    const Case cases[] = {
        {"delete of a missing key", {"delete", "NOPE"}, "no value stored under 'NOPE'"},
        {"delete that fails", {"delete", "STUCK"}, "could not delete 'STUCK'"},
        {"get of a damaged file", {"get", "DAMAGED"}, "could not be read"},
        {"list with a damaged file", {"list"}, "the file of DAMAGED could not be read"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
    // A failing list still does its work: the names go to standard output, the complaint to
    // standard error. STUCK is a folder and not a file, so it does not appear.
    EXPECT_EQ(Run({"list"}).out, "DAMAGED\n") << "a damaged key is still listed";

    std::ostringstream out;
    std::ostringstream err;
    // Calls the tool directly because the fixture's Run would put its own folder in front.
    const std::vector<std::string> unlistable = {"--dir", (_outer / "a-file").string(), "list"};
    EXPECT_EQ(SaveTool::Run(unlistable, out, err), 1);
    EXPECT_NE(err.str().find("cannot list " + (_outer / "a-file").string()), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");

    // A mistyped folder is not created and listed as an empty store.
    const std::vector<std::string> missing = {"--dir", (_outer / "typo").string(), "list"};
    // The streams are shared with the call before, so err still holds that message; the check
    // looks for text that only this failure contains.
    EXPECT_EQ(SaveTool::Run(missing, out, err), 1);
    EXPECT_NE(err.str().find("no folder " + (_outer / "typo").string()), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(_outer / "typo"));

    // Declared outside the block so that the checks run after the disk accepts writes again.
    Result full;
    {
        engine::test::DiskFull disk(8);
        full = Run({"set", "K", "int", "3"});
    }
    EXPECT_EQ(full.code, 1);
    EXPECT_NE(full.err.find("could not write 'K'"), std::string::npos) << full.err;
}

} // namespace
} // namespace game
