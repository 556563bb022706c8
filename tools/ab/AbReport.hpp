#pragma once
// The comparison behind ab-report: every install folder under one folder is read, grouped by
// the value of one user property (a test group such as TestGroup1), measured by one metric, and
// the groups are compared with the Kruskal-Wallis test on the pooled ranking of the
// measurements (H corrected for ties, its chi-square p-value). Each pair of groups gets an effect
// size (Cliff's delta) with a bootstrap interval and the installs a test would need to find it;
// groups whose values mostly tie are flagged, since a rank test tells little about them.
// Installs without a value for the property, or without a measurement, are counted and left
// out; a store that cannot be read is named and left out.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EffectSize.hpp"
#include "InstallMetric.hpp"
#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct GroupSummary {
    std::string name;            // the property's value
    std::vector<double> values;  // one measurement per install, sorted
    double median = 0;
    Interval medianInterval;     // bootstrap interval of the median at the asked confidence
    double meanRank = 0;
    double largestTieShare = 0;  // share of the values equal to the most common one
};

// Two groups compared: delta > 0 when the first group's members tend to be above the second's.
struct PairComparison {
    std::string first, second;  // group names, in the report's order
    double delta = 0;           // Cliff's delta of first against second
    Interval interval;          // its bootstrap interval at the asked confidence
    std::optional<int64_t> installsNeeded;  // per group, to find this delta at the asked confidence
};

struct AbReport {
    std::string folder;
    std::string property;
    std::string metric;
    std::string metricDescription;
    std::string betterText;      // which way of the metric is better, and why
    InstallMetric::Better better = InstallMetric::Better::Higher;
    bool countMetric = true;     // whole numbers: drawn as dots, not boxes
    std::string unit;            // of the metric, for the chart's axis
    double confidencePercent = 95;
    int bootstrapResamples = 2000;     // for the intervals
    std::vector<GroupSummary> groups;  // by name
    size_t installsFound = 0;          // folders with an analytics store
    size_t withoutGroup = 0;           // no value for the property
    size_t withoutMeasure = 0;         // in a group, but the metric gives no number
    std::vector<std::string> unreadable;  // why a store could not be read
    bool tested = false;               // at least two groups had measurements
    double H = 0;                      // Kruskal-Wallis H, corrected for ties
    double HWithoutTieCorrection = 0;  // as the maker's KruskalWallisTest defines it
    int degreesOfFreedom = 0;          // measured groups - 1
    double p = 1;                      // chi-square probability of an H this large with no difference
    double Percent = 0;                // (1 - p) * 100: the confidence that the groups differ
    std::vector<PairComparison> pairs;
    // Groups whose largest run of equal values holds at least this share are flagged as tied.
    static constexpr double MOSTLY_TIED = 0.5;

    // The install folders of `folder`: its sub-folders that hold an analytics store, by name.
    static std::vector<std::string> FindInstalls(const std::string& folder);

    static mf::Result<AbReport> Make(const std::string& folder, const std::string& property,
                                     const InstallMetric& metric, double confidencePercent = 95);
    // The same comparison of measurements already grouped (group name -> one value per install).
    static AbReport FromGroups(const std::map<std::string, std::vector<double>>& groups, const InstallMetric& metric,
                               double confidencePercent = 95, int bootstrapResamples = 2000);

    // The table (group, installs, median with its interval, mean rank), H and p, the pairs, the
    // warnings and the verdict.
    std::string Text() const;
    std::string Verdict() const;
    // One line per group whose values mostly tie.
    std::vector<std::string> TieWarnings() const;

    // "p = 0.0123", "p < 1e-300"
    static std::string PText(double p);

private:
    void Analyse(std::map<std::string, std::vector<double>> byGroup, const InstallMetric& metric);
};

// The median of sorted values (the mean of the middle two for an even count); NaN when empty.
double Median(const std::vector<double>& sorted);

}  // namespace Marrowfen::Ab
