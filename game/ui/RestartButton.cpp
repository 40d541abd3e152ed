#include "game/ui/RestartButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/boot/GameConstants.h"
#include "game/match/RestartManager.h"

namespace game {

void RestartButton::Start()
{
    if (!Constants().ShowRestartButton) {
        DestroyGameObject();
        return;
    }
    if (engine::Button* b = button.Get())
        _click = b->onClick.Add([this] { OnClick(); });
}

void RestartButton::OnDestroy()
{
    if (engine::Button* b = button.Get())
        b->onClick.Remove(_click);
}

void RestartButton::OnClick()
{
    if (_pending)
        return;
    _pending = true;
    // Real time: the restart must happen even while the clock's pause has stopped scaled time.
    Invoke(
        [] {
            if (RestartManager* restart = RestartManager::Instance())
                restart->RestartGame();
        },
        kDelay, /*realTime=*/true);
}

} // namespace game
