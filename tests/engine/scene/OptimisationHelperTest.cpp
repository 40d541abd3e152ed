/*
 * Checks when long work is told to pause until the next frame, using fixed-step engines whose real
 * time moves only between frames. The helper's state is static and kept per owner address, so each
 * test resets it first.
 */
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/scene/OptimisationHelper.h"

using namespace engine;

namespace {

// An owner's first call only notes its start time. A call in a later frame finds the time used up,
// returns true and drops the entry, so the call after that starts afresh.
TEST(OptimisationHelper, YieldsOnlyAcrossFramesUnderFixedStepThenForgets)
{
    OptimisationHelper::Reset();
    Engine engine(EngineSettings{1.0 / 30.0, 1, 30});
    int owner = 0, other = 0;
    engine.Step();
    EXPECT_FALSE(OptimisationHelper::ShouldYieldFrame(&owner));
    for (int i = 0; i < 1000; ++i) // real time stands still within a fixed-step frame
        ASSERT_FALSE(OptimisationHelper::ShouldYieldFrame(&owner));
    engine.Step();
    EXPECT_FALSE(OptimisationHelper::ShouldYieldFrame(&other)); // each owner has its own clock
    EXPECT_TRUE(OptimisationHelper::ShouldYieldFrame(&owner));
    EXPECT_FALSE(OptimisationHelper::ShouldYieldFrame(&owner)); // forgotten: a fresh start
    engine.Step();
    EXPECT_TRUE(OptimisationHelper::ShouldYieldFrame(&other));
}

TEST(OptimisationHelper, AStartLeftFromAnEarlierClockDoesNotBlockANewOne)
{
    OptimisationHelper::Reset();
    int owner = 0;
    {
        Engine first(EngineSettings{1.0, 1, 30});
        // Leaves a start time of about 100 s behind. Measured against the second engine's clock,
        // the elapsed time would be negative, and without special handling the owner would not
        // yield for some 100 s.
        first.RunFrames(100);
        EXPECT_FALSE(OptimisationHelper::ShouldYieldFrame(&owner));
    }
    Engine second(EngineSettings{1.0 / 30.0, 1, 30}); // real time starts again at 0
    second.Step();
    EXPECT_FALSE(OptimisationHelper::ShouldYieldFrame(&owner));
    second.Step();
    EXPECT_TRUE(OptimisationHelper::ShouldYieldFrame(&owner));
}

} // namespace
