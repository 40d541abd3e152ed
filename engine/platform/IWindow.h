#pragma once
// The application window. It owns the platform's event stream: attached to an Engine, it pumps events as the
// frame's Input hook (feeding Input and raising focus and quit) and presents the picture at the end of the frame.

#include <functional>

#include "engine/core/Event.h"

namespace engine {

class Engine;
class GraphicsContext;

class IWindow {
public:
    virtual ~IWindow() = default;

    /// Registers the window's hooks with engine; Detach (or destruction) removes them.
    virtual void Attach(Engine& engine) = 0;
    virtual void Detach() = 0;

    /// Size in pixels of what is drawn (the drawable; larger than the window on high-DPI screens).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// False while minimised: the frame still runs, but nothing is drawn or presented.
    virtual bool ShouldRender() const = 0;
    virtual bool IsFullscreen() const = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    /// The GL context frames are drawn with; null for windows that draw nothing.
    virtual GraphicsContext* Graphics() = 0;

    /// Raised with the new drawable size after the window changed size.
    Event<int, int> resized;
    /// Called on F12 instead of the built-in screenshot (which saves the next frame under the data folder).
    std::function<void()> onScreenshotRequested;
};

} // namespace engine
