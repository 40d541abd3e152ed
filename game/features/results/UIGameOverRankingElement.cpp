/*
 * Fills a ranking row from a leader's result and slides it into view. Set writes the texts and
 * colours, chooses between skull, medal and number, and parks the row at its hidden x; Pop then
 * moves it to its shown x. Set therefore has to come before Pop. Places are 0-based in a row but
 * 1-based in StarsForPlace, and Stars() does the conversion.
 */
#include "game/features/results/UIGameOverRankingElement.h"

#include "engine/scene/Ease.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/config/StarsConfig.h"
#include "game/ui/UIBuild.h"

namespace game {

// With a table of three entries, place 2 reads the second one, while places 0, -3 and 4 fall
// outside it and give 1. An empty table gives 1 for every place.
int StarsForPlace(int place)
{
    const StarsConfig& stars = Config<StarsConfig>();
    if (place >= 1 && place <= static_cast<int>(stars.StarRewards.size()))
        return stars.StarRewards[static_cast<size_t>(place - 1)];
    return 1;
}

// Writes the whole row anew, including what an earlier call may have hidden, so a row can be
// reused for another leader.
void UIGameOverRankingElement::Set(int minionCount, const std::string& pseudo, engine::Color c, bool isDead, int place,
                                   bool isPlayer)
{
    References& r = references;
    ui::SetShown(r.followerCountNew.Get(), coinsVariant);
    ui::SetShown(r.followerCountOld.Get(), !coinsVariant);
    // Back to the hidden x, from which Pop slides the row in.
    if (engine::RectTransform* rect = r.rect.Get())
        rect->anchoredPosition.x = inOutPositionX[0];
    IsPlayer = isPlayer;
    // Stored before the stars are written below, because Stars() reads it.
    position = place;

    const engine::Color type = isPlayer ? engine::Color::White() : c;
    for (engine::Image* image : {r.Icon.Get(), r.IconNew.Get()})
        if (image)
            image->color = type;
    for (engine::Text* text : {r.TextMinion.Get(), r.TextMinionNew.Get(), r.TextPseudo.Get()})
        ui::SetTextColor(text, type);
    if (engine::Image* background = r.Background.Get())
        background->color = isPlayer ? c : r.BackgroundColor;
    // The player's row stands out: its shadow is a bright rim.
    if (engine::Image* shadow = r.BackgroundShadow.Get())
        shadow->color = isPlayer ? engine::Color::White() : engine::Color{0, 0, 0, 0.35f};

    // Four followers make a crowd of 5.
    const int n = minionCount + 1; // the leader counts
    ui::SetText(r.TextMinion.Get(), ui::Marked("x", n));
    ui::SetText(r.TextMinionNew.Get(), std::to_string(n));
    ui::SetText(r.TextPseudo.Get(), pseudo);

    // A dead leader's row shows the skull in place of medal and number. The counts written above
    // are replaced by zero, so this has to come after them, and the stars are those of place 10
    // whatever place was passed.
    if (isDead) {
        ui::SetShown(r.DeathImage.Get(), true);
        if (engine::Text* text = r.TextPosition.Get())
            ui::SetShown(&text->gameObject(), false);
        for (engine::GameObject* mark :
             {r.FirstPositionText.Get(), r.SecondPositionText.Get(), r.ThirdPositionText.Get()})
            ui::SetShown(mark, false);
        ui::SetText(r.TextMinion.Get(), "x0");
        ui::SetText(r.TextMinionNew.Get(), "0");
        ui::SetText(r.TextRank.Get(), ui::Marked("+", StarsForPlace(10)));
        return;
    }
    ui::SetShown(r.DeathImage.Get(), false);
    ui::SetText(r.TextRank.Get(), ui::Marked("+", Stars()));
    engine::GameObject* marks[3] = {r.FirstPositionText.Get(), r.SecondPositionText.Get(), r.ThirdPositionText.Get()};
    engine::Text* number = r.TextPosition.Get();
    // Places 0 to 2 show the medal with the same index. A negative place also lands here and shows
    // neither medal nor number.
    if (place < 3) {
        for (int i = 0; i < 3; ++i)
            ui::SetShown(marks[i], i == place);
        ui::SetShown(number ? &number->gameObject() : nullptr, false);
        return;
    }
    // Below the podium a medal never shows: a row reused from a podium place keeps none.
    for (engine::GameObject* mark : marks)
        ui::SetShown(mark, false);
    ui::SetShown(number ? &number->gameObject() : nullptr, true);
    // Place 3 reads 4th and place 9 reads 10th; the first three never get here, so no other ending
    // is needed for ten rows.
    ui::SetText(number, std::to_string(place + 1) + "th");
}

// Slides the row from wherever it stands to its shown x after the delay. The spot has no effect.
void UIGameOverRankingElement::Pop(float delay, int spot)
{
    (void)spot;
    engine::RectTransform* rect = references.rect.Get();
    if (!rect)
        return;
    // The tween's functions hold this reference and test it at each call, so they do nothing once
    // the row is gone.
    engine::Ref<engine::RectTransform> target(rect);
    // Ends a slide still running on this row, so that two tweens never write the same x. It finds
    // it by the game object given to SetTarget below.
    engine::Tween::Kill(rect->gameObject());
    engine::Tween::To([target] { return target ? target->anchoredPosition.x : 0.0f; },
                      [target](float x) {
                          if (engine::RectTransform* t = target.Get())
                              t->anchoredPosition.x = x;
                      },
                      inOutPositionX[1], kPopSeconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::OutCubic)
        .SetUpdate(true)
        .SetTarget(rect->gameObject());
}

} // namespace game
