// The real game scene rendered offscreen while the katamari ball is out: the player's crowd is drawn as a
// ball of people around its leader, on a core sphere.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionManager.h"
#include "game/features/katamari/KatamariBall.h"
#include "game/match/SpawnManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

constexpr int kWidth = 320, kHeight = 240;

// Counts the pixels that differ clearly between two RGBA pictures. Each step of four bytes sums
// the red, green and blue differences and skips alpha; a pixel counts from a sum of 60, so 20 per
// channel counts and 20, 20, 19 does not.
int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 4)
        n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) >= 60 ? 1 : 0;
    return n;
}

// Switches only the renderers, so team 1's members stay in the crowd and keep their places while
// unseen. Members whose minion or renderer reference is empty are passed over.
void SetMembersShown(bool shown)
{
    for (const MinionDatas& e : MinionManager::Instance()->GetMinionsDatas(1))
        if (MinionBase* m = e.minion.Get())
            if (engine::MeshRenderer* r = m->references.meshRenderer.Get())
                r->SetEnabled(shown);
}

} // namespace

class KatamariBallViewTest : public MatchFixture {};

TEST_F(KatamariBallViewTest, TheBallIsDrawnAsABallOfPeople)
{
    auto context = engine::GraphicsContext::CreateOffscreen(kWidth, kHeight);
    if (!context)
        GTEST_SKIP() << "no OpenGL on this machine";
    // Declared after the context it draws with, so it is destroyed first.
    engine::RenderSystem render(*engine_, context.get());
    Boot();
    ABTestLoader::Instance()->IncremetalConfig.Katamari = false;
    Match().GameStart();
    SpawnManager::Instance()->SpawnPlayerAdditionalFromRV(80);
    engine_->RunFrames(60);
    for (int kill = 0; kill < 3; ++kill)
        Match().IncrementKillCount(1);
    ASSERT_TRUE(Match().IsKatamariActive());
    engine_->RunFrames(20);

    // With game time stopped, the three pictures differ by the renderers switched off between
    // them, not by movement.
    engine::Time::SetTimeScale(0);
    auto shoot = [&] {
        // Frames must run after a renderer is switched, or the pixels read would still show the
        // earlier state.
        engine_->RunFrames(2);
        return context->ReadPixels();
    };
    const auto ball = shoot();
    if (const char* shot = std::getenv("THRONG_KATAMARI_SCREENSHOT"))
        context->SavePng(shot);
    KatamariBall& katamari = *KatamariBall::Instance();
    engine::MeshRenderer* core = katamari.references.core->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(core, nullptr);
    // The core stays off for both later pictures, so ball against people isolates the sphere, and
    // people against neither isolates the members.
    core->SetEnabled(false);
    const auto people = shoot();
    SetMembersShown(false);
    const auto neither = shoot();
    engine::Time::SetTimeScale(1);

    EXPECT_GT(Changed(people, neither), 400) << "the people on the ball are in view";
    EXPECT_GT(Changed(ball, people), 100) << "and the core sphere between them";
}
