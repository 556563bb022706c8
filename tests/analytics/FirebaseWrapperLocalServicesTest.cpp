// Headless runs against the local services, driven from the command line: each run parses its
// flags, sets the application up as the host does, puts the local SDKs on the engine and boots
// FirebaseWrapper from a component the way the game's boot does (construct, Initialize, wait for
// the remote configuration, report the test groups, send a level-start event).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "analytics/FirebaseWrapper.hpp"
#include "analytics/TestGroups.hpp"
#include "persistence/FileWriter.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/LocalSdkSetup.hpp"
#include "platform/storage/Storage.hpp"
#include "support/TempDir.hpp"

namespace Orbel::test {
namespace {

using Param = FirebaseWrapper::Param;
using Rows = std::vector<std::vector<std::optional<std::string>>>;

// Stands in for the game's boot and keeps what it saw at each stage in public fields, which the
// tests read after running frames.
class BootProbe : public mf::Component {
public:
    void Start() override {
        writer = std::make_unique<FileWriter>(engine().FindModule<mf::Storage>()->writer());
        firebase = std::make_unique<FirebaseWrapper>(engine(), *writer);
        // Both snapshots are taken before Initialize, when no fetch can have started, so a value
        // here can come from nothing but the cache file of an earlier run.
        readyAtConstruction = firebase->RemoteConfigReady();
        groupAtConstruction = TestGroups::Get(*firebase, 1);
        firebase->Initialize(false);
    }
    void Update() override {
        // Polls once per frame and reports a single time. The wait ends when the configuration is
        // settled, which includes a failed fetch or check, so the report is made in those runs
        // too.
        if (reported || firebase->RemoteConfigInitializing()) return;
        reported = true;
        reportedAtFrame = time().frameCount;
        firebase->SetUserProperty(TestGroups::UserPropertyPairs(*firebase));
        firebase->AddEvent(FirebaseWrapper::EventType::LevelStart, {Param(Param::Type::Index, 1), Param("time", 0)});
    }

    // Declared before the wrapper that refers to it, so it is destroyed after the wrapper.
    std::unique_ptr<FileWriter> writer;
    std::unique_ptr<FirebaseWrapper> firebase;
    bool readyAtConstruction = false;
    std::optional<std::string> groupAtConstruction;
    bool reported = false;
    // Stays at -1 until the report is made, so it cannot be mistaken for a frame number.
    long long reportedAtFrame = -1;
};

class HeadlessRun {
public:
    // Builds the run in dependency order. Storage comes first, because its data path goes into the
    // application and the probe looks it up in Start; the local SDKs follow, and the probe is
    // created last. The arguments must contain a data folder, which Args supplies.
    explicit HeadlessRun(const std::vector<std::string>& args) {
        auto parsed = mf::CommandLine::Parse(args);
        EXPECT_TRUE(parsed) << parsed.error().message;
        mf::HostOptions o = *parsed;
        // Ties the real clock to the engine's unscaled time. Waits then depend on the number of
        // frames and not on the speed of the machine, which lets a test name the exact frame of
        // the report.
        engine.time().realClock = [this] { return engine.time().unscaledTime; };
        engine.random().SetSeed(o.seed.value_or(1));
        mf::Application& app = engine.application();
        app.headless = o.headless;
        app.assetsPath = o.assetsDir;
        if (o.region) app.region = *o.region;
        if (o.language) app.systemLanguage = *mf::SystemLanguageFromTag(*o.language);
        if (o.offline) app.internetReachability = mf::NetworkReachability::NotReachable;
        storage = &engine.AddModule<mf::Storage>(engine.mainThread(), *o.dataDir);
        app.persistentDataPath = storage->dataPath();
        mf::LocalSdkSetup::AddLocalAnalytics(engine, o);
        mf::LocalSdkSetup::AddLocalRemoteConfig(engine, o);
        probe = engine.scene().CreateObject("Core")->AddComponent<BootProbe>();
    }
    // As the headless host runs frames: background file writes end with their frame. The analytics
    // store keeps its own pace; what was logged in these frames is stored once they have run.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(1.0 / 60.0);
            storage->writer().Flush();
        }
        if (auto* analytics = engine.FindModule<mf::AnalyticsService>(); analytics && analytics->sdk())
            analytics->sdk()->Flush();
    }
    // Valid once the probe's Start has created the wrapper, so the tests run frames before they
    // call this.
    FirebaseWrapper& firebase() { return *probe->firebase; }

