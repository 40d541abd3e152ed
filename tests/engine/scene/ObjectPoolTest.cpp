/*
 * Checks that a pool hands out inactive copies in a cycle, grows or gives null when all are in
 * use, and copes with copies destroyed behind its back. A copy counts as in use while it is
 * active: GetNext activates it, and SetActive(false) is all it takes to free it. The fixture loads
 * an empty scene first, since the pools are built on the active one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"

using namespace engine;

namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPoolTest() : engine(EngineSettings{1.0 / 30.0, 1, 30})
    {
        engine.scenes().Register(1, "pool", [](Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
    }
    Scene& scene() { return *engine.scenes().ActiveScene(); }
    // The factory captures the fixture, so it must not outlive it. made counts the factory's
    // calls, which lets a test prove that no extra copy was created.
    ObjectPool::Factory Factory()
    {
        return [this](Scene& s) -> GameObject& {
            ++made;
            return s.CreateGameObject("copy" + std::to_string(made));
        };
    }
    Engine engine;
    int made = 0;
};

TEST_F(ObjectPoolTest, CopiesStartInactiveAndAreHandedOutCyclicallyFromTheLastOne)
{
    ObjectPool pool(scene(), Factory(), 3);
    std::vector<GameObject*> copies = pool.Objects();
    ASSERT_EQ(copies.size(), 3u);
    for (GameObject* c : copies)
        EXPECT_FALSE(c->activeSelf());

    EXPECT_EQ(pool.GetNext(), copies[0]);
    EXPECT_TRUE(copies[0]->activeSelf());
    EXPECT_EQ(pool.GetNext(), copies[1]);
    copies[0]->SetActive(false);
    // The scan starts after the last copy handed out, not at the first free one.
    EXPECT_EQ(pool.GetNext(), copies[2]);
    // Copies 0 and 1 are now free and copy 2 was handed out last, so the scan wraps to 0 and then
    // gives 1.
    copies[1]->SetActive(false);
    EXPECT_EQ(pool.GetNext(), copies[0]); // wrapped around
    EXPECT_EQ(pool.GetNext(), copies[1]);
    EXPECT_EQ(made, 3);
}

TEST_F(ObjectPoolTest, GrowsBy24WhenEveryCopyIsInUse)
{
    ObjectPool pool(scene(), Factory(), 2);
    pool.GetNext();
    GameObject* second = pool.GetNext();
    // Both copies are active, so this call adds kGrowBy new ones and returns the first of them, at
    // index 2.
    GameObject* third = pool.GetNext();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(pool.Size(), 2 + ObjectPool::kGrowBy);
    EXPECT_EQ(pool.Objects()[2], third);
    // The cycle continues after the new copy.
    second->SetActive(false);
    EXPECT_EQ(pool.GetNext(), pool.Objects()[3]);
}

TEST_F(ObjectPoolTest, WithoutGrowingAFullPoolGivesNull)
{
    ObjectPool pool(scene(), Factory(), 1, false);
    GameObject* only = pool.GetNext();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(pool.GetNext(), nullptr);
    EXPECT_EQ(pool.Size(), 1);
    only->SetActive(false);
    EXPECT_EQ(pool.GetNext(), only);
}

TEST_F(ObjectPoolTest, DestroyedCopiesAreDroppedAndTheCycleKeepsItsPlace)
{
    ObjectPool pool(scene(), Factory(), 4, false);
    std::vector<GameObject*> copies = pool.Objects();
    pool.GetNext();
    pool.GetNext(); // copies[1] handed out last
    copies[1]->Destroy();
    copies[0]->Destroy();
    // The two surviving copies are handed out in their old order. With both active and growing
    // turned off, the third request gives null.
    engine.Step();
    EXPECT_EQ(pool.Size(), 2);
    EXPECT_EQ(pool.GetNext(), copies[2]);
    EXPECT_EQ(pool.GetNext(), copies[3]);
    EXPECT_EQ(pool.GetNext(), nullptr);
}

} // namespace
