/*
 * Measures how far groups lie apart and how certain that is. Both intervals take the same path:
 * draw a resample, compute the statistic on it, repeat, then read two percentiles from the
 * collected estimates. Input groups must be sorted, because the binary searches, the median and
 * the search for ties all rely on it. An empty group gives zeros, not an error.
 */
#include "EffectSize.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "Distributions.hpp"

namespace Marrowfen::Ab {
namespace {

// Draws as many values as the group has, with repeats, and sorts them again for CliffsDelta and
// MedianOf. Taking the remainder, not a library distribution, keeps the draws for a seed the same
// across standard libraries.
std::vector<double> Resample(const std::vector<double>& sorted, std::mt19937_64& rng) {
    std::vector<double> out(sorted.size());
    for (double& v : out) v = sorted[rng() % sorted.size()];
    std::sort(out.begin(), out.end());
    return out;
}

// At 95 percent each tail is 0.025; with 2000 estimates the low end is at position 49.975,
// interpolated between indexes 49 and 50.
Interval Percentiles(std::vector<double> estimates, double confidencePercent) {
    std::sort(estimates.begin(), estimates.end());
    const double tail = (1 - confidencePercent / 100) / 2;
    auto at = [&](double p) {
        const double pos = p * static_cast<double>(estimates.size() - 1);
        const size_t below = static_cast<size_t>(std::floor(pos));
        const size_t above = std::min(below + 1, estimates.size() - 1);
        return estimates[below] + (estimates[above] - estimates[below]) * (pos - static_cast<double>(below));
    };
    return {at(tail), at(1 - tail)};
}

double MedianOf(const std::vector<double>& sorted) {
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

}  // namespace

double EffectSize::CliffsDelta(const std::vector<double>& sortedA, const std::vector<double>& sortedB) {
    if (sortedA.empty() || sortedB.empty()) return 0;
    // For each a: the b below it and the b above it, by binary search in the sorted b.
    double greater = 0, less = 0;
    for (double a : sortedA) {
        // Ties count on neither side. For a = 1, 3 and b = 2, 3 greater is 1 and less is 2, so
        // delta is (1 - 2) / 4 = -0.25.
        greater += static_cast<double>(std::lower_bound(sortedB.begin(), sortedB.end(), a) - sortedB.begin());
        less += static_cast<double>(sortedB.end() - std::upper_bound(sortedB.begin(), sortedB.end(), a));
    }
    return (greater - less) / (static_cast<double>(sortedA.size()) * static_cast<double>(sortedB.size()));
}

Interval EffectSize::DeltaInterval(const std::vector<double>& sortedA, const std::vector<double>& sortedB,
                                   double confidencePercent, int resamples, uint64_t seed) {
    if (sortedA.empty() || sortedB.empty() || resamples < 1) return {0, 0};
    // One generator feeds both groups in turn, so changing the order of the draws changes the
    // interval for a given seed.
    std::mt19937_64 rng(seed);
    std::vector<double> estimates;
    estimates.reserve(static_cast<size_t>(resamples));
    for (int i = 0; i < resamples; ++i) {
        const std::vector<double> a = Resample(sortedA, rng);
        const std::vector<double> b = Resample(sortedB, rng);
        estimates.push_back(CliffsDelta(a, b));
    }
    return Percentiles(std::move(estimates), confidencePercent);
}

Interval EffectSize::MedianInterval(const std::vector<double>& sorted, double confidencePercent, int resamples,
                                    uint64_t seed) {
    if (sorted.empty() || resamples < 1) return {0, 0};
    std::mt19937_64 rng(seed);
    std::vector<double> estimates;
    estimates.reserve(static_cast<size_t>(resamples));
    for (int i = 0; i < resamples; ++i) estimates.push_back(MedianOf(Resample(sorted, rng)));
    return Percentiles(std::move(estimates), confidencePercent);
}

std::optional<int64_t> EffectSize::InstallsNeeded(double delta, double confidencePercent, double power) {
    // P(a > b) + P(a = b) / 2 is (delta + 1) / 2.
    const double shift = delta / 2;
    // Written as a negation so that a NaN delta also gives none.
    if (!(std::fabs(shift) > 1e-12)) return std::nullopt;
    const double zAlpha = Distributions::NormalQuantile(1 - (1 - confidencePercent / 100) / 2);
    const double zBeta = Distributions::NormalQuantile(power);
    // Delta 0.5 at 95 percent and power 0.8 gives about 7.85 / (6 * 0.0625) = 20.9, rounded up to
    // 21. The square makes the sign of delta irrelevant.
    const double perGroup = (zAlpha + zBeta) * (zAlpha + zBeta) / (6 * shift * shift);
    return static_cast<int64_t>(std::ceil(perGroup));
}

double EffectSize::LargestTieShare(const std::vector<double>& sorted) {
    if (sorted.empty()) return 0;
    size_t best = 0;
    // Equal values are neighbours, so each pass measures one run: 1, 2, 2, 5 has a longest run of
    // 2 and gives 0.5.
    for (size_t first = 0; first < sorted.size();) {
        size_t last = first;
        while (last + 1 < sorted.size() && sorted[last + 1] == sorted[first]) ++last;
        best = std::max(best, last - first + 1);
        first = last + 1;
    }
    return static_cast<double>(best) / static_cast<double>(sorted.size());
}

}  // namespace Marrowfen::Ab
