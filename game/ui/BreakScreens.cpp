#include "game/ui/BreakScreens.h"

#include <string>

#include "engine/scene/Ease.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/ui/ExtraTimeUIManager.h"
#include "game/ui/HalfTimeUIManager.h"
#include "game/ui/UIArt.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;
using ui::Place;

// Canvas units of the 1080 x 1920 reference; both overlays keep to the middle 1000 x 1000 so that they fit a
// landscape window (1080 units tall) as well as a portrait one (1080 wide).
constexpr Vec2 kCardSize{800, 420};
constexpr float kCardY = 190;
constexpr float kCardDropFrom = 1500; // the card falls in from above the window...
constexpr float kCardDrop = 0.45f;    // ...in this many real seconds, overshooting a little
constexpr float kCardBounce = 0.35f;  // then its scale bounces once
constexpr Vec2 kBoostSize{560, 140};
constexpr float kBoostY = -170;
constexpr Vec2 kTouchSize{700, 90};
constexpr float kTouchY = -400;

constexpr Vec2 kTitleSize{900, 110};
constexpr float kTitleY = 420;
constexpr Vec2 kRefereeSize{250, 389};
constexpr Vec2 kRefereeAt{-230, 90};
constexpr float kRingSize = 320;
constexpr Vec2 kRingAt{210, 110};
constexpr Vec2 kTakeLabelSize{420, 80};
constexpr float kTakeLabelY = -120;
constexpr Vec2 kRefuseSize{420, 110};
constexpr float kRefuseY = -360;

constexpr Color kDim{0.02f, 0.03f, 0.06f, 0.62f};
constexpr Color kGreen{0.22f, 0.78f, 0.36f, 1};
constexpr Color kGold{1, 0.83f, 0.25f, 1};
constexpr Color kGrey{0.55f, 0.6f, 0.68f, 1};

using ui::Centered;
using ui::Rect;
using ui::Widget;

engine::GameObject& Overlay(engine::Scene& scene, const char* name, int order)
{
    engine::GameObject& go = scene.CreateGameObject(name);
    go.AddComponent<engine::Canvas>().sortingOrder = order;
    auto& scaler = go.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    return go;
}

// A full-window darkening that takes every tap, so that none reaches the joystick under it.
engine::Image& Dimmer(engine::Scene& scene, engine::Transform& parent, Color color)
{
    engine::RectTransform& rect = ui::Fill(scene, parent, "Dim");
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = true;
    return image;
}

engine::Button& PillButton(engine::Scene& scene, engine::Transform& parent, const char* name, const Place& place,
                           Color color, const std::string& text, int textSize)
{
    engine::Image& pill = ui::Picture(scene, parent, name, place, "breaks_pill", color, true);
    pill.raycastTarget = true;
    Widget(Rect(pill));
    auto& button = pill.gameObject().AddComponent<engine::Button>();
    ui::Label(scene, pill.transform(), "Text", Centered({0, 4}, {place.size.x - 60, place.size.y - 30}), text,
              {textSize, Color::White(), TextAnchor::MiddleCenter});
    return button;
}

