#include "engine/platform/NullWindow.h"

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"

namespace engine {

NullWindow::NullWindow(int width, int height) : _width(width), _height(height) {}

NullWindow::~NullWindow() { Detach(); }

void NullWindow::Attach(Engine& engine)
{
    Detach();
    _engine = &engine;
    Input::SetScreenSize(static_cast<float>(_width), static_cast<float>(_height));
    _inputHook = engine.AddHook(FramePhase::Input, [] {
        Input::BeginFrame();
        Input::EndFrame();
    });
}

void NullWindow::Detach()
{
    // The engine may already be gone (it is often destroyed first in tests); only a live one has hooks to drop.
    if (_engine && Engine::Current() == _engine)
        _engine->RemoveHook(_inputHook);
    _engine = nullptr;
}

void NullWindow::Resize(int width, int height)
{
    _width = width;
    _height = height;
    Input::SetScreenSize(static_cast<float>(width), static_cast<float>(height));
    resized.Invoke(width, height);
}

} // namespace engine
