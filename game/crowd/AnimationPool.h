#pragma once
// One shared clock of a baked crowd animation. Every body that plays this animation in this pool shows the
// same frame; the two pools of an animation run half a cycle apart so that a crowd does not move in lockstep.

#include "engine/render/AnimationClock.h"

namespace game {

class AnimationPool : public engine::AnimationClock {
public:
    /// Pool 1 starts half a cycle ahead of pool 0.
    AnimationPool(const engine::MeshAnimation& animation, float playbackSpeed, int id);

    int poolId = 0;

    float animTime() const { return time; }
    const engine::MeshAnimation& meshAnimation() const { return animation; }
    /// Whether this pool runs the given animation (animations are copied, so compared by content).
    bool Plays(const engine::MeshAnimation& other) const;
};

} // namespace game
