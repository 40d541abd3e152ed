/*
 * Moves one crowd body between the neutral pedestrians and the teams, and keeps its look,
 * animation, collider and agent in step. Physics contacts start a change: the callbacks pick the
 * body to convert, EnrollInTeam filters the request, and JoinRoutine carries it out after a delay
 * through the registry's AddMinion. MinionLost is the way back to neutral and cancels a join still
 * waiting. Both turn on _teamID: above 0 is a team, 1 the player's, 0 a neutral. Wear and
 * SetSkinVisible choose between the generic mesh and a loaded skin model.
 */
#include "game/crowd/MinionBase.h"
#include "game/config/GameLayers.h"

#include <algorithm>

#include "engine/audio/IAudio.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/boot/Config.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/AnimationPool.h"
#include "game/crowd/BakedAnimationManager.h"
#include "game/crowd/EnrollFX.h"
#include "game/crowd/EnrollFXPool.h"
#include "game/crowd/MatchView.h"
#include "game/crowd/MinionAgent.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/skins/Inventory.h"

namespace game {

namespace {

// Positions in the animator's clock list, so each animation set must keep this order;
// ApplyDefaultAnimation accepts a set of two clocks, without the walk.
constexpr int kIdleAnim = 0;
constexpr int kRunAnim = 1;
constexpr int kWalkAnim = 2;

// Reads false when there is no registry or team 1 has no leader, so the katamari rules drop out of
// such scenes.
bool PlayerInKatamari()
{
    MinionManager* registry = MinionManager::Instance();
    MinionLeader* player = registry ? registry->GetLeader(1) : nullptr;
    return player && player->KatamariMode;
}

std::string PlusValue(int value)
{
    std::string text = "+"; // appended, not "+" + string: GCC 12 warns falsely (-Wrestrict) on that form
    text += std::to_string(value);
    return text;
}

void PlayOneShot3D(std::string_view event, engine::Vec3 position)
{
    if (engine::IAudio* audio = engine::IAudio::Current())
        audio->Play3D(event, position);
}

// The opponents' conversion delays follow the AI difficulty; without a match they are the constants.
float AINeutralConversionDelay(float base)
{
    const IMatchState* match = MatchView::State();
    return match ? match->OpponentNeutralConversionDelay() : base;
}
float AIEnemyConversionDelay(float base)
{
    const IMatchState* match = MatchView::State();
    return match ? match->OpponentEnemyConversionDelay() : base;
}

} // namespace

// The order matters: SetColor replaces the renderer's material and needs both the authored
// material and the _poolId found here, so it comes last.
void MinionBase::Awake()
{
    if (engine::MeshRenderer* renderer = references.meshRenderer.Get())
        _baseMaterial = renderer->material;
    if (BakedAnimationManager* baked = BakedAnimationManager::Instance(); baked && !references.animationSet.empty()) {
        _pools = baked->GetAnimationPools(references.animationSet, references.animationSpeed, _poolId);
        if (engine::MeshAnimationPlayer* animator = references.animator.Get())
            animator->SetClocks({_pools.begin(), _pools.end()});
    }
    SetColor(Inventory::NeutralColor());
}

void MinionBase::Start() { ApplyDefaultAnimation(); }

void MinionBase::OnDestroy()
{
    // A body that goes with its scene (or is destroyed in play) must not stay behind in its team's list.
    if (_teamID > 0)
        if (MinionManager* registry = MinionManager::Instance())
            registry->RemoveMinion(*this, _teamID);
}

// A team counts as empty when there is no registry, and TakeMembers and KatamariContact read 0 as
// an abandoned leader.
int MinionBase::GetTeamSize() const
{
    const MinionManager* registry = MinionManager::Instance();
    return registry ? registry->GetTeamSize(_teamID) : 0;
}

bool MinionBase::IsJoining() const { return _joinRoutine.IsRunning(); }

// A body worth more than its toucher must be worn down by several different touchers of one team.
// With Value 3 and touchers worth 1, the first two bring the total to 1 and 2 and return; the
// third makes it 3 and the join is requested. A toucher worth as much or more skips the count.
void MinionBase::TryEnrollInTeam(MinionBase& touchedBy, int teamID, float delay, int oldTeamID,
                                 const std::string& feedbackText, bool force, float feedbackSizeCoef, bool isDeath)
{
    if (touchedBy.Value < Value) {
        MinionHitModel& hits = _hitsByTeam[teamID];
        const bool known = std::any_of(hits.touchers.begin(), hits.touchers.end(),
                                       [&](const engine::Ref<MinionBase>& t) { return t.Get() == &touchedBy; });
        // The same toucher adds its value once, however often it bumps into the body. It still
        // falls through to the check below, so a request refused earlier (by a pause, say) is made
        // again on its next touch once the total suffices.
        if (!known) {
            hits.touchers.emplace_back(&touchedBy);
            hits.CurrentTotalCount += touchedBy.Value;
        }
        if (hits.CurrentTotalCount < Value)
            return;
    }
    EnrollInTeam(teamID, delay, oldTeamID, feedbackText, force, feedbackSizeCoef, isDeath, true);
}

void MinionBase::EnrollInTeam(int teamID, float delay, int oldTeamID, const std::string& feedbackText, bool force,
                              float feedbackSizeCoef, bool isDeath, bool setDynamic)
{
    const IMatchState* match = MatchView::State();
    // Nobody changes team on the home screen unless the call is forced.
    if (match && match->IsOnHome() && !force)
        return;
    // A pause blocks ordinary joins, but those caused by a death still go through; force does not
    // lift this one.
    if (IsMatchPaused() && !isDeath)
        return;
    // One join at a time: the first team to ask wins, and later requests are dropped, not queued.
    // This also lets the stay callbacks ask again on every step.
    if (_joinRoutine.IsRunning())
        return;
    // _previousTeamID is the team held before the latest SetTeamID, not the current one.
    if (_previousTeamID == 1 && PlayerInKatamari())
        return;
    // An accepted join wipes the tallies of all teams, so the next conversion of this body is
    // counted from zero.
    _hitsByTeam.clear();
    _joinRoutine =
        StartRoutine(JoinRoutine(teamID, delay, oldTeamID, feedbackText, force, feedbackSizeCoef, setDynamic));
}

// The text is taken by value because the coroutine outlives the caller's string across the wait.
engine::Routine MinionBase::JoinRoutine(int teamID, float delay, int oldTeamID, std::string feedbackText, bool force,
                                        float feedbackSizeCoef, bool setDynamic)
{
    // A neutral is not handed to a team whose leader is dead. A body coming from another team
    // skips this test, and so does a team with no leader registered.
    if (oldTeamID <= 0) {
        MinionManager* registry = MinionManager::Instance();
        MinionLeader* leader = registry ? registry->GetLeader(teamID) : nullptr;
        if (leader && leader->IsDead)
            co_return;
    }
    // During the delay the body still belongs to its old team, and MinionLost can still cancel the
    // join. The pointers used below are fetched after the wait, since objects may go away
    // meanwhile.
    co_await engine::WaitForSeconds{delay};

    engine::Rigidbody2D* body = references.rigidbody.Get();
    if (body)
        body->SetGravityScale(0);
    // Starts the time in which the new member cannot take others in TakeMembers. Joining at 10 s
    // with a SummoningSickness of 0.5 s, it can take from 10.5 s on.
    _summoningSicknessEnd = engine::Time::TimeSinceStart() + Constants().SummoningSickness;

    MinionManager* registry = MinionManager::Instance();
    if (registry)
        registry->AddMinion(*this, teamID, oldTeamID);

    SetAgentActive(false);
    // Must follow SetAgentActive: switching the agent off makes the body dynamic
    // (MinionAgent::OnDisable), which would override a caller that asked for a kinematic one.
    if (body)
        body->SetKinematic(!setDynamic);

    if (teamID == 1 && !feedbackText.empty() && registry) {
        const IMatchState* match = MatchView::State();
        const float zoom = match ? match->GetZoomCoef() : 1.0f;
        // The text grows with the body's value: at zoom 1 and coefficient 1, a Value of 1 gives
        // size 15 and a Value of 5 gives 27.
        registry->feedbackRequested.Invoke(*this, feedbackText,
                                           zoom * feedbackSizeCoef * static_cast<float>(Value * 3 + 12));
    }
    if (!force)
        PlayEnrollFX(oldTeamID, teamID);

    bool colliderOff = false;
    // A member that joins while the ball rolls is hidden at once; it loses its collider only with
    // the improvements on.
    if (teamID == 1 && PlayerInKatamari()) {
        HideSkin(0);
        if (IsKatamariImprovementsEnabled()) {
            SetColliderEnabled(false);
            colliderOff = true;
        }
    }
    // A body rolled into the katamari with the improvements stays without collider until the ball is gone.
    if (!colliderOff)
        SetColliderEnabled(true);
}

// Returns a team member to the pedestrians; a neutral is left untouched. The team is cleared only
// after the registry has removed the body, because the removal needs the old number.
void MinionBase::MinionLost()
{
    if (_teamID <= 0)
        return;
    // A join still waiting out its delay would otherwise enrol the body after its release.
    StopAllRoutines();
    _joinRoutine = {};

    ReleaseModel();
    if (references.defaultSkin)
        references.defaultSkin->SetActive(true);

    const int oldTeam = _teamID;
    if (MinionManager* registry = MinionManager::Instance())
        registry->RemoveMinion(*this, oldTeam);

    if (engine::Rigidbody2D* body = references.rigidbody.Get())
        body->SetVelocity({});
    // A neutral is a trigger, so crowds pass through it and pick it up in OnTriggerEnter2D;
    // SetTeamID makes it solid again.
    if (engine::CircleCollider2D* collider = references.circleCollider.Get())
        collider->SetIsTrigger(true);
    // A member hidden in the katamari ball has no collider; back among the pedestrians it needs one again,
    // or nobody could ever pick it up.
    SetColliderEnabled(true);
    _grabbed = false;
    _teamID = 0;
    SetColor(Inventory::NeutralColor());
    IsVictim = false;
    PlayWalkAnim();

    SetAgentActive(true);

    // Upright, facing the way the model was authored; the agent turns it on its first step.
    GetAvatar().SetRotation(engine::Quat::Identity());

    // Raised last, because handlers run inside this call and must find the body already neutral
    // and out of the list. _teamID is 0 by now, hence the saved number.
    if (oldTeam == 1)
        MatchView::Events().playerCrowdChanged.Invoke();
}

// Passing false does nothing. The flag is up only while MinionLost runs, which lowers it again, so
// the registry's RemoveMinion is called with it set.
void MinionBase::SetVictim(bool isVictim)
{
    if (!isVictim || _teamID <= 0)
        return;
    // Rolled into the katamari, a member is hidden and without collider, moving with the ball through
    // buildings: it is not cut off from its crowd, and let go there it would be an invisible neutral that
    // nothing can touch, stuck wherever the ball dragged it.
    if (_teamID == 1 && PlayerInKatamari())
        return;
    IsVictim = true;
    MinionLost();
}

// The new team is stored before Wear, which asks the inventory for that team's model. The player's
// members stand idle at home or without a match; all others run.
void MinionBase::SetTeamID(int teamID, const Skin& skin)
{
    _previousTeamID = _teamID;
    _teamID = teamID;
    _grabbed = false;
    const IMatchState* match = MatchView::State();
    const bool idle = teamID == 1 && (!match || match->IsOnHome());
    _runningState = idle ? IdleState : RunState;
    if (references.defaultSkin)
        references.defaultSkin->SetActive(true);
    Wear(skin);
    ApplyDefaultAnimation();
    if (engine::CircleCollider2D* collider = references.circleCollider.Get())
        collider->SetIsTrigger(false);
    if (idle)
        PlayIdleAnim();
    else
        PlayRunAnim();
}

void MinionBase::SetSkin(const Skin& skin)
{
    Wear(skin);
    SyncModelAnimation();
}

// Drops the old model first, then falls back to the coloured generic mesh when the skin is a base
// mesh, there is no inventory, or it hands out no model. Calling it again with the same skin
// therefore fetches the model anew.
void MinionBase::Wear(const Skin& skin)
{
    ReleaseModel();
    Inventory* inventory = Inventory::Instance();
    engine::GameObject* model = !skin.IsBaseMesh && inventory ? inventory->LoadSkinPrefab(_teamID) : nullptr;
    if (!model) {
        SetColor(skin.MeshColor);
        SetSkinVisible(_skinVisible);
        return;
    }
    model->transform().SetParent(&GetAvatar(), false);
    model->transform().SetLocalPosition({});
    model->transform().SetLocalRotation(engine::Quat::Identity());
    _model = engine::Ref<engine::GameObject>(model);
    _modelRenderer = engine::Ref<engine::MeshRenderer>(model->GetComponent<engine::MeshRenderer>());
    // Kept apart from _teamID, which may already be the next team's when ReleaseModel gives this
    // model back.
    _modelTeam = _teamID;
    if (engine::MeshAnimationPlayer* player = model->GetComponent<engine::MeshAnimationPlayer>())
        if (engine::MeshAnimationPlayer* own = references.animator.Get())
            player->SetClocks(own->clocks());
    // Applied once _model is set, so the generic mesh goes dark under the model, and a body hidden
    // in the katamari stays hidden in its new skin.
    SetSkinVisible(_skinVisible);
}

// Leaves the references empty before the model is handed back, so nothing here can reach it
// afterwards.
void MinionBase::ReleaseModel()
{
    engine::GameObject* model = _model.Get();
    _model.Reset();
    _modelRenderer.Reset();
    if (!model)
        return;
    if (engine::MeshRenderer* renderer = references.meshRenderer.Get())
        renderer->SetEnabled(_skinVisible); // the generic body shows again
    if (Inventory* inventory = Inventory::Instance())
        inventory->UnloadSkinPrefab(_modelTeam, *model);
    else
        model->Destroy();
}

void MinionBase::SyncModelAnimation()
{
    engine::GameObject* model = _model.Get();
    engine::MeshAnimationPlayer* own = references.animator.Get();
    if (!model || !own)
        return;
    if (engine::MeshAnimationPlayer* player = model->GetComponent<engine::MeshAnimationPlayer>())
        player->Play(own->animationIndex());
}

void MinionBase::SetColor(engine::Color color)
{
    engine::MeshRenderer* renderer = references.meshRenderer.Get();
    if (!renderer)
        return;
    if (BakedAnimationManager* baked = BakedAnimationManager::Instance()) {
        renderer->material = baked->GetDefaultSkinMaterial(color, _poolId, _baseMaterial);
        // The colour is in the shared material, so a tint left from before is reset to white.
        renderer->tint = engine::Color::White();
    } else {
        renderer->tint = color; // no shared materials in this scene: a tint costs no batch either
    }
}

// A recruit of the player sounds CollectFollower, a member lost by the player LoseFollower. From
// team 1 to 3 plays the second; from 2 to 3 is silent.
void MinionBase::PlayEnrollFX(int oldTeamId, int teamID)
{
    EnrollFXPool* pools = EnrollFXPool::Instance();
    EnrollFX* fx = pools ? pools->GetNext(teamID == 1) : nullptr;
    if (!fx)
        return;
    const engine::Vec3 position = transform().position();
    fx->transform().SetPosition(position);
    fx->transform().SetParent(&transform(), true);
    fx->SpawnFX(Inventory::ForTeam(_teamID).UITextColor, position);
    if (teamID == 1)
        PlayOneShot3D("CollectFollower", position);
    else if (oldTeamId == 1)
        PlayOneShot3D("LoseFollower", position);
}

void MinionBase::PlayEnrollFX(engine::Color color)
{
    EnrollFXPool* pools = EnrollFXPool::Instance();
    EnrollFX* fx = pools ? pools->GetNext(true) : nullptr;
    if (!fx)
        return;
    const engine::Vec3 position = transform().position();
    fx->transform().SetPosition(position);
    fx->transform().SetParent(&transform(), true);
    fx->SpawnFX(color, position);
}

// The wish is remembered, so a later Wear or ReleaseModel respects it. The generic mesh shows only
// when no model is worn.
void MinionBase::SetSkinVisible(bool visible)
{
    _skinVisible = visible;
    if (engine::MeshRenderer* renderer = references.meshRenderer.Get())
        renderer->SetEnabled(visible && !_model);
    if (engine::MeshRenderer* model = _modelRenderer.Get())
        model->SetEnabled(visible);
    if (references.shadow)
        references.shadow->SetActive(visible);
}

void MinionBase::HideSkin(float delay)
{
    if (delay <= 0) {
        SetSkinVisible(false);
        return;
    }
    // The weak reference lets the delayed call do nothing if the body has been destroyed by then.
    engine::Ref<MinionBase> self(this);
    Invoke(
        [self] {
            if (MinionBase* body = self.Get())
                body->SetSkinVisible(false);
        },
        delay);
}

void MinionBase::ShowSkin(bool /*isLeader*/)
{
    SetSkinVisible(true);
    PlayRunAnim();
}

void MinionBase::SetColliderEnabled(bool enabled)
{
    if (engine::CircleCollider2D* collider = references.circleCollider.Get())
        collider->SetEnabled(enabled);
}

// This is the local radius, before the body's scale, or 0 without a collider.
float MinionBase::ColliderRadius() const
{
    const engine::CircleCollider2D* collider = references.circleCollider.Get();
    return collider ? collider->radius() : 0.0f;
}

// The collider can grow more slowly than the body. Dividing by the scale undoes the transform's
// own scaling: at scale 3 with a collider multiplier of 0.5, the local radius is (2 * 0.5 + 1) / 3
// = 0.67, which is 2 in the world, not 3.
void MinionBase::SetBigger(float scaleMultiplier, int value, float scaleColliderMultiplier)
{
    if (scaleMultiplier <= 0)
        return; // a body of no size has no radius to speak of
    transform().SetLocalScale({scaleMultiplier, scaleMultiplier, scaleMultiplier});
    Value = value;
    _scaleMultiplier = scaleMultiplier;
    _colliderMultiplier = scaleColliderMultiplier;
    if (engine::CircleCollider2D* collider = references.circleCollider.Get())
        collider->SetRadius((1.0f / scaleMultiplier) * ((scaleMultiplier - 1) * scaleColliderMultiplier + 1));
}

// The formula of SetBigger times a random share from 0.5 to 1, so packed members differ in the
// room they take. At scale 3, multiplier 0.5 and a share of 0.75, the world radius is 1.5 instead
// of 2.
void MinionBase::UpdateColliderRadius()
{
    engine::CircleCollider2D* collider = references.circleCollider.Get();
    if (!collider)
        return;
    const float scale = _scaleMultiplier;
    const float r = engine::Random::Range(0.5f, 1.0f);
    collider->SetRadius((1.0f / scale) * r * (_colliderMultiplier * (scale - 1) + 1));
}

// The body plays first, since the model copies its index.
void MinionBase::PlayAnimation(int index)
{
    if (engine::MeshAnimationPlayer* animator = references.animator.Get())
        animator->Play(index);
    SyncModelAnimation();
}

void MinionBase::PlayIdleAnim()
{
    PlayAnimation(kIdleAnim);
    _running = false;
    _runningState = IdleState;
}

void MinionBase::PlayRunAnim()
{
    PlayAnimation(kRunAnim);
    _running = true;
    _runningState = RunState;
}

void MinionBase::PlayWalkAnim()
{
    PlayAnimation(kWalkAnim);
    _running = false;
    _runningState = WalkState;
}

// Picks the clip from the remembered state, not from what is playing. With fewer than two clocks
// nothing starts; with exactly two, a walking body keeps its present clip.
void MinionBase::ApplyDefaultAnimation()
{
    engine::MeshAnimationPlayer* animator = references.animator.Get();
    if (!animator)
        return;
    const int count = static_cast<int>(animator->clocks().size());
    if (count < 2)
        return;
    switch (_runningState) {
    case WalkState:
        if (count >= 3)
            animator->Play(kWalkAnim);
        break;
    case RunState:
        animator->Play(kRunAnim);
        break;
    default:
        animator->Play(kIdleAnim);
        break;
    }
    SyncModelAnimation();
}

// Hands the body over to its agent or to the crowd. The agent is enabled before it asks for a
// path, because enabling rereads the position from which that path starts, and registered so that
// the registry drives it each frame.
void MinionBase::SetAgentActive(bool active)
{
    MinionManager* registry = MinionManager::Instance();
    const int layer = active ? (registry ? registry->MinionNeutralLayer : Layers::kMinionTeamNeutral)
                             : (registry ? registry->MinionFollowerLayer : Layers::kMinion);
    if (MinionAgent* agent = gameObject().GetComponent<MinionAgent>()) {
        agent->SetEnabled(active);
        if (active) {
            agent->ResetDestination();
            if (registry)
                registry->AddMinionAgent(*agent);
        } else if (registry) {
            registry->RemoveMinionAgent(*agent);
        }
    }
    // The agent moves the body between the two layers when it switches; without one the body still must.
    gameObject().layer = layer;
    // Only the way to neutral is settled here; for a body joining a team, the caller decides.
    if (engine::Rigidbody2D* body = references.rigidbody.Get(); body && active)
        body->SetKinematic(true);
}

// Called from trigger and collision callbacks alike. The ball takes neutrals and enemy members in
// one touch, without the team size comparison or the tally of TryEnrollInTeam.
void MinionBase::KatamariContact(const engine::Collider2D& other)
{
    if (other.layer() != Layers::kKatamari || _teamID == 1)
        return;
    if (IsLeader) {
        // A leader with a crowd of its own is not taken by the ball; only an abandoned one dies.
        if (GetTeamSize() != 0)
            return;
        // With the improvements on, team 1 is named as the killer; without them, the leader's own
        // team is.
        if (MinionLeader* leader = gameObject().GetComponent<MinionLeader>())
            leader->Dead(IsKatamariImprovementsEnabled() ? 1 : _teamID);
        return;
    }
    EnrollInTeam(1, Constants().NeutralConversionDelay, _teamID, PlusValue(Value), false, 1, false, true);
}

// The team member's side does the recruiting: on the neutral itself the callback ends at the team
// check.
void MinionBase::OnTriggerEnter2D(engine::Collider2D& other)
{
    KatamariContact(other);
    if (_teamID <= 0)
        return;
    MinionManager* registry = MinionManager::Instance();
    if (!registry || !registry->IsMinionLayer(other.layer()))
        return;
    MinionBase* neutral = registry->GetMinionFromCollider(other);
    if (!neutral || neutral == this || neutral->_teamID != 0)
        return;
    float delay = Constants().NeutralConversionDelay;
    if (_teamID != 1)
        delay = AINeutralConversionDelay(delay);
    // The old team is given as -1, which JoinRoutine treats like a neutral.
    neutral->EnrollInTeam(_teamID, delay, -1, PlusValue(neutral->Value), false, 1, false, true);
}

void MinionBase::OnTriggerStay2D(engine::Collider2D& other) { KatamariContact(other); }

void MinionBase::OnCollisionEnter2D(const engine::Collision2D& collision)
{
    if (collision.collider)
        KatamariContact(*collision.collider);
    TakeMembers(collision);
}

void MinionBase::OnCollisionStay2D(const engine::Collision2D& collision)
{
    const IMatchState* match = MatchView::State();
    if (collision.collider && match && match->KatamariRunning())
        KatamariContact(*collision.collider);
}

// Each side of a collision judges for itself, and only the larger team takes. With 12 against 8,
// the member of the 12 converts the other, while the member of the 8 does nothing; equal teams
// leave each other alone.
void MinionBase::TakeMembers(const engine::Collision2D& collision)
{
    if (IsVictim || !collision.collider || _teamID <= 0)
        return;
    MinionManager* registry = MinionManager::Instance();
    if (!registry || !registry->IsMinionLayer(collision.collider->layer()))
        return;
    MinionBase* other = registry->GetMinionFromCollider(*collision.collider);
    if (!other || other == this || other->_teamID == _teamID)
        return;
    if (engine::Time::TimeSinceStart() < _summoningSicknessEnd)
        return;
    const int theirs = other->GetTeamSize();
    const int ours = GetTeamSize();
    if (theirs == 0 && other->IsLeader) {
        // Lowered before the call, so another touch does not bring the same leader back into this
        // branch.
        other->IsLeader = false;
        if (MinionLeader* leader = other->gameObject().GetComponent<MinionLeader>())
            leader->Dead(_teamID);
    } else if (theirs < ours && !other->IsLeader) {
        float delay = Constants().EnnemyConversionDelay;
        if (_teamID != 1)
            delay = AIEnemyConversionDelay(delay);
        // Goes through the tally, so a body of higher value holds out until enough members have
        // touched it.
        other->TryEnrollInTeam(*this, _teamID, delay, other->_teamID, PlusValue(other->Value), false, 1, false);
    }
}

} // namespace game
