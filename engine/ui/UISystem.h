#pragma once
// Owns the UI pass: lays out every enabled canvas, hit-tests pointer events against what is drawn, and hands
// the canvases' triangles to a renderer after the 3D scene. One exists at a time, on the main thread.
//
// Each frame the application gives it the screen size (SetScreenSize) and the frame's pointer events
// (FeedPointer), and calls Render after the 3D scene and before presenting, or lets Install register Render
// as a render hook of the engine.

#include <map>
#include <memory>
#include <vector>

#include "engine/input/InputTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/SvgRasterizer.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class FontAtlas;
class GameObject;
class Graphic;
class Selectable;
class SpriteAtlas;
class UIRenderer;

/// One pointer event in screen pixels, origin top-left, y down (as Input reports them).
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    Vec2 position;
    int pointerId = 0;
};

struct UIFrameStats {
    int canvases = 0;
    int runs = 0; // draw calls a renderer issues at most
    int vertices = 0;
};

class UISystem {
public:
    /// A null renderer gives the headless path: layout and hit testing without drawing. The sprite atlas
    /// rasterises with the given rasteriser, or with librsvg when the renderer draws pixels and with none
    /// (the null rasteriser) when it does not.
    explicit UISystem(std::unique_ptr<UIRenderer> renderer = nullptr,
                      std::unique_ptr<SvgRasterizer> rasterizer = nullptr);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    static UISystem* Current();

    /// The frame target's size in pixels; canvases scale to it. Defaults to 1080 x 1920.
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return _screenSize; }

    /// Handles one pointer event: presses, releases and drags work buttons and toggles. Returns true when the
    /// event landed on a raycast target, so the caller can keep it from steering the game.
    bool FeedPointer(const PointerEvent& event);
    /// The topmost raycast target under a screen point, or null.
    Graphic* Raycast(Vec2 screenPoint);
    bool IsPointerOverUI(Vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }

    /// Turns this frame's Input pointer state into events: press, drag, release. A press that lands on a
    /// button or toggle ends the joystick drag it started, so tapping a control does not steer.
    void ProcessInput();

    /// Builds every canvas and draws it through the renderer, in sorting order.
    void Render();
    /// Registers ProcessInput as an input hook (register it after the window's, which feeds Input) and
    /// Render as a render hook (after the 3D renderer's). Both go again when this system does. Apps that
    /// feed pointer events themselves call FeedPointer and Render instead.
    void Install(Engine& engine);

    FontAtlas& fonts();
    /// The UI art. Render keeps it at the largest scale of the canvases it draws.
    SpriteAtlas& sprites() { return *_sprites; }
    UIRenderer& renderer() { return *_renderer; }
    const UIFrameStats& lastFrameStats() const { return _stats; }
    /// Triangles of a canvas as last built by Render, in screen pixels (for tests and tools).
    const UIMesh* LastMesh(const Canvas& canvas) const;

private:
    struct HitEntry {
        Ref<Graphic> graphic;
        ScreenQuad quad;
        int clip; // index into _clips, -1 for none
    };
    struct ClipNode {
        ScreenQuad quad;
        int parent;
    };
    struct VisitState;
    void Build(bool meshes);
    void RemoveHooks();
    void Visit(GameObject& object, const VisitState& parent, bool isRoot, bool meshes);
    bool InsideClips(int clip, Vec2 p) const;
    void ClipToChain(UIMesh& mesh, int clip) const;
    Selectable* SelectableFor(Graphic& graphic) const;

    std::unique_ptr<UIRenderer> _renderer;
    std::unique_ptr<FontAtlas> _fonts;
    std::unique_ptr<SpriteAtlas> _sprites;
    Vec2 _screenSize{1080, 1920};
    std::vector<HitEntry> _hits;
    std::vector<ClipNode> _clips;
    std::map<uint64_t, UIMesh> _meshes; // by canvas enable sequence
    std::vector<uint64_t> _drawOrder;   // canvases of the last build, bottom first
    UIMesh _local, _effects;
    UIMesh* _target = nullptr;               // mesh of the canvas being built
    std::map<int, Ref<Selectable>> _presses; // pointer id -> control it went down on
    UIFrameStats _stats;
    Engine* _engine = nullptr;
    Engine::HookId _inputHook = 0, _renderHook = 0;
    bool _inputHeld = false; // ProcessInput saw the press of the pointer now held
    Vec2 _lastPointer;
};

} // namespace engine
