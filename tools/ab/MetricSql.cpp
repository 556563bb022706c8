/*
 * Builds one SQL statement per metric and runs it on a read-only SQLite store. A metric-specific
 * chain of common table expressions comes first and must end in a step named metric with the
 * columns install and value. RANKING follows with its own leading comma and does the same
 * grouping, ranking and statistic for whichever metric came before. The group property stays a
 * bound parameter, so Run prepares, binds and only then steps.
 */
#include "MetricSql.hpp"

#include <sqlite3.h>

#include <memory>

namespace Marrowfen::Ab {
namespace {

// Literals below are the game's own event and placement names, never outside text.
constexpr const char* LEVEL_OUTCOMES = R"(level_events AS (
    SELECT install, seq, name, level_index, COALESCE(seconds, 0) AS seconds
    FROM events
    WHERE name IN ('level_start', 'level_end') AND level_index IS NOT NULL
),
level_pairs AS (
    SELECT install, name, level_index, seconds,
           LEAD(name) OVER (PARTITION BY install ORDER BY seq) AS next_name,
           LEAD(level_index) OVER (PARTITION BY install ORDER BY seq) AS next_index
    FROM level_events
),
level_results AS (
    -- A level end followed by a level start: won when the next level number is higher.
    SELECT install, seconds, CASE WHEN next_index > level_index THEN 1 ELSE 0 END AS won
    FROM level_pairs
    WHERE name = 'level_end' AND next_name = 'level_start'
),
)";

// The event filter and the condition sit in the join's ON part, not in a WHERE, so an install
// without matching ads keeps its row and counts 0.
std::string AdCount(const std::string& condition) {
    return "metric AS (\n"
           "    SELECT i.install, COUNT(e.seq) AS value\n"
           "    FROM installs i\n"
           "    LEFT JOIN events e ON e.install = i.install AND e.name = 'ob_ad_complete' AND " +
           condition +
           "\n"
           "    GROUP BY i.install\n"
           ")";
}

std::string Quoted(const std::string& gameName) { return "'" + gameName + "'"; }

// Installs with a null metric or an empty group value drop out before ranking, so n counts only
// measured installs. Example: values 3, 5, 5, 8 get ranks 1, 2.5, 2.5, 4. With groups {3, 5} and
// {5, 8} the rank sums are 3.5 and 6.5, h_plain is 1.35, the tie factor is 1 - 6/60 = 0.9 and h is
// 1.5. When all values are equal the factor is 0, and the CASE gives 0 instead of dividing. The
// 1.0 factors force real arithmetic.
constexpr const char* RANKING = R"(,
measured AS (
    SELECT p.value AS grp, m.value AS value
    FROM metric m
    JOIN user_properties p ON p.install = m.install AND p.name = ?
    WHERE m.value IS NOT NULL AND p.value IS NOT NULL AND p.value <> ''
),
ranked AS (
    -- Tied values share the mean of the ranks they cover.
    SELECT grp, value,
           RANK() OVER (ORDER BY value) + (COUNT(*) OVER (PARTITION BY value) - 1) / 2.0 AS rnk
    FROM measured
),
per_group AS (
    SELECT grp, COUNT(*) AS n, SUM(rnk) AS rank_sum FROM ranked GROUP BY grp
),
tie_runs AS (
    SELECT COUNT(*) AS t FROM measured GROUP BY value
),
statistic AS (
    SELECT 12.0 / (1.0 * c.n * (c.n + 1)) * (SELECT SUM(rank_sum * rank_sum / n) FROM per_group) - 3.0 * (c.n + 1)
               AS h_plain,
           1.0 - (SELECT SUM(1.0 * t * t * t - t) FROM tie_runs) / (1.0 * c.n * c.n * c.n - c.n) AS tie_factor
    FROM (SELECT COUNT(*) AS n FROM measured) c
)
SELECT g.grp, g.n, g.rank_sum, g.rank_sum / g.n AS mean_rank, s.h_plain,
       CASE WHEN s.tie_factor > 0 THEN s.h_plain / s.tie_factor ELSE 0 END AS h
