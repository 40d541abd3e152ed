/*
 * Creates the in-match HUD as a tree of scene objects and hands it to its controllers. Build runs
 * once per manager: it loads the art, then calls one helper per widget group, and each helper
 * stores what it made in the HudPanel references it is given. Arrowheads and feedback texts are
 * not made directly by Build; it passes LeaderPointers and the feedback pool functions that create
 * them on demand. Widgets with nothing to show yet are built inactive or disabled. Creation order
 * matters: the art comes first, the results layer comes after the panel it covers, and the timer
 * warning exists before the kill notification refers to it.
 */
#include "game/ui/HudScreen.h"

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/HudPanel.h"
#include "game/ui/InGameFeedback.h"
#include "game/ui/LeaderPointers.h"
#include "game/ui/MultipleImageFill.h"
#include "game/ui/OffScreenIndicator.h"
#include "game/ui/PoolManager.h"
#include "game/ui/PulseAnimator.h"
#include "game/ui/RestartButton.h"
#include "game/ui/UIArrowhead.h"
#include "game/ui/UIArt.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UIKillNotification.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIRealTimeRankingElement.h"
#include "game/ui/UITimerFeedback.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;
using ui::Place;

// The layout, in canvas units of the 1080 x 1920 reference (a landscape window gets 1920 x 1080 of them).
// Everything hangs from the HUD panel, which is the canvas inset by the safe margin; positions are from the
// panel's top-left corner, y down as on screen.
constexpr float kSafeMargin = 24;
// Counts the top rows only. The player's own row is built separately under them, so six rows exist
// in all and the crown list has six entries.
constexpr int kRankingRows = 5;
constexpr Vec2 kRowSize{380, 56};
constexpr float kRowGap = 6;
constexpr float kLocalRowGap = 10; // the player's own row stands apart from the top rows
// The clock, streak and frenzy pills are stacked on the panel's centre line: the clock ends at 90,
// the streak runs from 102 to 152 and the frenzy from 160 to 216. On a canvas 1080 wide the panel
// is 1032 wide, so the clock spans 391 to 641 and clears the 380-wide ranking by 11. Widening the
// rows or the clock eats into that gap.
constexpr Vec2 kClockSize{250, 90};
constexpr Vec2 kKillsSize{280, 76};
constexpr Vec2 kStreakSize{250, 50};
constexpr float kStreakTop = 102;
constexpr Vec2 kFrenzySize{250, 56};
constexpr float kFrenzyTop = 160;
// The button hangs under the kills pill at the right edge: the pill ends at 76 and the button
// covers 88 to 184, which leaves 12 between them.
constexpr float kRestartSize = 96;
constexpr float kRestartTop = 88;
constexpr Vec2 kTutoSize{640, 150};
// Unlike the tops above, this is measured upward from the panel's bottom edge.
constexpr float kTutoBottom = 150;
// The two popups slide in from the left edge along lanes below the ranking. The widgets' anchored x runs
// from their hidden place (right edge at the window's left edge) to the shown one; the lanes turn those x
// values into positions from the panel's left edge.
constexpr Vec2 kPopupSize{440, 96};
// The lane node has no height and the popup is centred on it, so a 96-high popup covers 498 to
// 594. That is well below the player's ranking row, which ends at 370.
constexpr float kPopupLaneTop = 546;
constexpr float kKillLane = 855;   // kill notification: shown right edge at 855 - 260 = 595
constexpr float kTimerLane = 1145; // timer warning: shown right edge at 1145 - 550 = 595
// The leaders' edge pointers: a leader within these paddings of the window's edge is pointed at from the
// edge (half the padding in), elsewhere it is marked where it stands. The pointers draw under the HUD.
constexpr float kPointerPaddingSide = 190; // the arrow turned 45 degrees stays inside at full size
constexpr float kPointerPaddingUp = 240;
constexpr float kPointerPaddingDown = 200;
// The arrowhead, in its pixel canvas before its scale (0.5 to 1 of the window height / 1920).
constexpr float kPointerArrowSize = 120;
constexpr float kPointerBadgeOffset = -95;
constexpr float kMarkerArrowY = 60;
constexpr float kMarkerBadgeY = 125;
constexpr float kMarkerNameY = 205;

