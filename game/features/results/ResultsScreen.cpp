/*
 * Builds the widget trees of the results in code and stores the parts that change later in the
 * fields of a component: GameOverScreenController for the classic screen, UIGameOverRankingElement
 * for a row, SkinUnlockPanel for a count-up. Build puts the time-out group and the death group
 * under one root and calls BuildRow for each ranking row; BuildCountUp makes a separate tree. The
 * roots, both groups and the rows are left inactive, so each has to be activated before it shows.
 * Siblings draw in the order they are made, so moving a block changes what covers what.
 */
#include "game/features/results/ResultsScreen.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/features/results/SkinUnlockPanel.h"
#include "game/features/results/UIGameOverRankingElement.h"
#include "game/ui/GameOverScreenController.h"
#include "game/ui/UIArt.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;
using ui::Place;

constexpr Vec2 kBannerSize{900, 130};
// Centre of the banner. At 130 high it spans 390 to 520, which leaves 30 units above the first row
// and stays inside the 540 of half the canvas height.
constexpr float kBannerY = 455;
constexpr Vec2 kRowSize{860, 66};
// Rows are 66 high, so a step of 72 leaves 6 units between them.
constexpr float kRowStep = 72;
// Top edge of the first row, measured up from the middle. Row 0 is centred at 360 - 33 = 327 and
// row 9 at 327 - 648 = -321, so the tenth row ends at -354, just above the double-reward button,
// whose top is at -365. A taller row, a wider step or an eleventh row would run into it.
constexpr float kRowsTop = 360;
constexpr int kMaxRows = 10; // what the window holds; more teams than that show their first ten
// Shared centre line of the stars slot and the double-reward button.
constexpr float kBarY = -420;
constexpr Vec2 kRewardSize{300, 100};
// The slot spans -410 to -110 and the button -70 to 410: a gap of 40, and the pair is centred as a
// whole. Changing one width means moving both centres.
constexpr float kRewardX = -260;
constexpr Vec2 kDoubleSize{480, 110};
constexpr float kDoubleX = 170;
constexpr Vec2 kTouchSize{700, 50};
// The hint spans -537 to -487, so it just fits above the canvas's lower edge at -540 and below the
// button, which ends at -475.
constexpr float kTouchY = -512;
constexpr Vec2 kDeathCardSize{880, 560};
constexpr float kDeathCardY = 40;

constexpr Color kInk{0.106f, 0.133f, 0.2f, 0.9f};
constexpr Color kGreen{0.22f, 0.78f, 0.36f, 1};
constexpr Color kGold{1, 0.83f, 0.25f, 1};

using ui::Centered;
using ui::Rect;
using ui::Widget;
constexpr auto& Fitted = ui::FittedLabel;