    mf::Engine engine;
    mf::Storage* storage = nullptr;
    BootProbe* probe = nullptr;
};

// Returns the result as text, with a NULL column as nullopt so that it differs from an empty
// string. A missing database, SQL that does not compile and a query without matches all give no
// rows, so a test that expects none should check the file as well.
Rows Query(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    Rows rows;
    // Read-only mode does not create a missing file, so a query cannot bring about the database
    // whose absence other checks look for.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            auto* text = sqlite3_column_text(stmt, i);
            // Copied at once, because the text belongs to SQLite and lasts no longer than the next
            // step or the finalize.
            rows.back().push_back(text ? std::optional<std::string>(reinterpret_cast<const char*>(text)) : std::nullopt);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

class FirebaseWrapperLocalServicesTest : public ::testing::Test {
protected:
    // TestGroup3 has a variant with 100 percent, so LvBundle_A is served whatever the seed, and
    // seeing it instead of the default LvBundle_B proves that variants are applied.
    FirebaseWrapperLocalServicesTest() {
        mf::test::WriteFile(dir / "server.json", R"({"parameters": {
            "TestGroup1": {"defaultValue": "GameReward-Start3-SupportON"},
            "TestGroup3": {"defaultValue": "LvBundle_B", "variants": [{"value": "LvBundle_A", "percent": 100}]},
            "Speed": {"defaultValue": "1.25"}}})");
    }
    // Runs within one test share the "data" folder unless the test removes it. That is how a
    // second run finds the cache of the first.
    std::vector<std::string> Args(std::vector<std::string> extra) const {
        std::vector<std::string> args{"--headless", "--seed", "5", "--data-dir", (dir / "data").string(),
                                      "--remote-config", (dir / "server.json").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    std::string DataFile(const char* name) const { return (dir / "data" / name).string(); }
    // Sorting by id gives the order in which events were stored, so comparing rows also checks
    // their sequence.
    Rows Events() const { return Query(DataFile("analytics.db"), "SELECT name, params FROM events ORDER BY id"); }
    Rows Properties() const { return Query(DataFile("analytics.db"), "SELECT name, value FROM user_properties ORDER BY name"); }

    mf::test::TempDir dir;
};

// The inner block destroys the first run before its files are read and before the second run opens
// the same folder.
TEST_F(FirebaseWrapperLocalServicesTest, AFirstRunFetchesAndCachesAndTheNextRunStartsFromTheCache) {
    {
        HeadlessRun run(Args({}));
        run.Frames(60);
        EXPECT_FALSE(run.probe->readyAtConstruction);
        EXPECT_TRUE(run.probe->reported);
        EXPECT_TRUE(run.firebase().RemoteConfigReady());
        EXPECT_EQ(run.firebase().GetConfigFloat("Speed", 0), 1.25f);
    }
    auto cache = nlohmann::ordered_json::parse(mf::test::ReadFile(DataFile(FirebaseWrapper::CACHE_FILE_NAME)));
    // The items keep the order of the server file, and this JSON type compares object members in
    // order too, so a reordered cache would fail.
    EXPECT_EQ(cache, nlohmann::ordered_json::parse(R"({"overrideEnabled": false, "items": [
        {"key": "TestGroup1", "stringValue": "GameReward-Start3-SupportON"},
        {"key": "TestGroup3", "stringValue": "LvBundle_A"},
        {"key": "Speed", "stringValue": "1.25"}]})"));
    // Parsing hides the layout, so the first 32 characters are compared as text: two for the brace
    // and its line break, thirty for the indented line.
    EXPECT_EQ(mf::test::ReadFile(DataFile(FirebaseWrapper::CACHE_FILE_NAME)).substr(0, 32),
              "{\n    \"overrideEnabled\": false,\n");
    EXPECT_EQ(Events(), (Rows{{"app_open", "{}"}, {"level_start", R"({"index":1,"time":0})"}}));
    // All six groups are reported. Those that the server does not define are stored with NULL, not
    // left out.
    EXPECT_EQ(Properties(), (Rows{{"TestGroup1", "GameReward-Start3-SupportON"},
                                  {"TestGroup2", std::nullopt},
                                  {"TestGroup3", "LvBundle_A"},
                                  {"TestGroup4", std::nullopt},
                                  {"TestGroup5", std::nullopt},
                                  {"TestGroup6", std::nullopt}}));

    HeadlessRun second(Args({}));
    second.Frames(2);
    EXPECT_TRUE(second.probe->readyAtConstruction);
    EXPECT_EQ(second.probe->groupAtConstruction, "GameReward-Start3-SupportON");
    EXPECT_EQ(second.probe->reportedAtFrame, 1);  // no wait for the fetch
}

