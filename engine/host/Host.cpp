#include "engine/host/Host.h"

#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/NullWindow.h"
#include "engine/platform/TestHttpClient.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/GLUIRenderer.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

constexpr int kHeadlessWidth = 540; // the pretend window of headless runs: a phone in portrait
constexpr int kHeadlessHeight = 960;

} // namespace

Host::Host(const HostSettings& settings) : _settings(settings) {}

std::unique_ptr<Host> Host::Create(const HostSettings& settings)
{
    std::unique_ptr<Host> host(new Host(settings));
    if (!host->Install())
        return nullptr;
    return host;
}

bool Host::Install()
{
    // What a run starts from: its data folder, its own input state with nothing held, the preference cache read
    // afresh from that folder.
    Paths::SetDataDirOverride(_settings.dataDir);
    Input::Install(&_input);
    Preferences::Reset();
    WallClock::SetSource(_settings.wallClock);

    const bool headless = _settings.preset == HostPreset::Headless;
    EngineSettings engineSettings;
    engineSettings.seed = _settings.seed;
    engineSettings.fixedStep = headless ? _settings.fixedStep : 0;
    engineSettings.workerThreads = _settings.workerThreads;
    engineSettings.renderPhase = !headless || _settings.draw || _settings.offscreenGraphics;
    _engine = std::make_unique<Engine>(engineSettings);

    if (headless) {
        const int width = _settings.window.width > 0 ? _settings.window.width : kHeadlessWidth;
        const int height = _settings.window.height > 0 ? _settings.window.height : kHeadlessHeight;
        _window = std::make_unique<NullWindow>(width, height);
        if (_settings.offscreenGraphics) {
            _offscreen = GraphicsContext::CreateOffscreen(width, height);
            if (!_offscreen)
                Log::Warning("[Host] no offscreen GL context could be made; nothing will be drawn");
        }
        _graphics = _offscreen.get();
    } else {
        std::unique_ptr<SdlWindow> window = SdlWindow::Create(_settings.window);
        if (!window) {
            _engine.reset();
            return false;
        }
        _graphics = window->Graphics();
        _window = std::move(window);
    }

    _render = std::make_unique<RenderSystem>(*_engine, _graphics);
    std::unique_ptr<UIRenderer> uiRenderer;
    if (_graphics)
        uiRenderer = std::make_unique<GLUIRenderer>();
    _ui = std::make_unique<UISystem>(std::move(uiRenderer));
    // Hooks run in the order they were added: the window pumps events before the UI reads them, and presents
    // after the UI drew.
    _window->Attach(*_engine);
    _ui->Install(*_engine);
    // The UI lays out for the drawable's pixels and follows the window as it is resized or made fullscreen.
    _ui->SetScreenSize({static_cast<float>(_window->Width()), static_cast<float>(_window->Height())});
    _resizeSubscription = _window->resized.Add([ui = _ui.get()](int w, int h) {
        ui->SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
    });

    if (!headless || _settings.headlessAudio) {
        auto audio = std::make_unique<SdlMixerAudio>();
        if (audio->Init())
            _audio = std::move(audio);
    }
    if (!_audio)
        _audio = std::make_unique<NullAudio>();
    _audio->LoadBank(Paths::AssetsDir() / "sounds" / "soundbank.json");
    // 3D sounds are heard from the main camera, after the frame's movement.
    _engine->AddHook(FramePhase::Animation, [] {
        IAudio* audio = IAudio::Current();
        if (const Camera* camera = Camera::main(); audio && camera)
            audio->SetListener(camera->transform().position(), camera->transform().right());
    });
    IAudio::SetCurrent(_audio.get());

    if (headless)
        _http = std::make_unique<NullHttpClient>();
    else
        _http = std::make_unique<CurlHttpClient>();
    return true;
}

Host::~Host()
{
    // Scenes go first, while every service they may call on their way out is still in place.
    if (_engine)
        _engine->scenes().UnloadAll();
    _http.reset();
    if (IAudio::Current() == _audio.get())
        IAudio::SetCurrent(nullptr);
    _audio.reset();
    if (_window)
        _window->resized.Remove(_resizeSubscription);
    _ui.reset();
    if (_window)
        _window->Detach();
    _render.reset();
    _offscreen.reset();
    _window.reset();
    _engine.reset();
    Preferences::Reset();
    Input::Install(nullptr);
    Paths::SetDataDirOverride({});
    WallClock::SetSource(nullptr);
}

} // namespace engine
