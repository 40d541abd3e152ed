#pragma once
// One pedestrian body on the map: neutral (team 0, wandering), a member of a team (following its leader),
// or the body of a leader (MinionLeader sits on the same object). Joins are delayed; contacts move bodies
// between crowds.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CircleCollider2D;
class Rigidbody2D;
class Material;
class MeshRenderer;
class MeshAnimationPlayer;
} // namespace engine

namespace game {

struct Skin;
class AnimationPool;
class MinionAgent;
class MinionBase;
class MinionLeader;

/// Touches accumulated by one team toward taking a bigger body.
struct MinionHitModel {
    std::vector<engine::Ref<MinionBase>> touchers; // distinct bodies of that team
    int CurrentTotalCount = 0;                     // the sum of their Value
};

class MinionBase : public engine::Component {
public:
    static constexpr int WalkState = 0;
    static constexpr int RunState = 1;
    static constexpr int IdleState = 2;

    int Value = 1;
    bool IsLeader = false;
    bool IsVictim = false;

    // Authored references, wired by the template that builds a pedestrian.
    struct EditorReferences {
        engine::Ref<engine::MeshRenderer> meshRenderer;
        engine::Ref<engine::CircleCollider2D> circleCollider;
        engine::Ref<engine::Rigidbody2D> rigidbody;
        engine::Transform* avatar = nullptr; // the visible body that turns; a child of this object
        engine::GameObject* defaultSkin = nullptr;
        engine::GameObject* shadow = nullptr; // optional; the renderer's blob shadow goes with it anyway
        engine::Ref<engine::MeshAnimationPlayer> animator;
        std::vector<engine::MeshAnimation> animationSet; // by index: 0 idle, 1 run, 2 walk
        float animationSpeed = 1;
    } references;

    // The registry finds a member's entry by the member itself, so joins carry no entry pointer that the
    // join delay could leave dangling. oldTeamID -1 means the body comes from the neutrals.
    void TryEnrollInTeam(MinionBase& touchedBy, int teamID, float delay, int oldTeamID, const std::string& feedbackText,
                         bool force, float feedbackSizeCoef, bool isDeath);
    void EnrollInTeam(int teamID, float delay, int oldTeamID, const std::string& feedbackText, bool force,
                      float feedbackSizeCoef, bool isDeath, bool setDynamic);
    void MinionLost();
    void SetVictim(bool isVictim);
    void SetTeamID(int teamID, const Skin& skin);
    void SetSkin(const Skin& skin);
    void SetColor(engine::Color color);
    void PlayEnrollFX(int oldTeamId, int teamID);
    void PlayEnrollFX(engine::Color color);
    void HideSkin(float delay);
    void ShowSkin(bool isLeader);
    void SetColliderEnabled(bool enabled);
    void Active() { SetColliderEnabled(true); }
    void SetBigger(float scaleMultiplier, int value, float scaleColliderMultiplier);
    void UpdateColliderRadius();
    int GetTeamID() const { return _teamID; }
    int GetPreviousTeamID() const { return _previousTeamID; }
    int GetTeamSize() const;

    bool IsRunning() const { return _running; }
    int RunningState() const { return _runningState; }
    bool IsGrabbed() const { return _grabbed && _teamID == 0; }
    void SetGrabbed(bool grabbed) { _grabbed = grabbed; }
    bool IsJoining() const;
    float SummoningSicknessEnd() const { return _summoningSicknessEnd; }

    void PlayIdleAnim();
    void PlayRunAnim();
    void PlayWalkAnim();

    engine::Transform& GetAvatar() const { return references.avatar ? *references.avatar : transform(); }
    int PoolId() const { return _poolId; }
    float ColliderRadius() const;
    float ScaleMultiplier() const { return _scaleMultiplier; }
    const std::map<int, MinionHitModel>& HitsByTeam() const { return _hitsByTeam; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;

private:
    engine::Routine JoinRoutine(int teamID, float delay, int oldTeamID, std::string feedbackText, bool force,
                                float feedbackSizeCoef, bool setDynamic);
    void ApplyDefaultAnimation();
    void PlayAnimation(int index);
    void SetSkinVisible(bool visible);
    /// Puts on the team's look: a model copy from the team's pool for a model skin, else the generic body
    /// tinted. The previous copy goes back to its team's pool first.
    void Wear(const Skin& skin);
    void ReleaseModel();
    void SyncModelAnimation();
    void SetAgentActive(bool active);
    /// Katamari ball contact (layer 30), from every trigger and collision handler.
    void KatamariContact(const engine::Collider2D& other);
    void TakeMembers(const engine::Collision2D& collision);

    int _teamID = 0;
    int _previousTeamID = 0;
    bool _grabbed = false;
    float _summoningSicknessEnd = 0;
    bool _running = false;
    int _runningState = WalkState;
    engine::RoutineHandle _joinRoutine;
    std::map<int, MinionHitModel> _hitsByTeam;
    float _scaleMultiplier = 1;
    float _colliderMultiplier = 1;
    int _poolId = 0;
    std::vector<std::shared_ptr<AnimationPool>> _pools;
    std::shared_ptr<engine::Material> _baseMaterial; // the default skin's own material, copied per colour
    // The model copy worn for a model skin (a child of the avatar, lent by the pool of _modelTeam); null while
    // the generic body shows.
    engine::Ref<engine::GameObject> _model;
    engine::Ref<engine::MeshRenderer> _modelRenderer;
    int _modelTeam = 0;
    bool _skinVisible = true;
};

} // namespace game
