/*
 * Runs the start magnet inside a booted match and checks whom it grabs, how long it lasts, what it
 * draws and when it is absent. Each test boots first, at a stored upgrade level or a fresh one,
 * then calls GameStart and steps the engine before looking for a StartMagnet in the active scene.
 * Neutrals are moved to chosen offsets from the player's leader, so reach is tested with known
 * distances. The opponents' side is read through AIDifficulty and GetAISpeed, which have to change
 * together with the magnet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/AIDifficulty.h"
#include "game/boot/GameConstants.h"
#include "game/crowd/MinionBase.h"
#include "game/crowd/MinionLeader.h"
#include "game/crowd/MinionManager.h"
#include "game/features/start_magnet/StartMagnet.h"
#include "game/match/IncrementalManager.h"
#include "game/match/TimerManager.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;

namespace {

class StartMagnetTest : public MatchFixture {
protected:
    void TearDown() override
    {
        // The input source is a pointer to input_, a member of this fixture, so it is cleared
        // before the fixture is destroyed; otherwise the engine would keep a dangling pointer into
        // the next test.
        engine::Input::SetSource(nullptr);
        MatchFixture::TearDown();
    }

    /// Boots with the magnet upgrade at a level (level 3: four seconds).
    void BootAtMagnetLevel(int level)
    {
        // Stored before Boot so that the scene already starts with this level.
        BinaryPrefs::SetInt(GameConstants::MagnetIncrement, level);
        Boot();
    }

    static StartMagnet* Magnet()
    {
        engine::Scene* scene = engine::SceneManager::Current().ActiveScene();
        return scene ? scene->FindObjectOfType<StartMagnet>() : nullptr;
    }

    static float Played() { return TimerManager::Instance()->GetPlayedTime(); }

    /// Puts free neutrals at these offsets from the player's leader.
    static std::vector<MinionBase*> PlaceNeutrals(const std::vector<engine::Vec2>& offsets)
    {
        // Needs a booted scene with a leader for team 1, and at least one offset. The result is
        // shorter than offsets when too few neutrals qualify, so callers check its size before
        // indexing.
        const engine::Vec2 leader = engine::ToPlane(MinionManager::Instance()->GetLeader(1)->transform().position());
        std::vector<MinionBase*> placed;
        for (const engine::Ref<MinionBase>& ref : SpawnManager::Instance()->AllNeutralsCreated()) {
            MinionBase* m = ref.Get();
            if (!m || m->GetTeamID() != 0 || !m->gameObject().activeInHierarchy() || m->IsJoining())
                continue;
            // The number already placed picks the next offset, so skipped neutrals use none up and
            // placed[i] always stands at offsets[i].
            const engine::Vec2 p = leader + offsets[placed.size()];
            // Body and transform are both moved so that physics and scene agree on the position.
            if (auto* rb = m->gameObject().GetComponent<engine::Rigidbody2D>())
                rb->SetPosition(p);
            m->transform().SetPosition(engine::ToWorld(p));
            placed.push_back(m);
            if (placed.size() == offsets.size())
                break;
        }
        return placed;
    }

    engine::ScriptedInput input_;
};

// Neutrals within the magnet's reach are grabbed as the match starts and fly into the player's crowd; those
// beyond it walk on. The opponents' magnet period holds exactly while the magnet does.
TEST_F(StartMagnetTest, NeutralsInReachAreGrabbedAndJoinOthersAreNot)
{
    BootAtMagnetLevel(3);
    const float r = StartMagnet::kRadius;
    // The diagonal offset is about 0.85 r from the leader, still inside, while the outside ones
    // are at 1.6 r and 1.8 r.
    const std::vector<engine::Vec2> inside = {{0.4f * r, 0}, {-0.6f * r, 0}, {0.6f * r, -0.6f * r}};
    const std::vector<engine::Vec2> outside = {{1.6f * r, 0}, {0, -1.8f * r}};
    std::vector<engine::Vec2> offsets = inside;
    offsets.insert(offsets.end(), outside.begin(), outside.end());
    const std::vector<MinionBase*> placed = PlaceNeutrals(offsets);
    ASSERT_EQ(placed.size(), offsets.size()) << "the small test population has enough neutrals";

    Match().GameStart();
    engine_->RunFrames(2);
    ASSERT_NE(Magnet(), nullptr);
    // The inside offsets come first, so indices 0 to 2 must be grabbed and 3 and 4 must not.
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(placed[i]->IsGrabbed(), i < inside.size()) << "neutral at offset " << i;
    EXPECT_TRUE(AIDifficulty::IsMagnetPeriod());
    EXPECT_FLOAT_EQ(GetAISpeed(), Constants().BaseSpeed * 1.2f);

    // The player sets off; the grabbed neutrals catch the crowd up and join it.
    engine::Input::SetSource(&input_);
    input_.SetAxes({0, 1});
    // The condition is met only in a frame where all three grabbed neutrals belong to team 1; the
    // limit is 360 frames.
    ASSERT_TRUE(engine_->RunUntil(
        [&] {
            for (size_t i = 0; i < inside.size(); ++i)
                if (placed[i]->GetTeamID() != 1)
                    return false;
            return true;
        },
        30 * 12))
        << "every grabbed neutral joins the player's crowd";
    // Only team 1 is ruled out, so a neutral that an opponent has picked up meanwhile does not
    // fail the test.
    for (size_t i = inside.size(); i < placed.size(); ++i)
        EXPECT_NE(placed[i]->GetTeamID(), 1) << "a neutral out of reach is not pulled in (offset " << i << ")";
}

TEST_F(StartMagnetTest, TheMagnetAndTheOpponentsPeriodEndOnTime)
{
    BootAtMagnetLevel(3);
    const float seconds = IncrementalManager::Instance()->MagnetLength();
    // The 3.8 and 4.2 second checks below bracket this length by 0.2 seconds, so a different
    // length has to stop the test here.
    ASSERT_FLOAT_EQ(seconds, 4);
    Match().GameStart();
    ASSERT_TRUE(engine_->RunUntil([] { return Played() > 3.8f; }, 30 * 6));
    EXPECT_NE(Magnet(), nullptr);
    EXPECT_TRUE(AIDifficulty::IsMagnetPeriod());
    ASSERT_TRUE(engine_->RunUntil([] { return Played() > 4.2f; }, 30 * 2));
    EXPECT_EQ(Magnet(), nullptr);
    EXPECT_FALSE(AIDifficulty::IsMagnetPeriod());
    EXPECT_FLOAT_EQ(GetAISpeed(), Constants().BaseSpeed);

    // A neutral in reach now is left alone.
    const std::vector<MinionBase*> late = PlaceNeutrals({{2, 2}});
    ASSERT_EQ(late.size(), 1u);
    engine_->RunFrames(2);
    EXPECT_FALSE(late[0]->IsGrabbed());
}

// Drawn at a phone's size, the magnet shows as a ring at its reach around the leader: with the match held
// still, the pixels along that circle change when the magnet is hidden.
TEST_F(StartMagnetTest, ARingShowsTheMagnetsReach)
{
    constexpr int kWidth = 540, kHeight = 960;
    auto context = engine::GraphicsContext::CreateOffscreen(kWidth, kHeight);
    if (!context)
        GTEST_SKIP() << "no OpenGL on this machine";
    // Declared after context, so it is destroyed first and its pointer to the context stays valid
    // throughout.
    engine::RenderSystem render(*engine_, context.get());
    BootAtMagnetLevel(3);
    Match().GameStart();
    engine_->RunFrames(10);
    StartMagnet* magnet = Magnet();
    ASSERT_NE(magnet, nullptr);
    // Pausing leaves the magnet's visibility as the intended difference between the two captures;
    // a moving crowd would change pixels too.
    TimerManager::Instance()->PauseGame(); // nothing moves, the magnet waits
    engine_->RunFrames(2);
    if (const char* shot = std::getenv("THRONG_MAGNET_SCREENSHOT"))
        context->SavePng(shot);
    const std::vector<uint8_t> shown = context->ReadPixels();
    magnet->gameObject().SetActive(false);
    engine_->RunFrames(1);
    const std::vector<uint8_t> hidden = context->ReadPixels();

    const engine::Camera& camera = *engine::Camera::main();
    const engine::Vec3 centre = magnet->transform().position();
    int samples = 0, changed = 0;
    for (int i = 0; i < 72; ++i) {
        // The 72 samples are 5 degrees apart; i = 18 gives 90 degrees, a point straight along the
        // z axis from the centre.
        const float a = 2 * engine::kPi * static_cast<float>(i) / 72;
        // Just inside the outer edge of the band.
        const float r = StartMagnet::kRadius * 0.49f * 2;
        const engine::Vec3 p = camera.WorldToScreenPoint(centre + engine::Vec3{std::cos(a) * r, 0, std::sin(a) * r});
        const int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y); // top row first
        // Points behind the camera or outside the window are dropped, which also keeps the pixel
        // index below within the buffer.
        if (p.z <= 0 || x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            continue;
        ++samples;
        // Rows follow each other at four bytes a pixel: x = 10, y = 2 gives (2 * 540 + 10) * 4 =
        // 4360.
        const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        int difference = 0;
        for (int c = 0; c < 3; ++c)
            difference += std::abs(static_cast<int>(shown[at + c]) - static_cast<int>(hidden[at + c]));
        // Red, green and blue differences are summed: 4 + 4 + 4 = 12 does not count as changed, 5
        // + 4 + 4 = 13 does.
        changed += difference > 12 ? 1 : 0;
    }
    ASSERT_GT(samples, 20) << "the reach is partly on screen";
    // Integer arithmetic: with all 72 points on screen the bound is 43, so at least 44 must
    // change.
    EXPECT_GT(changed, samples * 6 / 10) << changed << " of " << samples << " points of the circle show the ring";
}

TEST_F(StartMagnetTest, AFreshInstallHasNoMagnet)
{
    Boot();
    ASSERT_EQ(IncrementalManager::Instance()->MagnetLevel(), 1);
    Match().GameStart();
    // The same two frames after which the grab test finds its magnet, so a null here is not just a
    // matter of looking too early.
    engine_->RunFrames(2);
    EXPECT_EQ(Magnet(), nullptr);
    EXPECT_FALSE(AIDifficulty::IsMagnetPeriod());
}

} // namespace
