/*
 * Plays a sound on each click of the button found on the same object, subscribing at start and
 * unsubscribing on destruction; without a button it does nothing.
 */
#include "game/ui/ButtonSounds.h"

#include "engine/audio/IAudio.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonSounds::Start()
{
    engine::Button* button = gameObject().GetComponent<engine::Button>();
    if (!button)
        return;
    _button = button;
    _click = button->onClick.Add([] {
        if (engine::IAudio* audio = engine::IAudio::Current())
            audio->Play("ButtonClick");
    });
}

void ButtonSounds::OnDestroy()
{
    if (engine::Button* button = _button.Get())
        button->onClick.Remove(_click);
}

} // namespace game
