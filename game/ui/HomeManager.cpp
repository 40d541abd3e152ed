#include "game/ui/HomeManager.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "game/boot/BinaryPrefs.h"
#include "game/crowd/MinionManager.h"
#include "game/match/GameManager.h"
#include "game/progression/PlayerData.h"
#include "game/skins/Inventory.h"
#include "game/ui/UIBuild.h"
#include "game/ui/UISettings.h"

namespace game {

void HomeManager::Awake()
{
    if (!RegisterInstance())
        return;
}

void HomeManager::Start()
{
    if (engine::Button* b = references.PlayButton.Get())
        _play = b->onClick.Add([this] { Play(); });
    if (engine::Button* b = references.SettingsButton.Get())
        _settings = b->onClick.Add([this] {
            // The popup is looked up at click time, so a click after it has gone does nothing.
            if (UISettings* s = references.Settings.Get())
                s->TriggerSettings();
        });
    if (engine::Button* b = references.CloseSettingsButton.Get())
        _close = b->onClick.Add([this] {
            if (UISettings* s = references.Settings.Get())
                s->HideSettings();
        });
    if (engine::Button* b = references.NextSkinButton.Get())
        _next = b->onClick.Add([this] { OnNextSkinClicked(); });
    if (engine::Button* b = references.PreviousSkinButton.Get())
        _previous = b->onClick.Add([this] { OnPreviousSkinClicked(); });
    // Passing the checked index back through SetSkin paints the counter and also corrects the
    // store: a saved 12 with a highest index of 9 is read as 0 and written back as 0.
    SetSkin(SkinIndex());
    // The scene is built again after every match, so this shows the record the match may just have raised.
    if (engine::Text* best = references.BestScore.Get())
        best->text = engine::Localization::Get("_BEST") + " " + std::to_string(PlayerData::Instance().BestScore());
    if (engine::Button* b = references.VibrationButton.Get())
        _vibration = b->onClick.Add([this] {
            if (UISettings* s = references.Settings.Get())
                s->TriggerVibration();
        });
}

void HomeManager::OnDestroy()
{
    // The references are looked up again because a button may already be gone by now; it is then
    // skipped.
    if (engine::Button* b = references.PlayButton.Get())
        b->onClick.Remove(_play);
    if (engine::Button* b = references.SettingsButton.Get())
        b->onClick.Remove(_settings);
    if (engine::Button* b = references.CloseSettingsButton.Get())
        b->onClick.Remove(_close);
    if (engine::Button* b = references.VibrationButton.Get())
        b->onClick.Remove(_vibration);
    if (engine::Button* b = references.NextSkinButton.Get())
        b->onClick.Remove(_next);
    if (engine::Button* b = references.PreviousSkinButton.Get())
        b->onClick.Remove(_previous);
    UnregisterInstance();
}

void HomeManager::Update()
{
    const GameManager* match = GameManager::Instance();
    UISettings* settings = references.Settings.Get();
    if (!match || !match->IsOnHome() || !match->MapLoaded() || !settings || engine::Input::TextInputActive())
        return; // keys typed into the name field are not shortcuts
    // Space, Enter and the gamepad's A press play, as the play button does.
    if (!settings->IsOpen() &&
        (engine::Input::KeyPressed(engine::Key::Space) || engine::Input::KeyPressed(engine::Key::Enter) ||
         engine::Input::ButtonPressed(engine::GamepadButton::A))) {
        Play();
        // Returning keeps an Escape pressed in the same frame from opening the settings over a
        // match that is starting.
        return;
    }
    if (engine::Input::KeyPressed(engine::Key::Escape) || engine::Input::ButtonPressed(engine::GamepadButton::Start)) {
        if (settings->IsOpen())
            settings->HideSettings();
        else
            settings->TriggerSettings();
    }
}

void HomeManager::Play()
{
    GameManager* match = GameManager::Instance();
    if (!match || !match->IsOnHome())
        return;
    if (UISettings* s = references.Settings.Get())
        s->HideSettings();
    match->GameStart();
}

int HomeManager::SkinIndex() const
{
    // The highest valid index, not a count: ten skins give 9.
    const int maxIndex = Inventory::CurrentMaxIndex();
    const int index = BinaryPrefs::GetInt(kSkinIndexKey, 0);
    return index < 0 || index > maxIndex ? 0 : index; // a stored index past the catalogue gives the first skin
}

namespace {

// The buttons step through the skins the player owns; the one picked dresses the player's leader and crowd at
// once and is kept by id.
void Wear(int index)
{
    Inventory* inventory = Inventory::Instance();
    if (!inventory || index < 0 || index >= static_cast<int>(inventory->PlayerSkins().size()))
        return;
    const std::string id = inventory->PlayerSkins()[static_cast<size_t>(index)]->Id;
    if (id == inventory->GetSkinForTeam(1).Id)
        return;
    PlayerData::Instance().SetPlayerSkinId(id);
    inventory->SetPlayerSkin(id);
    if (MinionManager* registry = MinionManager::Instance())
        registry->ChangeLeaderSkin(1, inventory->GetSkinForTeam(1));
}

} // namespace

void HomeManager::OnNextSkinClicked()
{
    const int index = NextSkinIndex(SkinIndex(), Inventory::CurrentMaxIndex());
    Wear(index);
    SetSkin(index);
}

void HomeManager::OnPreviousSkinClicked()
{
    const int index = PreviousSkinIndex(SkinIndex(), Inventory::CurrentMaxIndex());
    Wear(index);
    SetSkin(index);
}

void HomeManager::SetSkin(int index)
{
    if (BinaryPrefs::GetInt(kSkinIndexKey, 0) != index)
        BinaryPrefs::SetInt(kSkinIndexKey, index);
    // The player's skin's interface colour shows on the counter between the buttons (the play button stays
    // white on green: a dark team colour would not read there).
    const Skin& skin = Inventory::ForTeam(1);
    ui::SetText(references.SkinButtonText.Get(),
                std::to_string(index + 1) + " / " + std::to_string(Inventory::CurrentMaxIndex() + 1));
    ui::SetTextColor(references.SkinButtonText.Get(), skin.UITextColor);
}

void HomeManager::ShowHomeContainer() { ui::SetShown(references.Container.Get(), true); }

void HomeManager::HideHomeContainer() { ui::SetShown(references.Container.Get(), false); }

} // namespace game
