// ab-report DIR --group TestGroupK --metric M: compares the test groups of simulated (or
// collected) installs on one metric and draws the box plot.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "AbReport.hpp"
#include "ReportChart.hpp"
#include "InstallMetric.hpp"
#include "MetricSql.hpp"
#include "platform/core/NumberText.hpp"

namespace {

using namespace Marrowfen::Ab;

// The stream is a parameter because asked-for help belongs on stdout, while help after a mistake
// goes to stderr and stays out of piped output. The metric names are read from the metric class,
// so a new one shows up here by itself.
void Usage(FILE* to) {
    std::string metrics;
    for (const auto& n : InstallMetric::Names()) metrics += "\n    " + n;
    std::fprintf(to,
                 "usage: ab-report DIR --group PROPERTY --metric METRIC [--confidence PERCENT] [--chart FILE.svg]\n"
                 "       ab-report --sql --metric METRIC\n"
                 "  DIR             a folder of install folders, each with its analytics.db (ab-simulate --out)\n"
                 "  --group P       the user property that names an install's group, such as TestGroup1\n"
                 "  --metric M      the number compared per install:%s\n"
                 "  --confidence P  Percent at or above which the groups are called different (default 95)\n"
                 "  --chart FILE    where the box plot goes (default DIR/ab-report-METRIC-PROPERTY.svg);\n"
                 "                  a PNG is written beside it when rsvg-convert or convert is installed\n"
                 "  --sql           print the metric and the ranking as one standard SQL query over the\n"
                 "                  merged events that ab-export writes, and stop\n",
                 metrics.c_str());
}

// Returns the exit status for a bad command line, so main can report and leave in one statement.
// Failures while making the report or chart return 1 instead.
int Fail(const std::string& message) {
    std::fprintf(stderr, "ab-report: %s\n", message.c_str());
    return 2;
}

// Replaces each byte other than a letter, digit, dash or underscore, so a slash in a name cannot
// turn into a directory: "a/b c" becomes "a-b-c". The cast matters because isalnum is undefined
// for negative char values.
std::string FileSafe(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '-';
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, group, metricName, chart;
    double confidence = 95;
    bool sql = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on to the value it returns, so the loop does not read that value again as an
        // argument. Null means the flag came last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--sql") {
            sql = true;
        } else if (arg == "--group" || arg == "--metric" || arg == "--chart" || arg == "--confidence") {
            const char* v = value();
            if (!v) return Fail(arg + " needs a value");
            if (arg == "--group") group = v;
            else if (arg == "--metric") metricName = v;
            else if (arg == "--chart") chart = v;
            else {
                const std::optional<double> percent = mf::ParseNumberText(std::string_view(v), 0.0, 100.0);
                // Both ends are refused because the verdict compares p with 1 - percent / 100: at
                // 0 the limit would be 1 and any p would pass, at 100 it would be 0.
                if (!percent || *percent == 0 || *percent == 100)
                    return Fail("--confidence takes a percentage between 0 and 100, not '" + std::string(v) + "'");
                confidence = *percent;
            }
        } else if (!arg.empty() && arg[0] == '-') {
            Usage(stderr);
            return Fail("unknown flag " + arg);
        } else if (folder.empty()) {
            folder = arg;
        } else {
            return Fail("one folder only; '" + arg + "' is a second");
        }
    }
    // Handled before the check for a folder and group, since the query depends on the metric alone
    // and no install is read.
    if (sql) {
        if (metricName.empty()) return Fail("--sql needs --metric");
        auto metric = InstallMetric::Parse(metricName);
        if (!metric) return Fail(metric.error().message);
        std::fputs(MetricSql::Query(*metric).c_str(), stdout);
        return 0;
    }
    if (folder.empty() || group.empty() || metricName.empty()) {
        Usage(stderr);
        return Fail("DIR, --group and --metric are needed");
    }
    auto metric = InstallMetric::Parse(metricName);
    if (!metric) return Fail(metric.error().message);

    // Installs that cannot be read do not fail the run; they are listed in the report. An error
    // here means the folder is missing or holds no analytics store.
    auto report = AbReport::Make(folder, group, *metric, confidence);
    if (!report) {
        std::fprintf(stderr, "ab-report: %s\n", report.error().message.c_str());
        return 1;
    }
    // Printed before the chart is tried, so the comparison is still there when the chart cannot be
    // written.
    std::fputs(report->Text().c_str(), stdout);

    // The default name carries metric and group, so reports on different ones can lie side by side
    // in DIR. Being a plain file, the chart is not taken for an install on the next run.
    if (chart.empty())
        chart = (std::filesystem::path(folder) / ("ab-report-" + FileSafe(metricName) + "-" + FileSafe(group) + ".svg"))
                    .string();
    if (auto error = ReportChart::Write(*report, chart)) {
        std::fprintf(stderr, "ab-report: chart not written: %s\n", error->ToString().c_str());
        return 1;
    }
    std::printf("chart: %s\n", chart.c_str());
    std::filesystem::path png = chart;
    png.replace_extension(".png");
    // The PNG is an extra: when the conversion fails the reason is printed, but the exit status
    // stays 0 because the SVG is already written.
    auto converted = ReportChart::ConvertToPng(chart, png.string());
    if (converted)
        std::printf("chart: %s\n", converted->c_str());
    else
        std::printf("chart: no PNG (%s)\n", converted.error().message.c_str());
    return 0;
}
