/*
 * Checks that the SQL form of each metric agrees with the report computed in C++, and that
 * exporting an experiment keeps its data. The install folders are merged into one database, the
 * query runs on that, and its ranks and H are compared with the report made straight from the same
 * folders. The two computations serve as a check on each other, so the experiment is varied enough
 * to make differences show. The export must also refuse to replace files it finds.
 */
#include "MetricSql.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "AbReport.hpp"
#include "ChildProcess.hpp"
#include "ExperimentExport.hpp"
#include "HandMadeInstall.hpp"
#include "support/TempDir.hpp"

namespace Marrowfen::Ab {
namespace {

// Twelve installs in three groups that differ in every metric some way, with ties, a lost level,
// ads of each placement, sessions on later days, an install without events of its own beyond
// the app opening, and one without a group.
void MakeExperiment(const std::filesystem::path& root) {
    // The apostrophe in the last name would end an SQL string literal early if names were pasted
    // into a query.
    const char* groups[] = {"Alpha", "Beta", "Gamma's"};
    for (int i = 0; i < 12; ++i) {
        // Starting at 100 keeps all the numbers three digits long, so sorting by name gives
        // numeric order. With plain numbers, install-10 would come before install-2.
        test::HandMadeInstall install(root / ("install-" + std::to_string(100 + i)));
        install.Property("TestGroup1", groups[i % 3]);
        install.Event("app_open");
        // Groups repeat every 3 installs and win counts every 4, so over twelve installs each
        // group gets 0, 1, 2 and 3 wins once.
        const int won = i % 4;
        int playTime = 0;
        for (int level = 0; level < won; ++level) {
            // Level 0 takes 20 s in every install, which makes ties; install 5 takes 20 + 10 % 7 =
            // 23 s on level 2.
            install.LevelStart(level, playTime).LevelEnd(level, 20 + (i * level) % 7);
            if ((i + level) % 3 == 0) install.Ad("Interstitial");
            // The repeated start of the same level turns the end before it into a loss, and the 33
            // s race becomes the win.
            if (i % 2 == 0) install.LevelStart(level, playTime + 5).LevelEnd(level, 33);  // lost, played again
            playTime += 31;
        }
        if (won > 0) install.LevelStart(won, playTime);
        // The first group sees no rewarded ad, the second one Frozen, the third a Frozen and a
        // Surprise.
        for (int a = 0; a < i % 3; ++a) install.Ad(a % 2 ? "Surprise" : "Frozen");
        // Some come back on later days.
        for (int day = 1; day <= i % 3; ++day) install.At(day * 86400.0 + i * 10).Event("app_open").Event("level_start");
    }
    test::HandMadeInstall(root / "install-900").Event("app_open").LevelStart(0, 0);  // no group
}

TEST(MetricSqlTest, TheQueryOnTheMergedStoreGivesTheReportsRanksAndHForEveryMetric) {
    mf::test::TempDir dir;
    MakeExperiment(dir / "runs");
    const auto exported = ExperimentExport::Load((dir / "runs").string());
    // The twelve grouped installs and the one without a group are all exported; the grouping is
    // applied only by the query.
    ASSERT_EQ(exported.Summary().installs, 13u);
    const std::string db = (dir / "events.db").string();
    ASSERT_FALSE(exported.WriteDatabase(db).has_value());

    for (const std::string& name : InstallMetric::Names()) {
        SCOPED_TRACE(name);
        const InstallMetric metric = *InstallMetric::Parse(name);
        auto report = AbReport::Make((dir / "runs").string(), "TestGroup1", metric);
        ASSERT_TRUE(report.ok()) << report.error().ToString();
        auto rows = MetricSql::Run(db, metric, "TestGroup1");
        ASSERT_TRUE(rows.ok()) << rows.error().ToString();

        // The report keeps a group in which nobody has a value for the metric, while the query
        // returns no row for it. Such groups are skipped so that the rest line up by position.
        std::vector<const GroupSummary*> measured;
        for (const auto& g : report->groups)
            if (!g.values.empty()) measured.push_back(&g);
        ASSERT_EQ(rows->size(), measured.size());
        for (size_t g = 0; g < measured.size(); ++g) {
            EXPECT_EQ((*rows)[g].group, measured[g]->name);
            EXPECT_EQ((*rows)[g].n, static_cast<int64_t>(measured[g]->values.size()));
            EXPECT_NEAR((*rows)[g].meanRank, measured[g]->meanRank, 1e-9);
        }
        // H is read from the first row only. A report with too few groups to test has no H to
        // compare, but its ranks were still checked above.
        if (report->tested) {
            EXPECT_NEAR(rows->front().h, report->H, 1e-9);
            EXPECT_NEAR(rows->front().hPlain, report->HWithoutTieCorrection, 1e-9);
        }
    }
}

TEST(MetricSqlTest, TheGroupPropertyIsBoundNotSplicedIntoTheQuery) {
    const std::string query = MetricSql::Query(*InstallMetric::Parse("levels-won"));
    // The placeholder must be there and the literal must not; either check alone would let a
    // partly spliced query pass.
    EXPECT_NE(query.find("p.name = ?"), std::string::npos) << query;
    EXPECT_EQ(query.find("= 'TestGroup1'"), std::string::npos);

    mf::test::TempDir dir;
    MakeExperiment(dir / "runs");
    const std::string db = (dir / "events.db").string();
    ASSERT_FALSE(ExperimentExport::Load((dir / "runs").string()).WriteDatabase(db).has_value());
    // A property name written to break out of a literal finds no group and changes nothing.
    auto rows = MetricSql::Run(db, *InstallMetric::Parse("levels-won"), "x' OR 1 = 1 --");
    // The odd name must give a successful, empty result: an SQL error would mean it had been read
    // as part of the query.
    ASSERT_TRUE(rows.ok()) << rows.error().ToString();
    EXPECT_TRUE(rows->empty());
}

TEST(MetricSqlTest, TheExportWritesOneJsonObjectAnEventAndNeverOverwrites) {
    mf::test::TempDir dir;
    MakeExperiment(dir / "runs");
    const auto exported = ExperimentExport::Load((dir / "runs").string());
    ASSERT_FALSE(exported.WriteNdjson((dir / "out").string()).has_value());

    std::istringstream lines(mf::test::ReadFile(dir / "out" / "events.ndjson"));
    size_t count = 0;
    std::string line;
    nlohmann::json first;
    while (std::getline(lines, line)) {
        auto row = nlohmann::json::parse(line);
        // The first row is kept for the checks after the loop, which rely on the rows being in
        // install and event order.
        if (count++ == 0) first = row;
        for (const char* column : {"install", "seq", "time", "name", "level_index", "seconds", "placement", "params"})
            EXPECT_TRUE(row.contains(column)) << line;
    }
    // One line per event, so a lost or split event would show up here.
    EXPECT_EQ(count, exported.Summary().events);
    EXPECT_EQ(first["install"], "install-100");
    EXPECT_EQ(first["seq"], 1);
    EXPECT_EQ(first["name"], "app_open");
    // An app opening has no level, yet the column is present and null, so all rows have the same
    // shape.
    EXPECT_TRUE(first["level_index"].is_null());
    EXPECT_NE(mf::test::ReadFile(dir / "out" / "user_properties.ndjson")
                  .find(R"({"install":"install-101","name":"TestGroup1","value":"Beta"})"),
              std::string::npos);

    auto again = exported.WriteNdjson((dir / "out").string());
    // Here a value is the error, so the second export to the same folder must return one.
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(again->message.find("already exists"), std::string::npos);
    // The existing ndjson files do not stand in the way of a database beside them; only writing
    // the same database a second time is refused.
    ASSERT_FALSE(exported.WriteDatabase((dir / "out" / "events.db").string()).has_value());
    EXPECT_TRUE(exported.WriteDatabase((dir / "out" / "events.db").string()).has_value());
}

TEST(MetricSqlTest, TheCommandsPrintTheQueryAndExportAFolder) {
    mf::test::TempDir dir;
    MakeExperiment(dir / "runs");
    const std::string out = (dir / "stdout.txt").string();
    // Printing the query needs neither a folder nor a group, because the group property is bound
    // only when the query runs.
    auto sql = ChildProcess::Run({AB_REPORT_EXE, "--sql", "--metric", "days-retained"}, out);
    ASSERT_TRUE(sql.ok());
    EXPECT_EQ(ChildProcess::Failure(*sql), "");
    // The whole output must equal the query, so any extra line the program printed would fail here
    // and would spoil piping it into a database shell.
    EXPECT_EQ(mf::test::ReadFile(out), MetricSql::Query(*InstallMetric::Parse("days-retained")));

    auto exported = ChildProcess::Run({AB_EXPORT_EXE, (dir / "runs").string(), "--out", (dir / "export").string()}, out);
    ASSERT_TRUE(exported.ok());
    EXPECT_EQ(ChildProcess::Failure(*exported), "") << mf::test::ReadFile(out);
    EXPECT_NE(mf::test::ReadFile(out).find("installs: 13"), std::string::npos) << mf::test::ReadFile(out);
    EXPECT_TRUE(std::filesystem::exists(dir / "export" / "events.db"));
    // The same command again must fail, with its reason in the output, since the folder now holds
    // the first export.
    auto refused = ChildProcess::Run({AB_EXPORT_EXE, (dir / "runs").string(), "--out", (dir / "export").string()}, out);
    ASSERT_TRUE(refused.ok());
    EXPECT_NE(ChildProcess::Failure(*refused), "");
    EXPECT_NE(mf::test::ReadFile(out).find("already exists"), std::string::npos);
}

}  // namespace
}  // namespace Marrowfen::Ab
