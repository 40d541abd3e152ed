/*
 * Boots a full match, forces the crown onto the player's leader and compares where the label, the
 * crown and the crowd land on screen, partly through projected points and partly through pixels
 * read back from an offscreen render. Frames are run after the crown or the crowd changes and
 * before anything is measured, so the measurements see the updated scene. Both tests skip
 * themselves where no OpenGL context can be made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/crowd/LeaderMarker.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/skins/Inventory.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

using LeaderMarkerTest = MatchFixture;

// The comparisons are strict, so rectangles that merely share an edge do not overlap: spans 0 to
// 10 and 10 to 20 fail on 10 < 10.
bool Overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The crown's rectangle on screen: the eight corners of its mesh's box, projected.
engine::Rect CrownScreenRect(const engine::Camera& camera, const engine::GameObject& crown)
{
    // The box stands on the mesh's origin: it reaches 0.3 to each side but only upward, from 0 to
    // 0.34, before scaling. A scale of 2 gives a box 1.2 wide and 0.68 high.
    const engine::Transform& mesh = *crown.transform().GetChild(0);
    const engine::Vec3 s = mesh.localScale();
    // The bounds start inside out, so the first projected corner replaces all four of them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float dx : {-0.3f, 0.3f})
        for (float dy : {0.0f, 0.34f})
            for (float dz : {-0.3f, 0.3f}) {
                const engine::Vec3 at = mesh.position() + engine::Vec3{dx * s.x, dy * s.y, dz * s.z};
                const engine::Vec3 p = camera.WorldToScreenPoint(at);
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The home view of the seeded City: only the player's leader has the ring and the "YOU" label, the label stays
// clear of the crown the player wears, and the rendered picture shows the ring's team colour around the feet.
TEST_F(LeaderMarkerTest, OnlyThePlayersLeaderIsRingedAndLabelledClearOfTheCrown)
{
    auto context = engine::GraphicsContext::CreateOffscreen(480, 320);
    if (!context)
        GTEST_SKIP() << "no OpenGL on this machine";
    // Declared after the context whose raw pointer it takes, so it is destroyed before the context
    // is.
    engine::RenderSystem render(*engine_, context.get());
    Boot();
    engine_->RunFrames(5);

    MinionManager& registry = *MinionManager::Instance();
    ASSERT_GE(registry.GetNbTeam(), 2);
    MinionLeader* player = nullptr;
    // Team numbers start at 1; 0 is the team of the neutrals, who have no place in this loop.
    for (int team = 1; team <= registry.GetNbTeam(); ++team) {
        MinionLeader* leader = registry.GetLeader(team);
        ASSERT_NE(leader, nullptr);
        const LeaderMarker* marker = leader->gameObject().GetComponent<LeaderMarker>();
        ASSERT_NE(marker, nullptr) << "team " << team;
        // Comparing with IsPlayer checks both directions at once: the player's marker must have a
        // ring, and an opponent's must not.
        EXPECT_EQ(marker->ring() != nullptr, leader->IsPlayer) << "team " << team;
        EXPECT_EQ(marker->label() != nullptr, leader->IsPlayer) << "team " << team;
        if (leader->IsPlayer)
            player = leader;
    }
    ASSERT_NE(player, nullptr);
    const LeaderMarker& marker = *player->gameObject().GetComponent<LeaderMarker>();

    // Wherever the crown goes, it is the player's here: force it on to measure it where it would be shown.
    engine::GameObject* crown = player->Crown.Get();
    ASSERT_NE(crown, nullptr);
    registry.SetCrown(*player);
    engine_->RunFrames(2);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Rect label = marker.labelScreenRect();
    const engine::Rect crownRect = CrownScreenRect(*camera, *crown);
    EXPECT_GT(label.width, 0);
    EXPECT_GT(crownRect.width, 12) << "a crown the camera can read";
    EXPECT_FALSE(Overlap(label, crownRect))
        << "label " << label.x << "," << label.y << " " << label.width << "x" << label.height << " crown "
        << crownRect.x << "," << crownRect.y << " " << crownRect.width << "x" << crownRect.height;

    if (const char* shot = std::getenv("THRONG_MARKER_SCREENSHOT"))
        context->SavePng(shot);
    // Ring pixels: the team colour (lit, so loosely) in a band around the feet's screen point.
    const engine::Color team = Inventory::ForTeam(player->GetTeamID()).UITextColor;
    // This point is in screen coordinates, with y growing upward, while the pixel rows run
    // downward. A point at y = 100 is therefore read from row 319 - 100 = 219.
    const engine::Vec3 feet = camera->WorldToScreenPoint(player->transform().position());
    const std::vector<uint8_t> pixels = context->ReadPixels();
    int ringPixels = 0;
    for (int y = static_cast<int>(feet.y) - 30; y <= static_cast<int>(feet.y) + 30; ++y)
        for (int x = static_cast<int>(feet.x) - 40; x <= static_cast<int>(feet.x) + 40; ++x) {
            // The band is 81 by 61 pixels and may hang over the window's edge; without this check
            // the index would leave the buffer or wrap into a neighbouring row.
            if (x < 0 || y < 0 || x >= 480 || y >= 320)
                continue;
            const size_t i = (static_cast<size_t>(319 - y) * 480 + static_cast<size_t>(x)) * 4; // top row first
            const float r = pixels[i] / 255.0f, g = pixels[i + 1] / 255.0f, b = pixels[i + 2] / 255.0f;
            // Light scales the colour: compare the channels relative to the strongest one.
            const float m = std::max({r, g, b}), tm = std::max({team.r, team.g, team.b});
            // A team colour of (1, 0.5, 0) lit at half strength reads (0.5, 0.25, 0); divided by
            // their strongest channels both become (1, 0.5, 0) and differ by 0. Pixels darker than
            // 0.15 get a distance of 1 and are not counted, which also keeps a black pixel from
            // dividing by zero.
            const float d = m < 0.15f ? 1.0f
                                      : std::abs(r / m - team.r / tm) + std::abs(g / m - team.g / tm) +
                                            std::abs(b / m - team.b / tm);
            ringPixels += d < 0.2f ? 1 : 0;
        }
    EXPECT_GT(ringPixels, 40) << "the ring should show around the player's feet";
}

// A crowd of 90 around the player's leader: the label sits beside the crowd's near edge instead of over it,
// fades, stays inside the window and still keeps clear of the crown.
class LeaderMarkerBigCrowdTest : public MatchFixture {
protected:
    // The handler has to be in place before the test calls Boot, because it acts when a scene is
    // loaded.
    void SetUp() override
    {
        MatchFixture::SetUp();
        engine_->scenes().sceneLoaded.Add([](engine::Scene&) {
            if (game::SpawnManager* spawner = game::SpawnManager::Instance())
                spawner->SetPopulationScale(1); // enough pedestrians on the home screen to gather a big crowd
        });
    }
};

TEST_F(LeaderMarkerBigCrowdTest, TheLabelSitsBesideABigCrowdFadedAndClearOfTheCrown)
{
    constexpr int kWidth = 540, kHeight = 960, kCrowd = 90;
    auto context = engine::GraphicsContext::CreateOffscreen(kWidth, kHeight);
    if (!context)
        GTEST_SKIP() << "no OpenGL on this machine";
    engine::RenderSystem render(*engine_, context.get());
    Boot();
    MinionManager& registry = *MinionManager::Instance();
    MinionLeader& player = *registry.GetLeader(1);
    const engine::Vec2 at = engine::ToPlane(player.transform().position());
    int n = 0;
    // Only people still free to join are taken: live references, on team 0, active in the scene.
    // If there are fewer than 90 of them, the assertion after the loop stops the test.
    for (const engine::Ref<MinionBase>& ref : SpawnManager::Instance()->AllNeutralsCreated()) {
        MinionBase* m = ref.Get();
        if (!m || m->GetTeamID() != 0 || !m->gameObject().activeInHierarchy())
            continue;
        // Lays the recruits out in rows of 12, 0.8 units apart, around the leader. The first lands
        // at (-4.4, -4.8) from it and the ninetieth, in column 5 of row 7, at (-0.4, 0.8).
        const engine::Vec2 p =
            at + engine::Vec2{static_cast<float>(n % 12) - 5.5f, static_cast<float>(n / 12) - 6} * 0.8f;
        // Body and transform are both moved, so neither keeps the old place when the frames run.
        if (auto* rb = m->gameObject().GetComponent<engine::Rigidbody2D>())
            rb->SetPosition(p);
        m->transform().SetPosition(engine::ToWorld(p));
        m->EnrollInTeam(1, 0, -1, "", true, 1, false, false);
        if (++n == kCrowd)
            break;
    }
    ASSERT_EQ(n, kCrowd);
    engine_->RunFrames(30);
    // Leaves room for a few members lost during the 30 frames: 85 are enough.
    ASSERT_GE(player.GetTeamSize(), kCrowd - 5);
    registry.SetCrown(player);
    engine_->RunFrames(2);
    if (const char* shot = std::getenv("THRONG_MARKER_SCREENSHOT"))
        context->SavePng(shot);

    const LeaderMarker& marker = *player.gameObject().GetComponent<LeaderMarker>();
    const engine::Camera& camera = *engine::Camera::main();
    const engine::Rect label = marker.labelScreenRect();
    int covered = 0;
    for (const MinionDatas& m : registry.GetMinionsDatas(1)) {
        const engine::Vec3 p = camera.WorldToScreenPoint(engine::ToWorld(m.position));
        covered += label.Contains({p.x, p.y}) ? 1 : 0;
    }
    // Integer division makes the limit 4 members. Each counts by the one point its position
    // projects to, not by its drawn outline.
    EXPECT_LE(covered, kCrowd / 20) << "the label covers " << covered << " of the crowd's members";
    EXPECT_FALSE(Overlap(label, CrownScreenRect(camera, *player.Crown.Get())));
    EXPECT_TRUE(label.xMin() >= 0 && label.yMin() >= 0 && label.xMax() <= kWidth && label.yMax() <= kHeight);
    const engine::Text& text = *marker.label()->transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    EXPECT_LT(text.color.a, 1) << "a big crowd marks the player by itself: the label fades";
    EXPECT_FLOAT_EQ(LeaderMarker::LabelAlpha(1), 1);
    // Far past the end of the fade the alpha stays at its floor instead of sinking further.
    EXPECT_FLOAT_EQ(LeaderMarker::LabelAlpha(LeaderMarker::kFadeTo * 3), LeaderMarker::kFadedAlpha);
}

} // namespace