FROM per_group g CROSS JOIN statistic s
ORDER BY g.grp;
)";

// One deleter with two overloads serves the smart pointers of both the connection and the
// statement.
struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

}  // namespace

// Each branch starts from installs with a left join, so installs without matching events still
// appear. Whether they get 0 or null matters: 0 is ranked, null leaves the comparison.
std::string MetricSql::MetricExpression(const InstallMetric& metric) {
    using Kind = InstallMetric::Kind;
    switch (metric.kind()) {
        case Kind::LevelsWon:
            // An end of level 3 followed by a start of level 4 is a win, followed by a start of
            // level 3 a loss. An install's last end has no start after it and counts as neither.
            // No results gives 0.
            return std::string(LEVEL_OUTCOMES) +
                   "metric AS (\n"
                   "    SELECT i.install, COALESCE(SUM(r.won), 0) AS value\n"
                   "    FROM installs i LEFT JOIN level_results r ON r.install = i.install\n"
                   "    GROUP BY i.install\n"
                   ")";
        case Kind::RaceTime:
            // The CASE has no ELSE, so lost races become null and AVG skips them: wins of 30 and
            // 50 and a loss of 90 give 40. An install without a win stays null and is not ranked.
            return std::string(LEVEL_OUTCOMES) +
                   "metric AS (\n"
                   "    SELECT i.install, AVG(CASE WHEN r.won = 1 THEN 1.0 * r.seconds END) AS value\n"
                   "    FROM installs i LEFT JOIN level_results r ON r.install = i.install\n"
                   "    GROUP BY i.install\n"
                   ")";
        case Kind::LevelsReached:
            // Adding 1 turns the highest index into a count from 1, so index 4 gives 5. Without a
            // level start the maximum is null and so is the sum.
            return "metric AS (\n"
                   "    SELECT i.install, MAX(e.level_index) + 1 AS value\n"
                   "    FROM installs i\n"
                   "    LEFT JOIN events e ON e.install = i.install AND e.name = 'level_start' AND e.level_index IS NOT NULL\n"
                   "    GROUP BY i.install\n"
                   ")";
        // The always-true condition fills the slot after AND, so ads of whatever placement count,
        // even those with a null placement.
        case Kind::AdCompletes: return AdCount("1 = 1");
        case Kind::Interstitials: return AdCount("e.placement = " + Quoted(metric.placement()));
        case Kind::RewardedAds:
            // An empty placement means both rewarded placements together; a given one narrows the
            // count to itself.
            return AdCount(metric.placement().empty() ? "e.placement IN ('Frozen', 'Surprise')"
                                                      : "e.placement = " + Quoted(metric.placement()));
        case Kind::PlayTime:
            // Sums the steps between neighbouring events in seq order. Negative steps, where the
            // clock went back, are left out like the long ones: times 100, 110, 105, 117.6 give 10
            // + 12.6, rounded to 23, if both are within the limit. One event gives 0, no events
            // null.
            return "gaps AS (\n"
                   "    SELECT install, time - LAG(time) OVER (PARTITION BY install ORDER BY seq) AS gap\n"
                   "    FROM events\n"
                   "),\n"
                   "metric AS (\n"
                   "    -- A gap of more than " +
                   std::to_string(static_cast<int>(InstallMetric::SESSION_GAP_SECONDS)) +
                   " s between two events is time away, not play.\n"
                   "    SELECT i.install,\n"
                   "           CASE WHEN COUNT(g.install) = 0 THEN NULL\n"
                   "                ELSE FLOOR(COALESCE(SUM(CASE WHEN g.gap BETWEEN 0 AND " +
                   std::to_string(static_cast<int>(InstallMetric::SESSION_GAP_SECONDS)) +
                   " THEN g.gap END), 0) + 0.5) END AS value\n"
                   "    FROM installs i LEFT JOIN gaps g ON g.install = i.install\n"
                   "    GROUP BY i.install\n"
                   ")";
        case Kind::PlayTimePerLevel:
            // Only the first and last start matter: starts at 10, 70 and 190 seconds give (190 -
            // 10) / 2 = 90. Fewer than two starts give null, which also keeps the divisor above 0.
            return "starts AS (\n"
                   "    SELECT install, seq, seconds FROM events WHERE name = 'level_start' AND seconds IS NOT NULL\n"
                   "),\n"
                   "start_bounds AS (\n"
                   "    SELECT install, COUNT(*) AS n, MIN(seq) AS first_seq, MAX(seq) AS last_seq FROM starts GROUP BY install\n"
                   "),\n"
                   "metric AS (\n"
                   "    SELECT i.install,\n"
                   "           CASE WHEN b.n >= 2 THEN 1.0 * (l.seconds - f.seconds) / (b.n - 1) END AS value\n"
                   "    FROM installs i\n"
                   "    LEFT JOIN start_bounds b ON b.install = i.install\n"
                   "    LEFT JOIN starts f ON f.install = b.install AND f.seq = b.first_seq\n"
                   "    LEFT JOIN starts l ON l.install = b.install AND l.seq = b.last_seq\n"
                   ")";
        case Kind::DaysRetained:
            // Counts day lengths from the first event, not calendar days: a span shorter than one
            // day length gives 1. The appended ".0" makes the division real, leaving the rounding
            // to FLOOR.
            return "metric AS (\n"
                   "    SELECT i.install, FLOOR((MAX(e.time) - MIN(e.time)) / " +
                   std::to_string(static_cast<int>(InstallMetric::DAY_SECONDS)) +
                   ".0) + 1 AS value\n"
                   "    FROM installs i LEFT JOIN events e ON e.install = i.install\n"
                   "    GROUP BY i.install\n"
                   ")";
    }
    // A kind without a case above ends here; the empty text leaves WITH followed by a comma, which
    // fails to prepare in Run.
    return {};
}

