/*
 * Checks the game's physics layers in two ways: the numbers and masks that belong to the
 * registered names, and which layers may touch. The second part asks the collision matrix directly
 * and then lets two overlapping bodies run in a physics scene, so the table and the simulation
 * have to agree.
 */
#include <gtest/gtest.h>

#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/LayerMask.h"
#include "game/config/GameLayers.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace game;

namespace {

TEST(GameLayersTest, NamesAndMasks)
{
    // The lookups by name below depend on this registration.
    RegisterGameLayers();
    EXPECT_EQ(engine::LayerMask::NameToLayer("Minion"), 1);
    EXPECT_EQ(engine::LayerMask::NameToLayer("MinionTeam_Neutral"), 2);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Obstacle"), 3);
    EXPECT_EQ(engine::LayerMask::NameToLayer("TransparentObject"), 4);
    EXPECT_EQ(engine::LayerMask::NameToLayer("KatamariBall"), 5);
    EXPECT_EQ(engine::LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(engine::LayerMask::NameToLayer(""), -1);
    // Layers 1 and 2 give 2 + 4 = 6. The unknown name adds no bit, although its lookup gives -1.
    EXPECT_EQ(engine::LayerMask::GetMask({"Minion", "MinionTeam_Neutral", "Nope"}), 6u);
    // The look-ahead's mask 15 covers both crowd layers.
    EXPECT_TRUE(engine::LayerMask::Contains(15, Layers::kMinion) &&
                engine::LayerMask::Contains(15, Layers::kMinionTeamNeutral));
    EXPECT_EQ(engine::LayerMask::Bit(30), 1u << 30);
    // A 32-bit mask has no bit 32, and shifting by the full width is undefined in C++, so the
    // function has to catch this and give 0.
    EXPECT_EQ(engine::LayerMask::Bit(32), 0u);
}

struct LayerPair {
    int a, b;
    bool contact;
};

class GameLayerMatrixTest : public engine::test::PhysicsScene, public ::testing::WithParamInterface<LayerPair> {};

// Two dynamic bodies overlap: whether they touch is the game matrix's answer, in both argument orders.
TEST_P(GameLayerMatrixTest, GameMatrixDecidesContacts)
{
    const LayerPair p = GetParam();
    // The matrix is set before the bodies exist, so it already applies to their first contact.
    world->SetLayerCollisionMatrix(GameCollisionMatrix());
    EXPECT_EQ(world->layerCollisionMatrix().Collides(p.a, p.b), p.contact);
    EXPECT_EQ(world->layerCollisionMatrix().Collides(p.b, p.a), p.contact);
    // The centres are 0.8 apart and each shape reaches 0.5 towards the other, so they overlap by
    // 0.2 from the start. A missing contact is therefore the matrix's doing and not a matter of
    // distance.
    Make("a", {0, 0}, engine::test::Body::Dynamic, 0.5f, false, p.a);
    Make("b", {0.8f, 0}, engine::test::Body::Dynamic, 0.5f, false, p.b);
    engine.RunFrames(2);
    EXPECT_EQ(Count("a CollisionEnter b"), p.contact ? 1u : 0u);
    EXPECT_EQ(Count("b CollisionEnter a"), p.contact ? 1u : 0u);
}

// A pair is listed in one order only, since the test swaps the two itself. The rows with false
// matter as much as the others: they expect no enter event on either body despite the overlap.
INSTANTIATE_TEST_SUITE_P(Pairs, GameLayerMatrixTest,
                         ::testing::Values(LayerPair{Layers::kMinion, Layers::kMinion, true},
                                           LayerPair{Layers::kMinion, Layers::kMinionTeamNeutral, true},
                                           LayerPair{Layers::kMinion, Layers::kObstacle, true},
                                           LayerPair{Layers::kMinion, Layers::kKatamari, true},
                                           LayerPair{Layers::kMinionTeamNeutral, Layers::kKatamari, true},
                                           LayerPair{engine::LayerMask::kDefault, Layers::kKatamariBall, true},
                                           LayerPair{Layers::kMinionTeamNeutral, Layers::kMinionTeamNeutral, false},
                                           LayerPair{Layers::kMinionTeamNeutral, Layers::kObstacle, false},
                                           LayerPair{Layers::kMinionTeamNeutral, Layers::kTransparentObject, false},
                                           LayerPair{Layers::kKatamariBall, Layers::kObstacle, false}));

} // namespace
