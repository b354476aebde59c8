#include "common/Bezier.h"

#include <gtest/gtest.h>

TEST(BezierTest, PointPassesThroughEndsAndWeighsTheInnerControls)
{
    EXPECT_FLOAT_EQ(BezierPoint(0.0, 2.0f, 7.0f, -5.0f, 9.0f), 2.0f);
    EXPECT_FLOAT_EQ(BezierPoint(1.0, 2.0f, 7.0f, -5.0f, 9.0f), 9.0f);
    // (1 + 3*7 + 3*(-5) + 9) / 8 at the middle: weights 1, 3, 3, 1 over 8.
    EXPECT_FLOAT_EQ(BezierPoint(0.5, 1.0f, 7.0f, -5.0f, 9.0f), 2.0f);
}

TEST(BezierTest, TangentIsTheDifferenceAcrossTwoHundredthsUndivided)
{
    // Evenly spaced controls give B(t) = 30 t: the difference over a step of
    // 0.02 is 0.6, not the derivative 30.
    EXPECT_NEAR(BezierTangent(0.5, 0.0f, 10.0f, 20.0f, 30.0f), 0.6f, 1e-5f);
    // At the ends the curve's own formula carries on beyond 0 and 1.
    EXPECT_NEAR(BezierTangent(0.0, 0.0f, 10.0f, 20.0f, 30.0f), 0.6f, 1e-5f);
}
