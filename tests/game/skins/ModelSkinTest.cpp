// Members of a team in a model skin wear a copy from the team's pool, animated by their own body's clocks, and
// give it back when they leave.

#include <gtest/gtest.h>

#include "engine/render/MeshAnimationPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "game/skins/SkinObjectPool.h"
#include "tests/game/crowd/CrowdTestScene.h"

namespace game::test {
namespace {

using ModelSkinTest = CrowdScene;

// Finds the model a member wears among its avatar's children, or null if it shows its own body.
// The pool's own object is passed over, as it can hang under the same avatar.
engine::GameObject* WornModel(MinionBase& member)
{
    for (engine::Transform* child : member.GetAvatar().children())
        if (child->gameObject().activeSelf() && child->gameObject().GetComponent<SkinObjectPool>() == nullptr &&
            child->gameObject().GetComponent<engine::MeshAnimationPlayer>())
            return &child->gameObject();
    return nullptr;
}

TEST_F(ModelSkinTest, MembersWearTheTeamsModelAndGiveItBackWhenTheyLeave)
{
    Inventory& inventory = *Inventory::Instance();
    // Chosen before anyone is created, so the leader and members are dressed in the model from the
    // start.
    inventory.SetPlayerSkin("TOP_HAT");
    ASSERT_FALSE(inventory.GetSkinForTeam(1).IsBaseMesh);
    Leader({0, 0});
    std::vector<MinionBase*> members = Fill(1, 30);
    SkinObjectPool* pool = inventory.PoolOf(1);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->ActiveCount(), 31) << "the leader and every member";
    // 31 wearers exceed the first 24 copies, and one growth by 24 covers them.
    EXPECT_EQ(pool->m_poolSize, 48) << "grown once past 24";

    MinionBase& member = *members[3];
    engine::GameObject* model = WornModel(member);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetComponent<engine::MeshRenderer>()->mesh, inventory.GetSkinForTeam(1).Prefab.mesh);
    EXPECT_FALSE(member.references.meshRenderer->enabled()) << "the generic body is hidden under the model";
    const auto* player = model->GetComponent<engine::MeshAnimationPlayer>();
    // Equal clocks keep the model in the same frame as the hidden body.
    EXPECT_EQ(player->currentClock(), member.references.animator->currentClock());

    member.MinionLost();
    EXPECT_EQ(WornModel(member), nullptr);
    // The copy is switched off and moved back under the pool rather than destroyed, so this
    // pointer is still good to read.
    EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(&model->transform().parent()->gameObject(), &pool->gameObject());
    EXPECT_TRUE(member.references.meshRenderer->enabled());
    EXPECT_EQ(pool->ActiveCount(), 30);
}

} // namespace
} // namespace game::test
