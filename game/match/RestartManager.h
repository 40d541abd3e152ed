#pragma once
// Abandons the running match and starts a new one without the home screen: the game scene is reloaded
// (after the "Restart" interstitial) and the new match controller starts a match as soon as its map is in
// place. Keeps the restart and first-place counters. Created by the boot scene; lives for the whole process.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Scene;
}

namespace game {

class RestartManager : public engine::Singleton<RestartManager> {
public:
    static constexpr const char* kRestartCount = "RestartCount";
    static constexpr const char* kConsecutiveWin = "ConsecutiveWin";

    /// A restart's scene load is under way.
    bool Reloading() const { return _reloading; }

    void RestartGame();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::Scene& scene);

    bool _reloading = false;
    engine::SubscriptionId _loaded = 0;
};

} // namespace game
