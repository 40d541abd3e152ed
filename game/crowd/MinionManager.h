#pragma once
// The game scene's register of teams: leaders, members, sizes, ranking, crown, kills and names. Once per
// frame it steps the 2D physics world and steers every team member toward its leader.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/crowd/MinionDatas.h"

namespace engine {
class Collider2D;
}

namespace game {

class MinionBase;
class MinionLeader;
class MinionAgent;
struct Skin;

class MinionManager : public engine::Singleton<MinionManager> {
public:
    static constexpr float DistanceForVictimizationLeadSquared = 225; // 15 units, the victim linking distance

    int MinionFollowerLayer = 0; // layer "Minion"
    int MinionNeutralLayer = 0;  // layer "MinionTeam_Neutral"
    bool IsMinionLayer(int layer) const { return layer == MinionFollowerLayer || layer == MinionNeutralLayer; }

    engine::GameObject* Player = nullptr; // the player's leader object, set by spawning
    int CurrentTeamIdWearingCrown = 0;
    bool physicsPaused = false;

    void AddLeader(MinionLeader& leader, int teamID);
    /// Registers a member; oldTeamID -1 means it comes from the neutrals, otherwise it leaves that team.
    void AddMinion(MinionBase& minion, int teamID, int oldTeamID);
    void RemoveMinion(MinionBase& minion, int teamID);
    int GetTeamSize(int teamID) const;
    MinionLeader* GetLeader(int teamID) const;
    int GetNbTeam() const { return static_cast<int>(_leaders.size()); }
    /// The live member list of a team, in joining order. Entries move when others leave: keep none across calls.
    const std::vector<MinionDatas>& GetMinionsDatas(int teamID) const;
    engine::Vec2 GetLeaderPosition(int teamID) const;
    /// Takes a 0-based team index, as its callers expect.
    std::vector<engine::Vec2> GetMinionsPosition(int teamIndex) const;
    std::vector<MinionLeader*> GetOrderedLeaderList() const;
    int GetPlayerPosition() const;
    void SetCrown(MinionLeader& leader);
    /// Decides the crown from the current ranking (called by every ranking refresh).
    void UpdateCrown();
    void GenerateNames();
    /// A team's display name, the same on every call until the names are generated again.
    std::string GetNameForTeam(int teamID) const;
    void GenerateColors();
    void ChangeLeaderSkin(int teamID, const Skin& skin);
    void InitAdditionalMinionsForIA();
    void EnableOpponentLeaderMovement();
    void EnableOffscreenIndicator(bool enabled);
    void SetFinalScoreList();
    bool HasFinalScores() const { return !_finalScores.empty(); }
    void RegisterKill(int teamID);
    int GetNbKill(int teamID) const;
    void AddMinionAgent(MinionAgent& agent);
    void RemoveMinionAgent(MinionAgent& agent);
    MinionBase* GetMinionFromCollider(engine::Collider2D& collider);
    void KatamariModeForTeam(int teamID, float delayToHide);
    void StopKatamariModeForTeam(int teamID);
    /// The katamari ball that draws team 1's members on its surface while the mode runs: with one, they stay
    /// visible; without one (or once it is gone), they vanish into the mode as the crowd alone does.
    void SetKatamariSurface(engine::Component* surface) { _katamariSurface = surface; }
    int FrameCounter() const { return _frameCounter; }
    const std::vector<std::string>& TeamNames() const { return _teamNames; }
    int AgentCount() const { return static_cast<int>(_agents.size()); }
    bool OffscreenIndicatorsEnabled() const { return _offscreenIndicators; }

    /// A member joined or left a team: the in-match ranking should refresh (the HUD coalesces these per frame
    /// and decides the crown through UpdateCrown).
    engine::Event<> rankingChanged;
    /// A body joined the player's team with a feedback text: (body, text, font size).
    engine::Event<MinionBase&, const std::string&, float> feedbackRequested;
    /// Every leader's off-screen indicator is to be switched on or off.
    engine::Event<bool> offscreenIndicatorsToggled;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SteerMembers(float dt);
    void RefreshRanking();
    engine::Routine RestoreColliders(int teamID);

    std::vector<engine::Ref<MinionLeader>> _leaders;
    std::vector<std::vector<MinionDatas>> _members;
    std::map<int, int> _teamSizes;
    std::vector<int> _finalScores;
    std::map<int, int> _kills;
    std::vector<std::string> _teamNames;
    mutable std::map<int, std::string> _drawnNames; // team ID -> the random name it was given, kept all match
    std::vector<std::string> _nameSource;           // the built-in list the names were drawn from
    std::vector<engine::Ref<MinionAgent>> _agents;
    std::unordered_map<const engine::Collider2D*, engine::Ref<MinionBase>> _colliderLookup;
    engine::Ref<engine::Component> _katamariSurface;
    int _frameCounter = 0;
    bool _offscreenIndicators = true;
};

} // namespace game