constexpr Color kInk{0.106f, 0.133f, 0.2f, 0.86f}; // the dark panels the HUD sits on (#1B2233)
constexpr Color kTrack{1, 1, 1, 0.22f};            // empty kill-streak segments
constexpr Color kGold{1, 0.83f, 0.25f, 1};
constexpr int kFeedbackSortingOrder = 2; // under the leaders' markers (3 and 4)

using ui::Centered;
using ui::FittedLabel;
using ui::LeftOf;
using ui::TopCenter;
using ui::TopLeft;
using ui::TopRight;
using ui::Widget;

// Builds one of the two faces of a ranking row, filling the whole row. From left to right the
// columns are position (38 to 88), icon (90 to 124) and then text up to 374 of the 380 units; the
// first 38 units are left to the crown, which BuildRow adds.
RankingElementSubView BuildRowView(engine::Scene& scene, engine::Transform& row, const char* name, bool coins)
{
    RankingElementSubView view;
    engine::RectTransform& root = ui::Fill(scene, row, name);
    view.root = &root.gameObject();
    engine::Transform& t = root.transform();
    view.backgroundImage =
        &ui::Picture(scene, t, "Background", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, kRowSize}, "hud_panel", kInk, true);
    if (auto* bg = view.backgroundImage.Get())
        bg->pixelsPerUnitMultiplier = 2; // 20-unit corners on a 56-unit row
    ui::TextStyle number{28, Color::White(), TextAnchor::MiddleCenter};
    view.positionText = &FittedLabel(scene, t, "Position", LeftOf(38, {50, 44}), "#1", number);
    view.icon = &ui::Picture(scene, t, "Icon", LeftOf(90, {34, 30}), "hud_crowd");
    ui::TextStyle line{30, Color::White(), TextAnchor::MiddleLeft};
    // With coins the text area is split into a name (130 to 296) and a right-aligned score (298 to
    // 374). Without them the score label takes the whole 244 units and playerText is left unset,
    // so code that handles both views must not count on it.
    if (coins) {
        view.playerText = &FittedLabel(scene, t, "Name", LeftOf(130, {166, 40}), "", line);
        view.scoreText =
            &FittedLabel(scene, t, "Score", LeftOf(298, {76, 40}), "1", {32, Color::White(), TextAnchor::MiddleRight});
    } else {
        view.scoreText = &FittedLabel(scene, t, "Score", LeftOf(130, {244, 40}), "", line);
    }
    return view;
}

// Builds a hidden ranking row with two views on top of each other, one without the name column and
// one with it. The crown belongs to the row and not to a view, so it is the same object whichever
// view is showing.
UIRealTimeRankingElement& BuildRow(engine::Scene& scene, engine::Transform& panel, const char* name, float top,
                                   std::vector<engine::Ref<engine::GameObject>>& crowns)
{
    engine::RectTransform& rect = ui::Node(scene, panel, name, TopLeft({0, top}, kRowSize));
    Widget(rect);
    auto& row = rect.gameObject().AddComponent<UIRealTimeRankingElement>();
    row.oldElementView = BuildRowView(scene, rect.transform(), "Old", false);
    row.newElementView = BuildRowView(scene, rect.transform(), "New", true);
    engine::Image& crown = ui::Picture(scene, rect.transform(), "Crown", LeftOf(4, {34, 28}), "hud_crown");
    crown.gameObject().SetActive(false);
    // Crowns are appended in the order the rows are built, so crown i belongs to row i and the
    // player's row, built last, owns the last one. Building rows in another order would shift
    // these indices.
    crowns.emplace_back(&crown.gameObject());
    rect.gameObject().SetActive(false); // rows show from the first refresh
    return row;
}

