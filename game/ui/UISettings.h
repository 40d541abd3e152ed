#pragma once
// The settings popup: the sound switch (a SoundToggleButton inside it) and the vibration switch, which drives
// the gamepad's rumble (the only vibration a desktop has). Vibration is the match controller's setting
// ("PLAYER_PREFS_VIBRATION", default on); without a match controller it shows off.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

class UISettings : public engine::Component {
public:
    struct EditorReferences {
        engine::Ref<engine::GameObject> SettingPopup;
        engine::Ref<engine::GameObject> VibrationOnImage;
        engine::Ref<engine::GameObject> VibrationOffImage;
        engine::Ref<engine::Text> VibrationText;
    } references;

    void Start() override;
    void TriggerSettings();
    void HideSettings();
    void TriggerVibration();
    bool IsOpen() const;

private:
    void ShowVibration(bool on);
};

} // namespace game
