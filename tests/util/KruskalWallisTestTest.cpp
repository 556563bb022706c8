#include "util/KruskalWallisTest.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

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

TEST(KruskalWallisIntegrateTest, TrapezoidRuleOnTheCallingThreadWithOneCallPerPoint) {
    auto square = [](double x) { return x * x; };
    // The trapezoid rule over-estimates x^2 on [0, 1] by exactly 1 / (6 N^2).
    EXPECT_NEAR(KruskalWallisTest::Integrate(square, 0, 1, 10), 1.0 / 3 + 1.0 / 600, 1e-15);
    EXPECT_EQ(KruskalWallisTest::Integrate(square, 0, 1, 0), 0.0);
    EXPECT_EQ(KruskalWallisTest::Integrate(square, 0, 1, -3), 0.0);
    // Linear functions are exact.
    auto line = [](double x) { return 2 * x + 1; };
    EXPECT_NEAR(KruskalWallisTest::Integrate(line, 1, 3, 1'000'003), 10.0, 1e-9);
    // The caller's function: N + 1 calls, in order along the range, all on this thread.
    const int N = 1'000'001;
    long long calls = 0, elsewhere = 0;
    double previous = -1;
    bool inOrder = true;
    const std::thread::id caller = std::this_thread::get_id();
    KruskalWallisTest::Integrate(
        [&](double x) {
            ++calls;
            if (std::this_thread::get_id() != caller) ++elsewhere;
            inOrder = inOrder && x > previous;
            previous = x;
            return x;
        },
        0, 1, N);
    EXPECT_EQ(calls, N + 1LL);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(previous, 1.0);
}

// The gamma functions' own integrand agrees with the plain rule over the same points, for the
// exponents CalcH meets (whole and half-whole) and for others, and for step counts that fill
// whole blocks of points or leave a part.
TEST(KruskalWallisIntegrateTest, TheBuiltInIntegrandAgreesWithThePlainRule) {
    struct Case {
        double exponent, x0, x1;
        int steps;
    };
    const Case cases[] = {
        {0, 1e-7, 6.25, 1'000'000},   {0, 1e-7, 6.25, 63},          {0, 0, 1, 1},
        {0.5, 1e-7, 7.06, 1'000'003}, {-0.5, 1e-6, 20, 1'000'000},  {1, 1e-7, 3, 127},
        {2.5, 1e-7, 9, 500'000},      {-1.5, 1e-3, 20, 200'000},    {0.3, 1e-6, 20, 100'001},
    };
    for (const Case& c : cases) {
        const double e = c.exponent;
        const double plain =
            KruskalWallisTest::Integrate([e](double t) { return std::pow(t, e) * std::exp(-t); }, c.x0, c.x1, c.steps);
        const double fast = KruskalWallisTest::IntegrateGammaIntegrand(e, c.x0, c.x1, c.steps);
        EXPECT_NEAR(fast, plain, 1e-12 * std::abs(plain)) << "exponent " << e << ", " << c.steps << " steps";
    }
    EXPECT_EQ(KruskalWallisTest::IntegrateGammaIntegrand(0, 0, 1, 0), 0.0);
}

// The three-group example: Percent as a plain loop over the caller-function rule gives it.
TEST_F(KruskalWallisTestTest, PercentOfTheThreeGroupExampleIsThePlainRulesToOneBillionth) {
    KruskalWallisTest& test = MakeTest({15, 40, 65}, {5, 5, 5});
    test.CalcH();
    const double plain = KruskalWallisTest::Integrate([](double t) { return std::exp(-t); },
                                                      KruskalWallisTest::INCOMPLETE_GAMMA_FROM, test.H * 0.5,
                                                      KruskalWallisTest::INCOMPLETE_GAMMA_STEPS) *
                         100;  // Gamma(1) = 1
    EXPECT_NEAR(test.Percent, plain, 1e-9);
}

}  // namespace
}  // namespace Orbel
