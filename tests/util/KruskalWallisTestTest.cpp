#include "util/KruskalWallisTest.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.hpp"
#include "support/EngineFixture.hpp"

namespace Orbel {
namespace {

class KruskalWallisTestTest : public mf::test::EngineFixture {
protected:
    KruskalWallisTest& MakeTest(std::vector<double> rankSums, std::vector<int64_t> counts) {
        auto& test = *scene().CreateObject("Stats")->AddComponent<KruskalWallisTest>();
        test.rankSums = std::move(rankSums);
        test.counts = std::move(counts);
        return test;
    }
};

TEST_F(KruskalWallisTestTest, ThreeClearlyDifferentGroups) {
    auto& test = MakeTest({15, 40, 65}, {5, 5, 5});
    test.CalcH();
    EXPECT_DOUBLE_EQ(test.H, 12.5);
    // One degree of freedom pair: P = 1 - e^(-H/2), less the integral below the lower bound.
    EXPECT_NEAR(test.Percent, (1 - std::exp(-6.25)) * 100, 1e-4);
    EXPECT_NEAR(test.Percent, 99.807, 1e-3);
}

TEST_F(KruskalWallisTestTest, TwoGroupsUseTheExactGammaOfOneHalf) {
    // Ranks 1..4 against 5..8.
    auto& test = MakeTest({10, 26}, {4, 4});
    test.CalcH();
    const double h = (100.0 / 4 + 676.0 / 4) * (12.0 / 72) - 27;
    EXPECT_DOUBLE_EQ(test.H, h);
    // With one degree of freedom the probability is erf(sqrt(H / 2)).
    EXPECT_NEAR(test.Percent, std::erf(std::sqrt(h / 2)) * 100, 0.05);
}

TEST_F(KruskalWallisTestTest, ProbabilitiesStayInTheirRange) {
    // Two groups of 100 and 100 with no overlap: H is about 149, where the integral near the pole
    // at 0 over-shoots; all ties: H is 0 or rounded a hair below it, where the integral reaches
    // the pole itself.
    auto& apart = MakeTest({5050, 15050}, {100, 100});
    apart.CalcH();
    EXPECT_GT(apart.H, 140);
    EXPECT_EQ(apart.Percent, 100.0);
    auto& tied = MakeTest({18, 18}, {4, 4});
    tied.CalcH();
    EXPECT_EQ(tied.Percent, 0.0);
    EXPECT_NEAR(tied.H, 0, 1e-12);
    EXPECT_LE(KruskalWallisTest::ChiSquareCum(1, 145), 1.0);
}

TEST_F(KruskalWallisTestTest, MalformedGroupsAreLoggedAndGiveNoResult) {
    struct Case {
        std::vector<double> rankSums;
        std::vector<int64_t> counts;
    };
    const Case cases[] = {{{15, 40}, {5, 5, 5}}, {{15}, {5}}, {{15, 40}, {5, 0}}, {{}, {}}};
    for (const auto& c : cases) {
        mf::LogCapture log;
        auto& test = MakeTest(c.rankSums, c.counts);
        test.CalcH();
        EXPECT_TRUE(std::isnan(test.H));
        EXPECT_TRUE(std::isnan(test.Percent));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].level, mf::LogLevel::Error);
        EXPECT_TRUE(log.ContainsSubstring("KruskalWallisTest.CalcH: "));
    }
}

TEST(KruskalWallisGammaTest, WholeNumbersAndOneHalfAreExact) {
    EXPECT_EQ(KruskalWallisTest::Gamma(0.5), 1.7724538509055159);
    EXPECT_EQ(KruskalWallisTest::Gamma(1), 1.0);
    EXPECT_EQ(KruskalWallisTest::Gamma(3), 2.0);
    EXPECT_EQ(KruskalWallisTest::Gamma(5), 24.0);
}

TEST(KruskalWallisGammaTest, FractionsAreIntegrated) {
    // Gamma(1.5) goes through the integrated Gamma(0.5), not the exact constant.
    const double g15 = KruskalWallisTest::Gamma(1.5);
    EXPECT_NEAR(g15, std::tgamma(1.5), 5e-3);
    EXPECT_NE(g15, 1.7724538509055159 / 2);
    EXPECT_DOUBLE_EQ(KruskalWallisTest::Gamma(2.5), g15 * 1.5);
}

TEST(KruskalWallisGammaTest, ChiSquareCumulativeProbability) {
    // Two degrees of freedom: 1 - e^(-x/2); four: 1 - e^(-x/2) (1 + x/2).
    EXPECT_NEAR(KruskalWallisTest::ChiSquareCum(2, 3.0), 1 - std::exp(-1.5), 1e-6);
    EXPECT_NEAR(KruskalWallisTest::ChiSquareCum(4, 3.0), 1 - std::exp(-1.5) * 2.5, 1e-6);
}

TEST(KruskalWallisIntegrateTest, TrapezoidRule) {
    auto square = [](double x) { return x * x; };
    // The trapezoid rule over-estimates x^2 on [0, 1] by exactly 1 / (6 N^2).
    EXPECT_NEAR(KruskalWallisTest::Integrate(square, 0, 1, 10), 1.0 / 3 + 1.0 / 600, 1e-15);
    EXPECT_EQ(KruskalWallisTest::Integrate(square, 0, 1, 0), 0.0);
    EXPECT_EQ(KruskalWallisTest::Integrate(square, 0, 1, -3), 0.0);
    // Linear functions are exact, also when the steps are split over threads.
    auto line = [](double x) { return 2 * x + 1; };
    EXPECT_NEAR(KruskalWallisTest::Integrate(line, 1, 3, 1'000'003), 10.0, 1e-9);
    // The split does not depend on the machine: the same call gives the same bits every time.
    auto curve = [](double x) { return std::sin(x) * std::exp(-x); };
    double once = KruskalWallisTest::Integrate(curve, 0, 5, 2'000'000);
    EXPECT_EQ(KruskalWallisTest::Integrate(curve, 0, 5, 2'000'000), once);
    // Split sums agree with the serial ones to rounding.
    double serialish = 0;
    for (int part = 0; part < 4; ++part)
        serialish += KruskalWallisTest::Integrate(curve, part * 1.25, (part + 1) * 1.25, 500'000);
    EXPECT_NEAR(once, serialish, 1e-9);
}

}  // namespace
}  // namespace Orbel