// The name and description must stay on one line, or their rest would be read as SQL. The question
// mark inside the comment line is no parameter, so the one in RANKING is number 1.
std::string MetricSql::Query(const InstallMetric& metric) {
    return "-- ab-report " + metric.name() + ": " + metric.Description() +
           "\n-- bind ? to the user property that names the groups, for example 'TestGroup1'\nWITH " +
           MetricExpression(metric) + RANKING;
}

mf::Result<std::vector<SqlGroupRow>> MetricSql::Run(const std::string& databasePath, const InstallMetric& metric,
                                                    const std::string& property) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(databasePath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result check, because SQLite usually hands out a handle even when opening
    // fails, and it must be closed. Only a null handle needs the generic text for the code.
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (rc != SQLITE_OK) return mf::Error{"IOException", databasePath + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))};
    const std::string sql = Query(metric);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return mf::Error{"IOException", databasePath + ": " + sqlite3_errmsg(db.get())};
    }
    // Declared after db and so destroyed before it: the statement is finalized before the
    // connection closes.
    std::unique_ptr<sqlite3_stmt, Closer> statement(s);
    sqlite3_bind_text(s, 1, property.c_str(), static_cast<int>(property.size()), SQLITE_TRANSIENT);
    std::vector<SqlGroupRow> rows;
    for (;;) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        // A failure midway drops the rows gathered so far, so the caller gets the full result or
        // an error.
        if (rc != SQLITE_ROW) return mf::Error{"IOException", databasePath + ": " + sqlite3_errmsg(db.get())};
        SqlGroupRow row;
        // The text belongs to SQLite and lasts only until the next step, so it is copied into the
        // row. Column numbers follow the last SELECT of RANKING.
        const unsigned char* text = sqlite3_column_text(s, 0);
        row.group = text ? reinterpret_cast<const char*>(text) : "";
        row.n = sqlite3_column_int64(s, 1);
        row.rankSum = sqlite3_column_double(s, 2);
        row.meanRank = sqlite3_column_double(s, 3);
        row.hPlain = sqlite3_column_double(s, 4);
        row.h = sqlite3_column_double(s, 5);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace Marrowfen::Ab
