/*
 * Checks when routines resume: after scaled or real time, on the next frame, at the end of a
 * frame, after a physics step, or when a condition changes. It also checks when they stop for
 * good. A routine runs up to its first wait inside StartRoutine, which is why several counts are
 * one higher than the number of frames. The routines write through references to the test's
 * locals, which must outlive them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

class Host : public Component {};

Routine WaitSeconds(std::vector<int64_t>& frames, float seconds)
{
    co_await WaitForSeconds{seconds};
    frames.push_back(Time::FrameCount());
}

Routine Child(std::vector<int>& order)
{
    order.push_back(1);
    co_await NextFrame();
    order.push_back(2);
}

Routine Parent(std::vector<int>& order)
{
    order.push_back(0);
    co_await Child(order);
    order.push_back(3);
}

// Counts before waiting, so ticks is already 1 when StartRoutine returns and grows by one with
// each frame.
Routine Forever(int& ticks)
{
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

struct RoutineTest : testing::Test {
    Engine engine{EngineSettings{1.0 / 30.0}};
    Scene scene{1, "routines"};
    Host& host = scene.CreateGameObject("host").AddComponent<Host>();
};

} // namespace

TEST_F(RoutineTest, WaitsResumeOnTheRightFrame)
{
    std::vector<int64_t> frames;
    host.StartRoutine(WaitSeconds(frames, 0.5f)); // 15 frames of 1/30 s
    host.StartRoutine(WaitSeconds(frames, 0.0f));
    for (int i = 0; i < 20; ++i)
        engine.Step();
    // A wait of zero seconds still gives up the current run and resumes in frame 1, so it logs
    // ahead of the longer wait that was started first.
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 15}));
}

// 0.1 s is three frames of 1/30 s. Ten frames at time scale 0 complete the real-time call but add
// nothing to the scaled one, which then fires within four frames at normal speed.
TEST_F(RoutineTest, ScaledWaitsFreezeWithTimeScaleButRealtimeDoesNot)
{
    int scaled = 0, real = 0;
    host.Invoke([&] { ++scaled; }, 0.1f);
    host.Invoke([&] { ++real; }, 0.1f, /*realTime=*/true);
    Time::SetTimeScale(0);
    engine.RunFrames(10);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1);
    engine.RunFrames(4);
    EXPECT_EQ(scaled, 1);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToTheEnd)
{
    std::vector<int> order;
    host.StartRoutine(Parent(order));
    // Awaiting Child runs it at once up to its own first wait, so 0 and 1 are logged before any
    // frame. 3 follows only after Child has ended.
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    engine.RunFrames(3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, StopsSinglyAllAtOnceAndWithOwner)
{
    int a = 0, b = 0;
    RoutineHandle ha = host.StartRoutine(Forever(a));
    host.StartRoutine(Forever(b));
    engine.RunFrames(2);
    ha.Stop();
    engine.RunFrames(2);
    // a is 1 from the start plus 2 frames, then stopped. b ran through all four frames, giving 1 +
    // 4 = 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    host.StopAllRoutines();
    engine.RunFrames(2);
    EXPECT_EQ(b, 5);

    int c = 0;
    host.StartRoutine(Forever(c));
    host.gameObject().SetActive(false); // deactivating the owner stops its routines
    host.gameObject().SetActive(true);
    engine.RunFrames(2);
    // Activating the owner again does not bring its routines back, so c keeps the 1 from its
    // start.
    EXPECT_EQ(c, 1);

    int d = 0;
    RoutineHandle hd = host.StartRoutine(Forever(d));
    host.gameObject().Destroy();
    engine.RunFrames(2);
    EXPECT_EQ(d, 1);
    EXPECT_FALSE(hd.IsRunning());
}

TEST_F(RoutineTest, EndOfFrameAndPhysicsWaits)
{
    std::vector<std::string> log;
    // The log comes in as a parameter because parameters are stored in the coroutine frame,
    // whereas a lambda's captures stay in the lambda object and are gone if that dies first.
    auto routine = [](std::vector<std::string>& out) -> Routine {
        co_await WaitForEndOfFrame{};
        out.push_back("end");
        co_await WaitForFixedUpdate{};
        out.push_back("physics");
    };
    host.StartRoutine(routine(log));
    engine.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"end"}));
    engine.Step();
    EXPECT_EQ(log.size(), 1u) << "no physics step happened";
    // Stands in for a physics step. Frames alone don't end this wait, as the second Step has
    // shown.
    RoutineScheduler::Current().NotifyPhysicsStep();
    engine.Step();
    EXPECT_EQ(log.back(), "physics");
}

TEST_F(RoutineTest, ConditionsWithCapturesSurviveTheAwait)
{
    auto flag = std::make_shared<bool>(false);
    int resumed = 0;
    auto routine = [](std::shared_ptr<bool> f, int& out) -> Routine {
        auto isSet = [f] { return *f; }; // a capture that owns heap memory, named as the header asks
        co_await WaitUntil(isSet);
        ++out;
        co_await WaitWhile(isSet);
        ++out;
    };
    host.StartRoutine(routine(flag, resumed));
    engine.RunFrames(3);
    EXPECT_EQ(resumed, 0);
    *flag = true;
    engine.RunFrames(2);
    // Past WaitUntil, the routine is held by WaitWhile for as long as the flag stays true, so the
    // count stops at 1.
    EXPECT_EQ(resumed, 1);
    *flag = false;
    engine.RunFrames(2);
    EXPECT_EQ(resumed, 2);
}
