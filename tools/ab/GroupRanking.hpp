#pragma once
// The pooled ranking behind a Kruskal-Wallis comparison: every measurement of every group is
// ranked together, 1 for the smallest, and a run of equal measurements shares the mean of the
// ranks it covers (three values tied for ranks 4, 5 and 6 all get 5). What the test needs of it
// is each group's rank sum and size.
#include <cstdint>
#include <vector>

namespace Marrowfen::Ab {

struct GroupRanking {
    std::vector<double> rankSums;  // per group, in the order given
    std::vector<int64_t> counts;   // per group, its number of measurements

    // Ranks the measurements of all groups together. Measurements must be finite numbers.
    static GroupRanking Rank(const std::vector<std::vector<double>>& groups);

    // Per group, its rank sum over its size; NaN for an empty group.
    std::vector<double> MeanRanks() const;
};

}  // namespace Marrowfen::Ab
