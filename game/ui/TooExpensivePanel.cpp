/*
 * Builds the card that opens when an upgrade cannot be paid for, and answers its buttons. Build
 * makes the hidden popup and puts the controller on the home panel; Start then subscribes to
 * IncrementalManager::tooExpensive and the three buttons, and OnDestroy drops the same four
 * subscriptions. ShowTooExpensive decides at each opening between the play button and the top-up
 * button. TopUpWithRV adds to the match's population currency once the video reports that it was
 * watched. Hide deactivates only the popup's root, so the controller goes on listening.
 */
#include "game/ui/TooExpensivePanel.h"

#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/config/IncrementalSettings.h"
#include "game/match/GameManager.h"
#include "game/match/IncrementalManager.h"
#include "game/services/Nimbra.h"
#include "game/ui/HomeManager.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vec2;
using ui::Centered;

constexpr const char* kTopUpPlacement = "Top_up";
constexpr Vec2 kCardSize{800, 600};
constexpr Vec2 kButtonSize{340, 140};
// The play and top-up buttons are both built at this spot, so only one of them may be active at a
// time; ShowTooExpensive sees to that. With a height of 140 they span 100 to 240 units below the
// centre, inside the card's lower half of 300.
constexpr float kButtonsY = -170; // from the card's centre
const Color kInk = Color(0.17f, 0.19f, 0.42f);
const Color kPlayGreen = Color(0.24f, 0.83f, 0.38f);
const Color kSky = Color(0.2f, 0.62f, 1.0f);

// Rounds to the nearest whole number, halves away from zero: 99.5 gives "100". NaN and the
// infinities give "0", because llround has no defined result for them.
std::string WholeNumber(double value)
{
    return std::isfinite(value) ? std::to_string(static_cast<long long>(std::llround(value))) : "0";
}

} // namespace

bool TooExpensivePanel::TopUpOffered(const IncrementalSettings& settings, bool videoAvailable)
{
    return settings.TopUpAvailable && videoAvailable;
}

// A source that is absent when this runs is skipped and its id stays 0; no later step subscribes
// to it.
void TooExpensivePanel::Start()
{
    if (IncrementalManager* upgrades = IncrementalManager::Instance())
        _tooExpensive = upgrades->tooExpensive.Add([this](Upgrade) { ShowTooExpensive(); });
    if (engine::Button* b = references.TopUpButton.Get())
        _topUp = b->onClick.Add([this] { TopUpWithRV(); });
    if (engine::Button* b = references.SecondaryPlayButton.Get())
        _play = b->onClick.Add([this] {
            // Closing comes first and does not depend on HomeManager, so the popup goes away even
            // when there is no home screen to start a match.
            Hide();
            if (HomeManager* home = HomeManager::Instance())
                home->Play();
        });
    if (engine::Button* b = references.CloseButton.Get())
        _close = b->onClick.Add([this] { Hide(); });
}

// The handlers capture this, so they must be removed before the component is gone. Each source is
// looked up again, since it may have been destroyed earlier.
void TooExpensivePanel::OnDestroy()
{
    if (IncrementalManager* upgrades = IncrementalManager::Instance())
        upgrades->tooExpensive.Remove(_tooExpensive);
    if (engine::Button* b = references.TopUpButton.Get())
        b->onClick.Remove(_topUp);
    if (engine::Button* b = references.SecondaryPlayButton.Get())
        b->onClick.Remove(_play);
    if (engine::Button* b = references.CloseButton.Get())
        b->onClick.Remove(_close);
}

void TooExpensivePanel::ShowTooExpensive()
{
    const IncrementalSettings& settings = Config<IncrementalSettings>();
    // Asked once per opening, so that the report to Nimbra and the choice of button rest on the
    // same answer.
    const bool video = Nimbra::IsRewardedVideoAvailable();
    if (video)
        Nimbra::OnRewardedVideoButtonShown(kTopUpPlacement);
    const bool topUp = TopUpOffered(settings, video);
    // The two calls to SetShown take opposite values: with TopUpAvailable set and a video ready,
    // play hides and top-up shows; in any other case play shows and top-up hides.
    if (engine::Button* b = references.SecondaryPlayButton.Get())
        ui::SetShown(&b->gameObject(), !topUp);
    // Replaces the text Build put there with the configured amount: 250 reads "+ 250".
    ui::SetText(references.TopUpText.Get(), "+ " + WholeNumber(settings.TopUpAmount));
    if (engine::Button* b = references.TopUpButton.Get())
        ui::SetShown(&b->gameObject(), topUp);
    ui::SetShown(references.TooExpensivePanel.Get(), true);
}

