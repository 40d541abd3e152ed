// throng-sim's and throng's command lines: every bad value is refused with exit code 2 and a message naming
// the option and the range, before anything is converted; good values arrive in the options unchanged.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameCommandLine.h"
#include "SimCommandLine.h"

namespace {

// Feeds lists of arguments straight to ParseSimCommandLine and ParseGameCommandLine and checks the
// struct each returns: a set exit carries a code and a message to stop with, an unset one means
// the values in options count. Refused input is table-driven. Both tables are made of
// BadArguments, but each belongs to its own fixture class, so a case runs against one parser only.
// Accepted input and the help text have plain tests that compare the options field by field. The
// tests share no state and can run in any order.
struct BadArguments {
    // The arguments as the parser gets them, starting with the first option and without the
    // program's name.
    std::vector<std::string> args;
    // The tests put the program's name and a colon in front before they search, so a case leaves
    // both out.
    std::string message; // a fragment of the first line
};

// GoogleTest finds this overload through the argument's namespace and uses it to show a case, so
// it must stay in the same namespace as BadArguments. The quotes keep an empty argument visible:
// {"--map", ""} prints as "--map" "".
void PrintTo(const BadArguments& c, std::ostream* os)
{
    for (const std::string& a : c.args)
        *os << '"' << a << "\" ";
}

// Without a newline find gives npos and substr then returns the whole text. Cutting here keeps a
// fragment from matching by chance in the usage text further down.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// TEST_P and the table are tied together by this class name, so the game's cases need a class of
// their own to reach the other parser.
class SimBadArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(SimBadArguments, AreRefusedWithExitCode2AndTheRange)
{
    const app::SimCommandLine line = app::ParseSimCommandLine(GetParam().args);
    // Ends the test here when the line was accepted, because the checks below read through the
    // optional.
    ASSERT_TRUE(line.exit.has_value());
    EXPECT_EQ(line.exit->code, 2);
    // The fragment may stop early but has to follow the program's name directly, so a message
    // about another option fails the case.
    EXPECT_NE(FirstLine(line.exit->message).find("throng-sim: " + GetParam().message), std::string::npos)
        << line.exit->message;
    // Searches the whole message, as the usage need not be on the first line.
    EXPECT_NE(line.exit->message.find("usage: throng-sim"), std::string::npos);
}

// Each entry becomes a test numbered by its place, so inserting one in the middle renumbers those
// after it. Many values sit just past a limit: 18446744073709551616 is one more than 64 unsigned
// bits hold, 1e400 is beyond a double and 1e39 beyond a float. The pair of --seed
// 18446744073709551615 and --matches 2 has two values that are fine alone, but the second match
// would need a seed one higher. An option at the end of the line without its value has a message
// different from one given an empty value.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, SimBadArguments,
    ::testing::Values(
        BadArguments{{"--matches", "nan"}, "--matches takes a whole number from 1 to 1000000, not \"nan\""},
        BadArguments{{"--matches", "0"}, "--matches takes a whole number from 1 to"},
        BadArguments{{"--matches", "2.5"}, "--matches takes a whole number"},
        BadArguments{{"--matches", "1e30"}, "--matches takes a whole number"},
        BadArguments{{"--matches", "99999999999999999999"}, "--matches takes a whole number"},
        BadArguments{{"--matches", "3x"}, "--matches takes a whole number"},
        BadArguments{{"--matches"}, "--matches needs a value"},
        BadArguments{{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not \"-1\""},
        BadArguments{{"--seed", "18446744073709551616"}, "--seed takes a whole number from 0 to"},
        BadArguments{{"--seed", "1e30"}, "--seed takes a whole number from 0 to"},
        BadArguments{{"--seed", "18446744073709551615", "--matches", "2"},
                     "--seed 18446744073709551615 with --matches 2: the last match's seed would pass"},
        BadArguments{{"--fps", "nan"}, "--fps takes a number from 1 to 1000"},
        BadArguments{{"--fps", "inf"}, "--fps takes a number from 1 to 1000"},
        BadArguments{{"--fps", "1e400"}, "--fps takes a number from 1 to 1000"},
        BadArguments{{"--fps", "0.5"}, "--fps takes a number from 1 to 1000"},
        BadArguments{{"--fps", "1001"}, "--fps takes a number from 1 to 1000"},
        BadArguments{{"--population", "11"},
                     "--population takes a number from 0.01 to 10 (times the map's pedestrians), not \"11\""},
        BadArguments{{"--population", "1e39"}, "--population takes a number from 0.01 to 10"},
        BadArguments{{"--population", "0"}, "--population takes a number from 0.01 to 10"},
        BadArguments{{"--population", "-nan"}, "--population takes a number from 0.01 to 10"},
        BadArguments{{"--match-seconds", "601"}, "--match-seconds takes a whole number from 1 to 600"},
        BadArguments{{"--match-seconds", "1e30"}, "--match-seconds takes a whole number from 1 to 600"},
        BadArguments{{"--away", "-1"}, "--away takes a number from 0 to 100000 (minutes)"},
        BadArguments{{"--away", "nan"}, "--away takes a number from 0 to"},
        BadArguments{{"--offline-level", "0"}, "--offline-level takes a whole number from 1 to 1000"},
        BadArguments{{"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        BadArguments{{"--config", ""}, "--config needs a value, not an empty one"},
        BadArguments{{"--pilot", "expert"}, "--pilot: \"expert\" is neither autopilot nor novice"},
        BadArguments{{"--pilot"}, "--pilot needs a value"}, BadArguments{{"--map", ""}, "--map: an empty map name"},
        BadArguments{{"--map", "City,,Farm"}, "--map: an empty map name in \"City,,Farm\""},
        BadArguments{{"--map", "Atlantis"}, "--map: there is no map named \"Atlantis\"; the maps are City, Pirate"},
        BadArguments{{"--map", "City,farm"}, "--map: there is no map named \"farm\""},
        BadArguments{{"--bogus"}, "unknown option --bogus"}));

// The repeated --matches shows that the last one wins, and that seed and count are compared only
// once the whole line is read: 18446744073709551614 with 100 matches would run past the largest
// seed, with 2 it ends exactly on it.
TEST(SimCommandLine, GoodValuesReachTheOptions)
{
    const app::SimCommandLine line = app::ParseSimCommandLine({"--matches",
                                                               "100",
                                                               "--seed",
                                                               "18446744073709551614",
                                                               "--matches",
                                                               "2",
                                                               "--map",
                                                               "CityMap,Farm",
                                                               "--config",
                                                               "payload.json",
                                                               "--population",
                                                               "10",
                                                               "--json",
                                                               "--data-dir",
                                                               "d",
                                                               "--fps",
                                                               "60",
                                                               "--match-seconds",
                                                               "600",
                                                               "--away",
                                                               "90.5",
                                                               "--offline-level",
                                                               "3",
                                                               "--draw",
                                                               "--quiet",
                                                               "--trace"});
    // The message is read only when the assertion fails, which is just when exit holds one.
    ASSERT_FALSE(line.exit.has_value()) << line.exit->message;
    const sim::SimOptions& o = line.options;
    EXPECT_EQ(o.matches, 2);
    // This value shows that the seed never goes through a double, which would round it to 2 to the
    // power of 64.
    EXPECT_EQ(o.seed, UINT64_MAX - 1);
    // The list stays one string as typed: the names are checked while parsing, but neither split
    // nor replaced in the options.
    EXPECT_EQ(o.map, "CityMap,Farm"); // an earlier name of City
    EXPECT_EQ(o.configFile, "payload.json");
    // 10 is the top of the range and still accepted, as is 600 for --match-seconds below.
    EXPECT_FLOAT_EQ(o.population, 10.0f);
    EXPECT_TRUE(o.json);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_DOUBLE_EQ(o.fps, 60);
    EXPECT_EQ(o.matchSeconds, 600);
    EXPECT_DOUBLE_EQ(o.awayMinutes, 90.5);
    EXPECT_EQ(o.offlineLevel, 3);
    EXPECT_TRUE(o.draw);
    // --quiet is the one switch here that clears a field instead of setting it.
    EXPECT_FALSE(o.progress);
    EXPECT_TRUE(o.trace);
}

// Help also travels through exit, so a caller has to look at the code to tell it from a refusal.
// Valid options before it do not hold it back.
TEST(SimCommandLine, HelpPrintsTheUsageAndExitsZero)
{
    const app::SimCommandLine line = app::ParseSimCommandLine({"--matches", "3", "--help"});
    ASSERT_TRUE(line.exit.has_value());
    EXPECT_EQ(line.exit->code, 0);
    // rfind with position 0 can match only at the very start, so the help has no program name and
    // colon ahead of the usage.
    EXPECT_EQ(line.exit->message.rfind("usage: throng-sim", 0), 0u);
}

class GameBadArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(GameBadArguments, AreRefusedWithExitCode2AndTheRange)
{
    const app::GameCommandLine line = app::ParseGameCommandLine(GetParam().args);
    ASSERT_TRUE(line.exit.has_value());
    EXPECT_EQ(line.exit->code, 2);
    // "throng: " does not occur in "throng-sim: ", so a message under the other program's name
    // fails here.
    EXPECT_NE(FirstLine(line.exit->message).find("throng: " + GetParam().message), std::string::npos)
        << line.exit->message;
}

// Besides ranges, this table covers options that depend on each other: --shots needs --script,
// --script refuses --headless and --scenario, and --screenshot-after refuses --headless and
// --gallery. --screenshot-after takes two values, a frame and a file, so "10" alone still lacks
// one. --fps is known to the simulator's parser but not to this one.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, GameBadArguments,
    ::testing::Values(
        BadArguments{{"--headless", "--seed", "x"}, "--seed takes a whole number from 0 to 18446744073709551615"},
        BadArguments{{"--seed", "-1"}, "--seed takes a whole number from 0"},
        BadArguments{{"--seed", "1e30"}, "--seed takes a whole number from 0"},
        BadArguments{{"--frames", "abc"}, "--frames takes a whole number from 1 to 2147483647"},
        BadArguments{{"--frames", "1e30"}, "--frames takes a whole number"},
        BadArguments{{"--matches", "nan"}, "--matches takes a whole number from 1 to 1000000"},
        BadArguments{{"--matches", "0"}, "--matches takes a whole number from 1"},
        BadArguments{{"--max-fps", "-1"}, "--max-fps takes a whole number from 0 to 1000"},
        BadArguments{{"--max-fps", "1e9"}, "--max-fps takes a whole number from 0 to 1000"},
        BadArguments{{"--fps-report", "nan"}, "--fps-report takes a number from 0.5 to 3600 (seconds)"},
        BadArguments{{"--fps-report", "1e400"}, "--fps-report takes a number from 0.5 to 3600"},
        BadArguments{{"--size", "10x0"}, "--size takes WxH, each a whole number from 1 to 16384, not \"10x0\""},
        BadArguments{{"--size", "99999999999x10"}, "--size takes WxH"},
        BadArguments{{"--size", "10x10x10"}, "--size takes WxH"},
        BadArguments{{"--screenshot-after", "soon", "a.png"}, "--screenshot-after takes a whole number from 0"},
        BadArguments{{"--screenshot-after", "10"}, "--screenshot-after needs a value"},
        BadArguments{{"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        BadArguments{{"--headless", "--map", "Atlantis"}, "--map: there is no map named \"Atlantis\""},
        BadArguments{{"--headless", "--map", ""}, "--map: an empty map name"},
        BadArguments{{"--match-seconds", "0"}, "--match-seconds takes a whole number from 1 to 600"},
        BadArguments{{"--script"}, "--script needs a value"},
        BadArguments{{"--shots", "out"}, "--shots is where --script puts its screenshots; give a --script too"},
        BadArguments{{"--script", "s.json", "--headless"}, "--script plays in the game's window"},
        BadArguments{{"--script", "s.json", "--scenario", "crowd"}, "--script plays in the game's window"},
        BadArguments{{"--headless", "--screenshot-after", "1", "a.png"}, "--screenshot-after saves frames of the"},
        BadArguments{{"--gallery", "g", "--screenshot-after", "1", "a.png"}, "--screenshot-after saves frames of"},
        BadArguments{{"--fps"}, "unknown option --fps"}));

TEST(GameCommandLine, GoodValuesReachTheOptions)
{
    // --fps-report stands directly before --max-fps on purpose: its value is optional, and the
    // parser must not take the next option for it.
    const app::GameCommandLine line = app::ParseGameCommandLine(
        {"--autopilot", "--seed", "0", "--frames", "600", "--data-dir", "d", "--map", "Pirate", "--screenshot-after",
         "30", "a.png", "--fps-report", "--max-fps", "0", "--size", "1280x720", "--matches", "3"});
    ASSERT_FALSE(line.exit.has_value()) << line.exit->message;
    const app::GameOptions& o = line.options;
    EXPECT_FALSE(o.headless);
    // Parsed on a line of its own, since --headless together with the --screenshot-after above
    // would be refused.
    EXPECT_TRUE(app::ParseGameCommandLine({"--headless", "--matches", "2"}).options.headless);
    EXPECT_TRUE(o.autopilot);
    // Must hold before the next line reads through the optional.
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 0u); // an explicit 0 is a seed, not "none given"
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.map, "Pirate");
    // Stops the test before indexing an empty list; each entry pairs the frame number with the
    // file name.
    ASSERT_EQ(o.screenshots.size(), 1u);
    EXPECT_EQ(o.screenshots[0].first, 30);
    EXPECT_EQ(o.screenshots[0].second, "a.png");
    EXPECT_DOUBLE_EQ(o.fpsReport, 5); // no value: the default interval
    // The typed 0 is not stored as it is, so code reading maxFps has to test for -1.
    EXPECT_EQ(o.maxFps, -1);          // 0: unlimited
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.matches, 3);

    // The same option with its value given: 2.5 replaces the default of 5.
    const app::GameCommandLine report = app::ParseGameCommandLine({"--fps-report", "2.5"});
    ASSERT_FALSE(report.exit.has_value());
    EXPECT_DOUBLE_EQ(report.options.fpsReport, 2.5);
    // Without --seed the optional stays empty, which is what sets this case apart from the
    // explicit 0 above.
    EXPECT_FALSE(report.options.seed.has_value());
}

} // namespace
