#include "engine/platform/MainLoop.h"

#include <chrono>
#include <thread>

#include "engine/platform/IWindow.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {
constexpr int kMinimisedFrameRate = 10; // keeps the game ticking over without spinning a core
}

int RunMainLoop(Engine& engine, const IWindow& window, int maxFrames)
{
    using clock = std::chrono::steady_clock;
    const bool fixedStep = engine.clock().IsFixedStep();
    int frames = 0;
    auto last = clock::now();
    // Frames are paced against deadlines rather than by sleeping "what is left": a sleep's overshoot is paid
    // back on the next frame, so the rate holds its target instead of settling a few percent under it.
    auto deadline = last;
    while (!engine.QuitRequested() && (maxFrames < 0 || frames < maxFrames)) {
        const auto start = clock::now();
        engine.Step(std::chrono::duration<double>(start - last).count());
        last = start;
        ++frames;
        if (fixedStep)
            continue;
        const int rate = window.ShouldRender() ? engine.clock().targetFrameRate : kMinimisedFrameRate;
        if (rate <= 0)
            continue;
        const auto budget = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / rate));
        const auto now = clock::now();
        deadline += budget;
        if (deadline < now - budget)
            deadline = now; // a long stall is not made up with a burst of unpaced frames
        if (now < deadline)
            std::this_thread::sleep_until(deadline);
    }
    return frames;
}

} // namespace engine
