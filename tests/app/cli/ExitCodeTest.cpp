// The built throng-sim and throng, run as a user or a script runs them: what they refuse exits non-zero with
// a message on stderr before anything is played, and a run that plays writes whole progress lines to a log.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptFile.h"
#include "engine/core/Paths.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/GameConstants.h"

// Starts the two built programs as child processes and judges them by exit status, stdout, stderr
// and the files they leave behind. Each test works in a folder of its own: Run sends the child's
// two streams to files there, waits for the child to end and returns both texts in an Outcome.
// Play, on the fixture for window scripts, adds the options such a run needs and goes through Run
// as well. That fixture sets SDL's drivers in this process's environment before any start, because
// the child inherits them through environ, which POSIX leaves to the program to declare.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What is left of a finished child. The code starts at -1, so a program that could not be started
// also fails every comparison with an expected exit status.
struct Outcome {
    int code = -1; // the exit status; -1 when the program did not exit by itself (a signal)
    std::string out, err;
};

// Reads the whole file in binary mode, so that carriage returns and the bytes of a PNG arrive
// unchanged; the tests search for the former and compare pictures by the latter.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ExitCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps tests apart and the process id keeps parallel runs of this binary
        // apart, so none deletes or reads another's files.
        _dir = fs::temp_directory_path() /
               ("throng_exit_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier run that crashed may carry the
        // same name; its old files must not pass for this run's output.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    const fs::path& Dir() const { return _dir; }

    // Hands back the full path, so a call can stand directly where a script's path is wanted, as
    // in the table of failing scripts.
    fs::path WriteFile(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // text is complete on disk before any child opens the file.
        std::ofstream(_dir / name, std::ios::binary) << text;
        return _dir / name;
    }

    /// Runs the program with stdout and stderr going to files, as in a log.
    Outcome Run(const std::string& program, std::vector<std::string> args) const
    {
        // Both names are the same for every call in a test and are truncated on opening, so an
        // Outcome holds copies of the texts and stays valid after the next Run.
        const fs::path out = _dir / "stdout.txt", err = _dir / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child performs these openings between its creation and the start of the program, so
        // descriptors 1 and 2 are already files when its first line is written. This process's own
        // streams are untouched.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // By convention argv[0] is the program itself, so the caller passes only the real
        // arguments. It has to go in before the pointers are gathered, as an insertion moves the
        // strings.
        args.insert(args.begin(), program);
        // Holds pointers into the strings of args, not copies. args must stay alive and unchanged
        // until posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // posix_spawn takes no count; the null pointer is what ends the argument list.
        argv.push_back(nullptr);
        pid_t pid = 0;
        Outcome outcome;
        // The result is an error number, with 0 for success; errno is not the place to look. The
        // path is used as given, without a search through PATH, and environ passes on whatever a
        // test has set with setenv.
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            // Fails the test without leaving it, since a method that returns a value cannot use
            // the fatal assertions. The caller then gets the untouched Outcome.
            ADD_FAILURE() << "cannot start " << program;
            return outcome;
        }
        int status = 0;
        // Blocks until the child ends. The files are read only after this, when the child can
        // write nothing more to them.
        waitpid(pid, &status, 0);
        // The raw status packs the exit code together with the way the program ended, so it has to
        // be unpacked: exit(2) gives 2 here, while a crash by a signal gives -1 and matches no
        // expected code.
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = ReadAll(out);
        outcome.err = ReadAll(err);
        return outcome;
    }

private:
    fs::path _dir;
};

// One command line that must be turned down. The marker for the folder may also appear in the
// message, because the programs repeat the path they were given.
struct Refusal {
    std::string program;
    std::vector<std::string> args; // "@DIR" stands for the test's folder
    std::string message;           // a fragment of stderr
};

