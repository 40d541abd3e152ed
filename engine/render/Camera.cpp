/*
 * Builds a camera's GL matrices and converts between world, viewport and pixel coordinates. Sizes
 * come from the target texture when there is one, else from the shared screen size, and are scaled
 * by rect; aspect and the conversions build on them. The point conversions work straight from the
 * transform and field of view rather than from the matrices, so a change to the projection has to
 * be made in both places.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
int g_screenWidth = 1280;
int g_screenHeight = 720;
} // namespace

void Camera::OnEnable() { RenderRegistry<Camera>::Add(this, _registrySlot); }

// Asks for order-keeping removal, since main falls back to the first camera in the list.
void Camera::OnDisable() { RenderRegistry<Camera>::Remove(this, _registrySlot, /*stable*/ true); }

Camera* Camera::main()
{
    const auto& all = allCameras();
    for (Camera* c : all)
        if (c->gameObject().CompareTag("MainCamera"))
            return c;
    return all.empty() ? nullptr : all.front();
}

void Camera::SetScreenSize(int width, int height)
{
    // A zero or negative size is ignored and the last good one stays in force.
    if (width > 0 && height > 0) {
        g_screenWidth = width;
        g_screenHeight = height;
    }
}

int Camera::screenWidth() { return g_screenWidth; }
int Camera::screenHeight() { return g_screenHeight; }

int Camera::pixelWidth() const
{
    int w = targetTexture ? targetTexture->width() : g_screenWidth;
    // Never below 1, so aspect cannot divide by zero. A rect width of 0.5 on a 1280 screen gives
    // 640.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * rect.width)));
}

int Camera::pixelHeight() const
{
    int h = targetTexture ? targetTexture->height() : g_screenHeight;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * rect.height)));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const
{
    // Scale is ignored on purpose: a scaled rig must not squash the picture.
    Mat4 world = Mat4::TRS(transform().position(), transform().rotation(), Vec3::One());
    Mat4 flip;
    flip(2, 2) = -1; // our forward is +z, GL looks down -z
    return flip * world.Inverse();
}

Mat4 Camera::projectionMatrix() const
{
    // Keeps near above zero and far beyond near, as a perspective matrix needs; near 0 becomes
    // 0.0001.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n * 1.001f);
    return Mat4::Perspective(fieldOfView, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const
{
    Vec3 local = transform().rotation().Inverse() * (world - transform().position());
    float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float z = local.z;
    // Only a depth close to zero is replaced. Behind the camera the negative z stays and mirrors x
    // and y, so check z before using them. With a 90 degree view and aspect 1, local (5, 0, 10)
    // gives ndcX 0.5 and viewport x 0.75.
    float denom = std::fabs(z) > 1e-6f ? z : 1e-6f;
    float ndcX = local.x / (denom * tanHalf * aspect());
    float ndcY = local.y / (denom * tanHalf);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const
{
    Vec3 v = WorldToViewportPoint(world);
    int fullW = targetTexture ? targetTexture->width() : g_screenWidth;
    int fullH = targetTexture ? targetTexture->height() : g_screenHeight;
    return {rect.x * static_cast<float>(fullW) + v.x * static_cast<float>(pixelWidth()),
            rect.y * static_cast<float>(fullH) + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const
{
    int fullW = targetTexture ? targetTexture->width() : g_screenWidth;
    int fullH = targetTexture ? targetTexture->height() : g_screenHeight;
    // Undoes WorldToScreenPoint: pixels become 0..1 within the rect, then -1..1, then are scaled
    // by half the view's extent at depth z.
    float vx = (screen.x - rect.x * static_cast<float>(fullW)) / static_cast<float>(pixelWidth());
    float vy = (screen.y - rect.y * static_cast<float>(fullH)) / static_cast<float>(pixelHeight());
    float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float z = screen.z;
    Vec3 local{(vx * 2 - 1) * z * tanHalf * aspect(), (vy * 2 - 1) * z * tanHalf, z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const
{
    // Two points on the same pixel, one unit apart in depth, give the direction; the ray therefore
    // starts on the near plane, not at the camera's position.
    Vec3 a = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vec3 b = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
    return {a, (b - a).Normalized()};
}

} // namespace engine
