#include "util/SpringAnimation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Orbel {
namespace {

TEST(SpringAnimationTest, SwingsOncePerPeriodAtItsHalfWidth) {
    SpringAnimation spring(1, 1, 0, 0);
    EXPECT_EQ(spring.value(), 0.0f);
    EXPECT_FLOAT_EQ(spring.velocity, 6.2831855f);
    EXPECT_FLOAT_EQ(spring.stiffness, 6.2831855f * 6.2831855f);
    float highest = 0, lowest = 0;
    for (int i = 0; i < 60; ++i) {
        float v = spring.Update(1.0f / 60);
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
    }
    EXPECT_NEAR(spring.value(), 0.0f, 0.05f);
    EXPECT_NEAR(highest, 1.0f, 0.06f);
    EXPECT_NEAR(lowest, -1.0f, 0.06f);
}

TEST(SpringAnimationTest, StartsAwayFromItsCentreMovingUpwards) {
    // Half way out the swing moves at cos(30 degrees) of its top speed; at the edge it rests.
    SpringAnimation half(2, 4, 2, 10);
    EXPECT_EQ(half.value(), 12.0f);
    EXPECT_EQ(half.center, 10.0f);
    EXPECT_NEAR(half.velocity, 3.14159265f * 4 * std::sqrt(3.0f) / 2, 1e-4f);

    SpringAnimation edge(1, 1, 3, 0);  // beyond the half width counts as at the edge
    EXPECT_EQ(edge.value(), 3.0f);
    EXPECT_NEAR(edge.velocity, 0.0f, 1e-3f);

    SpringAnimation flat(1, 0, 0, 5);  // no swing at all, and no NaN
    EXPECT_EQ(flat.velocity, 0.0f);
    EXPECT_EQ(flat.Update(0.1f), 5.0f);
}

}  // namespace
}  // namespace Orbel