TEST_F(ExitCodeTest, WhatCannotBeUsedExitsWith2AndSaysWhyBeforeAnyMatch)
{
    // The largest double is about 1.8e308, so 1e400 is well-formed JSON whose number cannot be
    // held. It must be refused as an overflow.
    WriteFile("huge.json", R"({"CoinsConfig": {"isEnabled": true, "trailsEnabledPercentage": 1e400}})");
    WriteFile("array.json", "[1, 2]");
    WriteFile("torn.json", R"({"CoinsConfig": {"isEnabled": tr)");
    // 200 nested arrays are balanced and valid JSON, so only the limit of 64 levels can turn this
    // file down.
    WriteFile("deep.json", std::string(200, '[') + std::string(200, ']'));
    WriteFile("a-file", "not a folder");
    // The first step is good and the second has a misspelt action, so the error must count to step
    // 2 and not just reject the file.
    WriteFile("script.json", R"({"steps": [{"wait": "PlayButton"}, {"clik": "PlayButton"}]})");
    // Folders the system cannot make: a loop of links, and a name longer than a folder entry can be.
    fs::create_directory_symlink(Dir() / "loop-b", Dir() / "loop-a");
    // Closes the loop: loop-a leads to loop-b and back. The first link could be made before its
    // target existed, as a symbolic link is not resolved on creation.
    fs::create_directory_symlink(Dir() / "loop-a", Dir() / "loop-b");
    // Carries the marker itself, so it is expanded along with the arguments, and the messages
    // built from it expand to the same path.
    const std::string tooLong = "@DIR/" + std::string(300, 'n');
    const std::vector<Refusal> cases = {
        {THRONG_SIM_BINARY, {"--matches", "nan"}, "throng-sim: --matches takes a whole number from 1 to 1000000"},
        {THRONG_SIM_BINARY, {"--matches", "1e30"}, "throng-sim: --matches takes a whole number"},
        {THRONG_SIM_BINARY, {"--seed", "1e30"}, "throng-sim: --seed takes a whole number from 0 to"},
        {THRONG_SIM_BINARY, {"--fps", "1e300"}, "throng-sim: --fps takes a number from 1 to 1000"},
        {THRONG_SIM_BINARY, {"--population", "1e39"}, "throng-sim: --population takes a number from 0.01 to 10"},
        {THRONG_SIM_BINARY, {"--data-dir", ""}, "throng-sim: --data-dir needs a value, not an empty one"},
        {THRONG_SIM_BINARY,
         {"--data-dir", "@DIR/a-file/data"},
         "throng-sim: --data-dir @DIR/a-file/data: not a folder"},
        {THRONG_SIM_BINARY, {"--map", "Atlantis"}, "throng-sim: --map: there is no map named \"Atlantis\""},
        {THRONG_SIM_BINARY, {"--config", "@DIR/missing.json"}, "throng-sim: --config @DIR/missing.json: no such file"},
        {THRONG_SIM_BINARY, {"--config", "@DIR"}, "throng-sim: --config @DIR: not a file"},
        {THRONG_SIM_BINARY, {"--config", "@DIR/huge.json"}, "not a usable JSON payload (number overflow parsing"},
        {THRONG_SIM_BINARY, {"--config", "@DIR/torn.json"}, "not a usable JSON payload (parse error at line 1"},
        {THRONG_SIM_BINARY, {"--config", "@DIR/deep.json"}, "not a usable JSON payload (nested deeper than 64 levels)"},
        {THRONG_SIM_BINARY, {"--config", "@DIR/array.json"}, "a JSON array, not an object with one member per record"},
        {THRONG_BINARY, {"--headless", "--seed", "-1"}, "throng: --seed takes a whole number from 0 to"},
        {THRONG_BINARY, {"--headless", "--matches", "nan"}, "throng: --matches takes a whole number from 1"},
        {THRONG_BINARY, {"--headless", "--data-dir", ""}, "throng: --data-dir needs a value, not an empty one"},
        {THRONG_BINARY, {"--headless", "--map", "Atlantis"}, "throng: --map: there is no map named \"Atlantis\""},
        {THRONG_BINARY,
         {"--headless", "--data-dir", "@DIR/a-file/data"},
         "throng: --data-dir @DIR/a-file/data: not a folder"},
        {THRONG_BINARY,
         {"--script", "@DIR/script.json"},
         "throng: bad --script @DIR/script.json: step 2 has no action"},
        {THRONG_BINARY, {"--script", "@DIR/none.json"}, "throng: bad --script @DIR/none.json: does not exist"},
        {THRONG_SIM_BINARY,
         {"--data-dir", "@DIR/loop-a/data"},
         "throng-sim: --data-dir @DIR/loop-a/data: not a folder and cannot be made one (Too many levels of symbolic"},
        {THRONG_SIM_BINARY, {"--data-dir", tooLong}, "throng-sim: --data-dir " + tooLong + ": not a folder"},
        {THRONG_BINARY, {"--headless", "--data-dir", "@DIR/loop-a/data"}, "throng: --data-dir @DIR/loop-a/data: not"},
        {THRONG_BINARY, {"--headless", "--data-dir", tooLong}, "throng: --data-dir " + tooLong + ": not a folder"},
        {THRONG_BINARY, {"--data-dir", tooLong, "--frames", "5"}, "throng: --data-dir " + tooLong + ": not a folder"},
        {THRONG_BINARY,
         {"--headless", "--screenshot-after", "10", "@DIR/shot.png"},
         "throng: --screenshot-after saves frames of the game's window; it cannot be combined with --headless"},
    };
    // Replaces every marker, wherever it stands in the text. It serves arguments and expected
    // messages alike, so both name the same real path.
    auto expand = [&](std::string text) {
        for (size_t at; (at = text.find("@DIR")) != std::string::npos;)
            text.replace(at, 4, Dir().string());
        return text;
    };
    for (const Refusal& c : cases) {
        std::vector<std::string> args;
        std::string shown = fs::path(c.program).filename().string();
        for (const std::string& a : c.args) {
            args.push_back(expand(a));
            shown += " \"" + args.back() + "\"";
        }
        // Adds the full command line to any failure below. The checks are non-fatal, so one bad
        // case does not hide those after it.
        SCOPED_TRACE(shown);
        const Outcome run = Run(c.program, args);
        EXPECT_EQ(run.code, 2) << run.err;
        // Only a fragment has to occur, so the programs may print more around it, such as the
        // position of a parse error.
        EXPECT_NE(run.err.find(expand(c.message)), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Match seed"), std::string::npos) << "nothing is played: " << run.out;
    }
}

TEST_F(ExitCodeTest, AMatchInALogExitsZeroWithWholeProgressLines)
{
    // Two matches are needed to see one progress line follow another, and 31 seconds let a match
    // get past the 30 s mark that a later check looks for. The small population keeps the run
    // short.
    const Outcome run = Run(THRONG_SIM_BINARY, {"--matches", "2", "--match-seconds", "31", "--population", "0.2",
                                                "--data-dir", (Dir() / "data").string()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "a carriage return in a log runs lines together";
    // The newline is part of the expected text: it proves that the line ends there and is not
    // continued by the next update.
    EXPECT_NE(run.err.find("throng-sim: match 1 of 2 (seed 1)\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("throng-sim: match 2 of 2 (seed 2): 30 s played\n"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Match seed 2 on "), std::string::npos) << run.out;
}

// Window scripts play in an offscreen window here, whatever the display of the machine running the tests.
class WindowScriptTest : public ExitCodeTest {
protected:
    void SetUp() override
    {
        // This override hides the base version, so it must call it; otherwise the test would have
        // no folder.
        ExitCodeTest::SetUp();
        // The last argument overwrites a value that is already set, so a developer's own choice of
        // driver cannot put windows on the screen.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // Runs a window script with pictures and saved data inside the test's folder. Several calls in
    // one test share the same data folder, so what one run saves is there for the next.
    Outcome Play(const fs::path& script, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> args = {"--script",   script.string(),           "--shots", (Dir() / "shots").string(),
                                         "--data-dir", (Dir() / "data").string(), "--size",  "540x960"};
        args.insert(args.end(), more.begin(), more.end());
        return Run(THRONG_BINARY, args);
    }

    // Tells a machine that cannot open a window from a real failure. Callers check it before the
    // exit code, so that such a machine skips the test.
    static bool NoWindow(const Outcome& run) { return run.err.find("none could be opened") != std::string::npos; }
};

TEST_F(WindowScriptTest, TheFirstFiveMinutesPlayToTheEndWithAShotAtEachStep)
{
    const fs::path script = fs::path(THRONG_ASSETS_DIR) / "scripts" / "first_five_minutes.json";
    // A new player needs about five matches to afford the offline tab (six minutes under ASan). Here the player
    // starts with savings just short of its price, so the script's rounds end after the first match or one more:
    // the same steps, a suite-sized run. The repeat's rounds themselves are covered by the failure table below.
    engine::Paths::SetDataDirOverride(Dir() / "data");
    ASSERT_TRUE(game::BinaryPrefs::SetObject(game::GameConstants::PopulationCurrency, 300.0));
    // The override is global to this process; it is taken back so that later code here does not
    // write into a folder that TearDown deletes.
    engine::Paths::SetDataDirOverride({});
    const Outcome run = Play(script, {"--match-seconds", "10"});
    if (NoWindow(run))
        GTEST_SKIP() << "no OpenGL window can be opened here, not even offscreen";
    ASSERT_EQ(run.code, 0) << run.err;

    // One line a step, in order, and a picture for every shot not marked as waiting for its feature.
    std::string error;
    // Reads the same script in this process to learn which lines and pictures to expect, so the
    // test needs no change when a step is added to the file.
    const auto steps = app::LoadScript(script.string(), error);
    ASSERT_TRUE(steps.has_value()) << error;
    const std::string count = std::to_string(steps->size());
    size_t from = 0, shots = 0;
    // Builds the start of a step's log line, for example "[Script] 2/12 wait PlayButton: " for the
    // second of twelve steps. The number makes it unique to the step.
    const auto lineOf = [&](const app::ScriptStep& step) {
        return "[Script] " + std::to_string(step.index) + "/" + count + " " + step.Describe() + ": ";
    };
    for (size_t i = 0; i < steps->size(); ++i) {
        const app::ScriptStep& step = (*steps)[i];
        // The search begins where the previous step's line was found, so a line that appears out
        // of order counts as missing.
        const size_t at = run.err.find(lineOf(step), from);
        ASSERT_NE(at, std::string::npos) << "no line for step " << step.index << ":\n" << run.err;
        from = at;
        // A repeat whose condition held at once runs no round: its steps and its end have no line.
        if (step.action == app::ScriptStep::Action::Repeat && i + 1 < steps->size() &&
            run.err.find(lineOf((*steps)[i + 1]), from) == std::string::npos) {
            // jump is the position of the repeat's end in the list. The loop's own increment then
            // moves past it, to the first step after the repeat.
            i = step.jump;
            continue;
        }
        if (step.action != app::ScriptStep::Action::Shot || !step.skip.empty())
            continue;
        const fs::path png = Dir() / "shots" / step.text;
        ASSERT_TRUE(fs::exists(png)) << png;
        EXPECT_GT(fs::file_size(png), 20000u) << png << " is too small to hold the window's picture";
        ++shots;
    }
    // Guards the loop above: without it the test would pass with no picture looked at if the
    // script's shots were all marked as skipped.
    EXPECT_GE(shots, 7u);
    EXPECT_NE(run.err.find("[Script] passed: " + count + " steps"), std::string::npos);
    EXPECT_NE(ReadAll(Dir() / "shots" / "01_home.png"), ReadAll(Dir() / "shots" / "07_settings.png"))
        << "the settings popup should change the picture";
}

// One script that must fail while it plays. steps holds only the inside of the "steps" array; the
// test wraps it into a whole document.
struct BrokenScript {
    std::string name;
    std::string steps;
    std::string message; // a fragment of the failure line
};

// A picture asked for and not on disk fails the run, naming the file; without a display the window opens
// offscreen and takes it.
TEST_F(WindowScriptTest, PicturesThatAreNotWrittenExitWith1NamingTheFile)
{
    WriteFile("a-file", "not a folder");
    fs::create_directories(Dir() / "a-folder");
    // A file cannot be written over a folder of the same name, so this one view fails although the
    // gallery's folder itself is usable.
    fs::create_directories(Dir() / "gallery" / "City-home.png"); // a folder where a view goes
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message; // a fragment of stderr
    };
    const std::string data = (Dir() / "data").string();
    const std::vector<Case> cases = {
        {{"--frames", "30", "--screenshot-after", "10", "@DIR/shot.png"}, 0, ""},
        {{"--frames", "30", "--screenshot-after", "10", "@DIR/a-folder"},
         1,
         "throng: --screenshot-after: @DIR/a-folder could not be written"},
        {{"--frames", "30", "--screenshot-after", "10", "@DIR/a-file/shot.png"},
         1,
         "throng: --screenshot-after: @DIR/a-file/shot.png could not be written"},
        {{"--frames", "5", "--screenshot-after", "10", "@DIR/late.png"},
         1,
         "throng: --screenshot-after: @DIR/late.png was not written: the run ended at frame 5, before frame 10"},
        {{"--gallery", "@DIR/a-file"}, 1, "throng: --gallery: @DIR/a-file is not a folder"},
        {{"--gallery", "@DIR/gallery", "--map", "City"},
         1,
         "throng: --gallery: @DIR/gallery/City-home.png could not be written"},
    };
    // Copied into a string because the pointer from getenv need not stay valid once the variable
    // is removed.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY"); // no display: the window opens offscreen all the same
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data-dir", data, "--size", "270x480"};
        std::string shown;
        for (std::string a : c.args) {
            if (a.starts_with("@DIR"))
                a.replace(0, 4, Dir().string());
            args.push_back(a);
            shown += " " + a;
        }
        SCOPED_TRACE(shown);
        const Outcome run = Run(THRONG_BINARY, args);
        if (NoWindow(run) || run.err.find("no offscreen GL context") != std::string::npos)
            GTEST_SKIP() << "no OpenGL window can be opened here, not even offscreen";
        EXPECT_EQ(run.code, c.code) << run.err;
        std::string message = c.message;
        for (size_t at; (at = message.find("@DIR")) != std::string::npos;)
            message.replace(at, 4, Dir().string());
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    EXPECT_GT(fs::file_size(Dir() / "shot.png"), 0u);

    // No window at all: nothing is played in its place.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    const Outcome none = Run(THRONG_BINARY, {"--data-dir", data, "--frames", "30", "--screenshot-after", "10",
                                             (Dir() / "none.png").string()});
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(none.code, 1) << none.err;
    EXPECT_NE(none.err.find("no window could be opened, and no picture can be taken without one"), std::string::npos)
        << none.err;
    EXPECT_EQ(none.out.find("Match seed"), std::string::npos) << none.out;
}

/// The text with the real seconds a failed step waited ("FAILED after 1.1 s") written as "#": a loaded machine
/// draws the frame that notices the timeout a little late, and the step still failed for the same reason.
std::string WithoutWaitedSeconds(std::string text)
{
    // Only the number right after this mark is replaced: "FAILED after 1.1 s: not within 1.0 s"
    // becomes "FAILED after # s: not within 1.0 s", so the configured timeout is still compared.
    const std::string mark = "FAILED after ";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        const size_t from = at + mark.size();
        size_t to = from;
        // isdigit is undefined for negative values, which a plain char can have for bytes beyond
        // ASCII; hence the cast.
        while (to < text.size() && (std::isdigit(static_cast<unsigned char>(text[to])) || text[to] == '.'))
            ++to;
        text.replace(from, to - from, "#");
    }
    return text;
}

