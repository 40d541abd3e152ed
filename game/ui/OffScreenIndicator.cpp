/*
 * Marks where this object is on the screen: in view, the target element is placed over it; out of
 * view, a pointer sits towards the screen's edge and turns to it. LateUpdate works this out anew
 * each frame and moves the shared parent between the on-screen and off-screen canvases.
 * _pointerShown and _targetShown remember the last result, so the enter and exit events fire only
 * on a change.
 */
#include "game/ui/OffScreenIndicator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

float AngleBetween(engine::Vec3 a, engine::Vec3 b)
{
    const float la = a.Magnitude(), lb = b.Magnitude();
    // A vector of no length has no direction, so an object exactly at the camera counts as
    // straight ahead.
    if (la <= 1e-6f || lb <= 1e-6f)
        return 0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float c = std::clamp(engine::Vec3::Dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * engine::kRad2Deg;
}

engine::Canvas* CanvasOf(const engine::RectTransform& rect)
{
    for (const engine::Transform* t = &rect.transform(); t; t = t->parent())
        if (engine::Canvas* c = t->gameObject().GetComponent<engine::Canvas>())
            return &c->rootCanvas();
    return nullptr;
}

void Show(engine::RectTransform* rect, bool shown)
{
    if (rect && rect->gameObject().activeSelf() != shown)
        rect->gameObject().SetActive(shown);
}

} // namespace

// Returns where the ray from the screen's centre leaves the viewport, measured from the centre, so
// the edges lie at -0.5 and 0.5. {0.9, 0.7} gives d = {0.4, 0.2} and m = 0.5; the top edge would
// be met at x = 1, too far out, so the result is {0.5, 0.25}.
engine::Vec2 OffScreenIndicator::EdgePoint(engine::Vec3 viewport, bool behind)
{
    engine::Vec2 d{viewport.x - 0.5f, viewport.y - 0.5f};
    // A point behind the camera projects mirrored through the centre.
    if (behind)
        d = d * -1.0f;
    // A ray exactly along an axis would divide by zero below and land at infinity on the wrong edge.
    if (d.y == 0)
        return {d.x > 0 ? 0.5f : -0.5f, 0};
    if (d.x == 0)
        return {0, d.y > 0 ? 0.5f : -0.5f};
    const float m = d.y / d.x;
    if (d.x > 0) {
        // 0.5 / m is the x at which the ray meets the top edge. With m = 2 that is 0.25, within
        // the half width, so the ray leaves there.
        if (d.y > 0 && 0.5f / m <= 0.5f)
            return {0.5f / m, 0.5f};
        if (d.y <= 0 && -0.5f / m <= 0.5f)
            return {-0.5f / m, -0.5f};
        return {0.5f, 0.5f * m};
    }
    if (d.y > 0 && 0.5f / m >= -0.5f)
        return {0.5f / m, 0.5f};
    if (d.y <= 0 && -0.5f / m >= -0.5f)
        return {-0.5f / m, -0.5f};
    return {-0.5f, -0.5f * m};
}

void OffScreenIndicator::Start()
{
    if (!cam)
        cam = engine::Camera::main();
    // True for screens more than twice as high as wide: 1080 x 2340 has an aspect of 0.46.
    if (engine::Camera* c = cam.Get(); c && c->aspect() < 0.5f)
        paddingDown = paddingDownIphoneX;
}

bool OffScreenIndicator::CanvasUsable()
{
    engine::RectTransform* p = pointer.Get();
    engine::Canvas* canvas = p ? CanvasOf(*p) : nullptr;
    const engine::CanvasScaler* scaler = canvas ? canvas->gameObject().GetComponent<engine::CanvasScaler>() : nullptr;
    if (!scaler || scaler->uiScaleMode == engine::CanvasScaler::ScaleMode::ConstantPixelSize)
        return true;
    if (!_modeLogged) { // once: the same scene would repeat it every frame
        _modeLogged = true;
        engine::Log::Error(scaler->uiScaleMode == engine::CanvasScaler::ScaleMode::ScaleWithScreenSize
                               ? "OffScreen Indicator doesn't support Scale with screen size canvas scaler mode."
                               : "OffScreen Indicator doesn't support Constant physical size canvas scaler mode.");
    }
    return false;
}

