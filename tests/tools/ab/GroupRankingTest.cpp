/*
 * Checks how measurements from several groups are pooled and ranked, with ties sharing a mean
 * rank, and that the resulting sums and counts give the expected H when handed to the
 * Kruskal-Wallis test. Groups keep their input positions in every result, including empty ones.
 */
#include "GroupRanking.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "util/KruskalWallisTest.hpp"

namespace Marrowfen::Ab {
namespace {

TEST(GroupRankingTest, TiedMeasurementsShareTheMeanOfTheirRanks) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> groups;
        std::vector<double> rankSums;
    };
    const Case cases[] = {
        // Pooled: 1 | 2 2 2 | 3 3 | 5  ->  ranks 1 | 3 3 3 | 5.5 5.5 | 7
        {"runs of three and two", {{2, 1, 2}, {3, 2}, {5, 3}}, {7, 8.5, 12.5}},
        {"no ties", {{10, 30}, {20, 40}}, {4, 6}},
        {"everything tied", {{7, 7}, {7}, {7, 7, 7}}, {7, 3.5, 10.5}},
        {"a tie across the middle of a group", {{1, 4, 4, 9}, {4, 0}}, {2 + 4 + 4 + 6, 1 + 4}},
        {"an empty group takes no ranks", {{}, {2, 1}}, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GroupRanking ranking = GroupRanking::Rank(c.groups);
        // Exact comparison works because mean ranks are whole or half numbers, which doubles hold
        // exactly. Six equal values, for example, each get 3.5, so groups of 2, 1 and 3 sum to 7,
        // 3.5 and 10.5.
        EXPECT_EQ(ranking.rankSums, c.rankSums);
        ASSERT_EQ(ranking.counts.size(), c.groups.size());
        double total = 0;
        int64_t n = 0;
        for (size_t g = 0; g < c.groups.size(); ++g) {
            EXPECT_EQ(ranking.counts[g], static_cast<int64_t>(c.groups[g].size()));
            total += ranking.rankSums[g];
            n += ranking.counts[g];
        }
        // Mean ranks keep the sum of all ranks 1..N.
        EXPECT_DOUBLE_EQ(total, static_cast<double>(n * (n + 1)) / 2);
    }
}

TEST(GroupRankingTest, MeanRanksAreNanForAnEmptyGroup) {
    const auto means = GroupRanking::Rank({{1, 2}, {}, {3}}).MeanRanks();
    ASSERT_EQ(means.size(), 3u);
    EXPECT_DOUBLE_EQ(means[0], 1.5);
    // An empty group has no mean, and NaN keeps it from passing for a very low rank.
    EXPECT_TRUE(std::isnan(means[1]));
    EXPECT_DOUBLE_EQ(means[2], 3);
}

TEST(GroupRankingTest, ThreeSeparateGroupsOfFiveGiveHOfTwelveAndAHalf) {
    // The values within each group are shuffled, so ranking must sort them and not rely on input
    // order.
    const GroupRanking ranking = GroupRanking::Rank({{3, 1, 5, 2, 4}, {8, 6, 10, 9, 7}, {15, 11, 14, 12, 13}});
    EXPECT_EQ(ranking.rankSums, (std::vector<double>{15, 40, 65}));
    Orbel::KruskalWallisTest test;
    test.rankSums = ranking.rankSums;
    test.counts = ranking.counts;
    test.CalcH();
    EXPECT_DOUBLE_EQ(test.H, 12.5);
    EXPECT_NEAR(test.Percent, 99.807, 1e-3);
}

}  // namespace
}  // namespace Marrowfen::Ab
