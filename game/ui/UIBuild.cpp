/*
 * Assembles the screens' UI objects and changes them afterwards. Node creates an object with its
 * rect, Picture and Label add an image or a text to it, and FittedLabel, MakeButton and
 * SoundToggle build on those results. Images and labels start out ignoring taps; MakeButton turns
 * them on for its image. SetText and SetShown write only when the value differs, so they can be
 * called often, and Punch runs a tween that finds its node through a Ref.
 */
#include "game/ui/UIBuild.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "game/skins/Inventory.h"
#include "game/skins/Skin.h"
#include "game/ui/ButtonSounds.h"
#include "game/ui/SoundToggleButton.h"
#include "game/ui/UIArt.h"

namespace game::ui {
namespace {

constexpr engine::Color kOutline{0.06f, 0.08f, 0.14f, 0.9f};
constexpr engine::Color kLightOutline{1, 1, 1, 0.85f};

} // namespace

engine::RectTransform& Node(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place)
{
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<engine::RectTransform>();
    // Both anchors are one point, so sizeDelta is the node's own size and does not follow the
    // parent's.
    rect.anchorMin = rect.anchorMax = place.anchor;
    rect.pivot = place.pivot;
    rect.anchoredPosition = place.position;
    rect.sizeDelta = place.size;
    return rect;
}

engine::RectTransform& Fill(engine::Scene& scene, engine::Transform& parent, const char* name, float margin)
{
    engine::GameObject& go = scene.CreateGameObject(name, &parent);
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.anchoredPosition = {};
    // With the anchors at opposite corners, sizeDelta is added to the parent's size. In a parent
    // 500 wide, a margin of 10 gives 480, and a margin of -24 gives 548, reaching past the parent
    // on every side.
    rect.sizeDelta = {-2 * margin, -2 * margin};
    return rect;
}

engine::Image& Picture(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place,
                       const char* sprite, engine::Color color, bool sliced)
{
    engine::RectTransform& rect = Node(scene, parent, name, place);
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.sprite = UIArt::Get(sprite);
    image.type = sliced ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
    // A sliced sprite stretches its middle to fill the box, so only a simple one has to keep its
    // proportions.
    image.preserveAspect = !sliced;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

engine::Text& Label(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place,
                    const std::string& text, const TextStyle& style)
{
    engine::RectTransform& rect = Node(scene, parent, name, place);
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = style.size;
    label.fontStyle = engine::FontStyle::Bold;
    label.alignment = style.alignment;
    label.color = style.color;
    label.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    label.verticalOverflow = engine::VerticalWrapMode::Overflow;
    label.supportRichText = false; // names come from lists and players: a '<' must not start a tag
    label.raycastTarget = false;
    if (style.outline) {
        auto& outline = rect.gameObject().AddComponent<engine::Outline>();
        outline.effectColor = kOutline;
        // The rim grows with the type: size 60 gives 4.2 units, while sizes up to 28 get the
        // minimum of 2.
        const float d = std::max(2.0f, static_cast<float>(style.size) * 0.07f);
        outline.effectDistance = {d, -d};
    }
    return label;
}

engine::Text& FittedLabel(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place,
                          const std::string& text, const TextStyle& style)
{
    engine::Text& label = Label(scene, parent, name, place, text, style);
    // Label has just set both directions to overflow. They must be bounded again here, or there
    // would be no box for the best fit to shrink the text into.
    label.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    label.verticalOverflow = engine::VerticalWrapMode::Truncate;
    label.resizeTextForBestFit = true;
    label.resizeTextMaxSize = style.size;
    // Whole-number arithmetic: size 76 may shrink to 45 and size 48 to 28. Below size 20 the limit
    // of 12 takes over.
    label.resizeTextMinSize = std::max(12, style.size * 3 / 5);
    return label;
}

// Dereferences without a check, so the part must sit on an object that has a RectTransform, as
// those made by Node and Fill do.
engine::RectTransform& Rect(engine::Component& part)
{
    return *part.gameObject().GetComponent<engine::RectTransform>();
}

engine::GameObject& Widget(engine::Component& part)
{
    part.gameObject().tag = kWidgetTag;
    return part.gameObject();
}

// Call it once per image, since each call adds another Button and ButtonSounds. It also tags the
// image as a widget; a button inside a larger widget needs that tag reset afterwards.
engine::Button& MakeButton(engine::Image& image)
{
    image.raycastTarget = true;
    auto& button = image.gameObject().AddComponent<engine::Button>();
    image.gameObject().AddComponent<ButtonSounds>();
    Widget(image);
    return button;
}

// The image must have been through MakeButton first, because the toggle looks up the Button on the
// same object. The text is left empty here; SoundToggleButton::Refresh writes the state into it.
SoundToggleButton& SoundToggle(engine::Scene& scene, engine::Image& button)
{
    auto& icon = Picture(scene, button.transform(), "Icon", LeftOf(40, {96, 96}), "home_sound_on");
    auto& text = Label(scene, button.transform(), "Text", LeftOf(160, {440, 100}), "",
                       {60, engine::Color::White(), engine::TextAnchor::MiddleLeft});
    auto& toggle = button.gameObject().AddComponent<SoundToggleButton>();
    toggle.button = button.gameObject().GetComponent<engine::Button>();
    toggle.text = &text;
    toggle.icon = &icon;
    toggle.onSprite = UIArt::Get("home_sound_on");
    toggle.offSprite = UIArt::Get("home_sound_off");
    return toggle;
}

void SetText(engine::Text* text, const std::string& value)
{
    if (text && text->text != value)
        text->text = value;
}

engine::Color TeamColor(int teamId)
{
    engine::Color c = Inventory::ForTeam(teamId).UITextColor;
    // The outline choice in SetTextColor ignores alpha, and a skin's own transparency would
    // otherwise carry over to the text.
    c.a = 1;
    return c;
}

void SetTextColor(engine::Text* text, engine::Color color)
{
    if (!text)
        return;
    text->color = color;
    if (auto* outline = text->gameObject().GetComponent<engine::Outline>()) {
        // Green weighs most and blue least, as in perceived brightness: pure blue (0.07) and pure
        // red (0.21) get the light outline, pure green (0.72) the dark one. The outline is chosen
        // anew at each call, so a text can change from a dark colour to a light one.
        const float luminance = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
        outline->effectColor = luminance < 0.4f ? kLightOutline : kOutline;
    }
}

void SetShown(engine::GameObject* object, bool shown)
{
    // A null object is ignored, so callers can pass the result of a Ref's Get() directly.
    if (object && object->activeSelf() != shown)
        object->SetActive(shown);
}

} // namespace game::ui

namespace game::ui {

void Punch(engine::RectTransform* rect, float amount, float seconds)
{
    if (!rect)
        return;
    // The running punch has to end before the scale is reset, or it would go on writing beside the
    // new one. Without the reset, a punch interrupted at 1.2 would take 1.2 as its resting size.
    // Kill finds the tween by the game object given to SetTarget below.
    engine::Tween::Kill(rect->gameObject());
    rect->scale = {1, 1};
    // The node may be destroyed while the tween runs. The Ref then turns empty: the getter reports
    // a scale of one and the setter does nothing.
    engine::Ref<engine::RectTransform> target(rect);
    engine::Tween::Punch(
        [target] {
            return target ? engine::Vec3{target->scale.x, target->scale.y, 1} : engine::Vec3::One();
        },
        [target](engine::Vec3 s) {
            if (engine::RectTransform* r = target.Get())
                r->scale = {s.x, s.y};
        },
        {amount, amount, 0}, seconds, 6, 0.5f)
        .SetTarget(rect->gameObject());
}

} // namespace game::ui
