#pragma once
// The window of headless runs: no display, nothing drawn. Its Input hook still runs the input frame, so a
// scripted input or the autopilot drives the game exactly as a player's events would.

#include <cstdint>

#include "engine/platform/IWindow.h"

namespace engine {

class NullWindow final : public IWindow {
public:
    explicit NullWindow(int width = 540, int height = 960);
    ~NullWindow() override;
    NullWindow(const NullWindow&) = delete;
    NullWindow& operator=(const NullWindow&) = delete;

    void Attach(Engine& engine) override;
    void Detach() override;
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    bool ShouldRender() const override { return false; }
    bool IsFullscreen() const override { return false; }
    void SetFullscreen(bool) override {}
    GraphicsContext* Graphics() override { return nullptr; }

    /// Changes the pretend size, as a resize of a real window would.
    void Resize(int width, int height);

private:
    Engine* _engine = nullptr;
    uint64_t _inputHook = 0;
    int _width, _height;
};

} // namespace engine