// Makes one ranking row with all its alternatives in place: three medals, a place number and a
// skull on the same spot, and two crowd counters on another. UIGameOverRankingElement::Set later
// picks which of them show, so a new alternative has to be handled there too.
UIGameOverRankingElement& BuildRow(engine::Scene& scene, engine::Transform& popup, int index)
{
    engine::RectTransform& rect =
        ui::Node(scene, popup, "ResultRow",
                 Centered({0, kRowsTop - kRowSize.y / 2 - kRowStep * static_cast<float>(index)}, kRowSize));
    Widget(rect);
    auto& row = rect.gameObject().AddComponent<UIGameOverRankingElement>();
    UIGameOverRankingElement::References& r = row.references;
    engine::Transform& t = rect.transform();
    r.rect = &rect;
    // Made before the background so that it lies behind it. It is 12 units larger each way, which
    // leaves a rim of 6 on every side; Set turns this rim white on the player's row.
    r.BackgroundShadow = &ui::Picture(scene, t, "Shadow", Centered({}, {kRowSize.x + 12, kRowSize.y + 12}), "hud_panel",
                                      {0, 0, 0, 0.35f}, true);
    r.Background = &ui::Picture(scene, t, "Background", Centered({}, kRowSize), "hud_panel", kInk, true);
    for (engine::Image* image : {r.BackgroundShadow.Get(), r.Background.Get()})
        image->pixelsPerUnitMultiplier = 2;
    // Set paints the rows of the other teams with this colour, so it has to match the ink the
    // background starts with.
    r.BackgroundColor = kInk;
    const Place mark = Centered({-385, 0}, {58, 58});
    const char* medals[3][2] = {
        {"First", "results_medal_1"}, {"Second", "results_medal_2"}, {"Third", "results_medal_3"}};
    // Pointers to the row's three references, so that the loop can fill them by index. What they
    // receive is the medal picture's object; the number is its child and is hidden along with it.
    engine::Ref<engine::GameObject>* marks[3] = {&r.FirstPositionText, &r.SecondPositionText, &r.ThirdPositionText};
    for (int m = 0; m < 3; ++m) {
        engine::Image& medal = ui::Picture(scene, t, medals[m][0], mark, medals[m][1]);
        ui::Label(scene, medal.transform(), "Number", Centered({0, -7}, {40, 36}), std::to_string(m + 1),
                  {26, Color{0.106f, 0.133f, 0.2f, 1}, TextAnchor::MiddleCenter, false});
        *marks[m] = &medal.gameObject();
    }
    // Empty until Set writes a place such as 4th. It shares its spot with the medals and the
    // skull, all of which start active, so a row must go through Set before it is shown.
    r.TextPosition = &Fitted(scene, t, "Position", Centered({-380, 0}, {76, 44}), "", {30, Color::White()});
    r.DeathImage = &ui::Picture(scene, t, "Dead", Centered({-385, 0}, {50, 50}), "hud_skull").gameObject();

    // Two counters in exactly the same place: this one reads like x5, the other a plain 5. Only
    // one may be active, or their texts overlap; Set chooses by the row's coinsVariant.
    engine::RectTransform& old = ui::Node(scene, t, "Followers", Centered({-255, 0}, {170, 56}));
    r.followerCountOld = &old.gameObject();
    r.Icon = &ui::Picture(scene, old.transform(), "Icon", Centered({-60, 0}, {44, 37}), "hud_crowd");
    r.TextMinion = &Fitted(scene, old.transform(), "Count", Centered({30, 0}, {120, 46}), "",
                           {34, Color::White(), TextAnchor::MiddleLeft});
    engine::RectTransform& coins = ui::Node(scene, t, "FollowersNew", Centered({-255, 0}, {170, 56}));
    r.followerCountNew = &coins.gameObject();
    r.IconNew = &ui::Picture(scene, coins.transform(), "Icon", Centered({-60, 0}, {44, 37}), "hud_crowd");
    r.TextMinionNew = &Fitted(scene, coins.transform(), "Count", Centered({30, 0}, {120, 46}), "",
                              {34, Color::White(), TextAnchor::MiddleLeft});
    // Matches coinsVariant's default of false.
    coins.gameObject().SetActive(false);

    r.TextPseudo =
        &Fitted(scene, t, "Name", Centered({40, 0}, {330, 46}), "", {34, Color::White(), TextAnchor::MiddleLeft});
    r.star = &ui::Picture(scene, t, "Star", Centered({270, 0}, {46, 46}), "results_star").gameObject();
    r.TextRank = &Fitted(scene, t, "Stars", Centered({350, 0}, {100, 46}), "", {36, kGold, TextAnchor::MiddleLeft});
    // A row without a team stays hidden this way: there can be more rows than leaders left to
    // list.
    rect.gameObject().SetActive(false);
    return row;
}

} // namespace

