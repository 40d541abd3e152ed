/*
 * Compares each easing curve in a table with known values at a quarter and at half way, and checks
 * that it starts at exactly 0, ends at exactly 1 and stays there outside that range. A curve is
 * tested only if it has a row in the table.
 */
#include <gtest/gtest.h>

#include "engine/scene/Ease.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    float at25, at50; // from the standard easing formulas
};

// For example, InQuad is t squared, giving 0.0625 and 0.25, and OutQuad is 1 - (1 - t) squared,
// giving 0.4375 and 0.75. The Back and Elastic curves overshoot, so values below 0 or above 1 are
// intended, and each InOut curve passes 0.5 at half way.
const EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.25f, 0.5f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5000000f},
    {Ease::InQuad, "InQuad", 0.0625000f, 0.2500000f},
    {Ease::OutQuad, "OutQuad", 0.4375000f, 0.7500000f},
    {Ease::InOutQuad, "InOutQuad", 0.1250000f, 0.5000000f},
    {Ease::InCubic, "InCubic", 0.0156250f, 0.1250000f},
    {Ease::OutCubic, "OutCubic", 0.5781250f, 0.8750000f},
    {Ease::InOutCubic, "InOutCubic", 0.0625000f, 0.5000000f},
    {Ease::InQuart, "InQuart", 0.0039062f, 0.0625000f},
    {Ease::OutQuart, "OutQuart", 0.6835938f, 0.9375000f},
    {Ease::InOutQuart, "InOutQuart", 0.0312500f, 0.5000000f},
    {Ease::InExpo, "InExpo", 0.0055243f, 0.0312500f},
    {Ease::OutExpo, "OutExpo", 0.8232233f, 0.9687500f},
    {Ease::InOutExpo, "InOutExpo", 0.0156250f, 0.5000000f},
    {Ease::InBack, "InBack", -0.0641366f, -0.0876975f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f},
    {Ease::InOutBack, "InOutBack", -0.0996818f, 0.5000000f},
    {Ease::InElastic, "InElastic", -0.0055243f, -0.0156250f},
    {Ease::OutElastic, "OutElastic", 0.9116117f, 1.0156250f},
    {Ease::InOutElastic, "InOutElastic", 0.0119694f, 0.5000000f},
    {Ease::InBounce, "InBounce", 0.0273438f, 0.2343750f},
    {Ease::OutBounce, "OutBounce", 0.4726562f, 0.7656250f},
    {Ease::InOutBounce, "InOutBounce", 0.1171875f, 0.5000000f},
};

TEST(Ease, EveryCurveMatchesTheStandardFormulaAndHasExactEnds)
{
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly because some formulas miss them: InExpo, 2 to the power
        // 10t - 10, would give about 0.001 at t = 0. The points between allow for rounding, as the
        // table holds seven decimals.
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.at25, 2e-6f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.at50, 2e-6f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
        // Outside 0..1 the curve holds its ends rather than extrapolating.
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f);
    }
}

} // namespace
