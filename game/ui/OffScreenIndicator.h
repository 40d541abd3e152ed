#pragma once
// On each leader: while the leader is on screen, its arrowhead's marker (target) stands over it under the
// on-screen indicator canvas; while it is off screen, the edge pointer turns toward it on a circle (mode 2) or
// at the window's edge inside the paddings, under the off-screen indicator canvas. Runs late in every frame,
// after the leader and the camera moved. Both canvases must scale with constant pixel size: positions here
// are in pixels.

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Transform;
} // namespace engine

namespace game {

class OffScreenIndicator : public engine::Component {
public:
    static constexpr int kCircleMode = 2;

    int mode = 0;
    bool autoSetRadius = true;
    float radius = 0;
    bool displayGizmo = false; // editor aid only
    engine::Ref<engine::RectTransform> pointer;
    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::Camera> cam;
    float offsetRotation = 0;                                                                        // degrees
    float paddingLeft = 0, paddingRight = 0, paddingUp = 0, paddingDown = 0, paddingDownIphoneX = 0; // pixels
    engine::Event<> OnEnterScreen;
    engine::Event<> OnExitScreen;
    engine::Vec2 screen;

    /// Where the arrowhead object goes while its leader is on or off screen.
    engine::Ref<engine::GameObject> onScreenCanvas;
    engine::Ref<engine::GameObject> offScreenCanvas;
    /// Called each frame after the pointer turned, with its rotation in degrees.
    std::function<void(float)> pointerTurned;

    /// The edge point of the ray from the view's centre along d = viewport - (0.5, 0.5), on the square
    /// -0.5..0.5 (d negated first when behind).
    static engine::Vec2 EdgePoint(engine::Vec3 viewport, bool behind);

    void Start() override;
    void LateUpdate() override;

private:
    bool CanvasUsable();

    bool _pointerShown = false;
    bool _targetShown = true;
    bool _modeLogged = false;
};

} // namespace game
