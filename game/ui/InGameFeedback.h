#pragma once
// A floating text over a member as it joins ("+1"): it faces the camera, drifts 3 m along z over a second and
// fades out in its second half, then goes back to its pool. The canvas is screen space, so "facing the camera"
// is the text following its world point every frame.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TweenSequence.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class InGameFeedback : public engine::Component {
public:
    static constexpr float kRise = 3; // metres along -z over the text's life
    static constexpr float kSeconds = 1;
    static constexpr float kFadeDelay = 0.5f;
    static constexpr float kCanvasUnitsPerSize = 2.6f; // font size in canvas units per unit of feedback size

    engine::Ref<engine::Text> Text;
    engine::Ref<engine::Camera> camera;

    void SpawnFeedback(const std::string& text, engine::Color color, float size, engine::Vec3 position);
    engine::Vec3 WorldPosition() const { return _world; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::Vec3 _world;
    engine::TweenSequence _sequence;
};

} // namespace game