void TooExpensivePanel::TopUpWithRV()
{
    // Asked again because a video that was ready when the popup opened may be gone by the time of
    // the tap. The tap then does nothing and the popup stays open.
    if (!Nimbra::IsRewardedVideoAvailable())
        return;
    // The callback may run after the panel has been destroyed, so it holds a Ref instead of this.
    // The payment goes through GameManager and needs no panel.
    engine::Ref<TooExpensivePanel> self(this);
    Nimbra::ShowRewardedVideo(
        [self](bool watched) {
            GameManager* match = GameManager::Instance();
            // A balance of 40 with a TopUpAmount of 100 becomes 140. Both are read when the video
            // ends, so currency earned or spent in the meantime is kept.
            if (watched && match)
                match->Population().SetPopulationCurrency(match->Population().PopulationCurrency() +
                                                          Config<IncrementalSettings>().TopUpAmount);
            if (TooExpensivePanel* panel = self.Get())
                panel->Hide();
        },
        kTopUpPlacement);
}

void TooExpensivePanel::Hide() { ui::SetShown(references.TooExpensivePanel.Get(), false); }

bool TooExpensivePanel::IsOpen() const
{
    const engine::GameObject* root = references.TooExpensivePanel.Get();
    return root && root->activeSelf();
}

TooExpensivePanel& TooExpensivePanel::Build(engine::Scene& scene, engine::Transform& panel)
{
    // The dim covers the whole window (the panel is inset by the home screen's safe margin) and takes the
    // taps that miss the card.
    engine::RectTransform& rootRect = ui::Fill(scene, panel, "TooExpensivePanel", -24);
    engine::GameObject& root = rootRect.gameObject();
    auto& dim = root.AddComponent<engine::Image>();
    dim.color = Color(0.05f, 0.05f, 0.15f, 0.5f);
    dim.raycastTarget = true;

    engine::Image& card =
        ui::Picture(scene, root.transform(), "Card", Centered({0, 0}, kCardSize), "home_panel", Color::White(), true);
    // Picture leaves its images deaf to taps, so the card has to be switched on to take those that
    // land beside its buttons.
    card.raycastTarget = true;
    ui::Widget(card);
    engine::Transform& c = card.transform();
    ui::FittedLabel(scene, c, "Title", ui::TopCenter(60, {620, 100}), "Not enough!",
                    {76, kInk, TextAnchor::MiddleCenter, false});
    ui::Picture(scene, c, "Icon", Centered({-230, 40}, {150, 150}), "upgrades_person");
    ui::FittedLabel(scene, c, "Text", Centered({90, 40}, {440, 130}), "Play a match\nto earn more",
                    {48, kInk, TextAnchor::MiddleCenter, false});

    engine::Image& play = ui::Picture(scene, c, "SecondaryPlayButton", Centered({0, kButtonsY}, kButtonSize),
                                      "home_button", kPlayGreen, true);
    engine::Button& playButton = ui::MakeButton(play);
    // MakeButton has just tagged the button as a widget, so this reset must come after that call.
    play.gameObject().tag = "Untagged"; // inside the card: the card is the widget
    ui::Label(scene, play.transform(), "Text", Centered({0, 4}, {300, 110}), "PLAY", {72, Color::White()});

    engine::Image& topUp =
        ui::Picture(scene, c, "TopUpButton", Centered({0, kButtonsY}, kButtonSize), "home_button", kSky, true);
    engine::Button& topUpButton = ui::MakeButton(topUp);
    topUp.gameObject().tag = "Untagged";
    ui::Picture(scene, topUp.transform(), "Icon", ui::LeftOf(24, {90, 90}), "upgrades_video_plus");
    engine::Text& topUpText = ui::Label(scene, topUp.transform(), "TopUpText", ui::LeftOf(124, {190, 100}), "+ 100",
                                        {60, Color::White(), TextAnchor::MiddleLeft});

    engine::Image& close = ui::Picture(scene, c, "CloseButton", ui::TopRightInset(28, {104, 104}), "home_close");
    engine::Button& closeButton = ui::MakeButton(close);
    close.gameObject().tag = "Untagged";

    // On the always-active panel, not the hidden popup: it listens for the tabs from the start.
    auto& popup = panel.gameObject().AddComponent<TooExpensivePanel>();
    // Start subscribes through these references, so they have to be filled in before it runs; a
    // button left unset would get no handler.
    popup.references.TooExpensivePanel = &root;
    popup.references.TopUpText = &topUpText;
    popup.references.TopUpButton = &topUpButton;
    popup.references.SecondaryPlayButton = &playButton;
    popup.references.CloseButton = &closeButton;
    // The popup is handed over closed; ShowTooExpensive activates this root.
    root.SetActive(false);
    return popup;
}

} // namespace game