TEST_F(FirebaseWrapperLocalServicesTest, OfflineTheFetchFailsAndAnalyticsStillStarts) {
    mf::LogCapture log;
    HeadlessRun run(Args({"--offline"}));
    run.Frames(60);
    EXPECT_TRUE(log.ContainsSubstring("status=Failure"));
    EXPECT_TRUE(log.Contains(mf::LogLevel::Warning, "remote config: fetch failed: the internet is not reachable"));
    EXPECT_FALSE(run.firebase().RemoteConfigReady());
    EXPECT_TRUE(run.firebase().AnalyticsReady());
    EXPECT_FALSE(std::filesystem::exists(DataFile(FirebaseWrapper::CACHE_FILE_NAME)));
    // The app_open and level_start events are stored although the fetch failed, and so are the six
    // properties.
    EXPECT_EQ(Events().size(), 2u);
    EXPECT_EQ(Properties().size(), 6u);
}

TEST_F(FirebaseWrapperLocalServicesTest, InChinaNothingReachesTheAnalyticsFile) {
    for (const auto& flags : {std::vector<std::string>{"--region", "CN"}, std::vector<std::string>{"--region", "chn"},
                              std::vector<std::string>{"--language", "zh-Hans"}}) {
        // Removes what an earlier pass may have left, so a file found below was written by this
        // run.
        std::filesystem::remove_all(dir / "data");
        HeadlessRun run(Args(flags));
        run.Frames(60);
        EXPECT_TRUE(run.probe->reported) << flags[1];
        EXPECT_TRUE(run.firebase().RemoteConfigReady());
        EXPECT_FALSE(std::filesystem::exists(DataFile("analytics.db"))) << flags[1];
        EXPECT_FALSE(std::filesystem::exists(DataFile(FirebaseWrapper::CACHE_FILE_NAME))) << flags[1];
    }
    // The counter-check: Traditional Chinese with TW takes the normal path and stores its two
    // events. The missing files above are therefore due to the region rule and not to a broken
    // setup.
    HeadlessRun traditional(Args({"--language", "zh-Hant", "--region", "TW"}));
    traditional.Frames(60);
    EXPECT_EQ(Events().size(), 2u);
}

// An unfavourable answer is logged as an error and a thrown one as an exception. The outcome is
// otherwise the same: no fetch, no analytics file, and a boot that still reports.
TEST_F(FirebaseWrapperLocalServicesTest, TheDependencyCheckCanBeForcedToFailOrThrow) {
    struct Case {
        const char* status;
        mf::LogLevel level;
        const char* logged;
    };
    const Case cases[] = {
        {"permission", mf::LogLevel::Error, "Firebase Dependencies error: UnavailablePermission"},
        {"throw", mf::LogLevel::Exception, "InitializationException: the dependency check failed (--analytics-deps throw)"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir / "data");
        mf::LogCapture log;
        HeadlessRun run(Args({"--analytics-deps", c.status}));
        run.Frames(60);
        EXPECT_TRUE(log.Contains(c.level, c.logged)) << c.status;
        EXPECT_TRUE(run.probe->reported) << c.status;  // the boot goes on
        EXPECT_FALSE(run.firebase().AnalyticsReady());
        EXPECT_FALSE(std::filesystem::exists(DataFile("analytics.db")));
        EXPECT_FALSE(log.ContainsSubstring("FirebaseRemoteConfig Fetch Start"));
    }
}