// Makes the dark rounded background that most HUD widgets sit on and tags it as a widget root.
// Callers add their content to the returned rect's transform, with positions relative to the pill.
engine::RectTransform& DarkPill(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place)
{
    engine::Image& pill = ui::Picture(scene, parent, name, place, "hud_pill", kInk, true);
    Widget(*pill.gameObject().GetComponent<engine::RectTransform>());
    return *pill.gameObject().GetComponent<engine::RectTransform>();
}

// The icon covers 16 to 78 and the time 84 to 234 of the 250 units, so both ends keep a margin of
// 16. The text given here is just the label's initial content.
void BuildClock(engine::Scene& scene, engine::Transform& panel, HudPanel::EditorReferences& refs)
{
    engine::RectTransform& clock = DarkPill(scene, panel, "Clock", TopCenter(0, kClockSize));
    ui::Picture(scene, clock.transform(), "Icon", LeftOf(16, {62, 62}), "hud_clock");
    refs.TimerText = &ui::Label(scene, clock.transform(), "TimerText", LeftOf(84, {150, 80}), "02:00",
                                {54, Color::White(), TextAnchor::MiddleCenter});
}

// The icon covers 14 to 70 and the count 78 to 266 of the 280 units, which leaves 14 on both
// sides.
void BuildKills(engine::Scene& scene, engine::Transform& panel, HudPanel::EditorReferences& refs)
{
    engine::RectTransform& kills = DarkPill(scene, panel, "Kills", TopRight(0, kKillsSize));
    ui::Picture(scene, kills.transform(), "Icon", LeftOf(14, {56, 56}), "hud_skull");
    refs.KillText = &FittedLabel(scene, kills.transform(), "KillText", LeftOf(78, {188, 64}), "",
                                 {40, Color::White(), TextAnchor::MiddleLeft});
}

// Builds the segmented streak bar and, below it, the frenzy pill. They are separate objects with
// separate references, so one can be shown without the other.
void BuildKillStreak(engine::Scene& scene, engine::Transform& panel, HudPanel::EditorReferences& refs)
{
    engine::RectTransform& streak = DarkPill(scene, panel, "KillStreakPanel", TopCenter(kStreakTop, kStreakSize));
    refs.KillStreakPanel = &streak.gameObject();
    auto& bar = streak.gameObject().AddComponent<MultipleImageFill>();
    constexpr int kSegments = 3;
    constexpr Vec2 kSegment{68, 30};
    for (int i = 0; i < kSegments; ++i) {
        // Centres the segments around the pill's middle with 8 units between them: x is -76, 0 and
        // 76, so the bar spans -110 to 110 and leaves 15 at each end of the 250-unit pill. The
        // starting offset is one whole step, which centres exactly three segments; another count
        // needs another offset.
        const float x = -(kSegment.x + 8) + static_cast<float>(i) * (kSegment.x + 8);
        // The faint track is created before the segment at the same place, so the fill covers it
        // as it grows.
        ui::Picture(scene, streak.transform(), "Track", Centered({x, 0}, kSegment), "hud_segment", kTrack, true);
        engine::Image& fill = ui::Picture(scene, streak.transform(), "Segment", Centered({x, 0}, kSegment),
                                          "hud_segment", Color::White(), true);
        // Set after Picture has configured the image, so that fillAmount controls how much of it
        // is drawn. Each segment fills from left to right and starts empty, with just its track
        // visible.
        fill.type = engine::Image::Type::Filled;
        fill.fillMethod = engine::Image::FillMethod::Horizontal;
        fill.fillOrigin = engine::Image::Left;
        fill.fillAmount = 0;
        bar.Images.emplace_back(&fill);
    }
    // The share of the whole bar that one segment stands for, a third here. It is derived from the
    // segment count so that the two stay in step.
    bar.tier = 1.0f / kSegments;
    refs.KillstreakBar = &bar;

    engine::RectTransform& frenzy = DarkPill(scene, panel, "FrenzyPanel", TopCenter(kFrenzyTop, kFrenzySize));
    ui::Picture(scene, frenzy.transform(), "Flame", LeftOf(14, {40, 48}), "hud_flame");
    // The translated text is looked up once, while the HUD is built, and the label keeps that
    // result.
    FittedLabel(scene, frenzy.transform(), "Text", LeftOf(58, {180, 48}), engine::Localization::Get("_FRENZY"),
                {38, kGold, TextAnchor::MiddleCenter});
    frenzy.gameObject().SetActive(false);
    refs.FrenzyPanel = &frenzy.gameObject();
}