GameOverScreenController& ResultsScreen::Build(engine::Scene& scene, engine::Transform& canvas, const char* name)
{
    // Both sets are loaded before the first picture asks for them: the medals, star and ribbon
    // carry the results prefix, the button's pill and play sign the breaks prefix.
    UIArt::Load("results");
    UIArt::Load("breaks");
    engine::RectTransform& root = ui::Fill(scene, canvas, name);
    auto& screen = root.gameObject().AddComponent<GameOverScreenController>();
    // The whole screen is the continue button of the classic results; it only catches the tap, and darkens
    // the city a little so that the results read.
    auto& catcher = root.gameObject().AddComponent<engine::Image>();
    // This image sits on the root, so it is drawn behind all the groups that follow and darkens
    // only what lies under the screen.
    catcher.color = {0.02f, 0.03f, 0.06f, 0.45f};
    root.gameObject().AddComponent<engine::Button>();
    engine::Transform& t = root.transform();

    // After a time-out: every team's row.
    engine::RectTransform& timer = ui::Fill(scene, t, "GameOverTimer");
    screen.GameOverTimer = &timer.gameObject();
    // Centred and 720 high, so its upper edge is at kRowsTop and the rows' positions, counted from
    // the middle, fall inside it.
    engine::RectTransform& rows =
        ui::Node(scene, timer.transform(), "GameOverTimerPopUp", Centered({}, {kRowSize.x, 2 * kRowsTop}));
    screen.GameOverTimerPopUp = &rows.gameObject();
    // At least one row and at most kMaxRows: a team count of 0 still builds one, 6 builds six, 14
    // builds ten. The order of goRankingElements is top to bottom, so the index is the place on
    // the screen.
    for (int i = 0; i < std::clamp(Constants().TeamCount, 1, kMaxRows); ++i)
        screen.goRankingElements.emplace_back(&BuildRow(scene, rows.transform(), i));
    // The time-out and death groups both start hidden, since they fill the same area and only one
    // of them fits a given end.
    timer.gameObject().SetActive(false);

    // After a death: the killer and the player's place.
    engine::RectTransform& dead = ui::Fill(scene, t, "GameOverDead");
    screen.GameOverDead = &dead.gameObject();
    engine::Image& card = ui::Picture(scene, dead.transform(), "GameOverDeathPopUp",
                                      Centered({0, kDeathCardY}, kDeathCardSize), "hud_panel", kInk, true);
    Widget(Rect(card));
    screen.GameOverDeathPopUp = &card.gameObject();
    engine::Transform& c = card.transform();
    // The killer line, the killer's name and the place are left empty here: they depend on how the
    // match ended. The label above the place is fixed and is written once, in the language set
    // when the screen is built.
    screen.YouvebeenKilledText = &Fitted(scene, c, "KilledBy", Centered({0, 200}, {800, 80}), "", {58, Color::White()});
    screen.KillerText = &Fitted(scene, c, "Killer", Centered({0, 105}, {800, 100}), "", {84, Color::White()});
    ui::Picture(scene, c, "Skull", Centered({-250, -110}, {150, 150}), "hud_skull");
    ui::Label(scene, c, "PlaceLabel", Centered({90, -40}, {420, 60}), engine::Localization::Get("_YOUR_PLACE"),
              {46, Color{1, 1, 1, 0.8f}});
    screen.DeathPositionText = &Fitted(scene, c, "Place", Centered({90, -150}, {360, 150}), "", {140, kGold});
    dead.gameObject().SetActive(false);

    // Both: the stars earned, the double-reward offer and the continue hint.
    engine::Image& slot =
        ui::Picture(scene, t, "GameOverRewardSlot", Centered({kRewardX, kBarY}, kRewardSize), "hud_panel", kInk, true);
    Widget(Rect(slot));
    screen.GameOverRewardSlot = &slot.gameObject();
    ui::Picture(scene, slot.transform(), "Star", Centered({-80, 0}, {72, 72}), "results_star");
    screen.RankText = &Fitted(scene, slot.transform(), "Stars", Centered({40, 0}, {150, 80}), "", {64, kGold});

    engine::Image& pill =
        ui::Picture(scene, t, "RVButton", Centered({kDoubleX, kBarY}, kDoubleSize), "breaks_pill", kGreen, true);
    // The button lies on top of the whole-screen continue button. It has to catch the tap itself,
    // or a tap on the offer would reach the screen behind it and continue instead.
    pill.raycastTarget = true;
    Widget(Rect(pill));
    screen.RVButton = &pill.gameObject().AddComponent<engine::Button>();
    ui::Picture(scene, pill.transform(), "Video", Centered({-170, 4}, {76, 76}), "breaks_play");
    screen.Reward = &Fitted(scene, pill.transform(), "Text", Centered({40, 4}, {320, 80}),
                            engine::Localization::Get("_DOUBLE_REWARD"), {52, Color::White()});

    // Alpha starts at 0: the hint is active and laid out but invisible until its colour is
    // changed.
    screen.TouchToContinue = &ui::Label(scene, t, "TouchToContinue", Centered({0, kTouchY}, kTouchSize),
                                        engine::Localization::Get("_TAP_TO_CONTINUE"), {44, Color{1, 1, 1, 0}});
    Widget(Rect(*screen.TouchToContinue.Get()));

    // The banner, drawn over everything else of the screen.
    engine::Image& banner = ui::Picture(scene, t, "GameOverTransition", Centered({0, kBannerY}, kBannerSize),
                                        "results_ribbon", Color::White(), true);
    Widget(Rect(banner));
    screen.GameOverTransition = &banner.gameObject();
    screen.GameOverTransitionRect = &Rect(banner);
    screen.GameOverTransitionText =
        &Fitted(scene, banner.transform(), "Text", Centered({0, 6}, {720, 100}), "", {80, Color::White()});
    // The banner has its own switch besides the root's, so activating the screen does not yet show
    // it.
    banner.gameObject().SetActive(false);
    root.gameObject().SetActive(false);
    return screen;
}

