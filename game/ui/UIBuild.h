#pragma once
// Small builders the screens are assembled with, so that a screen's layout reads top to bottom: a node placed
// by anchors in its parent, an image from the UI art, an outlined or fitted text, a button that clicks, the
// sound switch. Every screen builder uses these and tags the root of each widget with kWidgetTag, which the
// layout checks (no overlap, inside the window) use.

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Component;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Transform;
} // namespace engine

namespace game {
class SoundToggleButton;
} // namespace game

namespace game::ui {

/// A number behind a mark: "+3", "x12", "#4". Appended, not `"+" + std::to_string(n)`, on which GCC 12 warns
/// falsely at -O3 (-Wrestrict).
inline std::string Marked(const char* mark, long long n)
{
    std::string s = mark;
    s += std::to_string(n);
    return s;
}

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

// Places by the edge they hang from; top, bottom and inset count inward from that edge (down from a top edge,
// as on screen), x from the left edge.
inline Place Centered(engine::Vec2 at, engine::Vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, at, size}; }
inline Place LeftOf(float x, engine::Vec2 size) { return {{0, 0.5f}, {0, 0.5f}, {x, 0}, size}; }
inline Place TopLeft(engine::Vec2 at, engine::Vec2 size) { return {{0, 1}, {0, 1}, {at.x, -at.y}, size}; }
inline Place TopCenter(float top, engine::Vec2 size) { return {{0.5f, 1}, {0.5f, 1}, {0, -top}, size}; }
inline Place TopRight(float top, engine::Vec2 size) { return {{1, 1}, {1, 1}, {0, -top}, size}; }
inline Place TopRightInset(float inset, engine::Vec2 size) { return {{1, 1}, {1, 1}, {-inset, -inset}, size}; }
inline Place BottomCenter(float bottom, engine::Vec2 size) { return {{0.5f, 0}, {0.5f, 0}, {0, bottom}, size}; }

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

/// A label that shrinks to fit its box, down to 3/5 of its size: names and localised words come in every length.
engine::Text& FittedLabel(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place,
                          const std::string& text, const TextStyle& style);

/// The rect of a node built by these builders.
engine::RectTransform& Rect(engine::Component& part);
/// Tags the object as a widget's root (kWidgetTag) and hands it back.
engine::GameObject& Widget(engine::Component& part);
/// Makes the image a tappable widget that clicks when pressed.
engine::Button& MakeButton(engine::Image& image);
/// Fills a button image with the sound switch: the state's icon on the left, its text, and the toggle.
SoundToggleButton& SoundToggle(engine::Scene& scene, engine::Image& button);

/// Assigns only when the text changed: the text keeps its cached layout otherwise.
void SetText(engine::Text* text, const std::string& value);
void SetShown(engine::GameObject* object, bool shown);
/// Colours a text; a dark colour gets a light outline instead of the dark one, so that it stays readable.
void SetTextColor(engine::Text* text, engine::Color color);
/// A team's colour on screen: its skin's text colour, opaque.
engine::Color TeamColor(int teamId);
/// A short bounce of a node's scale (numbers punch when they change); a running one restarts.
void Punch(engine::RectTransform* rect, float amount = 0.25f, float seconds = 0.3f);

} // namespace game::ui