// The button is a plain picture and not a pill, so it has to be tagged as a widget here.
void BuildRestart(engine::Scene& scene, engine::Transform& panel, HudPanel::EditorReferences& refs)
{
    engine::Image& icon =
        ui::Picture(scene, panel, "RestartButton", TopRight(kRestartTop, {kRestartSize, kRestartSize}), "hud_restart");
    // The image has to receive pointer hits, or the Button on the same object would get no taps.
    icon.raycastTarget = true;
    engine::GameObject& go = icon.gameObject();
    Widget(*go.GetComponent<engine::RectTransform>());
    auto& button = go.AddComponent<engine::Button>();
    go.AddComponent<RestartButton>().button = &button;
    auto& pulse = go.AddComponent<PulseAnimator>();
    // The pulse is attached but switched off, so the button stays still until something enables it
    // through refs.RestartAnimator.
    pulse.SetEnabled(false);
    refs.RestartAnimator = &pulse;
}

// Anchored to the panel's bottom centre, so it keeps its distance from the lower edge at any
// window height. It is left active, which makes the steering hint visible as soon as the HUD is
// built.
void BuildTuto(engine::Scene& scene, engine::Transform& panel, HudPanel::EditorReferences& refs)
{
    engine::RectTransform& tuto = DarkPill(scene, panel, "Tuto", {{0.5f, 0}, {0.5f, 0}, {0, kTutoBottom}, kTutoSize});
    ui::Picture(scene, tuto.transform(), "Hand", LeftOf(40, {84, 104}), "hud_hand");
    FittedLabel(scene, tuto.transform(), "Text", LeftOf(140, {470, 110}), engine::Localization::Get("_TUTO_STEER"),
                {46, Color::White(), TextAnchor::MiddleCenter});
    refs.Tuto = &tuto.gameObject();
}

// A popup on its lane: the lane node sits at the lane's offset, the popup is anchored at it by its right edge.
engine::RectTransform& PopupOnLane(engine::Scene& scene, engine::Transform& panel, const char* name, float lane,
                                   float hiddenX)
{
    // The node has zero size, so the popup's anchor is a single point and its anchored x is simply
    // an offset from the lane. With the lane at 855, an x of -260 puts the popup's right edge at
    // 595 and its left edge at 155. The slide then changes x alone, and moving a lane shifts the
    // hidden and the shown place together.
    engine::RectTransform& laneNode = ui::Node(scene, panel, name, TopLeft({lane, kPopupLaneTop}, {0, 0}));
    engine::Image& popup = ui::Picture(scene, laneNode.transform(), "Popup",
                                       {{0, 0.5f}, {1, 0.5f}, {hiddenX, 0}, kPopupSize}, "hud_panel", kInk, true);
    popup.pixelsPerUnitMultiplier = 1.5f;
    auto* rect = popup.gameObject().GetComponent<engine::RectTransform>();
    Widget(*rect);
    popup.gameObject().AddComponent<engine::Canvas>(); // its own canvas, disabled while hidden
    return *rect;
}