// Builds one count-up panel. Both variants get the same tree, so code that drives a panel finds
// every reference set; the coins flag only decides whether the coins line shows and whether
// SetCoinsValue has an effect.
SkinUnlockPanel& ResultsScreen::BuildCountUp(engine::Scene& scene, engine::Transform& canvas, const char* name,
                                             bool coins)
{
    UIArt::Load("results");
    engine::RectTransform& root = ui::Fill(scene, canvas, name);
    auto& panel = root.gameObject().AddComponent<SkinUnlockPanel>();
    panel.coinsVariant = coins;
    auto& dim = root.gameObject().AddComponent<engine::Image>();
    dim.color = {0.02f, 0.03f, 0.06f, 0.55f};
    engine::RectTransform& group = ui::Node(scene, root.transform(), "PopulationParent", Centered({}, {700, 900}));
    Widget(group);
    panel.PopulationParent = &group.gameObject();
    engine::Transform& g = group.transform();
    panel.PopulationCount = &Fitted(scene, g, "Count", Centered({0, 330}, {600, 150}), "0", {130, Color::White()});
    ui::Picture(scene, g, "Crowd", Centered({0, 200}, {110, 92}), "hud_crowd");
    panel.coinsText = &Fitted(scene, g, "Coins", Centered({0, 110}, {400, 80}), "+0", {64, kGold});
    // The line exists but is hidden in the variant without coins.
    ui::SetShown(&panel.coinsText->gameObject(), coins);

    // Made before the preview so that the rays shine from behind the figure; hidden until they are
    // wanted.
    engine::Image& rays =
        ui::Picture(scene, g, "Rays", Centered({0, -160}, {520, 520}), "results_star", {1, 0.9f, 0.4f, 0.5f});
    panel.RaysObject = &rays.gameObject();
    rays.gameObject().SetActive(false);
    panel.UnlockedBackground =
        &ui::Picture(scene, g, "Preview", Centered({0, -160}, {240, 360}), "results_person", {1, 1, 1, 0.25f});
    // The same silhouette as the preview, at the same place and size, so the gold rises exactly
    // within the faint figure. It begins empty.
    engine::Image& fill = ui::Picture(scene, g, "Fill", Centered({0, -160}, {240, 360}), "results_person", kGold);
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Vertical;
    fill.fillOrigin = 0;
    fill.fillAmount = 0;
    // This component writes the image's fill amount on each update, so progress has to be set on
    // it: a value written straight to the image is overwritten. It also maps progress onto the
    // figure's height: with the start at 0.1 and the end at 0.9, a progress of 0.25 fills 0.1 +
    // 0.25 * 0.8 = 0.3 of the image.
    auto& filled = fill.gameObject().AddComponent<FilledImage>();
    filled.maskImage = &fill;
    panel.FilledImage = &filled;
    panel.UnlockedForeground =
        &ui::Picture(scene, g, "Skin", Centered({0, -160}, {240, 360}), "results_person", Color::Black());
    root.gameObject().SetActive(false);
    return panel;
}

} // namespace game
