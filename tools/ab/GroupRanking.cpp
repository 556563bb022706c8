/*
 * Turns raw measurements into per-group rank sums by sorting all of them in one pool that
 * remembers each value's group. Mean ranks then follow from the stored sums and sizes alone.
 */
#include "GroupRanking.hpp"

#include <algorithm>
#include <limits>

namespace Marrowfen::Ab {

GroupRanking GroupRanking::Rank(const std::vector<std::vector<double>>& groups) {
    struct Measurement {
        double value;
        size_t group;
    };
    std::vector<Measurement> pooled;
    GroupRanking out;
    out.rankSums.assign(groups.size(), 0.0);
    out.counts.assign(groups.size(), 0);
    for (size_t g = 0; g < groups.size(); ++g) {
        out.counts[g] = static_cast<int64_t>(groups[g].size());
        for (double v : groups[g]) pooled.push_back({v, g});
    }
    // Equal values may land in any order, which is harmless because a whole run gets one rank. A
    // NaN would break the ordering std::sort relies on.
    std::sort(pooled.begin(), pooled.end(), [](const Measurement& a, const Measurement& b) { return a.value < b.value; });

    // Positions first..last (0-based) hold one tied value: ranks first+1..last+1, whose mean is
    // (first + last) / 2 + 1.
    for (size_t first = 0; first < pooled.size();) {
        size_t last = first;
        while (last + 1 < pooled.size() && pooled[last + 1].value == pooled[first].value) ++last;
        // For the pooled values 2, 5, 5, 9 the run of fives has first = 1 and last = 2, so both
        // get rank 2.5.
        const double rank = (static_cast<double>(first) + static_cast<double>(last)) / 2.0 + 1.0;
        for (size_t i = first; i <= last; ++i) out.rankSums[pooled[i].group] += rank;
        first = last + 1;
    }
    return out;
}

std::vector<double> GroupRanking::MeanRanks() const {
    std::vector<double> out(counts.size(), std::numeric_limits<double>::quiet_NaN());
    for (size_t g = 0; g < counts.size(); ++g)
        if (counts[g] > 0) out[g] = rankSums[g] / static_cast<double>(counts[g]);
    return out;
}

}  // namespace Marrowfen::Ab
