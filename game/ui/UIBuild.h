#pragma once
// Small builders the screens are assembled with, so that a screen's layout reads top to bottom: a node placed
// by anchors in its parent, an image from the UI art, an outlined text. Every screen builder uses these and
// tags the root of each widget with kWidgetTag, which the layout checks (no overlap, inside the window) use.

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Scene;
class Transform;
} // namespace engine

namespace game::ui {

/// Tag of a widget's root object: the layout checks keep every active one inside the window and apart.
inline constexpr const char* kWidgetTag = "UIWidget";

/// Where a node sits in its parent: anchor and pivot (0..1, y up), offset of the pivot from the anchor and
/// size, in canvas units.
struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
};

engine::RectTransform& Node(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place);
/// A node that fills its parent, inset by margin on every side.
engine::RectTransform& Fill(engine::Scene& scene, engine::Transform& parent, const char* name, float margin = 0);

/// An image of the named UI sprite (sliced when the sprite has borders), tinted by color.
engine::Image& Picture(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place,
                       const char* sprite, engine::Color color = engine::Color::White(), bool sliced = false);

struct TextStyle {
    int size = 40;
    engine::Color color = engine::Color::White();
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    bool outline = true; // the dark rim that keeps white type readable over the city
};
/// A bold text that never wraps and never takes taps (the whole play area is the joystick's).
engine::Text& Label(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place,
                    const std::string& text, const TextStyle& style = {});

/// Assigns only when the text changed: the text keeps its cached layout otherwise.
void SetText(engine::Text* text, const std::string& value);
void SetShown(engine::GameObject* object, bool shown);
/// Colours a text; a dark colour gets a light outline instead of the dark one, so that it stays readable.
void SetTextColor(engine::Text* text, engine::Color color);
/// A short bounce of a node's scale (numbers punch when they change); a running one restarts.
void Punch(engine::RectTransform* rect, float amount = 0.25f, float seconds = 0.3f);

} // namespace game::ui