// The half-time card: the plate with its title; it drops in from above and bounces, then tells the overlay.
engine::GameObject& HalfTimeCard(engine::Scene& scene, engine::Transform& parent)
{
    engine::Image& card =
        ui::Picture(scene, parent, "HalfTimeCard", Centered({0, kCardY + kCardDropFrom}, kCardSize), "breaks_card");
    Widget(Rect(card));
    ui::Label(scene, card.transform(), "Title", Centered({0, 10}, {640, 170}), engine::Localization::Get("_HALFTIME"),
              {110, kGold, TextAnchor::MiddleCenter});
    auto& hook = card.gameObject().AddComponent<HalfTimeFSBehaviour>();

    engine::Ref<engine::RectTransform> rect(&Rect(card));
    engine::Ref<HalfTimeFSBehaviour> hookRef(&hook);
    engine::Tween::To([rect] { return rect ? rect->anchoredPosition : Vec2{}; },
                      [rect](Vec2 p) {
                          if (engine::RectTransform* r = rect.Get())
                              r->anchoredPosition = p;
                      },
                      Vec2{0, kCardY}, kCardDrop)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true)
        .SetTarget(card.gameObject())
        .OnComplete([rect, hookRef] {
            engine::RectTransform* r = rect.Get();
            if (!r)
                return;
            engine::Tween::Punch(
                [rect] {
                    return rect ? engine::Vec3{rect->scale.x, rect->scale.y, 1} : engine::Vec3::One();
                },
                [rect](engine::Vec3 s) {
                    if (engine::RectTransform* t = rect.Get())
                        t->scale = {s.x, s.y};
                },
                {0.12f, 0.12f, 0}, kCardBounce, 4, 0.6f)
                .SetUpdate(true)
                .SetTarget(r->gameObject())
                .OnComplete([hookRef] {
                    if (HalfTimeFSBehaviour* h = hookRef.Get())
                        h->OnStateExit();
                });
        });
    return card.gameObject();
}

} // namespace

HalfTimeUIManager& BreakScreens::BuildHalfTime(engine::Scene& scene)
{
    UIArt::Load("breaks");
    engine::GameObject& canvas = Overlay(scene, "HalfTimeCanvas", kSortingOrder);
    engine::RectTransform& root = ui::Fill(scene, canvas.transform(), "HalfTime");
    engine::Transform& t = root.transform();
    // The city darkens under the card (which is made the first child each half time, over this).
    auto& dim = root.gameObject().AddComponent<engine::Image>();
    dim.color = kDim;
    dim.raycastTarget = true;

    // The continue group covers the window: the whole screen is the continue button once it shows.
    engine::RectTransform& touch = ui::Fill(scene, t, "TouchToContinue");
    auto& group = touch.gameObject().AddComponent<engine::CanvasGroup>();
    Dimmer(scene, touch.transform(), {0, 0, 0, 0});
    auto& touchButton = touch.gameObject().AddComponent<engine::Button>();
    engine::Text& hint =
        ui::Label(scene, touch.transform(), "Hint", Centered({0, kTouchY}, kTouchSize),
                  engine::Localization::Get("_TAP_TO_CONTINUE"), {64, Color::White(), TextAnchor::MiddleCenter});
    Widget(Rect(hint));

    engine::Button& boost = PillButton(scene, t, "MinionBoost", Centered({0, kBoostY}, kBoostSize), kGreen, "", 64);
    ui::Picture(scene, boost.transform(), "Video", {{0, 0.5f}, {0, 0.5f}, {40, 4}, {84, 84}}, "breaks_play");
    engine::Text& amount = *boost.gameObject().GetComponentInChildren<engine::Text>();
    Rect(amount).anchoredPosition = {50, 4};

    // Built after its children so that its Awake finds them wired (the card is made per half time).
    auto& manager = root.gameObject().AddComponent<HalfTimeUIManager>();
    manager.TouchToContinueGroup = &group;
    manager.canvas = canvas.GetComponent<engine::Canvas>();
    canvas.GetComponent<engine::Canvas>()->SetEnabled(false);
    manager.touchToContinueButton = &touchButton;
    manager.minionBoostButton = &boost;
    manager.minionBoostAmount = &amount;
    manager.halfTimeTemplate = [](engine::Scene& s, engine::Transform& parent) -> engine::GameObject& {
        return HalfTimeCard(s, parent);
    };
    group.alpha = 0;
    group.interactable = false;
    group.blocksRaycasts = false;
    boost.gameObject().SetActive(false);

    engine::RectTransform& native = ui::Node(scene, t, "NativeSquare", Centered({0, -620}, {300, 300}));
    auto& square = root.gameObject().AddComponent<HalftimeNativeSquareController>();
    square.nativeAd = &native.gameObject();
    native.gameObject().SetActive(false);
    return manager;
}