// Builds the timer warning first and the kill notification second, because the notification keeps
// a reference to the warning.
void BuildPopups(engine::Scene& scene, engine::Transform& panel, HudPanel::EditorReferences& refs)
{
    engine::RectTransform& timerPopup =
        PopupOnLane(scene, panel, "TimerFeedback", kTimerLane, UITimerFeedback::kHiddenX);
    auto& timer = timerPopup.gameObject().AddComponent<UITimerFeedback>();
    timer.popup = &timerPopup;
    timer.Canvas = timerPopup.gameObject().GetComponent<engine::Canvas>();
    // The warning has two faces filling the same popup: an icon with a time, and a large centred
    // time for the last seconds. The second one starts inactive so that they do not draw over each
    // other.
    engine::RectTransform& classic = ui::Fill(scene, timerPopup.transform(), "Classic");
    ui::Picture(scene, classic.transform(), "Icon", LeftOf(24, {60, 60}), "hud_clock");
    timer.ClassicObject = &classic.gameObject();
    timer.ClassicTimeText = &ui::Label(scene, classic.transform(), "Time", LeftOf(96, {320, 80}), "",
                                       {58, Color::White(), TextAnchor::MiddleCenter});
    engine::RectTransform& lastTen = ui::Fill(scene, timerPopup.transform(), "LastTen");
    timer.LastTenObject = &lastTen.gameObject();
    timer.LastTenTimeText = &FittedLabel(scene, lastTen.transform(), "Time", Centered({}, {400, 84}), "",
                                         {60, Color::White(), TextAnchor::MiddleCenter});
    lastTen.gameObject().SetActive(false);
    refs.TimerFeedback = &timer;

    engine::RectTransform& killPopup =
        PopupOnLane(scene, panel, "KillNotification", kKillLane, UIKillNotification::kHiddenX);
    auto& notification = killPopup.gameObject().AddComponent<UIKillNotification>();
    notification.popup = &killPopup;
    notification.Canvas = killPopup.gameObject().GetComponent<engine::Canvas>();
    // Both popups are shown at the same spot, from 155 to 595 at the same height, so the
    // notification is given the warning it shares that spot with.
    notification.timerWarning = &timer;
    ui::Picture(scene, killPopup.transform(), "Skull", LeftOf(22, {62, 62}), "hud_skull");
    notification.KilledText = &FittedLabel(scene, killPopup.transform(), "Name", LeftOf(96, {320, 72}), "",
                                           {48, Color::White(), TextAnchor::MiddleCenter});
    refs.KillNotification = &notification;
}

// Creates one complete arrowhead under the given parent, holding both the on-screen marker and the
// edge pointer. Build passes this to LeaderPointers as a factory, so it must depend on nothing but
// its arguments and the loaded art.
UIArrowhead& BuildArrowhead(engine::Scene& scene, engine::Transform& parent)
{
    engine::RectTransform& root = ui::Fill(scene, parent, "Arrowhead");
    auto& head = root.gameObject().AddComponent<UIArrowhead>();
    // A reference into the component itself, so the assignments below write straight into the
    // arrowhead.
    UIArrowhead::References& r = head.references;
    r.rect = &root;
    r.SingleDigitSprite = UIArt::Get("hud_badge_1");
    r.DoubleDigitSprite = UIArt::Get("hud_badge_2");
    r.TripleDigitSprite = UIArt::Get("hud_badge_3");
    r.QuadrupleDigitSprite = UIArt::Get("hud_badge_4");
    r.BountySprite = UIArt::Get("hud_badge_bounty");
    const ui::TextStyle count{58, Color::White(), TextAnchor::MiddleCenter};

    // First child: the marker over a leader on screen.
    engine::RectTransform& inside = ui::Node(scene, root.transform(), "Inside", Centered({}, {0, 0}));
    r.InsideScreenObject = &inside;
    r.InsideArrowImage =
        &ui::Picture(scene, inside.transform(), "Arrow", Centered({0, kMarkerArrowY}, {64, 48}), "hud_marker");
    engine::Image& badge = ui::Picture(scene, inside.transform(), "Badge",
                                       Centered({0, kMarkerBadgeY}, {UIArrowhead::kSingleDigitWidth, 99}),
                                       "hud_badge_1", Color::White(), true);
    r.InsideCountBackground = &badge;
    // The label is a fixed 200 units wide instead of following the badge, so the count's box stays
    // the same when the badge gets another width.
    r.InsideMinionCount = &ui::Label(scene, badge.transform(), "Count", Centered({}, {200, 90}), "1", count);
    r.InsideNameText = &ui::Label(scene, inside.transform(), "Name", Centered({0, kMarkerNameY}, {700, 80}), "",
                                  {62, Color::White(), TextAnchor::MiddleCenter});
    r.RankImage =
        &ui::Picture(scene, inside.transform(), "Rank", Centered({-150, kMarkerBadgeY}, {80, 80}), "hud_rank");

    // Second child: the pointer at the window's edge, turned toward its leader; the count sits inward of it.
    engine::RectTransform& outside = ui::Node(scene, root.transform(), "Outside", Centered({}, {0, 0}));
    r.OutsideScreenObject = &outside;
    r.OutsideArrowImage = &ui::Picture(scene, outside.transform(), "Arrow",
                                       Centered({}, {kPointerArrowSize, kPointerArrowSize}), "hud_pointer");
    engine::Image& outBadge = ui::Picture(scene, outside.transform(), "Badge",
                                          Centered({kPointerBadgeOffset, 0}, {UIArrowhead::kSingleDigitWidth, 99}),
                                          "hud_badge_1", Color::White(), true);
    r.OutsideCountBackground = &outBadge;
    r.OutsideMinionCount = &ui::Label(scene, outBadge.transform(), "Count", Centered({}, {200, 90}), "1", count);
    // Just one of the two forms is active from the start: the on-screen marker.
    outside.gameObject().SetActive(false);
    return head;
}

