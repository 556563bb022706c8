/*
 * Checks the experiment report end to end: hand-made install folders go in, and the statistics,
 * the printed text, the SVG chart and the command-line program's output are compared with values
 * worked out by hand. The tests that need data build the same experiment in their own temporary
 * folder, so the expected ranks and counts all follow from that one builder. Changing its groups
 * or win counts changes nearly every number below.
 */
#include "AbReport.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <filesystem>

#include "ReportChart.hpp"
#include "ChildProcess.hpp"
#include "HandMadeInstall.hpp"
#include "support/TempDir.hpp"

namespace Marrowfen::Ab {
namespace {

// Holds both an ampersand and angle brackets, so the chart must escape it while the text report
// must print it as it is.
const std::string ESCAPED_NAME = "Start3 & <Support>";

// Fifteen installs in three groups of five that won 0-4, 5-9 and 10-14 levels: ranks 1-5, 6-10
// and 11-15, the three-group example. Beside them, an install that never got its test group,
// one whose store is damaged and a folder that is not an install.
void MakeExperiment(const std::filesystem::path& root) {
    const std::string groups[] = {"A", "B", ESCAPED_NAME};
    int number = 0;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 5; ++i) {
            // The folder number runs on across the groups, giving install-1 to install-15. Each
            // install object ends with its loop pass, so its store is closed before a report reads
            // the folder.
            test::HandMadeInstall install(root / ("install-" + std::to_string(++number)));
            // Group g wins g * 5 + i levels: the second group gets 5, 6, 7, 8 and 9. No value
            // occurs twice, so the levels-won ranks have no ties.
            install.Property("TestGroup1", groups[g]).Property("TestGroup2", "Prasise-Text").WinLevels(g * 5 + i);
        }
    // Its 20 wins are more than any grouped install has, so counting it by mistake would take rank
    // 16 and upset the expected figures.
    test::HandMadeInstall(root / "install-nogroup").Property("TestGroup1", std::nullopt).WinLevels(20);
    mf::test::WriteFile(root / "install-damaged" / "analytics.db", "this is not a database, but long enough to look at");
    std::filesystem::create_directories(root / "notes");
}

TEST(AbReportTest, ThreeGroupsOfHandMadeInstallsGiveTheirTableAndH) {
    mf::test::TempDir dir;
    MakeExperiment(dir.path());
    auto report = AbReport::Make(dir.str(), "TestGroup1", *InstallMetric::Parse("levels-won"));
    ASSERT_TRUE(report.ok()) << report.error().ToString();

    // The 15 grouped installs and the one without a group make 16; the damaged store is listed
    // apart and the notes folder is not counted.
    EXPECT_EQ(report->installsFound, 16u);
    EXPECT_EQ(report->withoutGroup, 1u);
    ASSERT_EQ(report->unreadable.size(), 1u);
    EXPECT_NE(report->unreadable[0].find("install-damaged"), std::string::npos);
    ASSERT_EQ(report->groups.size(), 3u);
    EXPECT_EQ(report->groups[0].name, "A");
    EXPECT_EQ(report->groups[0].values, (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(report->groups[1].median, 7);
    // The third group holds ranks 11 to 15, whose mean is 13.
    EXPECT_EQ(report->groups[2].meanRank, 13);
    ASSERT_TRUE(report->tested);
    // The rank sums are 15, 40 and 65, so H = 12 / (15 * 16) * (225 + 1600 + 4225) / 5 - 3 * 16 =
    // 60.5 - 48 = 12.5.
    EXPECT_DOUBLE_EQ(report->H, 12.5);
    // This is 100 * (1 - p), with p = exp(-6.25), about 0.00193.
    EXPECT_NEAR(report->Percent, 99.807, 1e-3);

    const std::string text = report->Text();
    EXPECT_NE(text.find("A                   5         2.00      [0.00, 4.00]        3.00\n"), std::string::npos) << text;
    // No ties: the corrected H is the plain one, and p = exp(-12.5 / 2) with two degrees of freedom.
    EXPECT_NEAR(report->p, std::exp(-6.25), 1e-12);
    EXPECT_NE(text.find("H = 12.5000 (corrected for ties; 12.5000 without)   p = 0.0019"), std::string::npos) << text;
    EXPECT_NE(text.find("verdict: the groups differ (p = 0.0019, at most the 0.05 asked for); " + ESCAPED_NAME +
                        " is highest and A lowest; higher is better, so " + ESCAPED_NAME + " does best"),
              std::string::npos)
        << text;
    // Each pair apart completely: delta -1 for A below B, with the sizes a test would need.
    ASSERT_EQ(report->pairs.size(), 3u);
    EXPECT_EQ(report->pairs[0].first, "A");
    EXPECT_EQ(report->pairs[0].second, "B");
    EXPECT_DOUBLE_EQ(report->pairs[0].delta, -1);
    // Every value of A is below every value of B, so even the upper end of the interval stays at
    // -1.
    EXPECT_DOUBLE_EQ(report->pairs[0].interval.high, -1);
    EXPECT_NE(text.find("A vs B: delta -1.000 [-1.000, -1.000], B higher, needs "), std::string::npos) << text;
    EXPECT_TRUE(report->TieWarnings().empty());
    EXPECT_NE(text.find("left out: 1 installs without a value for TestGroup1"), std::string::npos) << text;

    // Nobody watched a rewarded ad: every measurement ties, and the groups do not differ.
    auto tied = AbReport::Make(dir.str(), "TestGroup1", *InstallMetric::Parse("rewarded-ads"));
    ASSERT_TRUE(tied.ok());
    ASSERT_TRUE(tied->tested);
    // With all 15 values equal, the usual tie correction would divide zero by zero. The report has
    // to give H = 0 and p = 1 here, not NaN.
    EXPECT_NEAR(tied->H, 0, 1e-9);
    EXPECT_EQ(tied->p, 1.0);
    // Fifteen tied values share the mean of ranks 1 to 15, which is 8.
    EXPECT_EQ(tied->groups[1].meanRank, 8);
    EXPECT_NE(tied->Verdict().find("no clear difference"), std::string::npos);
    // ... and every group is flagged as tied, since a rank test sees nothing in it.
    EXPECT_EQ(tied->TieWarnings().size(), 3u);
    EXPECT_NE(tied->Text().find("warning: group A: 100% of its values are equal"), std::string::npos) << tied->Text();

    // Grouped by another property, everyone is in one group: nothing to compare.
    auto single = AbReport::Make(dir.str(), "TestGroup2", *InstallMetric::Parse("levels-won"));
    ASSERT_TRUE(single.ok());
    // The report itself still succeeds; only the test flag is false, and the verdict says why.
    EXPECT_FALSE(single->tested);
    EXPECT_NE(single->Text().find("verdict: no test: at least two groups"), std::string::npos);
}

TEST(AbReportTest, TheChartDrawsEveryGroupWithItsNameEscaped) {
    mf::test::TempDir dir;
    MakeExperiment(dir.path());
    auto report = AbReport::Make(dir.str(), "TestGroup1", *InstallMetric::Parse("levels-won"));
    ASSERT_TRUE(report.ok());
    const std::string svgPath = (dir / "chart.svg").string();
    // The returned optional holds an error, so an empty one means the chart was written.
    ASSERT_FALSE(ReportChart::Write(*report, svgPath).has_value());
    const std::string svg = mf::test::ReadFile(svgPath);
    EXPECT_NE(svg.find("Start3 &amp; &lt;Support&gt;"), std::string::npos);
    // The raw name must be absent everywhere in the file, since one unescaped copy would break the
    // XML.
    EXPECT_EQ(svg.find(ESCAPED_NAME), std::string::npos);
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search restarts one character after each match, so overlapping matches would count
        // too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // Won levels are counts: a dot per install and no boxes; each group's median with its interval.
    EXPECT_EQ(count(svg, "fill-opacity=\"0.55\""), 15u);
    EXPECT_EQ(count(svg, "<rect x="), 0u);
    EXPECT_EQ(count(svg, "fill=\"white\" stroke=\"black\" stroke-width=\"2\""), 3u);
    EXPECT_NE(svg.find("H = 12.500"), std::string::npos);
    EXPECT_NE(svg.find("levels-won (levels)"), std::string::npos) << "the axis names its unit";
    // Race times are not whole numbers: boxes.
    auto times = AbReport::Make(dir.str(), "TestGroup1", *InstallMetric::Parse("race-time"));
    ASSERT_TRUE(times.ok());
    // The count is of all rect elements in the SVG, so drawing any other rectangle, such as a
    // background, would break both this check and the zero above.
    EXPECT_EQ(count(ReportChart::Svg(*times), "<rect x="), 3u);

    // Conversion needs an outside program, so this part runs only where one of the two is
    // installed.
    if (ChildProcess::FindProgram("rsvg-convert") || ChildProcess::FindProgram("convert")) {
        auto png = ReportChart::ConvertToPng(svgPath, (dir / "chart.png").string());
        ASSERT_TRUE(png.ok()) << png.error().ToString();
        // A PNG file starts with one non-text byte followed by these three letters, hence the
        // offset of 1.
        EXPECT_EQ(mf::test::ReadFile(*png).substr(1, 3), "PNG");
    }
}

TEST(AbReportTest, BoxStatsTakeQuartilesAndSetFarPointsApart) {
    // The quartiles are the third and seventh of the nine sorted values. With the usual fence of
    // 1.5 times the quartile range, the upper limit is 7 + 1.5 * 4 = 13, so 100 is set apart and
    // the whisker stops at 8.
    const BoxStats s = BoxStats::Of({1, 2, 3, 4, 5, 6, 7, 8, 100});
    EXPECT_DOUBLE_EQ(s.q1, 3);
    EXPECT_DOUBLE_EQ(s.median, 5);
    EXPECT_DOUBLE_EQ(s.q3, 7);
    EXPECT_DOUBLE_EQ(s.lowWhisker, 1);
    EXPECT_DOUBLE_EQ(s.highWhisker, 8);
    EXPECT_EQ(s.outliers, (std::vector<double>{100}));
}

TEST(AbReportTest, TheCommandPrintsTheReportAndNamesItsCharts) {
    mf::test::TempDir dir;
    MakeExperiment(dir / "runs");
    const std::string out = (dir / "stdout.txt").string();
    auto status = ChildProcess::Run({AB_REPORT_EXE, (dir / "runs").string(), "--group", "TestGroup1", "--metric", "levels-won"}, out);
    ASSERT_TRUE(status.ok());
    // An empty failure text stands for a normal, successful end of the child process.
    EXPECT_EQ(ChildProcess::Failure(*status), "");
    const std::string text = mf::test::ReadFile(out);
    EXPECT_NE(text.find("H = 12.5000"), std::string::npos) << text;
    // Without an output option the chart lands in the experiment folder, named after the metric
    // and the group property.
    const std::string svg = (dir / "runs" / "ab-report-levels-won-TestGroup1.svg").string();
    EXPECT_NE(text.find("chart: " + svg), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(svg));

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // Each case spoils one thing in an otherwise valid command: no folder, an unknown metric, a
    // folder that does not exist, a percentage above 100.
    const Bad bad[] = {
        {{"--group", "TestGroup1", "--metric", "levels-won"}, "DIR, --group and --metric are needed"},
        {{(dir / "runs").string(), "--group", "TestGroup1", "--metric", "wins"}, "unknown metric 'wins'"},
        {{(dir / "nowhere").string(), "--group", "TestGroup1", "--metric", "levels-won"}, "no such folder"},
        {{(dir / "runs").string(), "--group", "TestGroup1", "--metric", "levels-won", "--confidence", "120"},
         "--confidence takes a percentage"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.message);
        std::vector<std::string> argv = {AB_REPORT_EXE};
        argv.insert(argv.end(), b.args.begin(), b.args.end());
        auto failed = ChildProcess::Run(argv, out);
        ASSERT_TRUE(failed.ok());
        EXPECT_NE(ChildProcess::Failure(*failed), "");
        EXPECT_NE(mf::test::ReadFile(out).find(b.message), std::string::npos) << mf::test::ReadFile(out);
    }
}

}  // namespace
}  // namespace Marrowfen::Ab
