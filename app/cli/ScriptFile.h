#pragma once
// A window run's script, read from a JSON file (throng --script FILE): the steps a player takes, by the names
// of what is on screen rather than by frames or coordinates, so that a script keeps working when the layout
// moves. The file is checked whole before the window opens; the names are looked up while the game runs.
//
//   {"about": "what the script shows, for its readers",
//    "steps": [
//     {"wait": "PlayButton"},                        a widget or screen shows (alternatives: "A|B")
//     {"gone": "SettingPopup"},                      ...or stops showing
//     {"click": "NameField"}, {"tap": "PlayButton"}, press and release on it with the mouse or a finger
//     {"key": "backspace", "times": 14},             press and release a key
//     {"type": "Ada"},                               type text (UTF-8), as the platform's text input sends it
//     {"play": "GameOver|GameOverLeaderboard"},      the autopilot plays (and answers offers) until it shows
//     {"clock": "+3h"},                              the wall clock jumps ahead (s, m, h or d)
//     {"relaunch": true},                            save, close the game and start it again
//     {"pause": 1.5},                                let this many seconds pass
//     {"shot": "01_home"},                           save the window as <shots>/01_home.png
//     {"expect": "NameField/Text", "text": "Ada"}    it shows, and its text is (or "contains") this
//     {"repeat": [...steps], "max": 5,               the steps run again and again until a condition holds
//      "until": {"shown": "Balance", "atLeast": "Price"}}  (checked first: it may hold before any round)
//   ]}
//
// A repeat's condition names what shows; "interactable": true asks that the control take clicks, and
// "atLeast" (a number, or the name of a shown widget) that the number in its text is at least that one's.
// A repeat that has run its "max" rounds and still does not see the condition fails.
//
// A name is an object's name, or a path "Parent/Child" whose parts name the object and, in order, some of its
// ancestors. Every step may carry "timeout" (seconds, default kDefaultTimeout; waiting steps fail after it),
// "note" (written in its log line) and "skip" (the reason it does not run yet; it is logged and passed over).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr size_t kMaxScriptBytes = 1 << 20; // a script is a page of steps; anything larger is not one

struct ScriptStep {
    enum class Action {
        Wait,
        Gone,
        Click,
        Tap,
        Key,
        Type,
        Play,
        Clock,
        Relaunch,
        Pause,
        Shot,
        Expect,
        Repeat,    // checks its condition; runs the steps after it up to its end, or jumps past
        EndRepeat, // goes back to its repeat
    };

    static constexpr double kDefaultTimeout = 10; // seconds of the game's real-time clock
    static constexpr double kMaxSeconds = 3600;   // for timeouts and pauses: beyond any sensible run
    static constexpr int kMaxTimes = 100;
    static constexpr int kMaxRounds = 100;

    Action action = Action::Wait;
    std::vector<std::string> targets; // Wait, Gone, Click, Tap, Play, Expect: the names, any one will do
    std::string text;                 // Key: the key; Type: the text; Shot: the file name; Expect: the text
    bool contains = false;            // Expect: text is a part of the widget's text, not all of it
    bool shown = true;                // Expect: false checks that nothing of the name shows
    int times = 1;                    // Key
    double seconds = 0;               // Clock: how far ahead; Pause: how long
    double timeout = kDefaultTimeout;
    // Repeat: the condition (the name is in targets), how many rounds at most, and where its steps end.
    bool interactable = false;
    std::optional<double> atLeast; // a number the text must reach...
    std::string atLeastName;       // ...or a widget whose text holds it
    int max = 0;
    size_t jump = 0; // Repeat: the position of its EndRepeat; EndRepeat: the position of its Repeat (0-based)
    std::string note;
    std::string skip; // non-empty: logged with this reason and not run
    size_t index = 0; // 1-based position in the file, for messages

    /// One line for the log: "click PlayButton", "clock +3h".
    std::string Describe() const;
};

/// The scancode (SDL_Scancode) of a key name a script may press, or nothing: space enter escape backspace
/// w a s d up down left right f3 f11 f12.
std::optional<int> ScriptKeyCode(std::string_view name);

/// "+90s", "+15m", "+3h", "+2d" (the plus may be left out) in seconds; nothing for anything else.
std::optional<double> ReadClockJump(std::string_view text);

/// Reads a script's text; on a fault returns nothing and sets error to a message naming the step and the
/// field ("step 3: unknown key \"esc\"").
std::optional<std::vector<ScriptStep>> ParseScript(std::string_view text, std::string& error);
/// Reads a script file; the error also names the file.
std::optional<std::vector<ScriptStep>> LoadScript(const std::string& path, std::string& error);

} // namespace app
