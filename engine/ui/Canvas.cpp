/*
 * Keeps the list of enabled canvases and works out root, scale and screen mapping by climbing the
 * transform parents. These answers are not cached, so a new parent or screen size shows at the
 * next call. Scale is read from the topmost canvas, so nested canvases share its units.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// Canvases are few; a flat list in enable order keeps the draw order of equal sorting orders stable.
std::vector<Canvas*>& Registry()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}
uint64_t g_nextSequence = 0;

} // namespace

const std::vector<Canvas*>& Canvas::EnabledCanvases() { return Registry(); }

Canvas::~Canvas()
{
    std::erase(Registry(), this); // normally gone at OnDisable already
}

void Canvas::OnEnable()
{
    // Counts from 1, so 0 means never enabled. Enabling again takes a new number and the last
    // place in the list.
    _enableSequence = ++g_nextSequence;
    Registry().push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

bool Canvas::IsRoot() const
{
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>())
            return false;
    return true;
}

Canvas& Canvas::rootCanvas()
{
    Canvas* root = this;
    // Keeps climbing after a match, so the topmost canvas wins, not the nearest.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>())
            root = c;
    return *root;
}

Vec2 Canvas::screenSize() const
{
    if (const UISystem* ui = UISystem::Current())
        return ui->screenSize();
    return {1080, 1920};
}

float Canvas::scaleFactor() const
{
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>())
            root = c;
    if (const CanvasScaler* scaler = root->gameObject().GetComponent<CanvasScaler>())
        return scaler->ComputeScaleFactor(screenSize());
    return 1;
}

Rect Canvas::RootRect() const
{
    // A 1080 x 1920 screen at scale 2 gives 540 x 960 units, with the rect starting at -270, -480.
    const Vec2 size = screenSize() / scaleFactor();
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Affine2 Canvas::RootToScreen() const
{
    const Vec2 screen = screenSize();
    const float s = scaleFactor();
    // The negative y scale flips the vertical axis, and the canvas origin lands mid-screen.
    return Affine2::Translate(screen * 0.5f) * Affine2::Scale({s, -s});
}

} // namespace engine
