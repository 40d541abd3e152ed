#include "game/ui/BreakScreens.h"

#include <memory>
#include <string>

#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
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
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/arena/GameMeshes.h"
#include "game/boot/Config.h"
#include "game/config/ExtraTimeConfig.h"
#include "game/config/GameLayers.h"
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
constexpr Vec2 kRefereeSize{360, 440};
constexpr Vec2 kRefereeAt{-230, 90};
// The referee's own little world: far from every map (its layer keeps it out of the main camera anyway), on
// the ground so that its blob shadow lies under its feet, seen at 1.5 texels per canvas unit.
constexpr engine::Vec3 kRefereeWorld{0, 0, -5000};
constexpr int kRefereeTexels[2] = {540, 660};
constexpr float kRefereeFov = 30;        // vertical degrees
constexpr float kRefereeDistance = 4.4f; // metres from the camera to the referee
constexpr float kRefereeEyeY = 1;        // the camera's height: the picture spans about -0.2 m to 2.2 m
constexpr float kRefereeYaw = 200;       // faces the camera (and the sun), turned a little to show its depth
constexpr float kRefereeShift = 0.25f;   // to the picture's right: the counting arm reaches out on the left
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

struct RefereeRig {
    engine::GameObject* referee = nullptr; // the body, with its count
    engine::GameObject* camera = nullptr;
    std::shared_ptr<engine::RenderTexture> picture;
};

// The referee as a person of the crowd in a striped shirt, and the camera that films it into a render texture.
RefereeRig BuildReferee(engine::Scene& scene)
{
    RefereeRig rig;
    engine::GameObject& world = scene.CreateGameObject("RefereeStage");
    world.transform().SetLocalPosition(kRefereeWorld);
    world.layer = Layers::kUIModel;

    engine::GameObject& referee = scene.CreateGameObject("Referee", &world.transform());
    referee.SetActive(false); // wired before its count first wakes; the offer switches it on
    referee.layer = Layers::kUIModel;
    referee.transform().SetLocalPosition({kRefereeShift, 0, 0});
    referee.transform().SetLocalRotation(engine::Quat::AngleAxis(kRefereeYaw, engine::Vec3::Up()));
    static const auto material = std::make_shared<engine::Material>(engine::Color::White(), "referee");
    auto& body = referee.AddComponent<engine::MeshRenderer>(engine::MeshLibrary::Get(kRefereeMesh), material);
    body.blobShadow = true;
    body.blobShadowRadius = 0.5f;
    auto& player = referee.AddComponent<engine::MeshAnimationPlayer>();
    referee.AddComponent<DecrementCounter>().player = &player;
    rig.referee = &referee;

    engine::GameObject& cameraObject = scene.CreateGameObject("RefereeCamera", &world.transform());
    cameraObject.SetActive(false); // draws only while the offer shows
    cameraObject.layer = Layers::kUIModel;
    cameraObject.transform().SetLocalPosition({0, kRefereeEyeY, -kRefereeDistance});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = kRefereeFov;
    camera.nearClipPlane = 1;
    camera.farClipPlane = 20;
    camera.depth = -10; // before the screen's cameras, so the UI finds this frame's picture
    camera.clearColor = {0, 0, 0, 0};
    camera.cullingMask = engine::LayerMask::Bit(Layers::kUIModel);
    rig.picture = std::make_shared<engine::RenderTexture>(kRefereeTexels[0], kRefereeTexels[1]);
    camera.targetTexture = rig.picture;
    rig.camera = &cameraObject;
    return rig;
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

    // The referee's picture on a lit stage: its own camera draws it into a render texture each frame it shows.
    const RefereeRig rig = BuildReferee(scene);
    engine::Image& stage = ui::Picture(scene, t, "RefereeStage", Centered(kRefereeAt, kRefereeSize), "breaks_stage");
    Widget(Rect(stage));
    engine::RectTransform& pictureRect = ui::Fill(scene, stage.transform(), "Referee");
    auto& picture = pictureRect.gameObject().AddComponent<engine::RawImage>();
    picture.renderTexture = rig.picture;
    picture.raycastTarget = false;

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
    manager.referee = rig.referee;
    manager.renderCamera = rig.camera;
    manager.rvButton = &takeButton;
    manager.rvButtonImage = &fill;
    manager.refuseButton = &refuse;
    manager.countDownText = &count;
    return manager;
}

} // namespace game
