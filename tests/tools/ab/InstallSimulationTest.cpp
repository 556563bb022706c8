/*
 * Checks the runner that starts many separate game processes, each with its own folder and seed,
 * and collects their results. Some tests launch the real game with a small remote-config file,
 * others put shell scripts in its place to force failures. A refused setting fails the whole call,
 * whereas a game that fails or hangs is recorded in its own run while the call still succeeds. The
 * tests depend on that difference.
 */
#include "InstallSimulation.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "ChildProcess.hpp"
#include "InstallAnalytics.hpp"
#include "platform/sdk/RemoteConfigServer.hpp"
#include "support/TempDir.hpp"

namespace Marrowfen::Ab {
namespace {

// An even split between two values; which one an install gets depends on its install id, so the
// tests compute the expected value rather than fix it.
const char* SERVER_FILE = R"({"parameters": {
  "TestGroup1": {"defaultValue": "GameReward-Start1-SupportON",
                 "variants": [{"value": "GameReward-Start1-SupportON", "percent": 50},
                              {"value": "GameReward-SupportON", "percent": 50}]}}})";

class InstallSimulationTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so these defaults and the temporary folder
    // are never shared. Tests change only the settings they are about.
    void SetUp() override {
        mf::test::WriteFile(dir / "server.json", SERVER_FILE);
        settings.installs = 4;
        settings.remoteConfig = (dir / "server.json").string();
        settings.seconds = 3;
        settings.out = (dir / "out").string();
        settings.jobs = 2;
        settings.game = MARROWFEN_EXE;
        settings.firstSeed = 11;
    }
    mf::test::TempDir dir;
    SimulationSettings settings;
};

TEST_F(InstallSimulationTest, EachInstallIsFreshAndGetsTheVariantTheServerFileGivesIt) {
    int calls = 0, lastDone = 0;
    auto runs = InstallSimulation::Run(settings, [&](const SimulationProgress& p) {
        ++calls;
        // Progress may be reported without a new install being finished, so the done count may
        // repeat but must not fall.
        EXPECT_GE(p.done, lastDone);
        EXPECT_LE(p.running, settings.jobs);
        lastDone = p.done;
    });
    ASSERT_TRUE(runs.ok()) << runs.error().ToString();
    ASSERT_EQ(runs->size(), 4u);
    EXPECT_EQ(lastDone, 4);
    // More than four calls for four installs means progress is also reported at moments other than
    // an install finishing.
    EXPECT_GT(calls, 4);

    const auto parameters = mf::RemoteConfigServer::Load(settings.remoteConfig);
    ASSERT_TRUE(parameters.ok());
    std::set<std::string> ids;
    for (const InstallRun& run : *runs) {
        SCOPED_TRACE(run.folder);
        EXPECT_EQ(run.failure, "");
        // Seeds count up from the first seed of 11: run 1 gets 11 and run 4 gets 14.
        EXPECT_EQ(run.seed, 10u + static_cast<uint64_t>(run.number));
        auto state = nlohmann::json::parse(mf::test::ReadFile(std::filesystem::path(run.folder) / "remote_config_sdk.json"));
        const std::string id = state.at("installId").get<std::string>();
        ids.insert(id);
        auto install = InstallAnalytics::Load(run.folder);
        ASSERT_TRUE(install.ok()) << install.error().ToString();
        // The expected variant is worked out from the id the game saved, using the same server
        // code, and compared with the group found in the analytics. Index 0 is enough because the
        // server file defines one parameter.
        EXPECT_EQ(install->Property("TestGroup1"), mf::RemoteConfigServer::ValuesFor(*parameters, id)[0].second);
    }
    // A set drops duplicates, so four entries prove that no two installs shared an id.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_FALSE(InstallSimulation::WriteSummary(settings, *runs, 1.5).has_value());
    auto summary = nlohmann::json::parse(mf::test::ReadFile(dir / "out" / InstallSimulation::SUMMARY_FILE));
    EXPECT_EQ(summary["runs"].size(), 4u);

    // The same folder again would not give fresh installs, and must keep the data it holds.
    auto again = InstallSimulation::Run(settings, nullptr);
    ASSERT_FALSE(again.ok());
    EXPECT_NE(again.error().message.find("already holds"), std::string::npos) << again.error().message;
}

