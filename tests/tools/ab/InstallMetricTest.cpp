/*
 * Checks how single numbers are measured from the events of one install. Each test writes a small
 * play session into a temporary store, loads it back and measures it, so writing and loading are
 * exercised too. Whether a level was won is not stored in any event: it follows from the level
 * start that comes after a level end, and much of the data here is arranged around that rule.
 */
#include "InstallMetric.hpp"

#include <gtest/gtest.h>

#include "HandMadeInstall.hpp"
#include "support/TempDir.hpp"

namespace Marrowfen::Ab {
namespace {

// Level 0 won in 25 s, level 1 lost in 40 s and then won in 30 s, level 2 ended but the run
// stopped before the next level start; four ads completed, three of them rewarded.
InstallAnalytics OneSession(const mf::test::TempDir& dir) {
    {
        // The inner block ends the writer's life, and with it the open store, before the folder is
        // loaded below.
        test::HandMadeInstall install(dir / "install");
        // The writer's clock starts at 0 and moves on one second per event, whatever level times
        // the events carry. That clock gives the play-time metric, while the times inside the
        // events give race and level times.
        install.Event("app_open")
            .LevelStart(0, 0)
            .LevelEnd(0, 25)
            .Ad("Interstitial")
            .LevelStart(1, 33)
            .Ad("Frozen")
            .LevelEnd(1, 40)
            .LevelStart(1, 81)
            .LevelEnd(1, 30)
            .Ad("Surprise")
            .LevelStart(2, 119)
            .Ad("Frozen")
            .LevelEnd(2, 20);
    }
    auto loaded = InstallAnalytics::Load((dir / "install").string());
    EXPECT_TRUE(loaded.ok()) << loaded.error().ToString();
    return *loaded;
}

TEST(InstallMetricTest, EachMetricReadsItsNumberFromTheEvents) {
    mf::test::TempDir dir;
    const InstallAnalytics install = OneSession(dir);
    struct Case {
        const char* metric;
        double expected;
    };
    // Race time averages won races only, so the 40 s loss is left out: (25 + 30) / 2 = 27.5. Play
    // time per level divides the time of the last level start, 119, by the three levels reached.
    // The last level end, of 20 s, counts nowhere because no start follows it.
    const Case cases[] = {
        {"levels-won", 2},
        {"race-time", (25 + 30) / 2.0},
        {"ad-completes", 4},
        {"rewarded-ads", 3},
        {"rewarded-ads:Frozen", 2},
        {"rewarded-ads:Surprise", 1},
        {"play-time-per-level", 119 / 3.0},
        {"levels-reached", 3},
        {"interstitials", 1},
        {"play-time", 12},  // thirteen events a second apart
        {"days-retained", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metric);
        auto metric = InstallMetric::Parse(c.metric);
        ASSERT_TRUE(metric.ok()) << metric.error().ToString();
        auto value = metric->Measure(install);
        ASSERT_TRUE(value.has_value());
        EXPECT_DOUBLE_EQ(*value, c.expected);
    }
}

TEST(InstallMetricTest, ALevelEndWithoutANextStartHasNoOutcome) {
    mf::test::TempDir dir;
    const auto levels = InstallMetric::LevelResults(OneSession(dir));
    // Four level ends give three results. The first is followed by a start of level 1 and is a
    // win; the second by level 1 again, a loss; the third by level 2, a win.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_TRUE(levels[0].won);
    EXPECT_FALSE(levels[1].won);
    EXPECT_EQ(levels[1].raceSeconds, 40);
    EXPECT_TRUE(levels[2].won);
    EXPECT_EQ(levels[2].index, 1);
}

TEST(InstallMetricTest, AnInstallWithoutTheNumberIsLeftOutNotCountedAsZero) {
    mf::test::TempDir dir;
    {
        test::HandMadeInstall install(dir / "install");
        install.LevelStart(0, 0).LevelEnd(0, 50).LevelStart(0, 58);  // lost once
    }
    auto install = InstallAnalytics::Load((dir / "install").string());
    ASSERT_TRUE(install.ok());
    // With no won race there is nothing to average, so the result is empty, while the count of
    // wins is a true zero. An empty value keeps the install out of the ranking.
    EXPECT_FALSE(InstallMetric::Parse("race-time")->Measure(*install).has_value());
    EXPECT_EQ(InstallMetric::Parse("levels-won")->Measure(*install), 0.0);
    EXPECT_EQ(InstallMetric::Parse("play-time-per-level")->Measure(*install), 58.0);
}

TEST(InstallMetricTest, SessionsOnLaterDaysCountAsRetainedDaysButTheTimeAwayIsNotPlay) {
    mf::test::TempDir dir;
    {
        test::HandMadeInstall install(dir / "install");
        // Setting the clock places the next event at an exact time, so the sessions can lie days
        // apart without filler events.
        install.At(1000).Event("app_open").At(1100).LevelStart(0, 0);        // day 1: 100 s
        install.At(1000 + 86400 + 3600).Event("app_open").At(1000 + 86400 + 3700).LevelEnd(0, 30);  // day 2
        // This is 3 * 86400 - 1 seconds after the first event at 1000; one second more would begin
        // a fourth day.
        install.At(1000 + 2 * 86400 + 86399).Event("app_open");              // the last second of day 3
    }
    auto install = InstallAnalytics::Load((dir / "install").string());
    ASSERT_TRUE(install.ok());
    EXPECT_EQ(InstallMetric::Parse("days-retained")->Measure(*install), 3.0);
    // The first two days give 100 s each, and the single event on the third adds nothing. The
    // hours between sessions are left out.
    EXPECT_EQ(InstallMetric::Parse("play-time")->Measure(*install), 200.0);
}

TEST(InstallMetricTest, EveryMetricSaysWhichWayIsBetter) {
    for (const auto& name : InstallMetric::Names()) {
        SCOPED_TRACE(name);
        const auto metric = *InstallMetric::Parse(name);
        const std::string text = metric.BetterText();
        const char* expected = metric.better() == InstallMetric::Better::Higher  ? "higher is better"
                               : metric.better() == InstallMetric::Better::Lower ? "lower is better"
                                                                                   : "neither way is better";
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // text begins with the phrase and lets more follow.
        EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
    }
    // The loop only shows that the text and the enum agree; these fixed cases pin which way some
    // metrics actually go.
    EXPECT_EQ(InstallMetric::Parse("levels-won")->better(), InstallMetric::Better::Higher);
    EXPECT_EQ(InstallMetric::Parse("interstitials")->better(), InstallMetric::Better::Neither);
    EXPECT_TRUE(InstallMetric::Parse("days-retained")->IsCount());
    EXPECT_FALSE(InstallMetric::Parse("race-time")->IsCount());
}

TEST(InstallMetricTest, UnknownMetricsAreRefusedWithTheKnownOnes) {
    // A placement after the colon must be a rewarded one, so Interstitial is refused, and so is a
    // colon with nothing after it.
    for (const char* name : {"levels", "rewarded-ads:Interstitial", "rewarded-ads:", ""}) {
        SCOPED_TRACE(name);
        auto metric = InstallMetric::Parse(name);
        ASSERT_FALSE(metric.ok());
        EXPECT_NE(metric.error().message.find("levels-won, levels-reached, race-time"), std::string::npos) << metric.error().message;
    }
}

}  // namespace
}  // namespace Marrowfen::Ab
