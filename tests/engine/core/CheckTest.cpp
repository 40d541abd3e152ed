/*
 * With NDEBUG a broken THRONG_CHECK yields false, so FallsBack returns -1 and the call site is
 * logged once; without it the process dies. A build therefore compiles just one of the two tests.
 */
#include <gtest/gtest.h>

#include "engine/core/Check.h"
#include "engine/core/Log.h"

namespace {

int FallsBack(const int* value)
{
    if (!THRONG_CHECK(value != nullptr))
        return -1;
    return *value;
}

} // namespace

#ifdef NDEBUG
TEST(Check, ReleaseBuildsFallBackAndReportEachCallSiteOnce)
{
    engine::LogCapture log;
    const int seven = 7;
    EXPECT_EQ(FallsBack(&seven), 7);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(FallsBack(nullptr), -1);
    // The same call site again: still -1, but no second log line.
    EXPECT_EQ(FallsBack(nullptr), -1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("value != nullptr"), std::string::npos);
}
#else
TEST(CheckDeathTest, DebugBuildsStopAtTheBrokenPromise) { EXPECT_DEATH(FallsBack(nullptr), "value != nullptr"); }
#endif
