#include "AbReport.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>

#include "GroupRanking.hpp"
#include "platform/sdk/LocalSdkSetup.hpp"
#include "util/KruskalWallisTest.hpp"

namespace Marrowfen::Ab {
namespace {

std::string Fixed(double v, int decimals) {
    if (std::isnan(v)) return "-";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Pad(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

double Median(const std::vector<double>& sorted) {
    if (sorted.empty()) return std::numeric_limits<double>::quiet_NaN();
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

std::vector<std::string> AbReport::FindInstalls(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2) && std::filesystem::is_regular_file(it->path() / mf::LocalSdkSetup::ANALYTICS_DB, e2))
            out.push_back(it->path().string());
    }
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
        ++report.installsFound;
        auto group = install->Property(property);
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

    std::vector<std::vector<double>> measured;
    for (auto& [name, values] : byGroup) {
        std::sort(values.begin(), values.end());
        report.groups.push_back({name, values, Median(values), std::numeric_limits<double>::quiet_NaN()});
        if (!values.empty()) measured.push_back(values);
    }
    const GroupRanking ranking = GroupRanking::Rank(measured);
    const std::vector<double> meanRanks = ranking.MeanRanks();
    for (size_t g = 0, m = 0; g < report.groups.size(); ++g)
        if (!report.groups[g].values.empty()) report.groups[g].meanRank = meanRanks[m++];

    if (measured.size() >= 2) {
        Orbel::KruskalWallisTest test;
        test.rankSums = ranking.rankSums;
        test.counts = ranking.counts;
        test.CalcH();
        report.tested = true;
        report.H = test.H;
        report.Percent = test.Percent;
    }
    return report;
}

std::string AbReport::Verdict() const {
    if (!tested)
        return "no test: at least two groups with measurements are needed, " + std::to_string(groups.size()) +
               " group(s) found";
    const GroupSummary* top = nullptr;
    for (const auto& g : groups)
        if (!g.values.empty() && (!top || g.meanRank > top->meanRank)) top = &g;
    const std::string confidence = Fixed(Percent, 1) + "% confidence";
    if (Percent >= confidencePercent)
        return "the groups differ (" + confidence + ", at least the " + Fixed(confidencePercent, 0) +
               "% asked for); " + top->name + " ranks highest";
    return "no clear difference between the groups (" + confidence + ", below the " + Fixed(confidencePercent, 0) +
           "% asked for)";
}

std::string AbReport::Text() const {
    std::string out;
    out += "installs: " + std::to_string(installsFound) + " in " + folder + "\n";
    out += "grouped by: " + property + "\n";
    out += "metric: " + metric + " (" + metricDescription + ")\n";
    if (withoutGroup) out += "left out: " + std::to_string(withoutGroup) + " installs without a value for " + property + "\n";
    if (withoutMeasure)
        out += "left out: " + std::to_string(withoutMeasure) + " installs with no " + metric + " measurement\n";
    for (const auto& why : unreadable) out += "unreadable: " + why + "\n";
    out += "\n";

    size_t width = std::string("group").size();
    for (const auto& g : groups) width = std::max(width, g.name.size());
    width += 2;
    out += Pad("group", width) + Pad("installs", 10) + Pad("median", 10) + "mean rank\n";
    for (const auto& g : groups)
        out += Pad(g.name, width) + Pad(std::to_string(g.values.size()), 10) + Pad(Fixed(g.median, 2), 10) +
               Fixed(g.meanRank, 2) + "\n";
    out += "\n";
    if (tested) out += "H = " + Fixed(H, 4) + "   Percent = " + Fixed(Percent, 3) + "\n";
    out += "verdict: " + Verdict() + "\n";
    return out;
}

}  // namespace Marrowfen::Ab
