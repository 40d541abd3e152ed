#pragma once
// The leader behaviour on the same object as a MinionBase body and one movement controller (Player or IA).

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

class MinionBase;

class MinionLeader : public engine::Component {
public:
    bool IsPlayer = false;
    bool IsDead = false;
    int KillerId = -1;
    std::string PlayerName;
    int Rank = 0;
    bool KatamariMode = false;
    engine::Vec2 PositionCached;
    engine::GameObject* Crown = nullptr;     // follows the leader; shown by the registry
    engine::GameObject* Arrowhead = nullptr; // screen marker (name, size, rank)
    engine::GameObject* RepulseObject = nullptr;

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

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    int _teamID = 0;
};

} // namespace game
