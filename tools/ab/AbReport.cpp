/*
 * Turns a folder of installs, or measurements already grouped, into a finished comparison and its
 * text. Both ways in fill the settings of a fresh report and then hand a map from group name to
 * values to one shared analysis step, which sorts, summarises, ranks and tests. Rendering comes
 * last and computes no statistics: it reads the stored results, so it is meaningful only after the
 * analysis has run. Groups keep the map's name order throughout, while the ranking covers just
 * those with measurements, so the two are indexed separately.
 */
#include "AbReport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>

#include "Distributions.hpp"
#include "GroupRanking.hpp"
#include "platform/sdk/LocalSdkSetup.hpp"

namespace Marrowfen::Ab {
namespace {

// NaN is the mark for "no value" here: the median and mean rank of a group without measurements
// hold it, and the table shows them as a dash.
std::string Fixed(double v, int decimals) {
    if (std::isnan(v)) return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Text as long as the column or longer comes back whole, with no space added, so a caller that
// wants a gap must ask for a width beyond its longest text.
std::string Pad(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Both forms of H, kept together because the report prints them side by side while the p-value is
// taken from the corrected one.
struct HValues {
    double plain = 0, corrected = 0;
};

// H as the maker's KruskalWallisTest defines it, 12 / (N (N + 1)) sum(R^2 / n) - 3 (N + 1), and
// with the usual correction for ties: divided by 1 - sum(t^3 - t) / (N^3 - N) over the runs of t
// equal measurements. Without ties the two are the same.
HValues KruskalWallisH(const std::vector<std::vector<double>>& groups, const GroupRanking& ranking) {
    // A sorted copy of all measurements, used only for their number and for finding runs of equal
    // values; the rank sums come ready-made in the ranking, whose indexes must match those of the
    // groups.
    std::vector<double> pooled;
    for (const auto& g : groups) pooled.insert(pooled.end(), g.begin(), g.end());
    std::sort(pooled.begin(), pooled.end());
    const double n = static_cast<double>(pooled.size());
    double sum = 0;
    for (size_t g = 0; g < groups.size(); ++g)
        if (ranking.counts[g] > 0) sum += ranking.rankSums[g] * ranking.rankSums[g] / static_cast<double>(ranking.counts[g]);
    // With groups {1, 2} and {3, 4} the rank sums are 3 and 7, sum is 9/2 + 49/2 = 29, and H =
    // 12/20 * 29 - 15 = 2.4.
    const double h = 12.0 / (n * (n + 1)) * sum - 3 * (n + 1);
    double ties = 0;
    // Each pass takes one whole run of equal values and jumps past it, so no value is counted
    // twice. A run of one adds 1 - 1 = 0 and leaves the correction alone.
    for (size_t first = 0; first < pooled.size();) {
        size_t last = first;
        while (last + 1 < pooled.size() && pooled[last + 1] == pooled[first]) ++last;
        const double t = static_cast<double>(last - first + 1);
        ties += t * t * t - t;
        first = last + 1;
    }
    // For the values 1, 1, 2 the run of two adds 8 - 2 = 6, and N^3 - N is 24, so the correction
    // is 0.75 and H grows by a third.
    const double correction = 1 - ties / (n * n * n - n);
    // Every measurement equal: nothing to rank, no evidence of a difference.
    if (correction <= 0) return {std::max(0.0, h), 0};
    // Groups with equal mean ranks have an H of exactly 0 on paper, which rounding can push
    // slightly below; the clamp keeps a negative H from reaching the chi-square step.
    return {std::max(0.0, h), std::max(0.0, h / correction)};
}

}  // namespace

// The caller must sort first, since the middle is found by position alone: 1, 3, 8 gives 3, and 1,
// 3, 8, 10 gives 5.5.
double Median(const std::vector<double>& sorted) {
    if (sorted.empty()) return std::numeric_limits<double>::quiet_NaN();
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

std::vector<std::string> AbReport::FindInstalls(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // Uses the error-code forms, so a folder that cannot be opened gives an empty list instead of
    // an exception, and a failure part way ends the walk with what was found so far.
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        // Kept apart from ec, which the loop condition tests: an entry that cannot be examined is
        // passed over without ending the walk.
        std::error_code e2;
        if (it->is_directory(e2) && std::filesystem::is_regular_file(it->path() / mf::LocalSdkSetup::ANALYTICS_DB, e2))
            out.push_back(it->path().string());
    }
    // A directory is walked in no promised order. Sorting makes the installs, and so the list of
    // unreadable stores, come out the same on every run.
    std::sort(out.begin(), out.end());
    return out;
}

mf::Result<AbReport> AbReport::Make(const std::string& folder, const std::string& property,
                                    const InstallMetric& metric, double confidencePercent) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return mf::Error{"DirectoryNotFoundException", folder + ": no such folder"};
    AbReport report;
    report.folder = folder;
    report.property = property;
    report.metric = metric.name();
    report.metricDescription = metric.Description();
    report.confidencePercent = confidencePercent;

    const std::vector<std::string> installs = FindInstalls(folder);
    // Only a folder without any store is an error at this point. If stores exist but none can be
    // loaded, a report is still returned, untested and with the reasons listed.
    if (installs.empty())
        return mf::Error{"FileNotFoundException", folder + ": no install folder with an " +
                                                      std::string(mf::LocalSdkSetup::ANALYTICS_DB) + " in it"};
    std::map<std::string, std::vector<double>> byGroup;
    for (const std::string& path : installs) {
        auto install = InstallAnalytics::Load(path);
        if (!install) {
            report.unreadable.push_back(install.error().message);
            continue;
        }
        // Counted after loading, so unreadable stores are not included. Each install counted here
        // ends in exactly one place: without a group, without a measure, or as one value in a
        // group.
        ++report.installsFound;
        auto group = install->Property(property);
        // An empty property value is treated like a missing one. The group is checked before the
        // measurement, so an install lacking both is counted once, as without a group.
        if (!group || group->empty()) {
            ++report.withoutGroup;
            continue;
        }
        auto value = metric.Measure(*install);
        if (!value) {
            ++report.withoutMeasure;
            byGroup[*group];  // the group still shows, with no installs measured
            continue;
        }
        byGroup[*group].push_back(*value);
    }

    report.Analyse(byGroup, metric);
    return report;
}

// Values may come in any order, since the analysis sorts its own copy. Folder and property stay
// empty because no store is read.
AbReport AbReport::FromGroups(const std::map<std::string, std::vector<double>>& groups, const InstallMetric& metric,
                              double confidencePercent, int bootstrapResamples) {
    AbReport report;
    report.bootstrapResamples = bootstrapResamples;
    report.metric = metric.name();
    report.metricDescription = metric.Description();
    report.confidencePercent = confidencePercent;
    report.Analyse(groups, metric);
    return report;
}

// Confidence and resample count must be set before this runs, as the intervals use them. Groups
// and pairs are appended to, so it is meant to run once on a fresh report. The map is taken by
// value so that sorting leaves the caller's data untouched.
void AbReport::Analyse(std::map<std::string, std::vector<double>> byGroup, const InstallMetric& metric) {
    AbReport& report = *this;
    const double confidencePercent = report.confidencePercent;
    std::vector<std::vector<double>> measured;
    for (auto& [name, values] : byGroup) {
        std::sort(values.begin(), values.end());
        // The mean rank starts as NaN and is filled in below only for groups that have values.
        GroupSummary g{name, values, Median(values), {}, std::numeric_limits<double>::quiet_NaN(), 0};
        if (!values.empty()) {
            g.medianInterval = EffectSize::MedianInterval(values, confidencePercent, report.bootstrapResamples);
            g.largestTieShare = EffectSize::LargestTieShare(values);
            measured.push_back(values);
        }
        report.groups.push_back(std::move(g));
    }
    // Ranks need the pool of all groups, so this has to wait until every group has been collected.
    const GroupRanking ranking = GroupRanking::Rank(measured);
    const std::vector<double> meanRanks = ranking.MeanRanks();
    // The index m advances only on groups with values, because empty ones were never ranked. With
    // A measured, B empty and C measured, C is group 2 but takes mean rank 1.
    for (size_t g = 0, m = 0; g < report.groups.size(); ++g)
        if (!report.groups[g].values.empty()) report.groups[g].meanRank = meanRanks[m++];
    report.better = metric.better();
    report.betterText = metric.BetterText();
    report.countMetric = metric.IsCount();
    report.unit = metric.Unit();

    // With fewer than two measured groups the defaults stay: not tested, H 0, p 1 and no pairs.
    if (measured.size() >= 2) {
        report.tested = true;
        const HValues h = KruskalWallisH(measured, ranking);
        report.HWithoutTieCorrection = h.plain;
        report.H = h.corrected;
        report.degreesOfFreedom = static_cast<int>(measured.size()) - 1;
        report.p = Distributions::ChiSquareSurvival(report.H, report.degreesOfFreedom);
        report.Percent = (1 - report.p) * 100;
        // Starting b after a visits each pair once, in name order, which also fixes the sign of
        // delta: positive means the earlier name tends higher. Four measured groups give six
        // pairs.
        for (size_t a = 0; a < report.groups.size(); ++a)
            for (size_t b = a + 1; b < report.groups.size(); ++b) {
                const auto& ga = report.groups[a].values;
                const auto& gb = report.groups[b].values;
                if (ga.empty() || gb.empty()) continue;
                PairComparison pair{report.groups[a].name, report.groups[b].name, EffectSize::CliffsDelta(ga, gb), {}, {}};
                pair.interval = EffectSize::DeltaInterval(ga, gb, confidencePercent, report.bootstrapResamples);
                pair.installsNeeded = EffectSize::InstallsNeeded(pair.delta, confidencePercent);
                report.pairs.push_back(std::move(pair));
            }
    }
}

std::string AbReport::PText(double p) {
    if (p < 1e-300) return "p < 1e-300";
    char buf[64];
    // Four decimals would show a very small p as 0.0000, so it switches to two significant digits:
    // 0.00002 prints as 2e-05.
    if (p < 1e-4) std::snprintf(buf, sizeof buf, "p = %.2g", p);
    else std::snprintf(buf, sizeof buf, "p = %.4f", p);
    return buf;
}

// Works from the shares stored by the analysis: three equal values out of five give 0.6, which is
// printed as 60%.
std::vector<std::string> AbReport::TieWarnings() const {
    std::vector<std::string> out;
    for (const auto& g : groups)
        if (g.values.size() >= 2 && g.largestTieShare >= MOSTLY_TIED)
            out.push_back("group " + g.name + ": " + Fixed(g.largestTieShare * 100, 0) +
                          "% of its values are equal; its ranks tie, so the test sees little of it");
    return out;
}

std::string AbReport::Verdict() const {
    if (!tested)
        return "no test: at least two groups with measurements are needed, " + std::to_string(groups.size()) +
               " group(s) found";
    // Neither pointer stays null past the loop, because a tested report has at least two groups
    // with values. Highest and lowest go by mean rank, not by median, and on equal ranks the first
    // name is kept.
    const GroupSummary* top = nullptr;
    const GroupSummary* bottom = nullptr;
    for (const auto& g : groups) {
        if (g.values.empty()) continue;
        if (!top || g.meanRank > top->meanRank) top = &g;
        if (!bottom || g.meanRank < bottom->meanRank) bottom = &g;
    }
    // A confidence of 95 gives 0.05, and 99.5 gives 0.005, which needs the third decimal to be
    // readable. A p exactly at the limit still counts as a difference.
    const double alpha = 1 - confidencePercent / 100;
    const std::string asked = "the " + Fixed(alpha, alpha < 0.01 ? 3 : 2) + " asked for";
    if (p <= alpha) {
        std::string out = "the groups differ (" + PText(p) + ", at most " + asked + "); " + top->name +
                          " is highest and " + bottom->name + " lowest; ";
        switch (better) {
            case InstallMetric::Better::Higher: out += "higher is better, so " + top->name + " does best"; break;
            case InstallMetric::Better::Lower: out += "lower is better, so " + bottom->name + " does best"; break;
            case InstallMetric::Better::Neither: out += "neither way is better in itself: weigh it with other metrics"; break;
        }
        return out;
    }
    std::string out = "no clear difference between the groups (" + PText(p) + ", above " + asked + ")";
    // Picks the pair with the largest delta in either direction; the text then prints it with its
    // sign. If that pair has no install count, the hint is left out.
    const PairComparison* widest = nullptr;
    for (const auto& pair : pairs)
        if (!widest || std::fabs(pair.delta) > std::fabs(widest->delta)) widest = &pair;
    if (widest && widest->installsNeeded)
        out += "; a true difference as large as the one seen (delta " + Fixed(widest->delta, 3) + ") would need about " +
               std::to_string(*widest->installsNeeded) + " installs per group";
    return out;
}

std::string AbReport::Text() const {
    std::string out;
    out += "installs: " + std::to_string(installsFound) + " in " + folder + "\n";
    out += "grouped by: " + property + "\n";
    out += "metric: " + metric + " (" + metricDescription + "); " + betterText + "\n";
    if (withoutGroup) out += "left out: " + std::to_string(withoutGroup) + " installs without a value for " + property + "\n";
    if (withoutMeasure)
        out += "left out: " + std::to_string(withoutMeasure) + " installs with no " + metric + " measurement\n";
    for (const auto& why : unreadable) out += "unreadable: " + why + "\n";
    out += "\n";

    // The first column fits the longest name or its heading, plus two spaces: with Control and
    // Treatment it is 11 wide.
    size_t width = std::string("group").size();
    for (const auto& g : groups) width = std::max(width, g.name.size());
    width += 2;
    const std::string interval = Fixed(confidencePercent, 0) + "% interval";
    out += Pad("group", width) + Pad("installs", 10) + Pad("median", 10) + Pad(interval, 20) + "mean rank\n";
    for (const auto& g : groups) {
        // An empty group has no real interval, only the default one, so a dash is shown instead of
        // numbers that were never computed.
        const std::string range =
            g.values.empty() ? "-" : "[" + Fixed(g.medianInterval.low, 2) + ", " + Fixed(g.medianInterval.high, 2) + "]";
        out += Pad(g.name, width) + Pad(std::to_string(g.values.size()), 10) + Pad(Fixed(g.median, 2), 10) +
               Pad(range, 20) + Fixed(g.meanRank, 2) + "\n";
    }
    out += "\n";
    if (tested) {
        out += "H = " + Fixed(H, 4) + " (corrected for ties; " + Fixed(HWithoutTieCorrection, 4) + " without)   " +
               PText(p) + " (chi-square, " + std::to_string(degreesOfFreedom) + " degrees of freedom)\n";
        out += "pairs: Cliff's delta (+1: every install of the first above every one of the second), its " +
               Fixed(confidencePercent, 0) + "% bootstrap interval, and the installs per group that would find it\n";
        for (const auto& pair : pairs) {
            out += "  " + pair.first + " vs " + pair.second + ": delta " + Fixed(pair.delta, 3) + " [" +
                   Fixed(pair.interval.low, 3) + ", " + Fixed(pair.interval.high, 3) + "]";
            // A delta of exactly 0 names neither group as higher.
            if (pair.delta > 0) out += ", " + pair.first + " higher";
            else if (pair.delta < 0) out += ", " + pair.second + " higher";
            out += pair.installsNeeded ? ", needs " + std::to_string(*pair.installsNeeded) + " per group\n"
                                       : ", no difference to find\n";
        }
    }
    for (const auto& warning : TieWarnings()) out += "warning: " + warning + "\n";
    out += "verdict: " + Verdict() + "\n";
    return out;
}

}  // namespace Marrowfen::Ab
