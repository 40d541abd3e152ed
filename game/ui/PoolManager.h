#pragma once
// The scene's pools of UI objects that come and go many times a second: the floating feedback texts.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectPool.h"

namespace game {

class PoolManager : public engine::Singleton<PoolManager> {
public:
    static constexpr int kFeedbackPoolSize = 24;

    /// Set by the scene's builder; the copies live under the feedback layer of the HUD.
    std::unique_ptr<engine::ObjectPool> FeedbackPool;
};

} // namespace game