TEST_F(WindowScriptTest, AFailedStepEndsTheRunWithExit1AndALineSayingWhy)
{
    // Begins every script, so the step under test meets a ready home screen. It is step 1, which
    // is why a single added step is reported as 2/2 and the third added one as 4/4.
    const std::string home = R"({"wait": "PlayButton", "timeout": 60}, )";
    const std::vector<BrokenScript> cases = {
        {"unknown", home + R"({"click": "PlayButon", "timeout": 2})",
         "[Script] 2/2 click PlayButon: FAILED after 2.0 s: nothing named \"PlayButon\" is in the game"},
        {"timeout", home + R"({"wait": "GameOver", "timeout": 1})",
         "[Script] 2/2 wait GameOver: FAILED after 1.0 s: \"GameOver\" did not show within 1.0 s (showing: "},
        {"covered",
         home + R"({"click": "SettingsButton"}, {"wait": "SettingPopup"}, {"click": "PlayButton", "timeout": 1})",
         "[Script] 4/4 click PlayButton: FAILED after 1.0 s: HomeCanvas/Container/PlayButton is covered by "},
        {"text", home + R"({"expect": "NameField/Text", "text": "Nobody", "timeout": 1})",
         "[Script] 2/2 expect NameField/Text reads \"Nobody\": FAILED after 1.0 s: it reads \"Player\""},
        {"ambiguous", home + R"({"click": "Text", "timeout": 1})", "shown objects answer to the name: "},
        {"rounds",
         home + R"({"repeat": [{"pause": 0.1}], "max": 2, "until": {"shown": "PlayButton", "atLeast": 1000000}})",
         "it still does not hold after 2 rounds: HomeCanvas/Container/PlayButton shows no number"},
    };
    for (const BrokenScript& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Play(WriteFile(c.name + ".json", R"({"steps": [)" + c.steps + "]}"));
        if (NoWindow(run))
            GTEST_SKIP() << "no OpenGL window can be opened here, not even offscreen";
        EXPECT_EQ(run.code, 1) << run.err;
        // Both sides get the same replacement, so 2.1 s in the log matches the 2.0 s of the table.
        // Messages without the mark are compared as they stand.
        EXPECT_NE(WithoutWaitedSeconds(run.err).find(WithoutWaitedSeconds(c.message)), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("throng: the script "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("[Script] passed"), std::string::npos) << run.err;
    }
}

} // namespace
