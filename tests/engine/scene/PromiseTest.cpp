/*
 * Checks promises: chaining, delays, frame and condition waits, and their use with routines in
 * both directions. Resolving runs plain callbacks at once, while timed waits and waiting routines
 * move on only when the engine steps. The fixture's frames last 1/30 s, so the expected frame
 * counts can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Promise.h"

using namespace engine;

namespace {

class PromiseTest : public ::testing::Test {
protected:
    PromiseTest() : engine(EngineSettings{1.0 / 30.0, 1, 30})
    {
        engine.scenes().Register(1, "promise", [](Scene&) {});
        engine.scenes().LoadSceneImmediately(1);
    }
    Engine engine;
};

struct Runner : Component {};

// Callbacks run depth first: resolving first runs "a", which resolves the next link and runs "b",
// before first's second callback logs "a2". "c" is held back because the callback before it
// returned inner, which is still open.
TEST_F(PromiseTest, ThenChainsRunInOrderAndWaitForReturnedPromises)
{
    std::vector<std::string> log;
    Promise first, inner;
    Promise last = first.Then([&] { log.push_back("a"); })
                       .Then([&] {
                           log.push_back("b");
                           return inner;
                       })
                       .Then([&] { log.push_back("c"); });
    first.Then([&] { log.push_back("a2"); });
    EXPECT_TRUE(log.empty());
    first.Resolve();
    first.Resolve(); // single completion: nothing runs twice
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a2"}));
    EXPECT_FALSE(last.IsResolved());
    inner.Resolve();
    EXPECT_EQ(log.back(), "c");
    EXPECT_TRUE(last.IsResolved());

    bool ranAtOnce = false;
    Promise::Resolved().Then([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
}

// Half a second is 15 frames of 1/30 s, counted from Resolve. The real-time delay ends on the 15th
// frame, while the scaled one, at half speed, needs 30: 14 + 1 + 14 leaves it one short.
TEST_F(PromiseTest, DelayWaitsScaledOrRealTimeAfterTheSourceResolves)
{
    Promise source;
    Promise scaled = source.Delay(0.5f);
    Promise real = source.Delay(0.5f, true);
    engine.RunFrames(10); // time passing before the source resolves does not count
    source.Resolve();
    Time::SetTimeScale(0.5f);
    engine.RunFrames(14);
    EXPECT_FALSE(real.IsResolved());
    engine.Step();
    EXPECT_TRUE(real.IsResolved());
    EXPECT_FALSE(scaled.IsResolved());
    engine.RunFrames(14);
    EXPECT_FALSE(scaled.IsResolved());
    engine.Step(); // 30 frames at half speed
    EXPECT_TRUE(scaled.IsResolved());
}

TEST_F(PromiseTest, DelayOfZeroOrLessIsThePromiseItself)
{
    Promise p;
    EXPECT_TRUE(p.Delay(0) == p);
    EXPECT_TRUE(p.Delay(-1, true) == p);
    EXPECT_FALSE(p.Delay(0.1f) == p);
}

TEST_F(PromiseTest, WaitFramesAndWaitUntil)
{
    Promise twoFrames = Promise::WaitFrames(2);
    bool flag = false;
    Promise condition = Promise::WaitUntil([&] { return flag; });
    // A condition that already holds resolves at once, without a frame. Otherwise it is checked
    // again as frames run, so setting flag below takes effect by the next Step.
    EXPECT_TRUE(Promise::WaitUntil([] { return true; }).IsResolved());
    engine.Step();
    EXPECT_FALSE(twoFrames.IsResolved());
    engine.Step();
    EXPECT_TRUE(twoFrames.IsResolved());
    EXPECT_FALSE(condition.IsResolved());
    flag = true;
    engine.Step();
    EXPECT_TRUE(condition.IsResolved());
}

Routine CountFrames(int* counter, int frames)
{
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        ++*counter;
    }
}

// The routine is made only when start resolves, so the first two frames count nothing. Its three
// waits then take three frames, and done stays open until the last.
TEST_F(PromiseTest, ThenRoutineRunsAfterThePromiseAndResolvesWhenTheRoutineEnds)
{
    int counter = 0;
    Promise start;
    Promise done = start.ThenRoutine([&counter] { return CountFrames(&counter, 3); });
    engine.RunFrames(2);
    EXPECT_EQ(counter, 0);
    start.Resolve();
    engine.RunFrames(2);
    EXPECT_FALSE(done.IsResolved());
    engine.Step();
    EXPECT_EQ(counter, 3);
    EXPECT_TRUE(done.IsResolved());
}

// The promises are taken by value, so the coroutine frame holds its own copies. The log is only
// pointed to and must outlive the routine.
Routine AwaitBoth(Promise a, Promise b, std::vector<int>* log)
{
    co_await a;
    log->push_back(static_cast<int>(Time::FrameCount()));
    co_await b; // already resolved: carries on at once
    log->push_back(static_cast<int>(Time::FrameCount()));
}

TEST_F(PromiseTest, RoutinesAwaitPromises)
{
    GameObject& go = engine.scenes().ActiveScene()->CreateGameObject("runner");
    Runner& runner = go.AddComponent<Runner>();
    Promise a, b = Promise::Resolved();
    std::vector<int> log;
    runner.StartRoutine(AwaitBoth(a, b, &log));
    engine.RunFrames(3);
    EXPECT_TRUE(log.empty());
    a.Resolve();
    engine.Step();
    // Resolving between frames does not resume the routine on the spot, or the first entry would
    // be 3. It resumes in frame 4 and passes b within the same frame.
    EXPECT_EQ(log, (std::vector<int>{4, 4}));
}

} // namespace
