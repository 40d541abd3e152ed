#pragma once
// The player's sound switch. The choice is kept in the preference store under "SoundFxEnabled" (1 = on,
// anything else = off; absent = SoundConfig.isEnabledByDefault) and applied to the audio service at once:
// off stops every sound and shuts the service down, on starts it again (unless the configuration withholds
// sound, SoundConfig.isEnabled). Main thread.

#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

class SoundToggleButton : public engine::Component {
public:
    static constexpr std::string_view kKey = "SoundFxEnabled";

    static bool IsSoundEnabled();
    /// Stores the choice, applies it to the audio service, saves the preference store, raises SoundToggled.
    static void SetSoundEnabled(bool value);
    /// Raised after the audio service was switched, with whether it now runs.
    static inline engine::Event<bool> SoundToggled;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> icon;
    engine::Sprite onSprite;
    engine::Sprite offSprite;

    void Start() override;
    void OnDestroy() override;
    void OnClick();
    /// "Sound on" / "Sound off" and the matching icon; hidden when the configuration withholds sound.
    void Refresh();

private:
    engine::SubscriptionId _click = 0;
};

} // namespace game
