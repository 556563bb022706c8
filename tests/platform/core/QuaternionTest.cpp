// Normalizing gives the quotients by the length bit for bit, whether or not the rotation was of
// unit length already, and the identity for a rotation of no length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/core/Quaternion.hpp"

namespace mf::test {

namespace {

bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Quaternion Divided(const Quaternion& q) {
    const float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

}  // namespace

TEST(QuaternionTest, NormalizedIsTheQuotientByTheLengthBitForBit) {
    std::mt19937 random(3);
    std::normal_distribution<float> normal;
    std::uniform_real_distribution<float> degrees(-720, 720);
    int unitAlready = 0;
    for (int i = 0; i < 20000; ++i) {
        Quaternion q{normal(random), normal(random), normal(random), normal(random)};
        if (i % 2) {  // a product of rotations, as the transforms make them: of length one, rounded
            q = Quaternion::Euler(degrees(random), degrees(random), degrees(random)) *
                Quaternion::AngleAxis(degrees(random), {normal(random), normal(random), normal(random)});
            const float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            unitAlready += m == 1.0f;
        }
        ASSERT_TRUE(SameBits(q.Normalized(), Divided(q))) << "case " << i;
    }
    EXPECT_GT(unitAlready, 2000);  // the shortcut is taken, and was checked
}

TEST(QuaternionTest, NormalizedKeepsTheSignsOfZeroesAndGivesTheIdentityForNoRotation) {
    const Quaternion negativeZeroes{-0.0f, 0.0f, -0.0f, 1.0f};
    EXPECT_TRUE(SameBits(negativeZeroes.Normalized(), negativeZeroes));
    const Quaternion halfTurn{0.0f, -1.0f, 0.0f, -0.0f};
    EXPECT_TRUE(SameBits(halfTurn.Normalized(), halfTurn));
    EXPECT_TRUE(SameBits(Quaternion{0, 0, 0, 0}.Normalized(), Quaternion::Identity()));
    EXPECT_TRUE(SameBits(Quaternion{0, 0, 2, 0}.Normalized(), Quaternion(0, 0, 1, 0)));
}

TEST(QuaternionTest, OnlyTwoSquaredLengthsHaveARootThatRoundsToOne) {
    // The root grows with its argument, so every squared length whose root rounds to 1 lies
    // between 1/2 and 2: all the floats there are tried.
    int found = 0;
    for (float s = 0.5f; s <= 2.0f; s = std::nextafter(s, 4.0f)) {
        const bool known = s == 1.0f || s == Quaternion::SQUARED_ROUNDING_TO_ONE;
        ASSERT_EQ(std::sqrt(s) == 1.0f, known) << s;
        found += known;
    }
    EXPECT_EQ(found, 2);
}

TEST(QuaternionTest, EulerXIsEulerWithNoTurnAboutYAndZBitForBit) {
    std::vector<float> angles{0.0f, -0.0f, 90, -90, 180, -180, 360, 1e-30f, -1e-30f, 1e30f, NAN, INFINITY};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> degrees(-400, 400);
    for (int i = 0; i < 20000; ++i) angles.push_back(degrees(random));
    for (float a : angles) ASSERT_TRUE(SameBits(Quaternion::EulerX(a), Quaternion::Euler(a, 0, 0))) << a;
}

}  // namespace mf::test
