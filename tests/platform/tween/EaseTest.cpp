/*
 * Compares the easing function with a table of reference values, one row per ease, at three times
 * inside the run and at both ends. The row count is checked against the enum's name list first, so
 * a new ease without a row fails the test.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.hpp"

namespace mf {

// Reference values from Robert Penner's published (t, b, c, d) equations with b = 0, c = 1,
// d = 1, evaluated independently in double precision.
TEST(EaseTest, EveryEaseMatchesPennersFormulas) {
    struct Case {
        Ease ease;
        float at[3];  // at t = 0.15, 0.5, 0.8
    };
    // For the in-out eases these times fall in the first half, on the join and in the second half,
    // so both branches and their meeting point are tested.
    const float ts[3] = {0.15f, 0.5f, 0.8f};
    // As an example, OutQuad at 0.15 is 1 - 0.85 * 0.85 = 0.2775. The Back and Elastic rows leave
    // the range 0 to 1, so results must not be clamped.
    const Case cases[] = {
        {Ease::Linear, {0.1500000f, 0.5000000f, 0.8000000f}},
        {Ease::InSine, {0.0276301f, 0.2928932f, 0.6909830f}},
        {Ease::OutSine, {0.2334454f, 0.7071068f, 0.9510565f}},
        {Ease::InOutSine, {0.0544967f, 0.5000000f, 0.9045085f}},
        {Ease::InQuad, {0.0225000f, 0.2500000f, 0.6400000f}},
        {Ease::OutQuad, {0.2775000f, 0.7500000f, 0.9600000f}},
        {Ease::InOutQuad, {0.0450000f, 0.5000000f, 0.9200000f}},
        {Ease::InCubic, {0.0033750f, 0.1250000f, 0.5120000f}},
        {Ease::OutCubic, {0.3858750f, 0.8750000f, 0.9920000f}},
        {Ease::InOutCubic, {0.0135000f, 0.5000000f, 0.9680000f}},
        {Ease::InQuart, {0.0005062f, 0.0625000f, 0.4096000f}},
        {Ease::OutQuart, {0.4779938f, 0.9375000f, 0.9984000f}},
        {Ease::InOutQuart, {0.0040500f, 0.5000000f, 0.9872000f}},
        {Ease::InQuint, {0.0000759f, 0.0312500f, 0.3276800f}},
        {Ease::OutQuint, {0.5562947f, 0.9687500f, 0.9996800f}},
        {Ease::InOutQuint, {0.0012150f, 0.5000000f, 0.9948800f}},
        {Ease::InExpo, {0.0027621f, 0.0312500f, 0.2500000f}},
        {Ease::OutExpo, {0.6464466f, 0.9687500f, 0.9960938f}},
        {Ease::InOutExpo, {0.0039062f, 0.5000000f, 0.9921875f}},
        {Ease::InCirc, {0.0113140f, 0.1339746f, 0.4000000f}},
        {Ease::OutCirc, {0.5267827f, 0.8660254f, 0.9797959f}},
        {Ease::InOutCirc, {0.0230304f, 0.5000000f, 0.9582576f}},
        {Ease::InBack, {-0.0291677f, -0.0876975f, 0.2941978f}},
        {Ease::OutBack, {0.5702837f, 1.0876975f, 1.0464506f}},
        {Ease::InOutBack, {-0.0682396f, 0.5000000f, 1.0925557f}},
        {Ease::InElastic, {0.0013811f, -0.0156250f, -0.1250000f}},
        {Ease::OutElastic, {1.3535534f, 1.0156250f, 1.0019531f}},
        {Ease::InOutElastic, {-0.0036707f, 0.5000000f, 1.0039062f}},
        {Ease::InBounce, {0.0548438f, 0.2343750f, 0.6975000f}},
        {Ease::OutBounce, {0.1701562f, 0.7656250f, 0.9400000f}},
        {Ease::InOutBounce, {0.0346875f, 0.5000000f, 0.8862500f}},
    };
    ASSERT_EQ(std::size(cases), std::size(EnumNames<Ease>::values)) << "every ease has a row";
    for (const Case& c : cases) {
        // The start must be exactly 0. The bare InExpo curve, 2 to the power 10(t - 1), gives
        // about 0.00098 there, so the ends need handling of their own.
        EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f) << EnumName(c.ease);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6) << EnumName(c.ease);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(EaseValue(c.ease, ts[i]), c.at[i], 2e-6) << EnumName(c.ease) << " at " << ts[i];
    }
}

}  // namespace mf
