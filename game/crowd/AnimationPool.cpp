/*
 * Offsets each pool's clock by its id and matches pools to animations field by field.
 */
#include "game/crowd/AnimationPool.h"

namespace game {

// With length 2, id 0 passes offset 0 and id 1 passes 1.
AnimationPool::AnimationPool(const engine::MeshAnimation& anim, float playbackSpeed, int id)
    : engine::AnimationClock(anim, playbackSpeed, static_cast<float>(id) * 0.5f * anim.length), poolId(id)
{
}

bool AnimationPool::Plays(const engine::MeshAnimation& other) const
{
    // Floats compare exactly, so any difference means no match.
    return animation.name == other.name && animation.firstFrame == other.firstFrame &&
           animation.frameCount == other.frameCount && animation.length == other.length &&
           animation.playbackSpeed == other.playbackSpeed;
}

} // namespace game
