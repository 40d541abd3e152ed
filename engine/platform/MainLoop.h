#pragma once
// The application's frame loop over an Engine and its window.

namespace engine {

class Engine;
class IWindow;

/// Steps engine until it quits or maxFrames frames ran (< 0: no limit); returns the frames run. A fixed-step
/// engine runs flat out. Otherwise each frame gets its measured real delta and the loop sleeps to hold the
/// clock's target frame rate, and a few frames a second while the window is minimised.
int RunMainLoop(Engine& engine, const IWindow& window, int maxFrames = -1);

} // namespace engine
