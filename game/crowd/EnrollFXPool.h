#pragma once
// The two pools of team-change effects: the player's (bursts around the player's crowd, which is always on
// screen) and the general one for every other team. Effects return to the general pool's node when done.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectPool.h"

namespace game {

class EnrollFX;

class EnrollFXPool : public engine::Singleton<EnrollFXPool> {
public:
    int initialSize = 16; // copies made per pool when the scene starts

    /// The next free effect of the player's pool or of the general one; null when none can be had.
    EnrollFX* GetNext(bool playerPool);
    /// Schedules an effect's return to the pool; the timer runs here, so it survives whatever the effect's
    /// parent does in the meantime.
    void ReturnLater(EnrollFX& fx, float delay);
    engine::Transform& GeneralNode() const { return transform(); }
    engine::ObjectPool* PlayerPool() const { return _player.get(); }
    engine::ObjectPool* GeneralPool() const { return _general.get(); }

    /// One effect object: a few particle emitters under a root carrying EnrollFX.
    static engine::GameObject& CreateEffect(engine::Scene& scene, engine::Transform* parent);

    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::ObjectPool> _player;
    std::unique_ptr<engine::ObjectPool> _general;
};

} // namespace game
