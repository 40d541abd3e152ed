#pragma once
// A view into the world. The camera looks along its transform's forward (+z) with its up (+y) up and its
// right (+x) to the right of the picture; the view matrix turns that left-handed frame into GL's.
// Screen coordinates are pixels with (0, 0) at the bottom left of the camera's target, z the distance in
// world units in front of the camera.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/Frustum.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Component.h"

namespace engine {

class RenderTexture;

enum class CameraClear { SolidColor, DepthOnly, Nothing };

/// Normalised part of the target a camera draws into.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
public:
    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f; // world units
    float farClipPlane = 1000;
    Color clearColor = Color::FromBytes(49, 77, 121);
    CameraClear clearFlags = CameraClear::SolidColor;
    float depth = 0;                    // cameras draw in ascending depth
    uint32_t cullingMask = 0xffffffffu; // bit n set: objects on layer n are drawn
    ViewportRect rect;
    std::shared_ptr<RenderTexture> targetTexture; // null: the screen

    /// The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras() { return RenderRegistry<Camera>::All(); }

    /// Size of the screen (the window's drawable, or the offscreen frame). The renderer keeps it current.
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const; // GL view matrix
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum::FromViewProjection(viewProjectionMatrix()); }
    bool IsVisible(const Bounds& b) const { return frustum().TestBounds(b); }
    bool IsVisible(Vec3 center, float radius) const { return frustum().TestSphere(center, radius); }

    /// Pixel position of a world point; z is its distance in front of the camera (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// Viewport position (0..1 across the camera's rect) of a world point; z as above.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// World point at pixel (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// Ray from the near plane through pixel (x, y).
    Ray ScreenPointToRay(Vec2 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderRegistry<Camera>;
    int _registrySlot = -1;
};

} // namespace engine
