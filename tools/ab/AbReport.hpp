#pragma once
// The comparison behind ab-report: every install folder under one folder is read, grouped by
// the value of one user property (a test group such as TestGroup1), measured by one metric, and
// the groups are compared with the Kruskal-Wallis test on the pooled ranking of the
// measurements. Installs without a value for the property, or without a measurement, are
// counted and left out; a store that cannot be read is named and left out.
#include <string>
#include <vector>

#include "InstallMetric.hpp"
#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct GroupSummary {
    std::string name;            // the property's value
    std::vector<double> values;  // one measurement per install, sorted
    double median = 0;
    double meanRank = 0;
};

struct AbReport {
    std::string folder;
    std::string property;
    std::string metric;
    std::string metricDescription;
    double confidencePercent = 95;
    std::vector<GroupSummary> groups;  // by name
    size_t installsFound = 0;          // folders with an analytics store
    size_t withoutGroup = 0;           // no value for the property
    size_t withoutMeasure = 0;         // in a group, but the metric gives no number
    std::vector<std::string> unreadable;  // why a store could not be read
    bool tested = false;               // at least two groups had measurements
    double H = 0;
    double Percent = 0;

    // The install folders of `folder`: its sub-folders that hold an analytics store, by name.
    static std::vector<std::string> FindInstalls(const std::string& folder);

    static mf::Result<AbReport> Make(const std::string& folder, const std::string& property,
                                     const InstallMetric& metric, double confidencePercent = 95);

    // The table (group, installs, median, mean rank), H and Percent, and the verdict.
    std::string Text() const;
    std::string Verdict() const;
};

// The median of sorted values (the mean of the middle two for an even count); NaN when empty.
double Median(const std::vector<double>& sorted);

}  // namespace Marrowfen::Ab