TEST_F(InstallSimulationTest, BadSettingsAreRefusedBeforeAnyInstallRuns) {
    // Here variants is a number where a list belongs: valid JSON, but not a valid server file.
    mf::test::WriteFile(dir / "broken.json", R"({"parameters": {"TestGroup1": {"variants": 3}}})");
    struct Case {
        const char* what;
        std::function<void(SimulationSettings&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"server file the game would refuse", [&](SimulationSettings& s) { s.remoteConfig = (dir / "broken.json").string(); },
         "broken.json: "},
        {"missing server file", [&](SimulationSettings& s) { s.remoteConfig = (dir / "none.json").string(); }, "none.json: "},
        {"no game", [&](SimulationSettings& s) { s.game = (dir / "none").string(); }, "not an executable program"},
        {"no installs", [](SimulationSettings& s) { s.installs = 0; }, "--installs"},
        {"no jobs", [](SimulationSettings& s) { s.jobs = 0; }, "--jobs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy, so one bad setting cannot hide the next.
        SimulationSettings s = settings;
        c.change(s);
        auto runs = InstallSimulation::Run(s, nullptr);
        ASSERT_FALSE(runs.ok());
        EXPECT_NE(runs.error().message.find(c.message), std::string::npos) << runs.error().message;
    }
    // The output folder must not exist even after all the refusals, which shows the settings are
    // checked before anything is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

TEST_F(InstallSimulationTest, AnInstallThatFailsOrHangsIsCountedWithItsReason) {
    // Stand-ins for the game that fail at once, and that never end.
    mf::test::WriteFile(dir / "fails.sh", "#!/bin/sh\necho broken\nexit 3\n");
    // With exec, sleep replaces the shell, so ending the child process ends the sleep as well and
    // leaves nothing running behind.
    mf::test::WriteFile(dir / "hangs.sh", "#!/bin/sh\nexec sleep 30\n");
    // The files are written as plain data, and without the execute permission they would be
    // refused as not an executable program.
    std::filesystem::permissions(dir / "fails.sh", std::filesystem::perms::owner_all);
    std::filesystem::permissions(dir / "hangs.sh", std::filesystem::perms::owner_all);

    settings.installs = 2;
    settings.game = (dir / "fails.sh").string();
    auto runs = InstallSimulation::Run(settings, nullptr);
    ASSERT_TRUE(runs.ok());
    // The call is ok although every game failed; the reason stands in each run.
    EXPECT_EQ((*runs)[1].failure, "exit code 3");
    EXPECT_EQ(mf::test::ReadFile(std::filesystem::path((*runs)[1].folder) / InstallSimulation::OUTPUT_FILE), "broken\n");

    // The first output folder now holds installs and would be refused, so the second run needs a
    // new one.
    settings.out = (dir / "out2").string();
    settings.game = (dir / "hangs.sh").string();
    // Far below the script's 30 s sleep, so the time limit is what ends the run.
    settings.timeoutSeconds = 0.3;
    runs = InstallSimulation::Run(settings, nullptr);
    ASSERT_TRUE(runs.ok());
    EXPECT_EQ((*runs)[0].failure, "took longer than 0.3 s");
}

TEST_F(InstallSimulationTest, APlayerWhoTakesRewardsEarnsThemWithoutPressingDuringAnAd) {
    // With a default and no variants, both installs land in the same group whatever their ids.
    mf::test::WriteFile(dir / "start1.json",
                        R"({"parameters": {"TestGroup1": {"defaultValue": "GameReward-Start1-SupportON"}}})");
    settings.remoteConfig = (dir / "start1.json").string();
    settings.installs = 2;
    settings.seconds = 100;
    settings.takeRewards = true;
    auto runs = InstallSimulation::Run(settings, nullptr);
    ASSERT_TRUE(runs.ok()) << runs.error().ToString();
    for (const InstallRun& run : *runs) {
        SCOPED_TRACE(run.folder);
        ASSERT_EQ(run.failure, "");
        auto install = InstallAnalytics::Load(run.folder);
        ASSERT_TRUE(install.ok());
        int frozen = 0, errors = 0;
        for (const auto& e : install->events) {
            // The name is tested first, so the placement is looked up only in ad events, with an
            // empty string where it is missing.
            if (e.name == "ob_ad_complete" && e.params.value("placement", "") == "Frozen") ++frozen;
            if (e.name == "ob_error") ++errors;
        }
        EXPECT_GE(frozen, 1);
        EXPECT_EQ(errors, 0);
    }
}

TEST(ChildProcessTest, AProgramThatCannotStartIsAnErrorAtOnce) {
    mf::test::TempDir dir;
    auto pid = ChildProcess::Start({(dir / "missing").string()}, (dir / "out.txt").string());
    // The error must come from the start call itself, not later as the exit code of a child.
    ASSERT_FALSE(pid.ok());
    EXPECT_NE(pid.error().message.find("No such file"), std::string::npos) << pid.error().message;
}

}  // namespace
}  // namespace Marrowfen::Ab
