/*
 * Fills and colours one ranking row. The coins flag is read afresh on each call: SetDisplay uses
 * it to switch the two roots, while Set and SetBarColor write only to the look it selects. After a
 * flip, the newly selected look keeps its earlier text and colours until both run again.
 */
#include "game/ui/UIRealTimeRankingElement.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

constexpr engine::Color kOtherBackground{0, 0, 0, 150.0f / 255.0f};
void Tint(const engine::Ref<engine::Text>& text, engine::Color c) { ui::SetTextColor(text.Get(), c); }

void Tint(const engine::Ref<engine::Image>& image, engine::Color c)
{
    if (engine::Image* i = image.Get())
        i->color = c;
}

// Names longer than a row can hold end in an ellipsis rather than wrap out of sight. Cuts only between
// UTF-8 characters.
std::string Shortened(const std::string& name)
{
    constexpr size_t kMaxCharacters = 11;
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte "é" counts once.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        // Stops at the first byte of the twelfth character: "Constantinople" becomes
        // "Constantino…", while a name of exactly eleven comes back whole.
        if (++characters > kMaxCharacters)
            return name.substr(0, i) + "\u2026";
    }
    return name;
}

} // namespace

bool CoinsVariant() { return IsCoinsEnabled(); }

RankingElementSubView& UIRealTimeRankingElement::VisibleView()
{
    return CoinsVariant() ? newElementView : oldElementView;
}

const RankingElementSubView& UIRealTimeRankingElement::Visible() const
{
    return CoinsVariant() ? newElementView : oldElementView;
}

void UIRealTimeRankingElement::SetDisplay(bool display)
{
    ui::SetShown(&gameObject(), display);
    const bool coins = CoinsVariant();
    // Both roots are set on every call, so a change of variant cannot leave the two looks showing
    // together.
    ui::SetShown(oldElementView.root.Get(), !coins);
    ui::SetShown(newElementView.root.Get(), coins);
}

void UIRealTimeRankingElement::Set(int minionCount, int position, const std::string& pseudo)
{
    // The row shows one more than the count passed in: 11 gives "x12".
    const int n = minionCount + 1;
    RankingElementSubView& view = VisibleView();
    std::string score;
    if (CoinsVariant()) {
        score = std::to_string(n);
        ui::SetText(view.playerText.Get(), Shortened(pseudo));
    } else {
        // Appended, not "x" + string: GCC 12 warns falsely (-Wrestrict) on that form.
        std::string line(1, 'x');
        line += std::to_string(n);
        line += "  ";
        line += Shortened(pseudo);
        score = std::move(line);
    }
    ui::SetText(view.scoreText.Get(), score);
    std::string place(1, '#');
    place += std::to_string(position);
    ui::SetText(view.positionText.Get(), place);
}

void UIRealTimeRankingElement::SetBarColor(bool isLocalPlayer, engine::Color c)
{
    RankingElementSubView& view = VisibleView();
    const bool coins = CoinsVariant();
    // Other rows carry the colour on their text and icon over translucent black; the local
    // player's row fills the background with it and turns the rest white.
    if (!isLocalPlayer) {
        Tint(view.scoreText, c);
        Tint(view.icon, c);
        Tint(view.positionText, c);
        // The old look has the name inside scoreText, already tinted above.
        if (coins)
            Tint(view.playerText, c);
        Tint(view.backgroundImage, kOtherBackground);
    } else {
        Tint(view.backgroundImage, c);
        Tint(view.scoreText, engine::Color::White());
        Tint(view.icon, engine::Color::White());
        Tint(view.positionText, engine::Color::White());
        if (coins)
            Tint(view.playerText, engine::Color::White());
    }
}

} // namespace game
