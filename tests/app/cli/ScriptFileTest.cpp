// Window scripts are checked whole before a window opens: every fault names its step and field, and the
// shipped scripts read.

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ScriptFile.h"

namespace {

using app::ScriptStep;

// Feeds script texts and files to the parser in this process and checks the steps or the error
// that come back; no window or child program is involved. A table of faulty texts drives one
// parameterised test, each paired with a fragment its error must contain. The other tests check
// how good scripts become a flat list of steps, how clock jumps turn into seconds, and which files
// are refused before they are parsed. Parsing and loading share one contract: an empty optional on
// failure, with the reason in the string passed by the caller.
struct BadScript {
    std::string text;
    std::string message; // a fragment of the error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadScript. Without it a failing case would be listed as raw bytes and not as the script's text.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.text; }

class BadScripts : public ::testing::TestWithParam<BadScript> {};

// Runs once for each entry of the table. Both halves matter: a text refused for another reason
// than the intended one fails on the message.
TEST_P(BadScripts, AreRefusedWithTheStepAndTheField)
{
    std::string error;
    EXPECT_FALSE(app::ParseScript(GetParam().text, error).has_value());
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each text has one fault to find. Steps inside a repeat are counted too: in the case with a wait,
// a repeat, a pause and "clik", these are steps 1 to 4, so the error names step 4. With four
// nested repeats the fourth is step 4, one level deeper than allowed.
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
        BadScript{R"({"steps": [{"expect": "A", "shown": false, "text": "x"}]})", "cannot be checked"},
        BadScript{R"({"steps": [{"repeat": [], "max": 2, "until": {"shown": "A"}}]})", "takes the steps to repeat"},
        BadScript{R"({"steps": [{"repeat": [{"pause": 1}], "until": {"shown": "A"}}]})", "\"max\" takes the most"},
        BadScript{R"({"steps": [{"repeat": [{"pause": 1}], "max": 101, "until": {"shown": "A"}}]})", "1 to 100"},
        BadScript{R"({"steps": [{"repeat": [{"pause": 1}], "max": 2}]})", "\"until\" takes a condition"},
        BadScript{R"({"steps": [{"repeat": [{"pause": 1}], "max": 2, "until": {"shown": "A", "atLeast": "B|C"}}]})",
                  "\"atLeast\" takes a number or one name"},
        BadScript{R"({"steps": [{"repeat": [{"pause": 1}], "max": 2, "until": {"shown": "A", "is": 1}}]})",
                  "\"until\" has an unknown field \"is\""},
        BadScript{R"({"steps": [{"wait": "A"}, {"repeat": [{"pause": 1}, {"clik": "B"}], "max": 2,
                  "until": {"shown": "A"}}]})",
                  "step 4 has no action"},
        BadScript{R"({"steps": [{"repeat": [{"repeat": [{"repeat": [{"repeat": [{"pause": 1}], "max": 1,
                  "until": {"shown": "A"}}], "max": 1, "until": {"shown": "A"}}], "max": 1, "until": {"shown": "A"}}],
                  "max": 1, "until": {"shown": "A"}}]})",
                  "step 4 is a repeat inside 3 others"}));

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
    // Fatal, as are the size checks: the lines below dereference the optional and index the list,
    // which is undefined if either is not as expected.
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 7u);
    const ScriptStep& click = (*steps)[0];
    EXPECT_EQ(click.action, ScriptStep::Action::Click);
    // The bar separates alternative names, kept in the order written, while the slash stays part
    // of a name as a path.
    EXPECT_EQ(click.targets, (std::vector<std::string>{"Popup/Close", "Back"}));
    EXPECT_DOUBLE_EQ(click.timeout, 2.5);
    EXPECT_EQ((*steps)[1].times, 3);
    // Jumps are held in seconds whatever unit was written: 90 minutes are 90 * 60 = 5400.
    EXPECT_DOUBLE_EQ((*steps)[2].seconds, 5400);
    // The script says just "home"; the parser adds the extension, so code that looks for the
    // picture can use the text as the file name.
    EXPECT_EQ((*steps)[3].text, "home.png");
    EXPECT_TRUE((*steps)[4].contains);
    EXPECT_FALSE((*steps)[5].shown);
    EXPECT_EQ((*steps)[6].skip, "not built yet");
    // index counts from 1, as messages do, so the step at position 6 is number 7. A step marked to
    // be skipped still takes a number.
    EXPECT_EQ((*steps)[6].index, 7u);
    // A step that gives no timeout gets the default, not zero.
    EXPECT_EQ((*steps)[3].timeout, ScriptStep::kDefaultTimeout);
}

