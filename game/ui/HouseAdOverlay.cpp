/*
 * Shows a house ad as a card over everything else and passes the player's close request back to
 * it. Create builds the widgets once and leaves the card hidden; Show and Hide then swap the ad
 * held in _ad, and Update copies that ad's remaining time and closing state into the texts and the
 * button each frame. The overlay never ends an ad by itself: the button only asks the ad to close,
 * and the card stays up until Hide is called.
 */
#include "game/ui/HouseAdOverlay.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/HouseAd.h"

namespace game {
namespace {

// With no size of its own, the rectangle is exactly the parent's share between the anchors. The
// close button, 0.3 to 0.7 by 0.12 to 0.22, is 432 x 192 units on a 1080 x 1920 canvas.
engine::RectTransform& Rect(engine::GameObject& go, engine::Vec2 anchorMin, engine::Vec2 anchorMax)
{
    auto& rect = go.AddComponent<engine::RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.sizeDelta = {0, 0};
    return rect;
}

engine::Text& Label(engine::Scene& scene, engine::GameObject& parent, engine::Vec2 min, engine::Vec2 max, int size)
{
    engine::GameObject& go = scene.CreateGameObject("Label", &parent.transform());
    Rect(go, min, max);
    auto& text = go.AddComponent<engine::Text>();
    text.fontSize = size;
    text.fontStyle = engine::FontStyle::Bold;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color::White();
    return text;
}

// The overlay object and the presenter the SDK holds are one: the SDK's shared pointer must not delete a
// component the scene owns, so it gets an aliasing pointer that owns nothing.
struct NoDelete {
    void operator()(IAdPresenter*) const {}
};

} // namespace

std::shared_ptr<IAdPresenter> HouseAdOverlay::Create()
{
    engine::Scene& scene = engine::SceneManager::Current().PersistentScene();
    engine::GameObject& root = scene.CreateGameObject("HouseAdOverlay");
    // Far above the feedback and marker canvases of the HUD, which use single digits.
    root.AddComponent<engine::Canvas>().sortingOrder = 1000;
    auto& scaler = root.AddComponent<engine::CanvasScaler>(); // laid out for a 1080 x 1920 phone
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    HouseAdOverlay& overlay = root.AddComponent<HouseAdOverlay>();

    engine::GameObject& card = scene.CreateGameObject("Card", &root.transform());
    Rect(card, {0, 0}, {1, 1});
    card.AddComponent<engine::Image>().color = engine::Color(0.05f, 0.07f, 0.12f, 0.94f);
    overlay._card = &card;
    overlay._title = &Label(scene, card, {0.05f, 0.6f}, {0.95f, 0.8f}, 64);
    Label(scene, card, {0.05f, 0.45f}, {0.95f, 0.6f}, 36).text = "Throng: grow the biggest crowd in town!";
    overlay._countdown = &Label(scene, card, {0.05f, 0.32f}, {0.95f, 0.45f}, 48);

    engine::GameObject& button = scene.CreateGameObject("Close", &card.transform());
    Rect(button, {0.3f, 0.12f}, {0.7f, 0.22f});
    button.AddComponent<engine::Image>().color = engine::Color(0.95f, 0.55f, 0.15f);
    overlay._button = &button.AddComponent<engine::Button>();
    overlay._buttonLabel = &Label(scene, button, {0, 0}, {1, 1}, 40);
    // The capture by reference holds because the button is a descendant of the overlay's own
    // object. The check covers a click when no ad is held.
    overlay._button->onClick.Add([&overlay] {
        if (overlay._ad)
            overlay._ad->RequestClose();
    });
    // Only the card is switched off; the root stays active with the overlay component on it.
    card.SetActive(false);
    return std::shared_ptr<IAdPresenter>(static_cast<IAdPresenter*>(&overlay), NoDelete{});
}

// Refreshes at once, so the card does not open with the countdown and button state of the ad
// before.
void HouseAdOverlay::Show(const std::shared_ptr<HouseAd>& ad)
{
    _ad = ad;
    _title->text = ad->Kind() == HouseAdKind::RewardedVideo ? "Rewarded video" : "A word from our sponsor";
    _card->SetActive(true);
    Update();
}

// Compares by identity: a late Hide for an earlier ad leaves the one now showing alone. The reset
// may drop the last owner of the ad, so it must not be used after it.
void HouseAdOverlay::Hide(const HouseAd& ad)
{
    if (_ad.get() == &ad) {
        _ad.reset();
        _card->SetActive(false);
    }
}

void HouseAdOverlay::Update()
{
    if (!_ad)
        return;
    // Rounded up, so 4.2 seconds left reads 5, and 0 appears only once no time remains.
    int seconds = static_cast<int>(std::ceil(_ad->Remaining()));
    bool rewarded = _ad->Kind() == HouseAdKind::RewardedVideo;
    _countdown->text = rewarded ? "Reward in " + std::to_string(seconds) + " s" : std::to_string(seconds) + " s";
    // A rewarded video's button reads "Close" from the start, even while it cannot be pressed;
    // another ad shows dots until skipping is allowed.
    _buttonLabel->text = rewarded ? "Close" : (_ad->CanClose() ? "Skip" : "...");
    _button->interactable = _ad->CanClose();
}

} // namespace game
