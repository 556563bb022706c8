/*
 * Checks the statistics behind an A/B verdict from the bottom up: distribution tails and quantiles
 * against known values, then effect sizes on samples small enough to count by hand, then whole
 * reports on simulated groups. The last test feeds generated counts through the report many times
 * and measures how often it calls a difference, with and without a planted one. Its generator has
 * a fixed seed, so the measured rates repeat from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Distributions.hpp"
#include "AbReport.hpp"
#include "EffectSize.hpp"

#include <random>

namespace Marrowfen::Ab {
namespace {

TEST(StatisticsTest, ChiSquareTailsMatchKnownValuesDownToTinyProbabilities) {
    struct Case {
        double x;
        int dof;
        double expected;
    };
    const Case cases[] = {
        {3.841458820694124, 1, 0.05},  // the 95% point of one degree of freedom
        {5.991464547107979, 2, 0.05},
        {12.5, 2, 0.0019304541362277093},  // exp(-x/2) for two degrees of freedom
        {0, 3, 1},
        {1, 1, 0.31731050786291415},
        {144.94, 1, 2.213494569317623e-33},  // where the trapezoid rule said 100 %: still a number
        {30, 10, 0.0008566412},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " dof=" << c.dof);
        // The ratio is compared, not the difference: at 2.2e-33 an absolute tolerance of 1e-4
        // would accept even 0.
        EXPECT_NEAR(Distributions::ChiSquareSurvival(c.x, c.dof) / c.expected, 1, 1e-4);
    }
    EXPECT_TRUE(std::isnan(Distributions::ChiSquareSurvival(1, 0)));
}

TEST(StatisticsTest, NormalQuantilesInvertTheCumulativeFunction) {
    EXPECT_NEAR(Distributions::NormalQuantile(0.975), 1.959963984540054, 1e-12);
    EXPECT_NEAR(Distributions::NormalQuantile(0.8), 0.8416212335729143, 1e-12);
    EXPECT_NEAR(Distributions::NormalQuantile(0.5), 0, 1e-12);
    EXPECT_NEAR(Distributions::NormalQuantile(1e-10), -6.361340902404056, 1e-9);
    // The normal quantile at probability 1 is infinite; the function answers NaN for it.
    EXPECT_TRUE(std::isnan(Distributions::NormalQuantile(1)));
}

TEST(StatisticsTest, CliffsDeltaCountsPairsAboveAndBelowWithTiesInBetween) {
    struct Case {
        std::vector<double> a, b;
        double delta;
    };
    // Delta is (pairs above - pairs below) / all pairs. Ties add nothing on top but still count
    // below the line, hence 4 / 6 and not 4 / 4 in the last case.
    const Case cases[] = {
        {{5, 6, 7}, {1, 2}, 1},
        {{1, 2}, {5, 6, 7}, -1},
        {{3, 3}, {3, 3, 3}, 0},
        {{1, 2, 3}, {2}, 0},         // one below, one tied, one above
        {{2, 2, 3}, {1, 2}, 4 / 6.0},  // pairs: above 4, tied 2, below 0
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(EffectSize::CliffsDelta(c.a, c.b), c.delta);
}

TEST(StatisticsTest, TheBootstrapIntervalHoldsTheDeltaAndIsRepeatable) {
    std::vector<double> a, b;
    // The ranges overlap heavily: of 3600 pairs 2058 lie above, 1099 below and 443 tie, so delta
    // is 959 / 3600, about 0.27.
    for (int i = 0; i < 60; ++i) {
        a.push_back(i % 7 + 1);  // a shifted up by one from b
        b.push_back(i % 7);
    }
    // The samples go in sorted, as the handwritten ones in the test above are too.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double delta = EffectSize::CliffsDelta(a, b);
    const Interval interval = EffectSize::DeltaInterval(a, b, 95);
    EXPECT_LT(interval.low, delta);
    EXPECT_GT(interval.high, delta);
    EXPECT_GT(interval.low, 0) << "a shift this clear keeps the whole interval above 0";
    const Interval again = EffectSize::DeltaInterval(a, b, 95);
    // Exact equality is meant: resampling must start from the same state on every call, or a
    // report would change when it is run again.
    EXPECT_EQ(interval.low, again.low);
    EXPECT_EQ(interval.high, again.high);
    const Interval wider = EffectSize::DeltaInterval(a, b, 99);
    EXPECT_LE(wider.low, interval.low);
    EXPECT_GE(wider.high, interval.high);
}

TEST(StatisticsTest, SmallerEffectsNeedMoreInstallsAndNoEffectNeedsNoTest) {
    // delta 0.2 (P(a > b) = 0.6): (1.96 + 0.8416)^2 / (6 * 0.01) = 130.8 per group.
    EXPECT_EQ(EffectSize::InstallsNeeded(0.2, 95), 131);
    // The sign only says which group is higher, so it must not change the number of installs.
    EXPECT_EQ(EffectSize::InstallsNeeded(-0.2, 95), 131);
    EXPECT_GT(*EffectSize::InstallsNeeded(0.1, 95), *EffectSize::InstallsNeeded(0.2, 95));
    EXPECT_GT(*EffectSize::InstallsNeeded(0.2, 99), *EffectSize::InstallsNeeded(0.2, 95));
    // The squared effect stands in the divisor, so at 0 there is no finite answer and the result
    // is empty.
    EXPECT_FALSE(EffectSize::InstallsNeeded(0, 95).has_value());
}

TEST(StatisticsTest, TheLargestTieShareIsTheMostCommonValuesShare) {
    // The value 2 fills three of five places: 0.6.
    EXPECT_DOUBLE_EQ(EffectSize::LargestTieShare({1, 2, 2, 2, 3}), 0.6);
    EXPECT_DOUBLE_EQ(EffectSize::LargestTieShare({4, 4}), 1);
    EXPECT_DOUBLE_EQ(EffectSize::LargestTieShare({1, 2, 3, 4}), 0.25);
}

}  // namespace
}  // namespace Marrowfen::Ab

namespace Marrowfen::Ab {
namespace {

// Whole numbers 0..7 with heavy ties, like won levels per install; `shift` moves one group up.
std::vector<double> Counts(std::mt19937_64& rng, int n, int shift) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        int v = 0;
        // Seven tries at 35 % each give a mean of 2.45, so 80 installs share at most eight
        // distinct values and tie often.
        for (int k = 0; k < 7; ++k) v += (rng() % 100) < 35;
        out.push_back(v + shift);
    }
    return out;
}

TEST(StatisticsTest, TwoGroupsOfOneKindAreCalledDifferentInAboutTheAskedShareOfRuns) {
    const InstallMetric metric = *InstallMetric::Parse("levels-won");
    std::mt19937_64 rng(2026);
    int falseAlarms = 0, found = 0, rightWay = 0;
    const int runs = 400;
    for (int r = 0; r < runs; ++r) {
        // Braced lists are evaluated left to right, so the two groups take their numbers from the
        // shared generator in a fixed order.
        const auto aa = AbReport::FromGroups({{"A1", Counts(rng, 80, 0)}, {"A2", Counts(rng, 80, 0)}}, metric, 95, 20);
        falseAlarms += aa.p <= 0.05;
        // One level more for one group: planted, and it must be found the right way round.
        const auto ab = AbReport::FromGroups({{"Control", Counts(rng, 80, 0)}, {"Treatment", Counts(rng, 80, 1)}}, metric,
                                             95, 20);
        found += ab.p <= 0.05;
        // Control is the first group, so a negative delta means Treatment is higher, and the
        // verdict text has to agree with that sign.
        rightWay += ab.p <= 0.05 && ab.pairs.at(0).delta < 0 && ab.Verdict().find("Treatment is highest") != std::string::npos;
    }
    // About 20 of 400 runs are expected at 5 %; the limit of 28 leaves room for chance.
    EXPECT_LE(falseAlarms, runs * 0.07) << "an A/A test must call a difference in about 5 % of runs, not more";
    EXPECT_GE(falseAlarms, 1) << "nor never: then p-values are too large";
    EXPECT_GE(found, runs * 0.95);
    EXPECT_EQ(rightWay, found);
}

}  // namespace
}  // namespace Marrowfen::Ab
