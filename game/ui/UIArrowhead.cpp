/*
 * Colours, names and sizes the two parts of a leader's marker. Awake turns the window's size into
 * a scale and a floor for it, which SetMinionCount reads, so Awake has to come first for the
 * marker to fit the window. SetMinionCount also picks the badge from the number of digits or the
 * bounty flag and writes the number to both parts. References that are not set are skipped, and
 * the match's debug switches can hide names and counts.
 */
#include "game/ui/UIArrowhead.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/boot/Config.h"
#include "game/config/StarsConfig.h"
#include "game/match/GameManager.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

constexpr int kChineseNameSize = 90;

void Tint(const engine::Ref<engine::Image>& image, engine::Color c)
{
    if (engine::Image* i = image.Get())
        i->color = c;
}

void Enable(engine::Component* c, bool on)
{
    if (c)
        c->SetEnabled(on);
}

// Counts decimal digits by repeated division: 999 gives 3 and 1000 gives 4. Zero and negative
// numbers count as one digit.
int Digits(int n)
{
    int digits = 1;
    for (n = std::max(n, 0); n >= 10; n /= 10)
        ++digits;
    return digits;
}

} // namespace

void UIArrowhead::Awake()
{
    const engine::UISystem* ui = engine::UISystem::Current();
    // Without a UI system a 1080 by 1920 window is assumed, which gives a scale of 1 and a floor
    // of 0.36. A 300 by 600 window gives 0.3125 and, as 300 / 540 is below 1, a floor of 0.2.
    const engine::Vec2 screen = ui ? ui->screenSize() : engine::Vec2{1080, 1920};
    initScale = screen.y / 1920.0f;
    _minScale = kMinReadableScale * std::min(1.0f, std::min(screen.x, screen.y) / kReadableSide);
}

void UIArrowhead::SetColor(engine::Color c)
{
    Tint(references.InsideArrowImage, c);
    ui::SetTextColor(references.InsideNameText.Get(), c);
    Tint(references.InsideCountBackground, c);
    Tint(references.OutsideArrowImage, c);
    Tint(references.OutsideCountBackground, c);
    const GameManager* match = GameManager::Instance();
    // The debug switch takes effect when the marker is coloured, and nothing in this class enables
    // these parts again.
    if (match && match->Debug().HideCounter) {
        Enable(references.InsideArrowImage.Get(), false);
        Enable(references.InsideCountBackground.Get(), false);
        Enable(references.InsideMinionCount.Get(), false);
    }
}

void UIArrowhead::SetPlayerName(const std::string& name)
{
    engine::Text* text = references.InsideNameText.Get();
    if (!text)
        return;
    const GameManager* match = GameManager::Instance();
    if (match && match->Debug().HidePseudos) {
        text->text.clear();
        return;
    }
    text->text = name;
    if (engine::Localization::CurrentLanguage() == "Chinese")
        text->fontSize = kChineseNameSize;
}

void UIArrowhead::SetRankImage(int /*rank*/)
{
    // One rank badge is authored; the rank picks nothing more until ranks have art of their own.
    const GameManager* match = GameManager::Instance();
    const StarsConfig* starConfig = LoadedConfig<StarsConfig>();
    const bool stars = starConfig && starConfig->UseStarsForRank;
    // The badge is only ever switched off here: when names are hidden, when StarsConfig is not
    // loaded, or when it does not use stars for rank.
    if ((match && match->Debug().HidePseudos) || !stars)
        Enable(references.RankImage.Get(), false);
}

void UIArrowhead::SetMinionCount(int count)
{
    // The number shown is one more than the argument: 0 shows 1, and 99 shows 100 on the
    // three-digit badge.
    const int n = count + 1;
    // Grows from about half size to full size at 1000 and stays there. With initScale 0.5625, n =
    // 500 gives 0.75 * 0.5625 = 0.42; n = 1 gives about 0.28, so a floor of 0.36 is drawn instead.
    const float s = 0.5f + 0.5f * std::min(static_cast<float>(n) / 1000.0f, 1.0f);
    const float drawn = std::max(s * initScale, _minScale);
    const engine::Vec2 scale{drawn, drawn};
    if (engine::RectTransform* inside = references.InsideScreenObject.Get())
        inside->scale = scale;
    if (engine::RectTransform* outside = references.OutsideScreenObject.Get())
        outside->scale = scale;

    const engine::Sprite* sprite = &references.SingleDigitSprite;
    float width = kSingleDigitWidth;
    switch (Digits(n)) {
    case 1:
        break;
    case 2:
        sprite = &references.DoubleDigitSprite, width = kDoubleDigitWidth;
        break;
    case 3:
        sprite = &references.TripleDigitSprite, width = kTripleDigitWidth;
        break;
    // Digits never returns less than 1, so this takes four digits and more: 12345 still uses the
    // four-digit badge.
    default:
        sprite = &references.QuadrupleDigitSprite, width = kQuadrupleDigitWidth;
        break;
    }
    // The bounty look overrides the digit choice. SetBounty only raises the flag, so the badge
    // changes at the next call of this method.
    if (bounty) {
        sprite = &references.BountySprite;
        width = kBountySize;
    }
    for (const engine::Ref<engine::Image>& ref :
         {references.InsideCountBackground, references.OutsideCountBackground}) {
        engine::Image* badge = ref.Get();
        if (!badge)
            continue;
        badge->sprite = *sprite;
        auto* rect = badge->gameObject().GetComponent<engine::RectTransform>();
        if (!rect)
            continue;
        // Only the bounty badge sets a height; the digit badges keep the one they were built with.
        if (bounty)
            rect->sizeDelta.y = kBountySize;
        // Only a changed width is written: the badge's layout is rebuilt only when it must be.
        if (rect->sizeDelta.x != width * kBadgeWidthFactor)
            rect->sizeDelta.x = width * kBadgeWidthFactor;
    }
    // _shownCount starts at -1, so a first count of 0, shown as 1, is still written. An unchanged
    // number builds no string.
    if (n != _shownCount) {
        _shownCount = n;
        const std::string text = std::to_string(n);
        ui::SetText(references.InsideMinionCount.Get(), text);
        ui::SetText(references.OutsideMinionCount.Get(), text);
    }
}

// Cancels the pointer's turn with an opposite one: at 90 degrees the badge gets -90. This relies
// on the badge turning along with the pointer.
void UIArrowhead::KeepCountUpright(float pointerDegrees)
{
    if (engine::Image* badge = references.OutsideCountBackground.Get())
        if (auto* rect = badge->gameObject().GetComponent<engine::RectTransform>())
            rect->rotation = -pointerDegrees;
}

} // namespace game
