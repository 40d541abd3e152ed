// The real game scene rendered offscreen: the player's crowd stands behind the tallest building of the City at
// the default camera. With the transparency manager on, the crowd's colour shows through the building; with
// it off, the building hides the crowd.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "game/arena/MapInfo.h"
#include "game/arena/Obstacle.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionDatas.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/features/see_through/TransparencyManager.h"
#include "game/match/CameraFollow.h"
#include "game/match/LevelMapsManager.h"
#include "game/match/SpawnManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

constexpr int kWidth = 320, kHeight = 240;

using Pixels = std::vector<uint8_t>;

int Difference(const Pixels& a, const Pixels& b, size_t i)
{
    return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
}

class SeeThroughViewTest : public MatchFixture {
protected:
    /// The player's leader and its members, moved together to a point (members keep their offsets, up to 3 m).
    void MoveCrowdTo(engine::Vec2 to)
    {
        MinionManager& registry = *MinionManager::Instance();
        MinionLeader& leader = *registry.GetLeader(1);
        const engine::Vec2 from = engine::ToPlane(leader.transform().position());
        auto place = [](engine::GameObject& object, engine::Vec2 at) {
            object.transform().SetPosition(engine::ToWorld(at, object.transform().position().y));
            if (auto* body = object.GetComponent<engine::Rigidbody2D>())
                body->SetPosition(at);
        };
        place(leader.gameObject(), to);
        for (const MinionDatas& member : registry.GetMinionsDatas(1)) {
            engine::GameObject* object = member.minion ? &member.minion->gameObject() : nullptr;
            if (!object)
                continue;
            engine::Vec2 offset = engine::ToPlane(object->transform().position()) - from;
            if (offset.Magnitude() > 3)
                offset = offset.Normalized() * 3;
            place(*object, to + offset);
        }
    }
    void ShowCrowd(bool shown)
    {
        MinionManager& registry = *MinionManager::Instance();
        std::vector<engine::MeshRenderer*> renderers;
        registry.GetLeader(1)->gameObject().GetComponentsInChildren(renderers);
        for (const MinionDatas& member : registry.GetMinionsDatas(1))
            if (member.minion)
                member.minion->gameObject().GetComponentsInChildren(renderers);
        for (engine::MeshRenderer* r : renderers)
            r->SetEnabled(shown);
    }
};

TEST_F(SeeThroughViewTest, TheCrowdShowsThroughTheTallestBuildingOnlyWithTheManager)
{
    auto context = engine::GraphicsContext::CreateOffscreen(kWidth, kHeight);
    if (!context)
        GTEST_SKIP() << "no OpenGL on this machine";
    engine::RenderSystem render(*engine_, context.get());
    Boot();
    ASSERT_EQ(LevelMapsManager::Instance()->GetMapName(), "City");
    Match().GameStart();
    SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(8); // a crowd, not only its leader
    engine_->RunFrames(60);

    // The tallest building, and the spot just behind it as the camera looks.
    const MapInfo& info = *engine_->scenes().ActiveScene()->FindObjectOfType<MapInfo>();
    const auto& buildings = info.data.buildings;
    const MapBox& tallest = *std::max_element(buildings.begin(), buildings.end(),
                                              [](const MapBox& a, const MapBox& b) { return a.height < b.height; });
    Obstacle* obstacle = nullptr;
    for (engine::Transform* child : info.Map->transform().children())
        if (Obstacle* o = child->gameObject().GetComponent<Obstacle>();
            o && (engine::ToPlane(child->position()) - tallest.center).Magnitude() < 0.01f)
            obstacle = o;
    ASSERT_NE(obstacle, nullptr);
    const engine::Camera& camera = *engine::Camera::main();
    const engine::Vec3 forward = camera.transform().forward();
    const engine::Vec2 view = engine::Vec2{forward.x, forward.z}.Normalized();
    const float reach = std::abs(view.x) * tallest.size.x * 0.5f + std::abs(view.y) * tallest.size.y * 0.5f;
    MoveCrowdTo(tallest.center + view * (reach + 3));
    camera.transform().parent()->gameObject().GetComponent<CameraFollow>()->SetTarget(
        &MinionManager::Instance()->GetLeader(1)->gameObject(), true);
    engine_->RunFrames(3);

    // Freeze the world: only the real-time fades go on, so the four pictures show the same crowd.
    engine::Time::SetTimeScale(0);
    auto shoot = [&](int frames) {
        engine_->RunFrames(frames);
        return context->ReadPixels();
    };
    const Pixels on = shoot(12);
    EXPECT_TRUE(obstacle->IsTransparent());
    if (const char* shot = std::getenv("THRONG_SEE_THROUGH_SCREENSHOT"))
        context->SavePng(shot);
    TransparencyManager::Instance()->SetEnabled(false);
    const Pixels off = shoot(12);
    if (const char* shot = std::getenv("THRONG_SEE_THROUGH_SCREENSHOT_OFF"))
        context->SavePng(shot);
    EXPECT_FALSE(obstacle->IsTransparent());
    obstacle->gameObject().SetActive(false);
    const Pixels open = shoot(2); // nothing in the way: the crowd as it looks
    ShowCrowd(false);
    const Pixels empty = shoot(2); // and the street without it
    engine::Time::SetTimeScale(1);

    // The crowd's pixels are those it changes in the open street.
    int crowd = 0, hiddenWhenOff = 0, shownWhenOn = 0, stillThere = 0;
    for (size_t i = 0; i < open.size(); i += 4) {
        if (Difference(open, empty, i) < 60)
            continue;
        ++crowd;
        const int hidden = Difference(off, open, i);
        hiddenWhenOff += hidden >= 60 ? 1 : 0;
        shownWhenOn += Difference(on, open, i) * 2 < hidden ? 1 : 0;
        stillThere += Difference(on, open, i) >= 6 ? 1 : 0; // the building is see-through, not gone
    }
    ASSERT_GE(crowd, 20) << "the crowd should be on screen";
    EXPECT_GE(hiddenWhenOff, crowd * 8 / 10) << "without the manager the building hides the crowd";
    EXPECT_GE(shownWhenOn, crowd * 8 / 10) << "with it the crowd's colour shows through";
    EXPECT_GE(stillThere, crowd * 8 / 10) << "through a see-through building, not an empty spot";
}

} // namespace
