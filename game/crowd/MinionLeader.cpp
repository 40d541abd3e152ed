/*
 * Keeps a leader's position and team size current, shows its repulse object while it has members,
 * and takes the team apart when the leader dies. Membership questions go to MinionManager, and
 * code here copes with its absence, while rewards, kill notices and arrow changes leave as events
 * for other code to carry out. Awake fills the body reference that the avatar and katamari methods
 * read. Dead runs at most once to completion, and the order of its steps matters, because leaders
 * can kill each other in one contact.
 */
#include "game/crowd/MinionLeader.h"

#include <cassert>
#include <string>
#include <vector>

#include "engine/audio/IAudio.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/boot/BinaryPrefs.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/config/BountyConfig.h"
#include "game/config/GeneralConfig.h"
#include "game/crowd/BountyManager.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionManager.h"
#include "game/crowd/Player.h"
#include "game/services/Nimbra.h"

namespace game {

namespace {

constexpr float kRumbleStrength = 0.15f;
constexpr float kRumbleSeconds = 0.05f;

} // namespace

// Looks the component up when the stored reference is empty, as it is before Awake, but doesn't
// store what it finds. The object must carry a MinionBase.
MinionBase& MinionLeader::Body() const
{
    MinionBase* body = _body.Get();
    if (!body)
        body = gameObject().GetComponent<MinionBase>();
    assert(body && "a leader sits on a MinionBase body");
    return *body;
}

engine::Transform& MinionLeader::GetAvatar() const
{
    if (MinionBase* body = _body.Get())
        return body->GetAvatar();
    return transform();
}

int MinionLeader::GetTeamSize() const
{
    const MinionManager* registry = MinionManager::Instance();
    return registry ? registry->GetTeamSize(_teamID) : 0;
}

void MinionLeader::Awake()
{
    _body = engine::Ref<MinionBase>(gameObject().GetComponent<MinionBase>());
    CachePosition();
}

void MinionLeader::Start() { CachePosition(); }

void MinionLeader::Update()
{
    // A light rumble every pulse interval while the player rolls the katamari, for those holding a gamepad.
    if (!IsPlayer || !KatamariMode) {
        // Clearing the timer here makes each katamari run wait a full interval before its first
        // pulse.
        _vibrationTimer = 0;
        return;
    }
    _vibrationTimer += engine::Time::DeltaTime();
    if (_vibrationTimer < kKatamariPulseInterval)
        return;
    // The overshoot is dropped, not carried over: with frames of 0.03 s the pulse comes on the
    // fourth, at 0.12 s, and counting restarts from 0.
    _vibrationTimer = 0;
    if (engine::Input::GamepadConnected() && BinaryPrefs::GetBool(GameConstants::PLAYER_PREFS_VIBRATION, true))
        engine::Input::Rumble(kRumbleStrength, kRumbleSeconds);
}

void MinionLeader::LateUpdate()
{
    CachePosition();
    ArrowCount = GetTeamSize();
}

void MinionLeader::CachePosition() { PositionCached = engine::ToPlane(transform().position()); }

void MinionLeader::SetRepulseActive(bool active)
{
    if (engine::GameObject* repulse = RepulseObject.Get())
        repulse->SetActive(active);
}

void MinionLeader::OnAddMinion(MinionBase& /*minion*/) { SetRepulseActive(true); }

void MinionLeader::OnRemoveMinion(MinionBase& /*minion*/)
{
    // The registry drops the entry before telling the leader but lowers the size after: the list is the truth.
    const MinionManager* registry = MinionManager::Instance();
    if (!registry || registry->GetMinionsDatas(_teamID).empty())
        SetRepulseActive(false);
}

void MinionLeader::SetArrowColor() { arrowColorRequested.Invoke(); }

void MinionLeader::SetBounty()
{
    IsBounty = true;
    bountyMarked.Invoke();
}

bool MinionLeader::IsOnScreen() const
{
    const IMatchState* match = MatchView::State();
    const engine::Camera* camera = match ? match->MainCamera() : nullptr;
    if (!camera)
        return false;
    // Viewport x and y run from 0 to 1 across the view, edges included here. The z test is needed
    // because a point behind the camera can still project into that range.
    const engine::Vec3 v = camera->WorldToViewportPoint(transform().position());
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

bool MinionLeader::OtherOpponentOnScreen() const
{
    const MinionManager* registry = MinionManager::Instance();
    if (!registry)
        return false;
    for (const MinionLeader* other : registry->GetOrderedLeaderList())
        if (other != this && !other->IsPlayer && other->GetTeamID() != 1 && other->IsOnScreen())
            return true;
    return false;
}

// Early returns come before any state changes, so an ignored death leaves the leader fully alive.
void MinionLeader::Dead(int killerId)
{
    // Dying twice would credit the kill, the rewards and the match's death count twice.
    if (IsDead)
        return;
    if (IsKatamariImprovementsEnabled() && killerId == _teamID)
        return;

    if (engine::GameObject* crown = Crown.Get())
        crown->SetActive(false);
    KillerId = killerId;
    bool isBounty = false;
    if (BountyManager* bounty = BountyManager::Instance())
        isBounty = bounty->CheckBountyKill(_teamID);

    bool otherOnScreen = false;
    if (killerId == 1) {
        // Only one of the two events is raised, otherwise a subscriber that counts the kill itself
        // would have it counted twice.
        if (killNotification.Empty()) {
            MatchView::Events().killCredited.Invoke(1);
        } else {
            killNotification.Invoke(_teamID);
        }
        if (isBounty)
            SpawnBountyReward(1);
        otherOnScreen = OtherOpponentOnScreen();
    }

    // Set before any body moves: a nested call then stops at the guard above, and if the killer
    // dies in the same contact, its own Dead finds this leader already dead.
    IsDead = true;
    if (engine::Component* ai = aiController.Get())
        ai->SetEnabled(false);
    if (Player* player = gameObject().GetComponent<Player>())
        player->SetEnabled(false);

    MinionManager* registry = MinionManager::Instance();
    if (registry) {
        // Works on a copy of the references, since losing a member can remove its entry from the
        // list being walked. Each one is checked again because it may have been destroyed or
        // turned neutral (team 0) meanwhile.
        std::vector<engine::Ref<MinionBase>> members;
        for (const MinionDatas& entry : registry->GetMinionsDatas(_teamID))
            members.push_back(entry.minion);
        for (const auto& ref : members)
            if (MinionBase* member = ref.Get(); member && member->GetTeamID() > 0)
                member->MinionLost();
    }

    MinionBase& body = Body();
    // Two lone leaders can kill each other in one contact. Nothing joins a dead leader's team, so the body
    // would belong to no crowd at all: it goes back to the pedestrians instead. So does the body of a leader
    // killed by its own team (the katamari ball without the improvements), which grants nobody anything.
    const bool byItsOwnTeam = killerId == _teamID;
    // An unknown killer leaves this null, and the body is then still enrolled under killerId: no
    // delay, old team -1 as for a neutral, not forced, feedback size 1.7, flagged as a death and
    // set dynamic.
    MinionLeader* killer = registry ? registry->GetLeader(killerId) : nullptr;
    if (byItsOwnTeam || (killer && killer->IsDead))
        body.MinionLost();
    else
        body.EnrollInTeam(killerId, 0, -1, "", false, 1.7f, true, true);

    if (engine::GameObject* arrow = Arrowhead.Get())
        arrow->SetActive(false);
    arrowHidden.Invoke();
    if (!byItsOwnTeam) {
        // Comes on top of any bounty reward raised earlier, so a bounty kill by team 1 can raise
        // two rewards.
        SpawnReward(killerId, Constants().KillRewardMinions);
        if (registry)
            registry->RegisterKill(killerId);
    }
    SetRepulseActive(false);

    if (Config<GeneralConfig>().FsAtKill && killerId == 1 && !otherOnScreen) {
        const IMatchClock* clock = MatchView::Clock();
        // Without a clock the played time is 0, which fails the margin test below, so no ad is
        // shown. With a 120 s match and the 15 s margin, ads are possible strictly between 15 and
        // 105 s.
        const float played = clock ? clock->GetPlayedTime() : 0.0f;
        const float duration = static_cast<float>(Constants().GameTimerDuration);
        if (played > kKillInterstitialMargin && played < duration - kKillInterstitialMargin)
            Nimbra::ShowInterstitial(nullptr, false, "on_kill");
    }

    SetEnabled(false);
    if (killerId == 1)
        if (engine::IAudio* audio = engine::IAudio::Current())
            audio->Play("KillOpponent");

    // Raised last, so listeners see IsDead and KillerId set and the team already dissolved.
    MatchView::Events().leaderKilled.Invoke(*this);
}

void MinionLeader::SpawnBountyReward(int killerId)
{
    const BountyConfig& bounty = Config<BountyConfig>();
    if (!bounty.BountyEnabled)
        return;
    MatchView::Events().bountyKilled.Invoke();
    SpawnReward(killerId, bounty.BountyReward);
}

// Uses the cached position, so the reward appears where the leader was last recorded, whatever has
// happened to the body since.
void MinionLeader::SpawnReward(int killerId, int count)
{
    MatchView::Events().rewardOwed.Invoke(RewardOwed{killerId, count, engine::ToWorld(PositionCached)});
}

void MinionLeader::LaunchKatamariMode(float delayToHide)
{
    // A repeated launch does nothing, so it can't restart the hide delay.
    if (KatamariMode)
        return;
    KatamariMode = true;
    if (MinionManager* registry = MinionManager::Instance())
        registry->KatamariModeForTeam(_teamID, delayToHide);
    if (MinionBase* body = _body.Get())
        body->HideSkin(delayToHide);
}

void MinionLeader::StopKatamariMode()
{
    // Without a launch before it, a stop leaves the team and the leader's skin untouched.
    if (!KatamariMode)
        return;
    KatamariMode = false;
    if (MinionManager* registry = MinionManager::Instance())
        registry->StopKatamariModeForTeam(_teamID);
    if (MinionBase* body = _body.Get())
        body->ShowSkin(true);
}

} // namespace game