TEST_F(FirebaseWrapperLocalServicesTest, TheFetchTakesTheLatencyGivenOnTheCommandLine) {
    HeadlessRun run(Args({"--remote-config-latency", "1000"}));
    // The latency of 1000 ms is 60 frames, counted from the check in frame 1. After 55 frames the
    // fetch must still be pending, and after 65 it must be over.
    run.Frames(55);
    EXPECT_TRUE(run.firebase().RemoteConfigInitializing());
    run.Frames(10);
    EXPECT_FALSE(run.firebase().RemoteConfigInitializing());
    EXPECT_EQ(run.probe->reportedAtFrame, 62);  // check in frame 1, then 1 s
}

TEST_F(FirebaseWrapperLocalServicesTest, AHostileServerFileFailsTheFetchAndTheGameGoesOn) {
    // The brackets are balanced, so this is well-formed JSON that is refused for its depth alone:
    // 100 levels where 8 are allowed.
    mf::test::WriteFile(dir / "server.json", std::string(100, '[') + std::string(100, ']'));
    mf::LogCapture log;
    HeadlessRun run(Args({}));
    run.Frames(60);
    EXPECT_TRUE(log.ContainsSubstring("remote config: fetch failed: server file " + (dir / "server.json").string() +
                                      ": FormatException nested deeper than 8 levels"));
    EXPECT_TRUE(run.probe->reported);
    EXPECT_TRUE(run.firebase().AnalyticsReady());
}

// Runs the real program through the shell and returns its exit code, with stderr followed by
// stdout in *err. Nothing is quoted, so the arguments and the temporary path must be free of
// spaces and shell characters.
int RunExe(const std::string& args, const mf::test::TempDir& dir, std::string* err) {
    std::string errPath = (dir / "stderr.txt").string();
    std::string outPath = (dir / "stdout.txt").string();
    int raw = std::system((std::string(MARROWFEN_EXE) + " " + args + " >" + outPath + " 2>" + errPath).c_str());
    *err = mf::test::ReadFile(errPath) + mf::test::ReadFile(outPath);
    // A process ended by a signal has no exit code; -1 stands for that and cannot be confused with
    // the 0 or 2 that the tests expect.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(FirebaseWrapperLocalServicesTest, TheExecutableTakesTheSdkFlagsAndRefusesBadValues) {
    std::string out;
    EXPECT_EQ(RunExe("--help", dir, &out), 0);
    for (const char* flag : {"--analytics-deps STATUS", "--remote-config FILE", "--remote-config-latency MS"})
        EXPECT_NE(out.find(flag), std::string::npos) << flag;

    // A refused value ends the program with code 2 and a message that repeats the value and lists
    // what is accepted.
    EXPECT_EQ(RunExe("--headless --analytics-deps maybe", dir, &out), 2);
    EXPECT_NE(out.find("--analytics-deps takes available, disabled, invalid, missing, permission, updating, "
                       "update-required, other or throw, not 'maybe'"),
              std::string::npos)
        << out;
    EXPECT_EQ(RunExe("--headless --remote-config-latency -5", dir, &out), 2);
    EXPECT_NE(out.find("--remote-config-latency takes milliseconds from 0 to 600000, not '-5'"), std::string::npos);

    std::string data = (dir / "exe-data").string();
    // The forced exception is a valid setting and not a usage error: the run completes its three
    // frames and exits with 0.
    EXPECT_EQ(RunExe("--headless --frames 3 --data-dir " + data + " --analytics-deps throw --remote-config-latency 0",
                     dir, &out),
              0)
        << out;
}

}  // namespace
}  // namespace Orbel::test
