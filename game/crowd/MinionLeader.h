#pragma once
// The leader behaviour on the same object as a MinionBase body and one movement controller (Player or IA).
// It caches the leader's position late in every frame for everything that steers by it, switches the repulse
// object with the team's size, and handles the leader's death and the kill rewards.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class MinionBase;

class MinionLeader : public engine::Component {
public:
    static constexpr float kRewardBurstDrag = 8;       // reward members burst out of the dead leader...
    static constexpr float kRewardBurstSeconds = 0.8f; // ...and slow down for this long
    static constexpr float kKatamariPulseInterval = 0.1f;
    static constexpr float kKillInterstitialMargin = 15; // no "on_kill" ad this close to the start or the end

    bool IsPlayer = false;
    bool IsDead = false;
    int KillerId = -1;
    std::string PlayerName;
    int Rank = 0;
    bool KatamariMode = false;
    bool IsBounty = false; // set by SetBounty; the arrowhead shows it
    int ArrowCount = 0;    // the team size the arrowhead shows, refreshed with the position cache
    engine::Vec2 PositionCached;
    engine::Ref<engine::GameObject> Crown;     // follows the leader; shown by the registry
    engine::Ref<engine::GameObject> Arrowhead; // screen marker (name, size, rank); optional
    engine::Ref<engine::GameObject> RepulseObject;
    /// The opponent steering on this object (IA), switched off at death with the player control.
    engine::Ref<engine::Component> aiController;

    /// The HUD draws arrowheads; these tell it what the leader asks of its own.
    engine::Event<> arrowColorRequested; // SetArrowColor at real start
    engine::Event<> bountyMarked;        // SetBounty
    engine::Event<> arrowHidden;         // at death
    /// Raised when the player kills a leader, with the dead leader's team ID. The kill notification (HUD)
    /// subscribes and counts the kill itself; without a subscriber the kill is counted here.
    static inline engine::Event<int> killNotification;

    MinionBase& Body() const;
    int GetTeamSize() const;
    int GetTeamID() const { return _teamID; }
    engine::Transform& GetAvatar() const;
    void SetTeamLeadID(int teamLeadID) { _teamID = teamLeadID; }
    void OnAddMinion(MinionBase& minion);
    void OnRemoveMinion(MinionBase& minion);
    void SetArrowColor();
    void SetBounty();
    void Dead(int killerId);
    void SpawnBountyReward(int killerId);
    void LaunchKatamariMode(float delayToHide);
    void StopKatamariMode();
    /// Whether this leader's position is inside the main camera's view (false without a camera).
    bool IsOnScreen() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void CachePosition();
    void SpawnReward(int killerId, int count);
    void SetRepulseActive(bool active);
    bool OtherOpponentOnScreen() const;

    int _teamID = 0;
    engine::Ref<MinionBase> _body;
    float _vibrationTimer = 0;
};

} // namespace game
