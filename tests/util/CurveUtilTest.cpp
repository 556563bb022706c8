#include "util/CurveUtil.hpp"

#include <gtest/gtest.h>

namespace Orbel {
namespace {

using mf::Vector3;

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

const std::vector<Vector3> TRIANGLE = {{0, 0, 0}, {4, 0, 0}, {4, 2, 6}};

TEST(CurveUtilTest, OpenQuadraticCurveRunsFromTheFirstPointToTheLast) {
    auto curve = CurveUtil::GenerateBSpline(TRIANGLE, 4, 2, false);
    ASSERT_EQ(curve.size(), 13u);
    ExpectNear(curve.front(), TRIANGLE.front(), "start");
    ExpectNear(curve.back(), TRIANGLE.back(), "end");
    // At t = 1 (sample 6) the middle point pulls the curve most: 1/8, 3/4, 1/8 of the three.
    ExpectNear(curve[6], TRIANGLE[0] * 0.125f + TRIANGLE[1] * 0.75f + TRIANGLE[2] * 0.125f, "middle");
}

TEST(CurveUtilTest, UnsupportedDegreesGiveZeroVectors) {
    for (int degree : {3, 0, -1}) {
        auto curve = CurveUtil::GenerateBSpline(TRIANGLE, 4, degree, false);
        ASSERT_EQ(curve.size(), 13u);
        for (const auto& p : curve) EXPECT_EQ(p, Vector3::Zero()) << "degree " << degree;
    }
}

TEST(CurveUtilTest, LinearOpenCurveIsThePolyline) {
    const int div = 4;
    auto curve = CurveUtil::GenerateBSpline(TRIANGLE, div, 1, false);
    ASSERT_EQ(curve.size(), 13u);
    // Samples 0..2 are the first half segment (t from -0.5), 10..12 the last one.
    for (int i = 0; i <= 2; ++i) ExpectNear(curve[i], TRIANGLE[0], "first half segment");
    for (int i = 10; i <= 12; ++i) ExpectNear(curve[i], TRIANGLE[2], "last half segment");
    for (int k = 0; k + 1 < 3; ++k)
        for (int step = 0; step <= div; ++step) {
            float along = static_cast<float>(step) / div;
            // t = k + along is sample 2 + k * div + step
            ExpectNear(curve[2 + k * div + step], Vector3::LerpUnclamped(TRIANGLE[k], TRIANGLE[k + 1], along),
                       "segment");
        }
}

TEST(CurveUtilTest, CyclicCurveClosesOnItself) {
    for (int degree : {1, 2}) {
        auto curve = CurveUtil::GenerateBSpline(TRIANGLE, 5, degree, true);
        ASSERT_EQ(curve.size(), 16u);
        ExpectNear(curve.front(), curve.back(), "closed");
    }
    // The quadratic closed curve at a control point blends in both neighbours, the last one too.
    auto curve = CurveUtil::GenerateBSpline(TRIANGLE, 5, 2, true);
    ExpectNear(curve[0], TRIANGLE[2] * 0.125f + TRIANGLE[0] * 0.75f + TRIANGLE[1] * 0.125f, "wraps");
    // The linear closed curve passes through every point, the first one again at the end.
    auto line = CurveUtil::GenerateBSpline(TRIANGLE, 5, 1, true);
    ExpectNear(line[5], TRIANGLE[1], "point 1");
    ExpectNear(line[10], TRIANGLE[2], "point 2");
    ExpectNear(line[13], Vector3::LerpUnclamped(TRIANGLE[2], TRIANGLE[0], 0.6f), "closing segment");
}

TEST(CurveUtilTest, NoPointsOrNoSubdivisions) {
    auto empty = CurveUtil::GenerateBSpline({}, 4, 2, true);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0], Vector3::Zero());
    EXPECT_TRUE(CurveUtil::GenerateBSpline(TRIANGLE, 0, 2, false).empty());
}

}  // namespace
}  // namespace Orbel
