#pragma once
// Drives the window as a player would, for unattended checks: at given frames it pushes real SDL events
// (keys, mouse presses, drags, a virtual gamepad's buttons and stick), takes screenshots and quits. Events go
// through SDL's own queue, so the window's event handling is exercised exactly as with a person at the keys.
//
// A script is a list of "FRAME:ACTION" steps separated by ';', for example
//   "30:shot:home.png;60:key:space;90:drag:0.5,0.7,0.6,0.6,120;400:quit"
// Positions are fractions of the window (0..1). Actions:
//   key:NAME | keydown:NAME | keyup:NAME      NAME: space enter escape w a s d up down left right f11 f12
//   click:X,Y | down:X,Y | move:X,Y | up:X,Y
//   drag:X0,Y0,X1,Y1,FRAMES                   press at X0,Y0, move to X1,Y1 and hold it FRAMES frames, release
//   pad:BUTTON                                a virtual gamepad's button (a b x y back start lb rb)
//   stick:X,Y                                 the virtual gamepad's left stick, -1..1 each
//   shot:PATH                                 save the frame as a PNG
//   quit

#include <SDL.h>

#include <string>
#include <vector>

namespace engine {
class Engine;
class SdlWindow;
} // namespace engine

namespace app {

class WindowScript {
public:
    /// Parses text; on a malformed step returns false and sets error.
    bool Parse(const std::string& text, std::string& error);
    void AddScreenshot(long frame, std::string path);
    bool Empty() const { return _steps.empty(); }
    /// After the run: one line for each screenshot step that left no picture (its frame never came, or the
    /// file could not be written), naming the file.
    std::vector<std::string> ScreenshotFaults() const;

    /// Registers the per-frame hook. Call before the window attaches, so that pushed events are pumped in the
    /// same frame.
    void Attach(engine::Engine& engine, engine::SdlWindow& window);
    ~WindowScript();

private:
    struct Step {
        long frame = 0;
        std::string action;
        std::vector<float> numbers;
        std::string word;
    };
    void Run(const Step& step);
    void PushKey(const std::string& name, bool down);
    void PushMouse(Uint32 type, float fx, float fy);
    bool EnsurePad();

    std::vector<Step> _steps;             // sorted by frame
    std::vector<std::string> _shotFaults; // screenshot steps that ran without a picture to save
    size_t _next = 0;
    long _frame = 0;
    engine::Engine* _engine = nullptr;
    engine::SdlWindow* _window = nullptr;
    SDL_Joystick* _pad = nullptr;
    int _padIndex = -1;
};

} // namespace app
