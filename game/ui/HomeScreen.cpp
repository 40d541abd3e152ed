/*
 * Lays out the home screen once, as a tree of pictures and labels under a panel inset by the safe
 * margin, and hands the parts that must react later to the controllers. Build loads the art, adds
 * HomeManager and fills its references as each widget is made. The order of building matters at
 * the end: the offers layer comes before the settings popup, which has to lie over it. Presses are
 * not handled here but by the components that hold the references.
 */
#include "game/ui/HomeScreen.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/HomeManager.h"
#include "game/ui/NameField.h"
#include "game/ui/UIArt.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UISettings.h"
#include "game/ui/UpgradeMenu.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;

// The layout, in canvas units of the 1080 x 1920 reference (a landscape window gets 1920 x 1080 of them),
// from the edges of the home panel (the canvas inset by the safe margin).
constexpr float kSafeMargin = 24;
constexpr Vec2 kSettingsButtonSize{124, 124};
constexpr float kTitleTop = 40;
// In portrait the panel is 1080 - 2 * 24 = 1032 wide, so the centred title spans 136 to 896 and
// stays 12 clear of the settings button, which ends at 124.
constexpr Vec2 kTitleSize{760, 210};
// The top blocks stack with small gaps: the title ends at 40 + 210 = 250, the score runs from 262
// to 350 and the name field from 372 to 468. Growing one means moving those below it.
constexpr float kBestTop = 262;
constexpr Vec2 kBestSize{520, 88};
constexpr float kNameTop = 372;
constexpr Vec2 kNameSize{560, 96};
constexpr float kPlayBottom = 140;
constexpr Vec2 kPlaySize{620, 190};
// Landscape sets the limit: the panel is 1080 - 48 = 1032 high with its centre at 516, so the skin
// buttons reach down to 516 - 120 - 65 = 331, while the play button's top is at 140 + 190 = 330.
// Lowering this row or raising play makes them overlap there.
constexpr float kSkinRowY = -120; // from the panel's centre, down: clear of the player's "YOU", above play
constexpr float kSkinButtonX = 330;
constexpr Vec2 kSkinButtonSize{130, 130};
constexpr Vec2 kSkinCounterSize{260, 90};
constexpr Vec2 kPopupSize{820, 660};
constexpr float kPopupTitleTop = 56;
// Centred in 820, the title leaves 150 on each side; the close button takes 28 + 112 = 140 of that
// at the same height.
constexpr Vec2 kPopupTitleSize{520, 110};
constexpr Vec2 kSwitchSize{640, 150};
// With switches 150 high, sound spans -55 to 95 and vibration -255 to -105, which leaves 50
// between them and 75 above the card's bottom at -330.
constexpr float kSoundY = 20; // from the popup's centre, up
constexpr float kVibrationY = -180;
constexpr Vec2 kCloseSize{112, 112};
constexpr float kCloseInset = 28;

// A sunny palette: the city behind is busy, so the buttons are saturated and outlined.
const Color kPlayGreen = Color(0.24f, 0.83f, 0.38f);
const Color kGold = Color(1.0f, 0.84f, 0.18f);
const Color kViolet = Color(0.42f, 0.38f, 0.92f);
const Color kSky = Color(0.2f, 0.62f, 1.0f);
const Color kInk = Color(0.17f, 0.19f, 0.42f);
const Color kScoreBack = Color(0.1f, 0.1f, 0.25f, 0.55f);

using ui::BottomCenter;
using ui::Centered;
using ui::LeftOf;
using ui::MakeButton; // every button of the home screen is one of these
using ui::TopCenter;
using ui::TopLeft;
using ui::TopRightInset;
using ui::Widget;

// The panel must be the one inset by kSafeMargin: the popup's negative margin cancels exactly that
// inset to reach the window's edges.
void BuildSettings(engine::Scene& scene, engine::Transform& panel, HomeManager& home)
{
    // The dim covers the whole window and takes the taps that miss the card.
    engine::RectTransform& popupRect = ui::Fill(scene, panel, "SettingPopup", -kSafeMargin);
    engine::Transform& popup = popupRect.transform();
    auto& dim = popup.gameObject().AddComponent<engine::Image>();
    dim.color = Color(0.05f, 0.05f, 0.15f, 0.5f);
    dim.raycastTarget = true;

    engine::Image& card =
        ui::Picture(scene, popup, "Card", Centered({0, 0}, kPopupSize), "home_panel", Color::White(), true);
    // The card is a target too, so a tap between its buttons stops here and does not reach the dim
    // behind it.
    card.raycastTarget = true;
    engine::Transform& c = card.transform();
    Widget(ui::Label(scene, c, "Title", TopCenter(kPopupTitleTop, kPopupTitleSize),
                     engine::Localization::Get("_SETTINGS"), {76, kInk, TextAnchor::MiddleCenter, false}));

    engine::Image& sound =
        ui::Picture(scene, c, "SoundButton", Centered({0, kSoundY}, kSwitchSize), "home_button", kSky, true);
    MakeButton(sound);
    ui::SoundToggle(scene, sound);

    engine::Image& vibration =
        ui::Picture(scene, c, "VibrationButton", Centered({0, kVibrationY}, kSwitchSize), "home_button", kViolet, true);
    home.references.VibrationButton = &MakeButton(vibration);
    // Both icons sit in the same place, so UISettings gets a reference to each to show the one
    // that fits. They end at 40 + 96 = 136, before the text starts at 160.
    auto& on = ui::Picture(scene, vibration.transform(), "On", LeftOf(40, {96, 96}), "home_vibration_on");
    auto& off = ui::Picture(scene, vibration.transform(), "Off", LeftOf(40, {96, 96}), "home_vibration_off");
    auto& vibrationText = ui::Label(scene, vibration.transform(), "Text", LeftOf(160, {440, 100}), "",
                                    {60, Color::White(), TextAnchor::MiddleLeft});

    engine::Image& close = ui::Picture(scene, c, "CloseButton", TopRightInset(kCloseInset, kCloseSize), "home_close");
    home.references.CloseSettingsButton = &MakeButton(close);

    auto& settings = popup.gameObject().AddComponent<UISettings>();
    settings.references.SettingPopup = &popup.gameObject();
    settings.references.VibrationOnImage = &on.gameObject();
    settings.references.VibrationOffImage = &off.gameObject();
    settings.references.VibrationText = &vibrationText;
    home.references.Settings = &settings;
    // The popup starts closed, and is hidden only once its references are wired.
    popup.gameObject().SetActive(false);
}

} // namespace