ExtraTimeUIManager& BreakScreens::BuildExtraTime(engine::Scene& scene)
{
    UIArt::Load("breaks");
    engine::GameObject& canvas = Overlay(scene, "ExtraTimeCanvas", kSortingOrder + 1);
    engine::RectTransform& root = ui::Fill(scene, canvas.transform(), "ExtraTime");
    engine::Transform& t = root.transform();
    auto& group = root.gameObject().AddComponent<engine::CanvasGroup>();
    Dimmer(scene, t, kDim);

    engine::Text& title = ui::Label(scene, t, "Title", Centered({0, kTitleY}, kTitleSize),
                                    engine::Localization::Get("_EXTRA_TIME"), {96, kGold, TextAnchor::MiddleCenter});
    Widget(Rect(title));

    // The referee stands on a stage of its own: the stage is what renders it.
    engine::RectTransform& stage = ui::Node(scene, t, "RefereeStage", Centered(kRefereeAt, kRefereeSize));
    Widget(stage);
    engine::RectTransform& referee = ui::Node(scene, stage.transform(), "Referee", Centered({}, kRefereeSize));
    ui::Picture(scene, referee.transform(), "Body", Centered({}, kRefereeSize), "breaks_referee");
    // The raised arm pivots at the shoulder (its bottom), on the screen's right; the other hangs in the body.
    engine::Image& arm = ui::Picture(scene, referee.transform(), "Arm", {{0.5f, 0.5f}, {0.5f, 0}, {64, 30}, {56, 154}},
                                     "breaks_referee_arm");
    auto& beats = referee.gameObject().AddComponent<DecrementCounter>();
    beats.arm = &Rect(arm);

    engine::RectTransform& take = ui::Node(scene, t, "Take", Centered(kRingAt, {kRingSize, kRingSize}));
    Widget(take);
    engine::Image& track = ui::Picture(scene, take.transform(), "Track", Centered({}, {kRingSize, kRingSize}),
                                       "breaks_ring", {1, 1, 1, 0.18f});
    track.raycastTarget = true;
    auto& takeButton = take.gameObject().AddComponent<engine::Button>();
    engine::Image& fill =
        ui::Picture(scene, take.transform(), "Fill", Centered({}, {kRingSize, kRingSize}), "breaks_ring", kGreen);
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.fillClockwise = false;
    engine::Image& core =
        ui::Picture(scene, take.transform(), "Core", Centered({}, {220, 220}), "breaks_pill", kGreen, true);
    core.raycastTarget = true;
    ui::Picture(scene, core.transform(), "Video", Centered({0, 72}, {56, 56}), "breaks_play");
    engine::Text& count = ui::Label(scene, core.transform(), "Count", Centered({0, -24}, {180, 120}), "5",
                                    {110, Color::White(), TextAnchor::MiddleCenter});
    const int seconds = Config<ExtraTimeConfig>().ExtraTime;
    std::string takeText = engine::Localization::Get("_EXTRA_TIME_TAKE");
    if (const size_t x = takeText.find("{X}"); x != std::string::npos)
        takeText.replace(x, 3, std::to_string(seconds));
    engine::Text& takeLabel = ui::Label(scene, t, "TakeLabel", Centered({kRingAt.x, kTakeLabelY}, kTakeLabelSize),
                                        takeText, {56, Color::White(), TextAnchor::MiddleCenter});
    Widget(Rect(takeLabel));

    engine::Button& refuse = PillButton(scene, t, "Refuse", Centered({0, kRefuseY}, kRefuseSize), kGrey,
                                        engine::Localization::Get("_NO_THANKS"), 52);

    auto& manager = root.gameObject().AddComponent<ExtraTimeUIManager>();
    manager.m_Group = &group;
    manager.m_Canvas = canvas.GetComponent<engine::Canvas>();
    canvas.GetComponent<engine::Canvas>()->SetEnabled(false);
    manager.referee = &referee.gameObject();
    manager.renderCamera = &stage.gameObject();
    manager.rvButton = &takeButton;
    manager.rvButtonImage = &fill;
    manager.refuseButton = &refuse;
    manager.countDownText = &count;
    return manager;
}

} // namespace game
