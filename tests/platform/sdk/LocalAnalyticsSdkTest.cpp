/*
 * Drives a LocalAnalyticsSdk inside a stepped engine and checks what ends up in the SQLite file in
 * a temporary folder. A test usually builds the SDK with Make, turns collection on, logs events
 * and properties, calls Flush and only then reads the tables, since rows are written by a separate
 * thread. Reads go through Query, which opens its own connection, so they see just what was
 * committed. Storage errors come back through the engine's main thread, so a test has to step a
 * frame before it looks for them in the log.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/core/Log.hpp"
#include "platform/sdk/LocalAnalyticsSdk.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {
namespace {

using Row = std::vector<std::optional<std::string>>;

// Reads the file through a connection of its own, as another process would.
std::vector<Row> Query(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<Row> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
        // SQLite usually hands back a handle even when opening fails, and that handle carries the
        // error text. So it is closed here too, after the message has been read; closing null does
        // nothing.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // A failed prepare leaves stmt null. EXPECT_EQ does not stop the function, so the null check
    // does, and the caller gets no rows.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // SQLite converts numbers to text here, so a stored 0.05 reads as "0.05". A null
            // pointer means SQL NULL, which becomes nullopt and stays distinct from an empty
            // string.
            const unsigned char* text = sqlite3_column_text(stmt, i);
            row.push_back(text ? std::optional<std::string>(reinterpret_cast<const char*>(text)) : std::nullopt);
        }
        rows.push_back(std::move(row));
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // statements. Finalizing null does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

class LocalAnalyticsSdkTest : public test::EngineFixture {
protected:
    // A second call builds the new SDK before the assignment destroys the old one, and references
    // from earlier calls are then dead.
    LocalAnalyticsSdk& Make(DependencyCheckOutcome deps = {}) {
        LocalAnalyticsSdk::Settings s;
        s.databasePath = DbPath();
        s.dependencies = deps;
        // Event times follow the engine's clock, so they advance with StepFrames and not with real
        // time.
        s.clock = [this] { return engine.time().RealtimeSinceStartup(); };
        sdk = std::make_unique<LocalAnalyticsSdk>(engine.mainThread(), s);
        return *sdk;
    }
    std::string DbPath() const { return (dir / "analytics.db").string(); }
    std::vector<Row> Events() { return Query(DbPath(), "SELECT name, params FROM events ORDER BY id"); }
    std::vector<Row> Properties() { return Query(DbPath(), "SELECT name, value FROM user_properties ORDER BY name"); }

    // Declared before sdk, so the SDK is destroyed first, while the folder object still exists.
    test::TempDir dir;
    std::unique_ptr<LocalAnalyticsSdk> sdk;
};

TEST_F(LocalAnalyticsSdkTest, EventsAndPropertiesAreStoredInOrderOnceCollectionIsOn) {
    LocalAnalyticsSdk& a = Make();
    LogCapture log;
    a.LogEvent("too_early");
    a.SetUserProperty("TestGroup1", "early");
    a.Flush();
    EXPECT_FALSE(std::filesystem::exists(DbPath()));  // nothing stored, not even the file
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "analytics: collection is off; event 'too_early' is not stored"));

    a.SetAnalyticsCollectionEnabled(true);
    // Three frames at 60 a second put the clock at 3 / 60 = 0.05 s, the time expected for the
    // first stored event below.
    StepFrames(3);
    a.LogEvent("app_open");
    a.LogEvent("level_start", {{"index", int64_t{3}}, {"time", int64_t{-2}}});
    a.LogEvent("ob_ad_complete", {{"placement", std::string("Frozen")}});
    a.LogEvent("ob_error", {{"arg", std::string("quote \" and 日本語")}});
    // TestGroup1 is set twice and ends as one row holding "B", while TestGroup2 without a value is
    // still a row, with NULL in it.
    a.SetUserProperty("TestGroup1", "A");
    a.SetUserProperty("TestGroup2", std::nullopt);
    a.SetUserProperty("TestGroup1", "B");
    a.Flush();

    // In these raw strings the backslash before the quote is a real character: the JSON escapes
    // the quote, but the Japanese text stays as plain UTF-8.
    EXPECT_EQ(Events(), (std::vector<Row>{{"app_open", "{}"},
                                          {"level_start", R"({"index":3,"time":-2})"},
                                          {"ob_ad_complete", R"({"placement":"Frozen"})"},
                                          {"ob_error", R"({"arg":"quote \" and 日本語"})"}}));
    EXPECT_EQ(Properties(), (std::vector<Row>{{"TestGroup1", "B"}, {"TestGroup2", std::nullopt}}));
    EXPECT_EQ(Query(DbPath(), "SELECT time FROM events ORDER BY id LIMIT 1"), (std::vector<Row>{{"0.05"}}));
}

TEST_F(LocalAnalyticsSdkTest, NamesAndValuesBeyondTheServiceLimitsAreCutOrDroppedWithAWarning) {
    LocalAnalyticsSdk& a = Make();
    a.SetAnalyticsCollectionEnabled(true);
    LogCapture log;
    std::vector<AnalyticsParameter> many;
    for (int i = 0; i < 27; ++i) many.emplace_back("p" + std::to_string(i), int64_t{i});
    // Each kana takes 3 bytes in UTF-8, so this is 101 characters but 303 bytes. It shows that the
    // limits count characters and that a cut never splits one.
    const std::string kana101 = [] {
        std::string s;
        for (int i = 0; i < 101; ++i) s += "あ";
        return s;
    }();

    // Four names are refused before the 40-letter one, which is just short enough to be stored.
    a.LogEvent("1starts_with_digit");
    a.LogEvent(std::string(41, 'e'));
    a.LogEvent("has-dash");
    a.LogEvent("");
    a.LogEvent(std::string(40, 'e'));
    a.LogEvent("many", many);
    // The event survives its bad parameters: only "ok" remains, and each of the other two costs a
    // warning.
    a.LogEvent("bad_param", {{"ok", int64_t{1}}, {"_under", int64_t{2}}, {std::string(41, 'p'), int64_t{3}}});
    a.LogEvent("long_value", {{"text", kana101}, {"exact", std::string(100, 'x')}});
    a.SetUserProperty(std::string(25, 'u'), "dropped");
    a.SetUserProperty("test_group_0", std::string(37, 'v'));
    a.SetUserProperty("kana", kana101);
    a.Flush();

    auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0][0], std::string(40, 'e'));
    EXPECT_EQ(events[1][0], "many");
    std::string first25 = "{";
    // Builds {"p0":0,"p1":1, and so on up to "p24":24, the first 25 of the 27 parameters in the
    // order they were given.
    for (int i = 0; i < 25; ++i) first25 += (i ? "," : "") + std::string("\"p") + std::to_string(i) + "\":" + std::to_string(i);
    EXPECT_EQ(events[1][1], first25 + "}");
    EXPECT_EQ(events[2][1], R"({"ok":1})");
    // Dropping the last 3 bytes removes one kana and leaves 100 characters. The value of exactly
    // 100 passes uncut.
    EXPECT_EQ(events[3][1], "{\"text\":\"" + kana101.substr(0, kana101.size() - 3) + "\",\"exact\":\"" +
                                std::string(100, 'x') + "\"}");
    // 36 * 3 = 108 bytes are 36 kana. The property with the 25-letter name has no row at all.
    EXPECT_EQ(Properties(), (std::vector<Row>{{"kana", kana101.substr(0, 36 * 3)}, {"test_group_0", std::string(36, 'v')}}));

    int warnings = 0;
    for (const auto& e : log.Entries()) warnings += e.level == LogLevel::Warning;
    // Four refused event names, one for too many parameters, two bad parameter names, one cut
    // parameter value, one refused property name and two cut property values: 4 + 1 + 2 + 1 + 1 +
    // 2 = 11.
    EXPECT_EQ(warnings, 11);
    EXPECT_TRUE(log.ContainsSubstring("event 'many' has 27 parameters; the ones after the first 25 are dropped"));
    EXPECT_TRUE(log.ContainsSubstring("value of user property 'kana' is longer than 36 characters; it is cut"));
}

TEST_F(LocalAnalyticsSdkTest, TheFileIsInWalModeAndReadableWhileTheGameKeepsWriting) {
    LocalAnalyticsSdk& a = Make();
    a.SetAnalyticsCollectionEnabled(true);
    a.LogEvent("first");
    a.Flush();
    // WAL mode is recorded in the file itself, so a new connection reports it.
    EXPECT_EQ(Query(DbPath(), "PRAGMA journal_mode"), (std::vector<Row>{{"wal"}}));
    // A reader holding a read transaction open does not stop the writer.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(DbPath().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // A plain BEGIN takes no lock yet; the SELECT is what starts the read transaction and fixes
    // the reader's snapshot.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM events;", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    a.LogEvent("second");
    a.Flush();
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // A write error would be logged only in the next frame, so without this step the empty log
    // would prove nothing.
    StepFrames(1);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(LocalAnalyticsSdkTest, AnUnwritableFileIsReportedOnTheMainThreadAndTheGameGoesOn) {
    LocalAnalyticsSdk::Settings s;
    // The parent folders do not exist, so SQLite cannot create the file.
    s.databasePath = (dir / "no" / "such" / "analytics.db").string();
    LocalAnalyticsSdk a(engine.mainThread(), s);
    a.SetAnalyticsCollectionEnabled(true);
    LogCapture log;
    a.LogEvent("lost");
    a.Flush();
    EXPECT_TRUE(log.Entries().empty());  // reported in the next frame, not from the writer's thread
    StepFrames(1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find("analytics: could not store 1 rows in " + s.databasePath), std::string::npos);
}

TEST_F(LocalAnalyticsSdkTest, ALinkInPlaceOfTheDatabaseIsNotWrittenThrough) {
    test::TempDir outside;
    const auto decoy = outside / "decoy";
    test::WriteFile(decoy, "");
    // The link must be there before the SDK first opens the path. SQLite writes a header into a
    // new database, so a decoy still at 0 bytes shows that nothing went through the link.
    std::filesystem::create_symlink(decoy, DbPath());
    LocalAnalyticsSdk& a = Make();
    a.SetAnalyticsCollectionEnabled(true);
    LogCapture log;
    a.LogEvent("level_start");
    a.Flush();
    StepFrames(1);
    EXPECT_EQ(std::filesystem::file_size(decoy), 0u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find("'" + DbPath() + "' is a symbolic link"), std::string::npos)
        << log.Entries()[0].text;
}

TEST_F(LocalAnalyticsSdkTest, TheDependencyCheckAnswersAsToldInALaterFrame) {
    struct Case {
        const char* flag;
        std::optional<DependencyStatus> status;  // none: the check faults
    };
    const Case cases[] = {
        {"available", DependencyStatus::Available},
        {"missing", DependencyStatus::UnavailableMissing},
        {"update-required", DependencyStatus::UnavailableUpdateRequired},
        {"throw", std::nullopt},
    };
    for (const auto& c : cases) {
        auto outcome = DependencyCheckOutcome::Parse(c.flag);
        ASSERT_TRUE(outcome) << c.flag;
        LocalAnalyticsSdk& a = Make(*outcome);
        std::optional<AnalyticsSdk::DependencyCheckResult> got;
        // The answer must not arrive inside the call: got is still unset right after it and is
        // filled by the one frame stepped below.
        a.CheckAndFixDependenciesAsync([&](const AnalyticsSdk::DependencyCheckResult& r) { got = r; });
        EXPECT_FALSE(got) << c.flag;
        StepFrames(1);
        ASSERT_TRUE(got) << c.flag;
        // "throw" does not throw into the test; it arrives as a result without a value, which the
        // callback gets like the other answers.
        EXPECT_EQ(got->ok(), c.status.has_value()) << c.flag;
        if (c.status) {
            EXPECT_EQ(got->value(), *c.status) << c.flag;
        }
    }
    // The words are case-sensitive: "available" was accepted above.
    EXPECT_FALSE(DependencyCheckOutcome::Parse("Available"));
    EXPECT_FALSE(DependencyCheckOutcome::Parse(""));
}

}  // namespace
}  // namespace mf
