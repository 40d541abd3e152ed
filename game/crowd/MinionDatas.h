#pragma once
// The registry's entry for one member of a team. Entries live in contiguous per-team storage so that the
// steering loop and victim detection walk memory in order.

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class Rigidbody2D;
} // namespace engine

namespace game {

class MinionBase;

struct MinionDatas {
    engine::Transform* transform = nullptr; // the member's root node; valid while `minion` is alive
    engine::Vec2 position;                  // cached by the steering step, read by victim detection
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::Transform* renderer = nullptr; // the visible body (avatar) at the time of joining
    engine::Ref<MinionBase> minion;
};

} // namespace game
