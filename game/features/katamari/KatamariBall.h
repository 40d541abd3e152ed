#pragma once
// The katamari ball: while the player's kill streak frenzy runs, the player's crowd rolls up into one ball of
// people around its leader. The ball carries a solid collider and a trigger on the katamari layer (contacts
// with those convert bodies, see MinionBase), a core sphere, and every member of the player's team drawn on
// its surface, turning as the leader moves. The members' own bodies keep following the leader underneath
// with their colliders off; only their avatars are placed on the ball. It shows when the match launches the
// katamari and hides when it ends (MatchEvents). Main thread only.

#include <vector>

#include "engine/audio/IAudio.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Tween.h"

namespace engine {
class CircleCollider2D;
class Scene;
} // namespace engine

namespace game {

class MinionBase;
class MinionManager;

class KatamariBall : public engine::Singleton<KatamariBall> {
public:
    static constexpr float kSolidRadius = 3;         // world units at scale 1
    static constexpr float kImprovedSolidRadius = 4; // with the katamari improvements
    static constexpr float kShowSeconds = 0.3f;
    static constexpr int kFullCrowdFrom = 100;   // members above which the ball grows
    static constexpr float kFullCrowdSpan = 900; // members over which it grows to its largest
    static constexpr float kLargestExtraScale = 2;

    struct EditorReferences {
        engine::Ref<engine::CircleCollider2D> solidCollider;
        engine::Ref<engine::CircleCollider2D> triggerCollider; // on the child "Trigger"
        engine::Transform* core = nullptr;                     // the sphere the crowd stands on
    } references;

    /// Builds the ball (hidden, colliders off) at the scene root; Init() later hangs it under the player of
    /// that team registry, whose members it draws.
    static KatamariBall& Create(engine::Scene& scene, engine::Ref<MinionManager> teams);

    /// 1 up to 100 members, then up to 3 at 1,000 and beyond.
    static float ScaleForCrowd(int members);

    /// At the match's real start: the ball goes under the player's leader at scale 0.
    void Init();
    /// Grows to the crowd's scale and switches the colliders on; the crowd rolls up on the surface.
    void Show();
    /// Shrinks to 0 and switches the colliders off; the crowd's avatars go back to their bodies at once.
    void Hide();
    void SetScale(float scale);
    void StartMoveSound();
    void StopMoveSound();

    bool Shown() const { return _shown; }
    /// World radius of the surface the crowd stands on.
    float Radius() const;
    /// World centre of the ball: above the leader, resting on the ground.
    engine::Vec3 Centre() const;
    /// Degrees rolled since the last Show(), about the rolling axis.
    float RolledDegrees() const { return _rolledDegrees; }
    int RolledUpCount() const { return static_cast<int>(_rolled.size()); }
    engine::SoundHandle MoveSound() const { return _moveSound; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetCollidersEnabled(bool enabled);
    void RollUpCrowd();
    void ReleaseCrowd();
    void Launched();
    void Ended();
    int PlayerTeamSize() const;

    bool _shown = false;
    engine::Tween _scaleTween;
    engine::Quat _roll = engine::Quat::Identity();
    float _rolledDegrees = 0;
    engine::Vec2 _lastLeaderPosition;
    bool _hasLastPosition = false;
    std::vector<engine::Ref<MinionBase>> _rolled;
    engine::SoundHandle _moveSound = engine::kNoSound;
    engine::Ref<MinionManager> _teams;
    engine::SubscriptionId _launched = 0;
    engine::SubscriptionId _ended = 0;
};

} // namespace game
