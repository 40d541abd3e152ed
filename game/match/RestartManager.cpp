#include "game/match/RestartManager.h"

#include "engine/core/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/config/SceneIndices.h"
#include "game/match/GameManager.h"
#include "game/match/MatchReports.h"
#include "game/services/Nimbra.h"

namespace game {

void RestartManager::Awake()
{
    if (!RegisterInstance())
        return;
    gameObject().DontDestroyOnLoad();
    _loaded = engine::SceneManager::Current().sceneLoaded.Add([this](engine::Scene& scene) { OnSceneLoaded(scene); });
}

void RestartManager::OnDestroy()
{
    // A duplicate never subscribed (its id is 0); by now Instance() already reads null for the real one.
    engine::SceneManager::Current().sceneLoaded.Remove(_loaded);
    UnregisterInstance();
}

void RestartManager::RestartGame()
{
    if (_reloading)
        return; // a second press while the reload is under way would count a restart that never happens
    engine::Preferences::SetInt(kConsecutiveWin, 0);
    const int restarts = engine::Preferences::GetInt(kRestartCount, 0) + 1;
    engine::Preferences::SetInt(kRestartCount, restarts);
    _reloading = true;

    // The abandoned match is reported as finished, with every property a finished match has: position 0, no
    // consecutive win, not dead, and the restart count just stored.
    if (GameManager* match = GameManager::Instance())
        MatchReports::Finished(*match, 0, 0, false);

    // The SDK calls the completion whether or not an ad showed; the reload happens only there.
    Nimbra::ShowInterstitial([] { engine::SceneManager::Current().LoadScene(kGameSceneIndex); }, false, "Restart");
}

void RestartManager::OnSceneLoaded(engine::Scene& scene)
{
    if (scene.buildIndex() != kGameSceneIndex || !_reloading)
        return;
    _reloading = false;
    if (GameManager* match = GameManager::Instance())
        match->MarkAsRestart();
}

} // namespace game