// Factory for one pooled feedback text. The text is empty and the object inactive; SpawnFeedback
// later sets the content, colour, size and position. The Text reference must be wired here,
// because SpawnFeedback does nothing visible without it.
engine::GameObject& FeedbackText(engine::Scene& scene, engine::Transform& layer)
{
    engine::Text& text = ui::Label(scene, layer, "Feedback", Centered({}, {240, 90}), "",
                                   {52, Color::White(), TextAnchor::MiddleCenter});
    auto& feedback = text.gameObject().AddComponent<InGameFeedback>();
    feedback.Text = &text;
    text.gameObject().SetActive(false);
    return text.gameObject();
}

// A null canvas, or one that has no scaler, is left as it is, so callers can pass optional
// canvases directly.
void PixelCanvas(engine::GameObject* canvas)
{
    // Arrowheads are placed in pixels: their canvases keep one unit per pixel.
    if (auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr) {
        scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
        scaler->scaleFactor = 1;
    }
}

} // namespace

// Wires everything top-down: the screen references first, then the HUD panel with its widgets, the
// results layer, the leader pointers and finally the feedback pool. The offscreen and onscreen
// canvases are optional, the game canvas is not.
engine::GameObject* HudScreen::Build(engine::Scene& scene, UIManager& manager, const HudCanvases& canvases)
{
    // Must come before any widget is built, since the helpers and UIArt::Get refer to pictures by
    // name from this set.
    UIArt::Load("hud");
    engine::GameObject* game = canvases.game;
    // Without a game canvas nothing is built and the manager's references stay untouched, so
    // callers have to check for null.
    if (!game)
        return nullptr;
    UIManager::EditorReferences& screens = manager.references;
    screens.Canvas = game->GetComponent<engine::Canvas>();
    screens.CanvasOffscreenIndicator = canvases.offscreen;

    // The panel and the pointers live beside the manager: a second manager takes its own with it.
    HudPanel& hud = manager.gameObject().AddComponent<HudPanel>();
    HudPanel::EditorReferences& refs = hud.references;
    // The widgets' parent is inset by 24 on each side, which keeps them off the window's edges
    // without any of them adding the margin itself.
    engine::RectTransform& panel = ui::Fill(scene, game->transform(), "Game", kSafeMargin);
    refs.Game = &panel.gameObject();
    screens.Game = refs.Game;
    screens.Hud = &hud;
    engine::Transform& p = panel.transform();

    // Rows are 62 apart (56 high plus a gap of 6), so their tops are at 0, 62, 124, 186 and 248.
    // Index 0 is the topmost row.
    for (int i = 0; i < kRankingRows; ++i)
        refs.rankingElements.emplace_back(
            &BuildRow(scene, p, "RankingRow", static_cast<float>(i) * (kRowSize.y + kRowGap), refs.rankingCrowns));
    // Five steps of 62 end at 310, which already includes the gap of 6 after the last row. Taking
    // that off and adding the wider gap gives 314, exactly 10 below the last row's end at 304.
    refs.localPlayerRanking = &BuildRow(
        scene, p, "LocalPlayerRow", kRankingRows * (kRowSize.y + kRowGap) + kLocalRowGap - kRowGap, refs.rankingCrowns);
    BuildClock(scene, p, refs);
    BuildKills(scene, p, refs);
    BuildKillStreak(scene, p, refs);
    BuildRestart(scene, p, refs);
    BuildTuto(scene, p, refs);
    BuildPopups(scene, p, refs);

    // Created after the panel, so it lies over the HUD, and filled without the safe margin, so the
    // end-of-match screens can cover the whole canvas.
    engine::GameObject& results = ui::Fill(scene, game->transform(), "Results").gameObject();

    LeaderPointers& pointers = manager.gameObject().AddComponent<LeaderPointers>();
    screens.Pointers = &pointers;
    LeaderPointers::EditorReferences& arrows = pointers.references;
    arrows.Canvas = screens.Canvas;
    // Done before the parents are handed over, so arrowheads are created on canvases that already
    // count in pixels.
    PixelCanvas(canvases.offscreen);
    PixelCanvas(canvases.onscreen);
    if (canvases.offscreen)
        arrows.offscreenArrowParent = canvases.offscreen;
    if (canvases.onscreen)
        arrows.onscreenArrowParent = canvases.onscreen;
    // The function captures nothing and takes the scene and parent as arguments, so it can be
    // called long after Build has returned.
    arrows.arrowhead = [](engine::Scene& s, engine::Transform& parent) -> UIArrowhead& {
        return BuildArrowhead(s, parent);
    };
    arrows.pointerPaddingSide = kPointerPaddingSide;
    arrows.pointerPaddingUp = kPointerPaddingUp;
    arrows.pointerPaddingDown = kPointerPaddingDown;
    arrows.pointerMode = 0; // the window's rectangle

    // Floating feedback: a canvas of its own under the markers, laid out like the HUD.
    engine::GameObject& feedbackCanvas = scene.CreateGameObject("FeedbackCanvas");
    // This canvas and the PoolManager below are scene objects of their own, not components of the
    // manager's object.
    feedbackCanvas.AddComponent<engine::Canvas>().sortingOrder = kFeedbackSortingOrder;
    // Copies the game canvas's scaling so that a font size means the same on both canvases. The
    // values are read once; a later change to the HUD's scaler does not reach this one.
    if (const auto* hudScaler = game->GetComponent<engine::CanvasScaler>()) {
        auto& scaler = feedbackCanvas.AddComponent<engine::CanvasScaler>();
        scaler.uiScaleMode = hudScaler->uiScaleMode;
        scaler.referenceResolution = hudScaler->referenceResolution;
        scaler.matchWidthOrHeight = hudScaler->matchWidthOrHeight;
    }
    engine::RectTransform& layer = ui::Fill(scene, feedbackCanvas.transform(), "Layer");
    // The pool's function outlives this call and may outlive the layer, so it holds a Ref, which
    // it can test, instead of a plain reference that would dangle.
    engine::Ref<engine::GameObject> layerRef(&layer.gameObject());
    auto& pools = scene.CreateGameObject("PoolManager").AddComponent<PoolManager>();
    // The first function is what the pool uses to make a copy, the number is its size. When the
    // layer is gone the copy has no InGameFeedback component, so users of the pool should check
    // for the component before calling it.
    pools.FeedbackPool = std::make_unique<engine::ObjectPool>(
        scene,
        [layerRef](engine::Scene& s) -> engine::GameObject& {
            if (engine::GameObject* parent = layerRef.Get())
                return FeedbackText(s, parent->transform());
            return s.CreateGameObject("Feedback"); // the layer is gone with its scene: an inert copy
        },
        PoolManager::kFeedbackPoolSize);
    return &results;
}

} // namespace game
