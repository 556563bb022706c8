#pragma once
// The per-install metrics and the Kruskal-Wallis ranking of ab-report as one standard SQL query
// (common table expressions and window functions, nothing engine-specific), over the merged
// events of many installs in the layout that ab-export writes:
//   installs(install)                                   one row per install folder
//   events(install, seq, time, name, level_index, seconds, placement, params)
//   user_properties(install, name, value)
// The query runs unchanged on SQLite over the merged store, and on a warehouse engine over the
// exported events. Its one parameter, `?`, is the user property that names the groups (for
// example 'TestGroup1'); it is bound, never spliced into the text. It returns one row per group:
//   grp, n, rank_sum, mean_rank, h_plain (H as the maker's test gives it), h (corrected for ties)
// H is the same for every row; the p-value is the chi-square tail of h with (groups - 1)
// degrees of freedom, which SQL has no function for.
#include <string>
#include <vector>

#include "InstallMetric.hpp"
#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct SqlGroupRow {
    std::string group;
    int64_t n = 0;
    double rankSum = 0, meanRank = 0, hPlain = 0, h = 0;
};

class MetricSql {
public:
    // The query for one metric; the per-install part alone is `metric(install, value)`.
    static std::string Query(const InstallMetric& metric);

    // Runs the query on a merged SQLite store with the group property bound.
    static mf::Result<std::vector<SqlGroupRow>> Run(const std::string& databasePath, const InstallMetric& metric,
                                                    const std::string& property);

private:
    static std::string MetricExpression(const InstallMetric& metric);
};

}  // namespace Marrowfen::Ab
