#pragma once
// The match as the crowd and the opponents see it. The match's managers (controller, clock, spawner) sit on the
// floor above the crowd, so crowd and AI code never includes them: each publishes a narrow face here for as long
// as it lives, and the crowd tells the match what happened through MatchView::Events(), to which the match
// subscribes. Main thread only.
//
// A face reads as null when its manager is absent or destroyed, exactly as the manager's Instance() would, so
// "when the match exists" stays a null check.

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Component;
} // namespace engine

namespace game {

class MinionLeader;

/// The match controller's state and the options the crowd obeys.
class IMatchState {
public:
    virtual bool IsOnHome() const = 0;
    virtual bool GameRunning() const = 0;
    /// Camera zoom factor that scales how far the crowd spreads (1 at the closest zoom).
    virtual float GetZoomCoef() const = 0;
    /// The player leader's speed in units per second, for a leader in katamari mode or not: the crowd knows
    /// which, the match knows the rest.
    virtual float GetPlayerCheatSpeed(bool katamariMode) const = 0;
    virtual bool KatamariRunning() const = 0;
    virtual bool ProgressiveOpponents() const = 0;
    virtual bool SmoothTurns() const = 0;
    virtual bool CrownForcedOnPlayer() const = 0;
    virtual bool CrownOff() const = 0;
    virtual int VelocityIterations() const = 0;
    virtual int PositionIterations() const = 0;
    /// Seconds a neutral or an enemy member takes to join an opponent's crowd, after difficulty.
    virtual float OpponentNeutralConversionDelay() const = 0;
    virtual float OpponentEnemyConversionDelay() const = 0;
    virtual const engine::Camera* MainCamera() const = 0;

protected:
    ~IMatchState() = default;
};

/// The match clock.
class IMatchClock {
public:
    /// Seconds of match time played so far.
    virtual float GetPlayedTime() const = 0;
    /// Leaders, pedestrians and joins stand still while this holds.
    virtual bool IsPaused() const = 0;

protected:
    ~IMatchClock() = default;
};

/// The arena as the spawner knows it.
class IMatchArea {
public:
    /// Degrees by which the camera rig is turned for the whole match.
    virtual float CamRotation() const = 0;
    /// A random walkable point of the map (draws from the engine's random stream).
    virtual engine::Vec2 GetRandomPosition() = 0;

protected:
    ~IMatchArea() = default;
};

/// The upgrade economy, as far as the opponents care.
class IMatchUpgrades {
public:
    /// Seconds the start-of-match magnet pulls for at the current magnet level (0 for none).
    virtual float MagnetLength() = 0;

protected:
    ~IMatchUpgrades() = default;
};

/// Members owed to a team: spawned at a point and enrolled at once (kill and bounty rewards).
struct RewardOwed {
    int teamId = 0;
    int count = 0;
    engine::Vec3 position;
};

/// What happened in the match, for the match and its features to listen to: what the crowd reports (kills,
/// deaths, rewards, the player's crowd), the end, and the features' own news. Handlers run synchronously,
/// inside the call that raised them.
struct MatchEvents {
    /// A kill by the player's crowd that no on-screen notification will count (the HUD counts its own).
    engine::Event<int> killCredited;
    /// The player's crowd killed the bounty leader.
    engine::Event<> bountyKilled;
    engine::Event<const RewardOwed&> rewardOwed;
    /// A leader died; raised once per leader, after its crowd was released.
    engine::Event<MinionLeader&> leaderKilled;
    /// The player's crowd grew or shrank: the camera zoom follows.
    engine::Event<> playerCrowdChanged;
    /// The player's crowd rolls up into the katamari ball (GameManager::LaunchKatamari), and the ball is gone
    /// again (CancelKatamari): raised before the player's leader enters or leaves katamari mode.
    engine::Event<> katamariLaunched;
    engine::Event<> katamariEnded;
    /// The match is over (true: the player's leader died); raised once, as the state turns GAMEOVER.
    engine::Event<bool> matchEnded;
    /// A start magnet began to pull for this many seconds.
    engine::Event<float> startMagnetStarted;
    /// A start magnet grabbed a pedestrian for the player's crowd.
    engine::Event<> pedestrianGrabbed;
};

/// One published face: reads as null as soon as its owner is destroyed.
template <typename Face>
class PublishedFace {
public:
    Face* Get() const { return _owner.Get() ? _face : nullptr; }
    void Set(engine::Component& owner, Face& face)
    {
        _owner = engine::Ref<engine::Component>(owner);
        _face = &face;
    }
    void Clear(const engine::Component& owner)
    {
        if (_owner.Get() == &owner) {
            _owner.Reset();
            _face = nullptr;
        }
    }

private:
    engine::Ref<engine::Component> _owner; // the face lives inside its owner: null with it
    Face* _face = nullptr;
};

class MatchView {
public:
    static const IMatchState* State() { return _state.Get(); }
    static const IMatchClock* Clock() { return _clock.Get(); }
    static IMatchArea* Area() { return _area.Get(); }
    static IMatchUpgrades* Upgrades() { return _upgrades.Get(); }
    static MatchEvents& Events() { return _events; }

    /// Called by the match's managers from Awake and OnDestroy. Withdrawing a face someone else published
    /// does nothing.
    static void Publish(engine::Component& owner, const IMatchState& face) { _state.Set(owner, face); }
    static void Publish(engine::Component& owner, const IMatchClock& face) { _clock.Set(owner, face); }
    static void Publish(engine::Component& owner, IMatchArea& face) { _area.Set(owner, face); }
    static void Publish(engine::Component& owner, IMatchUpgrades& face) { _upgrades.Set(owner, face); }
    static void Withdraw(const engine::Component& owner)
    {
        _state.Clear(owner);
        _clock.Clear(owner);
        _area.Clear(owner);
        _upgrades.Clear(owner);
    }

private:
    static inline PublishedFace<const IMatchState> _state;
    static inline PublishedFace<const IMatchClock> _clock;
    static inline PublishedFace<IMatchArea> _area;
    static inline PublishedFace<IMatchUpgrades> _upgrades;
    static inline MatchEvents _events;
};

/// Whether the match clock is paused; false when there is no clock in the scene.
inline bool IsMatchPaused()
{
    const IMatchClock* clock = MatchView::Clock();
    return clock && clock->IsPaused();
}

} // namespace game
