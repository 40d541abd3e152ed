#pragma once
// The home screen before a match: the title, the best score, the play button and the settings button with
// its popup. Play starts the match; Esc (or a gamepad's Start) opens and closes the settings on the home
// screen. HomeScreen builds it and wires these references.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

class NameField;
class UISettings;

class HomeManager : public engine::Singleton<HomeManager> {
public:
    /// The player's skin index in the file-per-key store.
    static constexpr const char* kSkinIndexKey = "PLAYER_PREFS_SKIN_INDEX";
    /// The skin buttons' steps through indices 0..maxIndex, wrapping at both ends.
    static int NextSkinIndex(int index, int maxIndex) { return index + 1 > maxIndex ? 0 : index + 1; }
    static int PreviousSkinIndex(int index, int maxIndex) { return index - 1 < 0 ? maxIndex : index - 1; }

    struct EditorReferences {
        engine::Ref<engine::GameObject> Container;
        engine::Ref<engine::Text> PlayButtonText;
        engine::Ref<engine::Button> PlayButton;
        engine::Ref<engine::Button> SettingsButton;
        engine::Ref<engine::Button> CloseSettingsButton;
        engine::Ref<engine::Button> VibrationButton;
        engine::Ref<engine::Button> NextSkinButton;
        engine::Ref<engine::Button> PreviousSkinButton;
        engine::Ref<engine::Text> SkinButtonText; // "1 / 10"
        engine::Ref<engine::Text> BestScore;
        engine::Ref<UISettings> Settings;
        engine::Ref<NameField> PseudoInputField;
    } references;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// What the play button does: the match starts (the settings close first).
    void Play();
    /// The skin buttons: the stored index moves one step (so repeated presses walk the skins) and the
    /// home screen takes that skin's colours.
    void OnNextSkinClicked();
    void OnPreviousSkinClicked();
    int SkinIndex() const;
    void ShowHomeContainer();
    void HideHomeContainer();

private:
    void SetSkin(int index);
    engine::SubscriptionId _next = 0;
    engine::SubscriptionId _previous = 0;
    engine::SubscriptionId _play = 0;
    engine::SubscriptionId _settings = 0;
    engine::SubscriptionId _close = 0;
    engine::SubscriptionId _vibration = 0;
};

} // namespace game
