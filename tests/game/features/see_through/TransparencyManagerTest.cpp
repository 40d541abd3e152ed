// See-through buildings in a small street: a camera rig over a leader and buildings from the map builder, run
// through the fixed-step loop. With the rig's camera 28 m behind and 38 m above the leader, the manager's line
// runs on the ground from 56 m behind the leader (toward the camera) to the leader.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/physics/BoxCollider3D.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/arena/MapBuilder.h"
#include "game/arena/MapInfo.h"
#include "game/arena/Obstacle.h"
#include "game/features/see_through/TransparencyManager.h"
#include "game/match/CameraFollow.h"
#include "tests/game/support/ScenarioFixture.h"

// The replacement operators below (every plain form, the aligned ones are left alone) take memory from malloc
// and give it back with free; GCC sees a free inlined where gtest deletes what it made with new and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Counts allocations while a test asks: the manager's frames must allocate nothing.
std::atomic<bool> g_countAllocations{false};
std::atomic<long> g_allocations{0};

void* Allocate(std::size_t size) noexcept
{
    if (g_countAllocations)
        ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* AllocateOrThrow(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace game;

namespace {

class SeeThroughTest : public game::test::ScenarioFixture {
protected:
    // In a row toward the camera from a leader standing at (0, 5): Near at z -3..3, Far at -18..-12. Tower
    // stands off the line and is super see-through; Plain is crossed but never see-through.
    enum Building { Near, Far, Tower, Plain, kBuildings };

    void SetUp() override
    {
        engine::Paths::SetAssetsDir(THRONG_ASSETS_DIR);
        StartScenario("empty", 1);

        engine::GameObject& rig = scene->CreateGameObject("CamParent");
        follow = &rig.AddComponent<CameraFollow>();
        engine::GameObject& camera = scene->CreateGameObject("Main Camera", &rig.transform());
        camera.tag = "MainCamera";
        camera.transform().SetLocalPosition({0, 38, -28});
        camera.transform().SetLocalRotation(engine::Quat::AngleAxis(54, engine::Vec3::Right()));
        camera.AddComponent<engine::Camera>();
        leader = &scene->CreateGameObject("Leader");

        MapData map;
        map.name = "Street";
        auto add = [&](engine::Vec2 center, float height, bool seeThrough, bool super) {
            MapBox box;
            box.kind = "building";
            box.center = center;
            box.size = {6, 6};
            box.height = height;
            box.seeThrough = seeThrough;
            box.superSeeThrough = super;
            map.buildings.push_back(box);
        };
        add({0, 0}, 12, true, false);      // Near
        add({0, -15}, 12, true, false);    // Far
        add({40, 0}, 24, true, true);      // Tower
        add({-40, -10}, 12, false, false); // Plain
        MapBuilder builder(*scene, map);
        builder.Finish();
        for (engine::Transform* child : builder.Info()->Map->transform().children())
            if (child->gameObject().name == "building")
                buildingObjects.push_back(&child->gameObject());
        ASSERT_EQ(buildingObjects.size(), static_cast<size_t>(kBuildings));
        // The tower's roof has a material of its own (slate) before its obstacle starts.
        Roof(Tower).material = std::make_shared<engine::Material>(engine::Color(0.3f, 0.3f, 0.35f), "slate");

        engine::GameObject& managerObject = scene->CreateGameObject("TransparencyManager");
        managerObject.SetActive(false); // wired before it wakes, as the game scene does
        manager = &managerObject.AddComponent<TransparencyManager>();
        manager->references.transparentMaterial = engine::Material(engine::Color::White()).TransparentVariant(0.4f);
        manager->references.superTransparentMaterial =
            engine::Material(engine::Color::White()).TransparentVariant(0.2f);
        managerObject.SetActive(true);

        follow->SetTarget(leader, true);
        StandAt({100, 100}); // nowhere near: every building starts opaque
    }

    Obstacle* Of(Building b) const { return buildingObjects[b]->GetComponent<Obstacle>(); }
    engine::MeshRenderer& Walls(Building b) const
    {
        return *buildingObjects[b]->transform().Find("Body")->gameObject().GetComponent<engine::MeshRenderer>();
    }
    engine::MeshRenderer& Roof(Building b) const
    {
        return *buildingObjects[b]->transform().Find("Roof")->gameObject().GetComponent<engine::MeshRenderer>();
    }
    void StandAt(engine::Vec2 p, int frames = 1)
    {
        leader->transform().SetPosition(engine::ToWorld(p));
        engine->RunFrames(frames);
    }
    std::vector<Obstacle*> Current() const
    {
        std::vector<Obstacle*> out;
        for (const auto& o : manager->CurrentTransparentObjects())
            out.push_back(o.Get());
        return out;
    }

    CameraFollow* follow = nullptr;
    engine::GameObject* leader = nullptr;
    TransparencyManager* manager = nullptr;
    std::vector<engine::GameObject*> buildingObjects;

private:
};

TEST_F(SeeThroughTest, ACrossedBuildingSwitchesOnceAndGetsItsOwnLookBackInTheFirstFrameItIsClear)
{
    const std::shared_ptr<engine::Material> own = Walls(Near).material;
    StandAt({0, 5}); // behind Near (and Far)
    ASSERT_TRUE(Of(Near)->IsTransparent());
    EXPECT_EQ(Walls(Near).material, manager->TransparentMaterial());
    EXPECT_EQ(Roof(Near).material, manager->TransparentMaterial());

    // Still crossed: the manager leaves its materials alone (a marker put in their place stays).
    auto marker = std::make_shared<engine::Material>();
    Walls(Near).material = marker;
    StandAt({0, 5});
    EXPECT_TRUE(Of(Near)->IsTransparent());
    EXPECT_EQ(Walls(Near).material, marker);
    Walls(Near).material = manager->TransparentMaterial();

    // The fade: the drawn opacity (material alpha x tint alpha, capped at 1) slides from 1 toward 0.4.
    StandAt({0, 5}, 3);
    float drawn = std::min(1.0f, Walls(Near).material->color.a * Walls(Near).tint.a);
    EXPECT_GT(drawn, 0.4f);
    EXPECT_LT(drawn, 1.0f);
    StandAt({0, 5}, 5);
    EXPECT_FLOAT_EQ(Walls(Near).tint.a, 1);
    EXPECT_FLOAT_EQ(Of(Near)->FadeAmount(), 1);

    StandAt({20, 5}); // walked out from behind it
    EXPECT_FALSE(Of(Near)->IsTransparent());
    EXPECT_EQ(Walls(Near).material, own);
    EXPECT_TRUE(Current().empty());
    EXPECT_LT(Walls(Near).tint.a, 1) << "its own material fades back in, drawn blended meanwhile";
    StandAt({20, 5}, 7);
    EXPECT_FLOAT_EQ(Walls(Near).tint.a, 1);
    EXPECT_FLOAT_EQ(Of(Near)->FadeAmount(), 0);
}

TEST_F(SeeThroughTest, SeveralBuildingsAtOnceAndEachTurnsBackOnItsOwn)
{
    StandAt({0, 5});
    EXPECT_TRUE(Of(Near)->IsTransparent());
    EXPECT_TRUE(Of(Far)->IsTransparent());
    EXPECT_EQ(Current(), (std::vector<Obstacle*>{Of(Far), Of(Near)})) << "in the order the line meets them";

    // Between the two: Near is behind the leader now, Far still in the way (and not switched again).
    auto marker = std::make_shared<engine::Material>();
    Walls(Far).material = marker;
    StandAt({0, -8});
    EXPECT_FALSE(Of(Near)->IsTransparent());
    EXPECT_TRUE(Of(Far)->IsTransparent());
    EXPECT_EQ(Walls(Far).material, marker);
    EXPECT_EQ(Current(), std::vector<Obstacle*>{Of(Far)});

    // A building without an Obstacle on the line is left as it is, and so is a see-through building whose
    // object is not tagged "Obstacle".
    buildingObjects[Near]->tag = "Untagged";
    const auto plainLook = Walls(Plain).material;
    StandAt({-40, -5}); // behind Plain
    EXPECT_EQ(Walls(Plain).material, plainLook);
    EXPECT_TRUE(Current().empty());
    StandAt({0, 5});
    EXPECT_FALSE(Of(Near)->IsTransparent());
    EXPECT_TRUE(Of(Far)->IsTransparent());
}

TEST_F(SeeThroughTest, TheSuperVariantTakesEverySlotIncludingDifferentOnesAndGivesEachItsOwnBack)
{
    const auto wallsOwn = Walls(Tower).material;
    const auto roofOwn = Roof(Tower).material;
    ASSERT_NE(wallsOwn, roofOwn);

    StandAt({40, 5});
    ASSERT_TRUE(Of(Tower)->IsTransparent());
    EXPECT_EQ(Walls(Tower).material, manager->SuperTransparentMaterial());
    EXPECT_EQ(Roof(Tower).material, manager->SuperTransparentMaterial());
    EXPECT_LT(manager->SuperTransparentMaterial()->color.a, manager->TransparentMaterial()->color.a);

    StandAt({60, 5});
    EXPECT_EQ(Walls(Tower).material, wallsOwn);
    EXPECT_EQ(Roof(Tower).material, roofOwn);
}

TEST_F(SeeThroughTest, NothingHappensWhileTheRigFollowsNoOneAndSwitchingTheManagerOffClearsIt)
{
    StandAt({0, 5});
    ASSERT_TRUE(Of(Near)->IsTransparent());
    follow->SetTarget(nullptr);
    StandAt({20, 5});
    EXPECT_TRUE(Of(Near)->IsTransparent()) << "no target: the manager waits";

    follow->SetTarget(leader, true);
    StandAt({0, 5});
    manager->SetEnabled(false);
    EXPECT_FALSE(Of(Near)->IsTransparent());
    EXPECT_FALSE(Of(Far)->IsTransparent());
}

TEST_F(SeeThroughTest, FramesAllocateNothingOnceTheListsHaveGrown)
{
    const engine::Vec2 route[] = {{0, 5}, {0, -8}, {20, 5}, {40, 5}, {0, 5}, {100, 100}};
    auto walk = [&] {
        for (engine::Vec2 p : route)
            for (int frame = 0; frame < 8; ++frame) {
                leader->transform().SetPosition(engine::ToWorld(p));
                follow->LateUpdate();
                manager->LateUpdate();
                for (engine::GameObject* b : buildingObjects)
                    if (Obstacle* o = b->GetComponent<Obstacle>())
                        o->LateUpdate();
            }
    };
    StandAt({0, 5}, 2); // the obstacles have started
    walk();
    g_allocations = 0;
    g_countAllocations = true;
    walk();
    g_countAllocations = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

} // namespace