// A repeat's steps follow it in the list, closed by an end that points back; indices count the flat list.
TEST(ScriptFile, ARepeatReadsAsItsStepsBetweenItAndItsEnd)
{
    std::string error;
    const auto steps = app::ParseScript(R"({"steps": [
        {"repeat": [{"click": "Play"}, {"repeat": [{"pause": 1}], "max": 1, "until": {"shown": "B", "atLeast": 5}}],
         "max": 3, "until": {"shown": "Coins", "atLeast": "Tab/Price", "interactable": true}},
        {"shot": "done"}]})",
                                        error);
    ASSERT_TRUE(steps.has_value()) << error;
    ASSERT_EQ(steps->size(), 7u);
    using A = ScriptStep::Action;
    // Seven entries come from two written steps: each repeat adds itself and an end, and the inner
    // one closes before the outer.
    const A want[] = {A::Repeat, A::Click, A::Repeat, A::Pause, A::EndRepeat, A::EndRepeat, A::Shot};
    for (size_t i = 0; i < steps->size(); ++i) {
        EXPECT_EQ((*steps)[i].action, want[i]) << i;
        EXPECT_EQ((*steps)[i].index, i + 1);
    }
    const ScriptStep& outer = (*steps)[0];
    // jump is a position from 0, unlike index, which counts from 1. A repeat points to its end and
    // the end back to its repeat: 0 and 5 for the outer pair, 2 and 4 for the inner.
    EXPECT_EQ(outer.jump, 5u);
    EXPECT_EQ((*steps)[5].jump, 0u);
    EXPECT_EQ((*steps)[2].jump, 4u);
    EXPECT_EQ((*steps)[4].jump, 2u);
    EXPECT_EQ(outer.max, 3);
    EXPECT_TRUE(outer.interactable);
    // "atLeast" may be a number or the name of an object that shows one. A name lands in this
    // field, while the inner repeat's 5 lands in atLeast.
    EXPECT_EQ(outer.atLeastName, "Tab/Price");
    EXPECT_EQ((*steps)[2].atLeast, 5);
    EXPECT_EQ(outer.Describe(), "repeat until Coins takes clicks reads at least Tab/Price, at most 3 rounds");
}

TEST(ScriptFile, ClockJumps)
{
    // The plus sign may be left out and the number may have a fraction: 1.5 hours are 1.5 * 3600 =
    // 5400 seconds.
    EXPECT_EQ(app::ReadClockJump("+90s"), 90);
    EXPECT_EQ(app::ReadClockJump("15m"), 900);
    EXPECT_EQ(app::ReadClockJump("+1.5h"), 5400);
    EXPECT_EQ(app::ReadClockJump("+2d"), 172800);
    // A jump needs digits and one known unit with nothing between them. "nan" and "inf" are listed
    // because common number parsers accept them, though neither is a length of time.
    for (const char* bad : {"", "+", "h", "+3", "+3w", "+nanh", "+infh", "++3h", "+3 h", "+-3h"})
        EXPECT_FALSE(app::ReadClockJump(bad).has_value()) << bad;
}

TEST(ScriptFile, TheShippedScriptsRead)
{
    int read = 0;
    // Goes through whatever the folder holds, so a newly added script is checked without a change
    // here.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(THRONG_ASSETS_DIR) / "scripts")) {
        std::string error;
        EXPECT_TRUE(app::LoadScript(entry.path().string(), error).has_value()) << error;
        ++read;
    }
    // An empty folder would run the loop zero times and pass, so at least one script must have
    // been read.
    EXPECT_GE(read, 1);
    std::string error;
    EXPECT_FALSE(app::LoadScript("/nonexistent/script.json", error).has_value());
    EXPECT_NE(error.find("/nonexistent/script.json: does not exist"), std::string::npos) << error;
}

// A FIFO given as the script once waited for a writer for ever; it, a device and a file past the cap are
// refused at once, naming the file and what it is.
TEST(ScriptFile, WhatIsNoScriptFileIsRefusedAtOnce)
{
    namespace fs = std::filesystem;
    // There is no fixture here, so the test makes its own folder, with the process id in its name
    // to keep parallel runs apart.
    const fs::path dir = fs::temp_directory_path() / ("throng_script_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);
    // The link is followed when the file's kind is checked: the expected message speaks of a
    // character device, not of a link. Reading it would never reach an end.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    std::ofstream(dir / "huge.json") << "{}";
    // Grows the two-byte file to one byte past the cap, 1048576 + 1 = 1048577, the number in the
    // expected message. Its size alone must be enough to refuse it.
    fs::resize_file(dir / "huge.json", app::kMaxScriptBytes + 1);
    const std::pair<const char*, const char*> cases[] = {
        {"fifo.json", "is a FIFO, not a regular file"},
        {"zero.json", "is a character device, not a regular file"},
        {"huge.json", "is 1048577 bytes, more than the 1 MiB a file of its kind may hold"},
    };
    for (const auto& [name, fault] : cases) {
        std::string error;
        EXPECT_FALSE(app::LoadScript((dir / name).string(), error).has_value()) << name;
        // The message must begin with the full path that was passed in, so a user can tell which
        // file is meant.
        EXPECT_NE(error.find((dir / name).string() + ": " + fault), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

} // namespace
