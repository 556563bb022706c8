#pragma once
// How far apart two groups of an experiment are, beyond whether they differ: Cliff's delta,
// P(a > b) - P(a < b) for a random member of each group (from -1, every b above every a, to +1),
// which suits counts with many ties as well as times; its bootstrap confidence interval; and the
// installs per group a test would need to tell such a difference at a given confidence.
#include <cstdint>
#include <optional>
#include <vector>

namespace Marrowfen::Ab {

struct Interval {
    double low = 0, high = 0;
};

struct EffectSize {
    // Cliff's delta of two sorted, non-empty groups.
    static double CliffsDelta(const std::vector<double>& sortedA, const std::vector<double>& sortedB);

    // The percentile bootstrap interval of Cliff's delta at `confidencePercent`: both groups
    // resampled with replacement `resamples` times from a generator seeded with `seed`, so the
    // same data give the same interval.
    static Interval DeltaInterval(const std::vector<double>& sortedA, const std::vector<double>& sortedB,
                                  double confidencePercent, int resamples = 2000, uint64_t seed = 1);

    // The percentile bootstrap interval of one group's median.
    static Interval MedianInterval(const std::vector<double>& sorted, double confidencePercent, int resamples = 2000,
                                   uint64_t seed = 1);

    // Installs per group (two equal groups) that a rank test needs to find a difference of this
    // delta at `confidencePercent` (two-sided) with the given power, by Noether's formula for the
    // Mann-Whitney test. None when delta is 0 (no difference to find).
    static std::optional<int64_t> InstallsNeeded(double delta, double confidencePercent, double power = 0.8);

    // The share of a sorted group's values equal to its most common value (1 when all tie).
    static double LargestTieShare(const std::vector<double>& sorted);
};

}  // namespace Marrowfen::Ab
