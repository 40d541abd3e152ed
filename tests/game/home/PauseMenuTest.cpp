/*
 * Drives the pause menu through a running match, from the Escape key to the return home. Escape()
 * feeds the key in the engine's input phase, and the checks then read the menu, the match clock
 * and the global time scale. The steps build on each other: each Escape flips the state the one
 * before it left, and quitting starts from a paused match.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/match/TimerManager.h"
#include "game/ui/PauseMenu.h"
#include "tests/game/match/MatchFixture.h"

namespace game {
namespace {

class PauseMenuTest : public MatchFixture {
protected:
    // A key press and release as the window's pump feeds them: inside the frame's input phase.
    void Escape()
    {
        // Down and up get a frame each, so the next call counts as a new press. Each hook goes
        // after its frame, or it would feed the key again in later ones.
        for (bool down : {true, false}) {
            const auto hook = engine_->AddHook(engine::FramePhase::Input,
                                               [down] { engine::Input::FeedKey(engine::Key::Escape, down); });
            engine_->RunFrames(1);
            engine_->RemoveHook(hook);
        }
    }
};

// Esc pauses a running match (the clock stands) and resumes it; quitting goes home through the reset.
TEST_F(PauseMenuTest, EscapePausesAndResumesQuitGoesHome)
{
    Boot({}, [](ABTestLoader& loader) { loader.HalfTimeConfig.UseHalfTime = false; });
    Match().GameStart();
    engine_->RunFrames(30);
    ASSERT_TRUE(Match().GameRunning());
    PauseMenu* menu = nullptr;
    for (engine::GameObject* root : engine_->scenes().ActiveScene()->RootObjects())
        if (!menu)
            menu = root->GetComponentInChildren<PauseMenu>(true);
    ASSERT_NE(menu, nullptr);

    Escape();
    ASSERT_TRUE(menu->IsPaused());
    EXPECT_TRUE(menu->references.Popup->activeSelf());
    const float remaining = TimerManager::Instance()->RemainingTime();
    engine_->RunFrames(60);
    EXPECT_EQ(TimerManager::Instance()->RemainingTime(), remaining);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    Escape();
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    engine_->RunFrames(30);
    EXPECT_LT(TimerManager::Instance()->RemainingTime(), remaining);

    Escape();
    // Taken before the press, since the wait for home is measured from this count; it gives up
    // after 600 frames.
    const int loads = gameLoads_;
    menu->references.QuitButton->Press();
    ASSERT_TRUE(engine_->RunUntil([&] { return HomeAgain(loads); }, 30 * 20));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

} // namespace
} // namespace game
