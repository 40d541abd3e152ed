// Window scripts are checked whole before a window opens: every fault names its step and field, and the
// shipped scripts read.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ScriptFile.h"

namespace {

using app::ScriptStep;

struct BadScript {
    std::string text;
    std::string message; // a fragment of the error
};

void PrintTo(const BadScript& c, std::ostream* os) { *os << c.text; }

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, AreRefusedWithTheStepAndTheField)
{
    std::string error;
    EXPECT_FALSE(app::ParseScript(GetParam().text, error).has_value());
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    ScriptFile, BadScripts,
    ::testing::Values(
        BadScript{R"({"steps": [{"wait": "A"})", "not JSON"},
        BadScript{R"([{"wait": "A"}])", "expected an object with a \"steps\" array"},
        BadScript{R"({"steps": []})", "a script has 1 to 1000"},
        BadScript{R"({"steps": [{"wait": "A"}], "setps": []})", "unknown field \"setps\""},
        BadScript{R"({"steps": [{"wait": "A"}, {"clik": "B"}]})", "step 2 has no action"},
        BadScript{R"({"steps": [{"wait": "A", "click": "B"}]})", "step 1 has two actions, \"wait\" and \"click\""},
        BadScript{R"({"steps": [{"click": "A", "timout": 3}]})", "step 1 has an unknown field \"timout\""},
        BadScript{R"({"steps": [{"click": ""}]})", "\"click\" takes a name"},
        BadScript{R"({"steps": [{"click": "A||B"}]})", "\"click\" takes a name"},
        BadScript{R"({"steps": [{"wait": "A/"}]})", "\"wait\" takes a name"},
        BadScript{R"({"steps": [{"wait": 3}]})", "\"wait\" takes a name"},
        BadScript{R"({"steps": [{"key": "esc"}]})", "step 1 unknown key \"esc\""},
        BadScript{R"({"steps": [{"key": "enter", "times": 0}]})", "\"times\" takes a whole number from 1 to 100"},
        BadScript{R"({"steps": [{"type": ""}]})", "\"type\" takes some text"},
        BadScript{R"({"steps": [{"clock": "-3h"}]})", "\"clock\" takes a jump ahead"},
        BadScript{R"({"steps": [{"clock": "+0h"}]})", "\"clock\" takes a jump ahead"},
        BadScript{R"({"steps": [{"clock": "+500d"}]})", "up to 400 days"},
        BadScript{R"({"steps": [{"clock": 3}]})", "\"clock\" takes a jump ahead"},
        BadScript{R"({"steps": [{"relaunch": 1}]})", "\"relaunch\" takes true"},
        BadScript{R"({"steps": [{"pause": -1}]})", "\"pause\" takes seconds from 0 to 3600"},
        BadScript{R"({"steps": [{"pause": 1e400}]})", "not JSON"},
        BadScript{R"({"steps": [{"shot": "../../etc/x"}]})", "\"shot\" takes a file name without folders"},
        BadScript{R"({"steps": [{"shot": ".hidden"}]})", "\"shot\" takes a file name without folders"},
        BadScript{R"({"steps": [{"wait": "A", "timeout": 0}]})", "\"timeout\" takes seconds above 0"},
        BadScript{R"({"steps": [{"wait": "A", "skip": ""}]})", "\"skip\" takes the reason"},
        BadScript{R"({"steps": [{"expect": "A", "text": "x", "contains": "y"}]})", "not both"},
        BadScript{R"({"steps": [{"expect": "A", "shown": false, "text": "x"}]})", "cannot be checked"}));

TEST(ScriptFile, StepsReadAsWritten)
{
    std::string error;
    const auto steps = app::ParseScript(R"({"about": "x", "steps": [
        {"click": "Popup/Close|Back", "timeout": 2.5, "note": "n"},
        {"key": "backspace", "times": 3},
        {"clock": "90m"},
        {"shot": "home"},
        {"expect": "Name/Text", "contains": "Zo"},
        {"expect": "Popup", "shown": false},
        {"tap": "Later", "skip": "not built yet"}]})",
                                        error);
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 7u);
    const ScriptStep& click = (*steps)[0];
    EXPECT_EQ(click.action, ScriptStep::Action::Click);
    EXPECT_EQ(click.targets, (std::vector<std::string>{"Popup/Close", "Back"}));
    EXPECT_DOUBLE_EQ(click.timeout, 2.5);
    EXPECT_EQ((*steps)[1].times, 3);
    EXPECT_DOUBLE_EQ((*steps)[2].seconds, 5400);
    EXPECT_EQ((*steps)[3].text, "home.png");
    EXPECT_TRUE((*steps)[4].contains);
    EXPECT_FALSE((*steps)[5].shown);
    EXPECT_EQ((*steps)[6].skip, "not built yet");
    EXPECT_EQ((*steps)[6].index, 7u);
    EXPECT_EQ((*steps)[3].timeout, ScriptStep::kDefaultTimeout);
}

TEST(ScriptFile, ClockJumps)
{
    EXPECT_EQ(app::ReadClockJump("+90s"), 90);
    EXPECT_EQ(app::ReadClockJump("15m"), 900);
    EXPECT_EQ(app::ReadClockJump("+1.5h"), 5400);
    EXPECT_EQ(app::ReadClockJump("+2d"), 172800);
    for (const char* bad : {"", "+", "h", "+3", "+3w", "+nanh", "+infh", "++3h", "+3 h", "+-3h"})
        EXPECT_FALSE(app::ReadClockJump(bad).has_value()) << bad;
}

TEST(ScriptFile, TheShippedScriptsRead)
{
    int read = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(THRONG_ASSETS_DIR) / "scripts")) {
        std::string error;
        EXPECT_TRUE(app::LoadScript(entry.path().string(), error).has_value()) << error;
        ++read;
    }
    EXPECT_GE(read, 1);
    std::string error;
    EXPECT_FALSE(app::LoadScript("/nonexistent/script.json", error).has_value());
    EXPECT_NE(error.find("/nonexistent/script.json: cannot be read"), std::string::npos) << error;
}

} // namespace