engine::GameObject& HomeScreen::Build(engine::Scene& scene, engine::GameObject& homeCanvas)
{
    // Comes before the first picture, since the widgets below name their art from this set.
    UIArt::Load("home");
    auto& home = homeCanvas.AddComponent<HomeManager>();
    engine::Transform& panel = ui::Fill(scene, homeCanvas.transform(), "Container", kSafeMargin).transform();
    home.references.Container = &panel.gameObject();

    engine::Image& gear =
        ui::Picture(scene, panel, "SettingsButton", TopLeft({}, kSettingsButtonSize), "home_button", kViolet, true);
    home.references.SettingsButton = &MakeButton(gear);
    ui::Picture(scene, gear.transform(), "Icon", Centered({0, 0}, {84, 84}), "home_gear");

    Widget(ui::Label(scene, panel, "Title", TopCenter(kTitleTop, kTitleSize), "THRONG", {180, kGold}));

    engine::Image& best =
        ui::Picture(scene, panel, "BestScore", TopCenter(kBestTop, kBestSize), "home_button", kScoreBack, true);
    Widget(best);
    home.references.BestScore = &ui::Label(scene, best.transform(), "Text", Centered({0, 0}, {480, 80}),
                                           engine::Localization::Get("_BEST") + " 0", {48, Color::White()});

    engine::Image& field =
        ui::Picture(scene, panel, "NameField", TopCenter(kNameTop, kNameSize), "home_button", Color::White(), true);
    auto& name = field.gameObject().AddComponent<NameField>();
    name.button = &MakeButton(field);
    // The text box follows the field's size, less 30 at each side and 8 above and below: 500 x 80
    // now.
    name.text = &ui::Label(scene, field.transform(), "Text", Centered({0, 0}, {kNameSize.x - 60, kNameSize.y - 16}), "",
                           {52, kInk, TextAnchor::MiddleCenter, false});
    home.references.PseudoInputField = &name;

    engine::Image& play =
        ui::Picture(scene, panel, "PlayButton", BottomCenter(kPlayBottom, kPlaySize), "home_button", kPlayGreen, true);
    home.references.PlayButton = &MakeButton(play);
    home.references.PlayButtonText = &ui::Label(scene, play.transform(), "Text", Centered({0, 6}, {560, 160}),
                                                engine::Localization::Get("_PLAY"), {110, Color::White()});

    engine::Image& previous =
        ui::Picture(scene, panel, "PreviousSkinButton", Centered({-kSkinButtonX, kSkinRowY}, kSkinButtonSize),
                    "home_button", kGold, true);
    home.references.PreviousSkinButton = &MakeButton(previous);
    ui::Picture(scene, previous.transform(), "Arrow", Centered({0, 0}, {80, 80}), "home_arrow_left");
    engine::Image& next = ui::Picture(scene, panel, "NextSkinButton",
                                      Centered({kSkinButtonX, kSkinRowY}, kSkinButtonSize), "home_button", kGold, true);
    home.references.NextSkinButton = &MakeButton(next);
    ui::Picture(scene, next.transform(), "Arrow", Centered({0, 0}, {80, 80}), "home_arrow");
    engine::Image& counter = ui::Picture(scene, panel, "SkinCounter", Centered({0, kSkinRowY}, kSkinCounterSize),
                                         "home_button", kScoreBack, true);
    Widget(counter);
    home.references.SkinButtonText =
        &ui::Label(scene, counter.transform(), "Text", Centered({0, 0}, {230, 80}), "", {48, Color::White()});

    UpgradeMenu::Build(scene, panel);
    // An empty layer that fills the panel, made before the popup so that offers added later still
    // end up under the settings.
    engine::GameObject& offers = ui::Fill(scene, panel, "Offers").gameObject();
    BuildSettings(scene, panel, home);
    return offers;
}

} // namespace game
