#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/boot/SaveTool.h"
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
    EXPECT_EQ(Run({"set", "BIG", "long", "-9000000000"}).code, 0);
    EXPECT_EQ(Run({"set", "SPEED", "float", "0.1"}).code, 0);
    EXPECT_EQ(Run({"set", "ON", "bool", "true"}).code, 0);

    // The tool writes what the phone game writes.
    EXPECT_EQ(testing::ReadBytes(_dir / "POP.marluxsave"), testing::ReadBytes(testing::FixturePath("DOUBLE_POP")));
    EXPECT_EQ(Run({"get", "POP"}).out, "12345.678\n");
    EXPECT_EQ(Run({"get", "NAME"}).out, "\"Player\"\n");
    EXPECT_EQ(Run({"get", "BIG"}).out, "-9000000000\n");
    EXPECT_EQ(Run({"get", "SPEED"}).out, "0.1\n");
    EXPECT_EQ(Run({"get", "ON"}).out, "true\n");
    EXPECT_EQ(Run({"list"}).out, "BIG\nNAME\nON\nPOP\nSPEED\n");

    EXPECT_EQ(Run({"delete", "NAME"}).code, 0);
    Result missing = Run({"get", "NAME"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("NAME"), std::string::npos);
    EXPECT_EQ(Run({"delete", "NAME"}).code, 1);
}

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
    const std::vector<std::vector<std::string>> bad = {
        {}, {"frobnicate"}, {"get"}, {"set", "K", "int"}, {"set", "K", "int", "12x"}, {"set", "K", "int", "99999999999"},
        {"set", "K", "bool", "yes"}, {"set", "K", "char", "a"}, {"list", "extra"},
    };
    for (const auto& args : bad) {
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    EXPECT_TRUE(FileNames(_dir).empty());
}

} // namespace
} // namespace game
