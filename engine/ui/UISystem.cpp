/*
 * Turns enabled canvases into screen-space meshes and hit areas, and routes pointer events to
 * controls. Both jobs share one tree walk, Build and Visit, which refills _hits and _clips; when
 * asked for meshes it also refills _meshes and _drawOrder for Render. Raycast runs the walk again
 * without meshes, so hit tests follow the current layout and leave the last drawn frame alone.
 * Install ties ProcessInput and Render to the engine's frame phases, and FeedPointer remembers
 * each pointer's pressed control from down to up.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SvgRasterizer.h"
#include "engine/ui/UIRenderer.h"

namespace engine {
namespace {

UISystem* g_current = nullptr;

ScreenQuad QuadOf(const Affine2& m, const Rect& r)
{
    return {{m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMax(), r.yMin()}), m.Apply({r.xMax(), r.yMax()}),
             m.Apply({r.xMin(), r.yMax()})}};
}

} // namespace

// What a parent hands down to its children. Each level works on its own copy, so a change made for
// one subtree never reaches a sibling. clip indexes _clips, and -1 means unmasked.
struct UISystem::VisitState {
    Rect rect;
    Affine2 toScreen;
    CanvasGroup::State group;
    int clip = -1;
    float pixelScale = 1;
};

UISystem::UISystem(std::unique_ptr<UIRenderer> renderer, std::unique_ptr<SvgRasterizer> rasterizer)
    : _renderer(renderer ? std::move(renderer) : std::make_unique<NullUIRenderer>())
{
    if (!rasterizer)
        rasterizer = _renderer->DrawsPixels() ? SvgRasterizer::CreateLibrsvg() : std::make_unique<NullSvgRasterizer>();
    _sprites = std::make_unique<SpriteAtlas>(std::move(rasterizer));
    if (g_current)
        Log::Warning("[UISystem] a second UI system replaces the first as the current one");
    g_current = this;
}

UISystem::~UISystem()
{
    RemoveHooks();
    if (g_current == this)
        g_current = nullptr;
}

UISystem* UISystem::Current() { return g_current; }

void UISystem::SetScreenSize(Vec2 pixels) { _screenSize = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)}; }

FontAtlas& UISystem::fonts()
{
    if (!_fonts) // FreeType and the faces load on first use, so UIs without text never pay for them
        _fonts = std::make_unique<FontAtlas>();
    return *_fonts;
}

void UISystem::RemoveHooks()
{
    // The engine may already be gone when the UI outlives it; its hooks went with it.
    if (_engine && Engine::Current() == _engine) {
        _engine->RemoveHook(_inputHook);
        _engine->RemoveHook(_renderHook);
    }
    _engine = nullptr;
}

void UISystem::Install(Engine& engine)
{
    // Installing again first drops the old hooks, or input and drawing would run twice a frame.
    // The hooks capture this, which is why the destructor removes them too.
    RemoveHooks();
    _engine = &engine;
    _inputHook = engine.AddHook(FramePhase::Input, [this] { ProcessInput(); });
    _renderHook = engine.AddHook(FramePhase::Render, [this] { Render(); });
}

void UISystem::ProcessInput()
{
    const Vec2 p = Input::PointerPosition();
    if (Input::PointerPressedThisFrame()) {
        FeedPointer({PointerPhase::Down, p});
        _inputHeld = true;
        // A press that lands on a control cancels the joystick; one on a plain graphic does not.
        if (_presses[0])
            Input::CancelJoystick();
    } else if (_inputHeld && Input::PointerHeld() && !(p == _lastPointer)) {
        FeedPointer({PointerPhase::Move, p});
    }
    // Not an else branch: a press and release within one frame give both Down and Up, so a quick
    // tap still counts.
    if (_inputHeld && Input::PointerReleasedThisFrame()) {
        FeedPointer({PointerPhase::Up, p});
        _inputHeld = false;
    }
    _lastPointer = p;
}

// The pointer lasts until the next Build with meshes, which empties the map; null when the canvas
// was not in the last drawn frame.
const UIMesh* UISystem::LastMesh(const Canvas& canvas) const
{
    auto it = _meshes.find(canvas.enableSequence());
    return it == _meshes.end() ? nullptr : &it->second;
}

void UISystem::Build(bool meshes)
{
    _hits.clear();
    _clips.clear();
    if (meshes) { // a hit-test pass keeps the last drawn frame's meshes and figures
        _drawOrder.clear();
        _meshes.clear();
        _stats = {};
    }

    std::vector<Canvas*> order;
    for (Canvas* c : Canvas::EnabledCanvases()) {
        if (!c->isActiveAndEnabled() || !c->DrawsSeparately())
            continue;
        bool hidden = false; // a disabled canvas above hides nested ones too
        for (const Transform* t = c->transform().parent(); t && !hidden; t = t->parent())
            if (const Canvas* above = t->gameObject().GetComponent<Canvas>())
                hidden = !above->enabled();
        if (!hidden)
            order.push_back(c);
    }
    // Later canvases cover earlier ones. Equal sorting orders fall back to the enable sequence,
    // lower numbers underneath.
    std::stable_sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        return a->enableSequence() < b->enableSequence();
    });

    for (Canvas* canvas : order) {
        VisitState root;
        RectTransform::Resolve(canvas->gameObject(), root.rect, root.toScreen);
        // Starts at the parent because Visit applies the canvas's own groups; starting at the
        // canvas would apply them twice.
        if (const Transform* parent = canvas->transform().parent())
            root.group = CanvasGroup::Inherited(parent->gameObject());
        root.pixelScale = canvas->scaleFactor();
        _target = meshes ? &_meshes[canvas->enableSequence()] : nullptr;
        Visit(canvas->gameObject(), root, true, meshes);
        if (_target) {
            _drawOrder.push_back(canvas->enableSequence());
            ++_stats.canvases;
            _stats.runs += static_cast<int>(_target->runs.size());
            _stats.vertices += static_cast<int>(_target->vertices.size());
        }
    }
    _target = nullptr;
}

void UISystem::Visit(GameObject& object, const VisitState& parent, bool isRoot, bool meshes)
{
    if (!object.activeInHierarchy())
        return;
    // A nested canvas that is enabled and does not override sorting is drawn inline into the mesh
    // of the canvas around it.
    if (!isRoot)
        if (const Canvas* nested = object.GetComponent<Canvas>())
            if (!nested->enabled() || nested->overrideSorting)
                return; // hidden, or drawn as a canvas of its own

    VisitState state = parent;
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>())
        state.group = g->Apply(state.group);
    // The root was already placed by Resolve. An object without a RectTransform passes its
    // parent's rect and transform on unchanged.
    if (!isRoot)
        if (const RectTransform* rt = object.GetComponent<RectTransform>())
            rt->Place(parent.rect, parent.toScreen, state.rect, state.toScreen);

    for (Selectable* s : object.GetComponents<Selectable>())
        if (s->isActiveAndEnabled())
            s->ApplyTint();

    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (!g->isActiveAndEnabled())
            continue;
        // Recorded before the alpha test below, so a fully faded graphic still takes hits unless
        // its group stops blocking raycasts.
        if (g->raycastTarget && state.group.blocksRaycasts)
            _hits.push_back({Ref<Graphic>(g), QuadOf(state.toScreen, state.rect), state.clip});
        if (!meshes || state.group.alpha <= 0)
            continue;
        _local.Clear();
        g->PopulateMesh(_local, state.rect, {state.pixelScale, &fonts(), _sprites.get()});
        if (_local.Empty())
            continue;
        _effects.Clear();
        // Shadows go in first so that the graphic is drawn over them.
        for (const Shadow* s : object.GetComponents<Shadow>())
            if (s->isActiveAndEnabled())
                s->AddCopies(_local, _effects);
        _effects.Append(_local);
        // Moves to screen space before clipping, as the clip quads are in screen pixels. Group
        // alpha multiplies: a vertex at 0.8 in a group at 0.5 ends at 0.4.
        for (UIVertex& v : _effects.vertices) {
            v.position = state.toScreen.Apply(v.position);
            v.color.a *= state.group.alpha;
        }
        ClipToChain(_effects, state.clip);
        _target->Append(_effects);
    }

    // Set after the object's own graphics, so a mask clips its children but not itself. Entries
    // form a chain: an outer mask at index 0 has parent -1, one inside it has index 1 and parent
    // 0, and the inner one's children are cut by both.
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled()) {
        _clips.push_back({QuadOf(state.toScreen, state.rect), state.clip});
        state.clip = static_cast<int>(_clips.size()) - 1;
    }
    // Children may be re-parented by nothing here, but copy the list: a child's components are user code.
    const std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children)
        Visit(child->gameObject(), state, false, meshes);
}

bool UISystem::InsideClips(int clip, Vec2 p) const
{
    for (int i = clip; i >= 0; i = _clips[static_cast<size_t>(i)].parent)
        if (!_clips[static_cast<size_t>(i)].quad.Contains(p))
            return false;
    return true;
}

void UISystem::ClipToChain(UIMesh& mesh, int clip) const
{
    for (int i = clip; i >= 0 && !mesh.Empty(); i = _clips[static_cast<size_t>(i)].parent) {
        Vec2 normals[4];
        float offsets[4];
        if (!_clips[static_cast<size_t>(i)].quad.Edges(normals, offsets)) {
            mesh.Clear(); // a mask with no area shows nothing
            return;
        }
        for (int e = 0; e < 4; ++e)
            mesh.ClipHalfPlane(normals[e], offsets[e]);
    }
}

Graphic* UISystem::Raycast(Vec2 screenPoint)
{
    Build(false);
    // Backwards, so the graphic drawn last, on top, is tested first.
    for (auto it = _hits.rbegin(); it != _hits.rend(); ++it) {
        Graphic* g = it->graphic.Get();
        if (g && it->quad.Contains(screenPoint) && InsideClips(it->clip, screenPoint))
            return g;
    }
    return nullptr;
}

// A label or icon inside a button leads to the button. Interactability is not checked here, so a
// control that is not interactable still takes the press instead of passing it to an ancestor.
Selectable* UISystem::SelectableFor(Graphic& graphic) const
{
    for (const Transform* t = &graphic.transform(); t; t = t->parent())
        for (Selectable* s : t->gameObject().GetComponents<Selectable>())
            if (s->isActiveAndEnabled())
                return s;
    return nullptr;
}

bool UISystem::FeedPointer(const PointerEvent& event)
{
    Graphic* hit = Raycast(event.position);
    Selectable* over = hit ? SelectableFor(*hit) : nullptr;
    switch (event.phase) {
    case PointerPhase::Down: {
        if (Selectable* previous = _presses[event.pointerId].Get()) // a lost release: forget that press
            previous->_pressCount = std::max(0, previous->_pressCount - 1);
        _presses[event.pointerId] = Ref<Selectable>(over);
        if (over) {
            // A count, because several pointers may hold one control; it drops to zero when the
            // last lets go.
            ++over->_pressCount;
            over->_pointerInside = true;
        }
        break;
    }
    case PointerPhase::Move:
        if (auto it = _presses.find(event.pointerId); it != _presses.end())
            if (Selectable* pressed = it->second.Get())
                pressed->_pointerInside = pressed == over;
        break;
    case PointerPhase::Up: {
        auto it = _presses.find(event.pointerId);
        if (it == _presses.end())
            break;
        Ref<Selectable> pressed = it->second;
        // Erased before OnTap runs listeners, so the map holds no finished press if one of them
        // feeds another event.
        _presses.erase(it);
        if (Selectable* s = pressed.Get()) {
            s->_pressCount = std::max(0, s->_pressCount - 1);
            s->_pointerInside = true;
            // A tap needs the release over the control that was pressed: down on A and up on B
            // taps neither.
            if (s == over && s->IsInteractable())
                s->OnTap();
        }
        break;
    }
    }
    return hit != nullptr;
}

void UISystem::Render()
{
    // The art is rasterised for the sharpest canvas on screen; others sample it down.
    float scale = 0;
    for (const Canvas* c : Canvas::EnabledCanvases())
        if (c->isActiveAndEnabled() && c->IsRoot())
            scale = std::max(scale, c->scaleFactor());
    if (scale > 0)
        _sprites->EnsureScale(scale);
    // Build must come between the two: it needs the sprites at their final scale, and the glyphs
    // it lays out must be in the atlas before BeginFrame uploads changed pages.
    Build(true);
    _renderer->BeginFrame(_screenSize, fonts(), *_sprites);
    for (uint64_t id : _drawOrder)
        _renderer->DrawCanvas(id, _meshes[id]);
    _renderer->EndFrame();
}

} // namespace engine
