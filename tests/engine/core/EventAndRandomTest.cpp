/*
 * Checks an event whose subscribers change while it is being invoked, and a seeded random stream
 * that must stay within its ranges and repeat itself for equal seeds.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(EventTest, HandlerMayUnsubscribeItselfAndOthersDuringTheCall)
{
    Event<int> event;
    int a = 0, b = 0, c = 0;
    // Declared before the handlers, which capture the ids by reference and read them only when
    // invoked.
    SubscriptionId idB = 0;
    SubscriptionId idA = event.Add([&](int v) {
        a += v;
        event.Remove(idA);
        event.Remove(idB);
    });
    idB = event.Add([&](int v) { b += v; });
    event.Add([&](int v) {
        c += v;
        event.Add([&](int) { c += 100; }); // joins from the next call on
    });
    event.Invoke(1);
    event.Invoke(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0) << "removed before its turn in the same call";
    // Each call adds 1, and the handler added during the first call adds 100 in the second. The
    // one added during the second call never runs.
    EXPECT_EQ(c, 1 + 1 + 100);
}

TEST(RandomTest, RangesKeepTheirBoundsAndSeedsReplay)
{
    RandomStream r(42);
    bool sawMaxFloat = false;
    for (int i = 0; i < 200000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "integer max is exclusive";
        float f = r.Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        Vec2 p = r.InsideUnitCircle();
        ASSERT_LE(p.SqrMagnitude(), 1.0f + 1e-6f);
        sawMaxFloat |= f == 1.0f;
    }
    // An empty integer range returns its lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    RandomStream x(7), y(7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(x.NextU64(), y.NextU64());
    (void)sawMaxFloat; // float max is reachable in principle; too rare to require here
}
