// The attribution SDK's local record in the analytics database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>

#include "platform/core/Log.hpp"
#include "platform/sdk/LocalAttributionSdk.hpp"
#include "support/TempDir.hpp"

namespace mf {
namespace {

using Row = std::vector<std::optional<std::string>>;

// Opens a new read-only connection for each call, so it sees only what the SDK has committed, even
// while the SDK still has the file open. Values come back as text, and SQL NULL as nullopt.
std::vector<Row> Rows(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<Row> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // If the prepare failed, stmt is null and the result stays empty, so callers that index into
    // it assert the size first or query something that yields a row.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            auto* text = sqlite3_column_text(stmt, i);
            row.push_back(text ? std::optional<std::string>(reinterpret_cast<const char*>(text)) : std::nullopt);
        }
        rows.push_back(std::move(row));
    }
    // Finalize before close, or the connection would stay open because of its pending statement.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

TEST(LocalAttributionSdkTest, EveryCallIsARowWithoutTheKey) {
    test::TempDir dir;
    std::string path = (dir / "analytics.db").string();
    double now = 10.5;
    // The clock reads now by reference, so the assignment further down changes the time of the
    // rows that follow it.
    LocalAttributionSdk sdk(path, [&] { return now; });
    EXPECT_EQ(sdk.GetInstance(""), nullptr);
    AttributionSdk::Instance* a = sdk.GetInstance("attribution-api-key-1234");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sdk.GetInstance("attribution-api-key-1234"), a) << "one instance per key";
    a->OptIn();
    now = 11;
    a->Connect();
    // The name would end the statement and drop the table if it were pasted into the SQL. It must
    // come back unchanged, as the name of the third row.
    a->SendEvent("level_10'); DROP TABLE attribution_events; --");

    auto rows = Rows(path, "SELECT time, kind, name FROM attribution_events ORDER BY id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Row{"10.5", "opt_in", std::nullopt}));
    // SQLite writes a real number with a decimal part, so 11 reads back as "11.0".
    EXPECT_EQ(rows[1], (Row{"11.0", "connect", std::nullopt}));
    EXPECT_EQ(rows[2], (Row{"11.0", "custom", "level_10'); DROP TABLE attribution_events; --"}));
    EXPECT_EQ(Rows(path, "PRAGMA journal_mode"), (std::vector<Row>{{"wal"}}));
    // Joins the names and kinds of all rows into one string to search for the key. Without
    // coalesce a NULL name would make the whole term NULL, and group_concat would skip that row's
    // kind.
    auto dump = Rows(path, "SELECT group_concat(coalesce(name, '') || kind) FROM attribution_events");
    EXPECT_EQ(dump[0][0]->find("attribution-api-key"), std::string::npos);
}

TEST(LocalAttributionSdkTest, SharesTheFileWithOtherTables) {
    test::TempDir dir;
    std::string path = (dir / "analytics.db").string();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Another connection sets up the file first, with its own table and a row, and stays open
        // while the SDK works.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE events(id INTEGER PRIMARY KEY, name TEXT);"
                         "INSERT INTO events(name) VALUES('app_open');", nullptr, nullptr, nullptr);
        LocalAttributionSdk sdk(path);
        sdk.GetInstance("k")->Connect();
        // This insert succeeds only if the SDK holds no write transaction after Connect. Its
        // result is not checked here; the count of 2 below is what shows that it worked.
        sqlite3_exec(db, "INSERT INTO events(name) VALUES('level_start');", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    EXPECT_EQ(Rows(path, "SELECT count(*) FROM events"), (std::vector<Row>{{"2"}}));
    EXPECT_EQ(Rows(path, "SELECT kind FROM attribution_events"), (std::vector<Row>{{"connect"}}));
}

TEST(LocalAttributionSdkTest, AnUnopenableDatabaseIsOneErrorAndTheGameGoesOn) {
    test::TempDir dir;
    LogCapture log;
    // The folders are missing, so opening fails. GetInstance must still return a usable object,
    // and the calls on it are dropped without adding to the single error.
    LocalAttributionSdk sdk((dir / "missing" / "folder" / "analytics.db").string());
    auto* a = sdk.GetInstance("k");
    a->Connect();
    a->SendEvent("x");
    EXPECT_FALSE(sdk.IsOpen());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find("attribution events are dropped"), std::string::npos);
}

TEST(LocalAttributionSdkTest, ALinkInPlaceOfTheDatabaseIsNotWrittenThrough) {
    // The decoy lies outside the data folder; a link named like the database or like one of its
    // companion files must leave it as it was.
    for (const char* linked : {"analytics.db", "analytics.db-wal"}) {
        test::TempDir outside, dir;
        const auto decoy = outside / "decoy";
        test::WriteFile(decoy, "");
        std::filesystem::create_symlink(decoy, dir / linked);
        LogCapture log;
        {
            // The inner block destroys the SDK before the decoy is measured, so anything written
            // while closing would be noticed too.
            LocalAttributionSdk sdk((dir / "analytics.db").string());
            sdk.GetInstance("k")->Connect();
            EXPECT_FALSE(sdk.IsOpen()) << linked;
        }
        EXPECT_EQ(std::filesystem::file_size(decoy), 0u) << linked;
        ASSERT_EQ(log.Entries().size(), 1u) << linked;
        EXPECT_NE(log.Entries()[0].text.find("is a symbolic link"), std::string::npos) << log.Entries()[0].text;
    }
}

}  // namespace
}  // namespace mf