void OffScreenIndicator::LateUpdate()
{
    engine::RectTransform* p = pointer.Get();
    engine::Camera* camera = cam.Get();
    if (!p || !camera || !CanvasUsable())
        return;
    engine::RectTransform* t = target.Get();
    // Without a target the pointer's own parent is moved instead.
    engine::Transform* arrowhead = t ? t->transform().parent() : p->transform().parent();
    auto* arrowRect = arrowhead ? arrowhead->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    const engine::Vec2 pivot = arrowRect ? arrowRect->pivot : engine::Vec2{0.5f, 0.5f};

    screen = {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
    const engine::Vec3 world = transform().position();
    const engine::Vec3 sp = camera->WorldToScreenPoint(world);
    const engine::Vec2 c{sp.x - screen.x * 0.5f, sp.y - screen.y * 0.5f};

    const float angleToLeader = AngleBetween(camera->transform().forward(), world - camera->transform().position());
    const bool behind = angleToLeader > 90;
    // The half turn undoes the mirrored projection of a point behind the camera.
    float a = std::atan2(c.y, c.x) * engine::kRad2Deg + (behind ? 180.0f : 0.0f);
    // fmod keeps the sign, so 360 is added between the two calls: -90 becomes 270.
    a = std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);

    if (autoSetRadius) {
        const bool wide = screen.x > screen.y;
        // Half the shorter side less the mean of the two paddings across it: 1080 x 1920 with 50
        // left and right gives 540 - 50 = 490.
        radius = std::min(screen.x, screen.y) * 0.5f -
                 (wide ? (paddingUp + paddingDown) : (paddingLeft + paddingRight)) * 0.5f;
    } else {
        radius = std::fabs(radius);
    }

    bool onScreen;
    if (mode == kCircleMode)
        onScreen = c.Magnitude() < radius;
    else
        onScreen = paddingLeft - screen.x * 0.5f <= c.x && c.x <= screen.x * 0.5f - paddingRight &&
                   paddingDown - screen.y * 0.5f <= c.y && c.y <= screen.y * 0.5f - paddingUp;
    // The position alone is not enough, as a mirrored point from behind the camera can land inside
    // the area too.
    onScreen = onScreen && angleToLeader < camera->fieldOfView;

    if (onScreen) {
        if (t) {
            Show(t, true);
            _targetShown = true;
            if (engine::GameObject* canvas = onScreenCanvas.Get();
                canvas && arrowhead && arrowhead->parent() != &canvas->transform())
                arrowhead->SetParent(&canvas->transform(), false);
            // Canvas units are pixels divided by the canvas's scale factor (1 on a constant-pixel canvas).
            const engine::Canvas* canvas = CanvasOf(*t);
            const float f = canvas ? canvas->scaleFactor() : 1.0f;
            // c counts from the screen's centre, while anchoredPosition is laid out from the
            // parent's pivot, hence the shift. With a centred pivot and a scale factor of 2, 300
            // pixels become 150 units.
            t->anchoredPosition = {((0.5f - pivot.x) * screen.x + c.x) / f, ((0.5f - pivot.y) * screen.y + c.y) / f};
        }
        if (_pointerShown) {
            OnEnterScreen.Invoke();
            Show(p, false);
            _pointerShown = false;
        }
        return;
    }

    engine::Vec2 q;
    const float rad = a * engine::kDeg2Rad;
    if (mode == kCircleMode) {
        q = {(0.5f - pivot.x) * screen.x + std::cos(rad) * radius,
             (0.5f - pivot.y) * screen.y + std::sin(rad) * radius};
    } else {
        const engine::Vec2 e = EdgePoint(camera->WorldToViewportPoint(world), behind);
        // The padding follows the side the ray leaves by. With a width of 1080 and a right padding
        // of 100, e.x = 0.5 gives 490 from the centre.
        const float P = e.x > 0 ? paddingRight : paddingLeft;
        const float Q = e.y > 0 ? paddingUp : paddingDown;
        q = {e.x * (screen.x - P), e.y * (screen.y - Q)};
    }
    p->rotation = a + offsetRotation;
    // Keeps the last valid position; the turn callback and the switch to the pointer are skipped
    // for this frame too.
    if (!std::isfinite(q.x) || !std::isfinite(q.y))
        return;
    const engine::Canvas* canvas = CanvasOf(*p);
    const float g = canvas ? canvas->scaleFactor() : 1.0f;
    p->anchoredPosition = {q.x / g, q.y / g};
    // Called every frame the object is out of view, not only when the angle changes.
    if (pointerTurned)
        pointerTurned(p->rotation);
    if (!_pointerShown) {
        if (engine::GameObject* off = offScreenCanvas.Get();
            off && arrowhead && arrowhead->parent() != &off->transform())
            arrowhead->SetParent(&off->transform(), false);
        Show(p, true);
        _pointerShown = true;
    }
    if (_targetShown) {
        OnExitScreen.Invoke();
        Show(t, false);
        _targetShown = false;
    }
}

} // namespace game
