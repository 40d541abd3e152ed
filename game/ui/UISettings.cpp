/*
 * Opens and closes the settings popup and keeps the vibration images and label in step with the
 * match controller's setting. No copy of the setting is held here: Start reads it,
 * TriggerVibration changes it through the controller, and both end in ShowVibration.
 */
#include "game/ui/UISettings.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/match/GameManager.h"
#include "game/ui/UIBuild.h"

namespace game {
namespace {

constexpr float kConfirmRumble = 0.4f; // turning vibration on gives a short buzz, so the player feels it works
constexpr float kConfirmSeconds = 0.15f;

} // namespace

void UISettings::Start()
{
    const GameManager* match = GameManager::Instance();
    ShowVibration(match && match->Haptics().Vibrations());
}

void UISettings::TriggerSettings() { ui::SetShown(references.SettingPopup.Get(), true); }

void UISettings::HideSettings() { ui::SetShown(references.SettingPopup.Get(), false); }

bool UISettings::IsOpen() const
{
    const engine::GameObject* popup = references.SettingPopup.Get();
    return popup && popup->activeSelf();
}

void UISettings::TriggerVibration()
{
    GameManager* match = GameManager::Instance();
    // The returned value is taken as the state now in force; without a match controller it stays
    // false, so there is no buzz and the switch shows off.
    const bool on = match && match->Haptics().SetVibration();
    if (on)
        engine::Input::Rumble(kConfirmRumble, kConfirmSeconds);
    ShowVibration(on);
}

void UISettings::ShowVibration(bool on)
{
    // The two images get opposite values, so one call swaps them and the label follows the same
    // flag.
    ui::SetShown(references.VibrationOnImage.Get(), on);
    ui::SetShown(references.VibrationOffImage.Get(), !on);
    ui::SetText(references.VibrationText.Get(), engine::Localization::Get(on ? "_VIBRATION_ON" : "_VIBRATION_OFF"));
}

} // namespace game
