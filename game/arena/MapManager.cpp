/*
 * Scatters up to nbObstacle boxes at random whole-unit spots, testing each spot against the 2D
 * colliders already there before building on it. Each placed box is synced into the physics world
 * at once and counted for PlacedCount. Without an ObstaclePrefab nothing is built and the random
 * stream is left untouched.
 */
#include "game/arena/MapManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"

namespace game {
namespace {

constexpr float kTestDepth = 10; // the free-spot test is 10 deep whatever the box's own depth
constexpr float kBoxHeight = 4;

// Colliders with other tags don't count, so a box may land on them.
bool Occupied(engine::Vec2 center, engine::Vec2 size)
{
    const std::vector<engine::Collider2D*> found = engine::Physics2D::OverlapBoxAll(center, size);
    return std::any_of(found.begin(), found.end(), [](const engine::Collider2D* c) {
        const engine::GameObject& object = c->gameObject();
        return object.CompareTag("Obstacle") || object.CompareTag("Minion");
    });
}

} // namespace

void MapManager::Start()
{
    if (!references.ObstaclePrefab)
        return;
    for (int i = 0; i < nbObstacle; ++i) {
        // Width and depth are whole units from 1 to 20; the centre keeps the box inside +-170.
        const int a = engine::Random::Range(1, 21);
        const int b = engine::Random::Range(1, 21);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            // The size stays the same over the attempts and only the centre is redrawn. A width of
            // 20 gives -150 to 149, as Range leaves out its upper bound.
            const int c = engine::Random::Range(a - 170, 170 - a);
            const int d = engine::Random::Range(a - 170, 170 - a);
            const engine::Vec2 center{static_cast<float>(c), static_cast<float>(d)};
            if (Occupied(center, {static_cast<float>(a), kTestDepth}))
                continue;
            engine::GameObject& box = references.ObstaclePrefab(gameObject().scene());
            if (engine::GameObject* content = references.ObstacleContent.Get())
                box.transform().SetParent(&content->transform(), false);
            // Raised by half its height, 2, so a box centred on its origin spans 0 to 4.
            box.transform().SetPosition(engine::ToWorld(center, kBoxHeight * 0.5f));
            box.transform().SetRotation(engine::Quat::Identity());
            box.transform().SetLocalScale({static_cast<float>(a), kBoxHeight, static_cast<float>(b)});
            engine::Physics2D::SyncTransforms(); // the next box's test must see this one
            ++_placed;
            break;
        }
    }
}

} // namespace game
