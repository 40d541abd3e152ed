/*
 * Runs a sound switch whose state lives in the preference store, not in a member. A click reads
 * the stored choice, writes its opposite, switches the audio service and redraws from the store.
 * The redraw follows the player's stored choice, while the service and the event also depend on
 * the configuration.
 */
#include "game/ui/SoundToggleButton.h"

#include "engine/audio/IAudio.h"
#include "engine/core/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boot/Config.h"
#include "game/config/SoundConfig.h"
#include "game/ui/UIBuild.h"

namespace game {

bool SoundToggleButton::IsSoundEnabled()
{
    const int fallback = Config<SoundConfig>().isEnabledByDefault ? 1 : 0;
    return engine::Preferences::GetInt(kKey, fallback) == 1;
}

void SoundToggleButton::SetSoundEnabled(bool value)
{
    engine::Preferences::SetInt(kKey, value ? 1 : 0);
    // With value true and isEnabled false, the store holds 1 but the service is shut down and
    // listeners receive false.
    const bool on = value && Config<SoundConfig>().isEnabled;
    engine::IAudio* audio = engine::IAudio::Current();
    if (!on) {
        if (audio) {
            audio->StopAll();
            audio->Shutdown();
        }
    } else if (audio) {
        audio->Init();
    }
    engine::Preferences::Save();
    SoundToggled.Invoke(on);
}

void SoundToggleButton::Start()
{
    if (engine::Button* b = button.Get())
        _click = b->onClick.Add([this] { OnClick(); });
    Refresh();
}

void SoundToggleButton::OnDestroy()
{
    // The handler captured this, so it has to leave the button before the component goes.
    if (engine::Button* b = button.Get())
        b->onClick.Remove(_click);
}

void SoundToggleButton::OnClick()
{
    SetSoundEnabled(!IsSoundEnabled());
    Refresh();
}

void SoundToggleButton::Refresh()
{
    const bool enabled = IsSoundEnabled();
    ui::SetText(text.Get(), enabled ? "Sound on" : "Sound off");
    if (engine::Image* image = icon.Get()) {
        const engine::Sprite& sprite = enabled ? onSprite : offSprite;
        // An invalid sprite leaves the icon's current picture in place.
        if (sprite.Valid())
            image->sprite = sprite;
    }
    if (!Config<SoundConfig>().isEnabled)
        gameObject().SetActive(false);
}

} // namespace game
