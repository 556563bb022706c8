/*
 * Reads one install's SQLite store into memory in two queries, events first and then user
 * properties. Both go through one helper that feeds rows to a callback, and the first failing step
 * ends the load with an error that starts with the store's path.
 */
#include "InstallAnalytics.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "platform/sdk/LocalSdkSetup.hpp"

namespace Marrowfen::Ab {
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Database = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

std::string Text(sqlite3_stmt* s, int column) {
    // The text is fetched before its byte count, so that the count describes the UTF-8 form. The
    // explicit length keeps embedded zero bytes, and an SQL NULL becomes an empty string.
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

mf::Error Failure(const std::string& path, const std::string& why) { return {"IOException", path + ": " + why}; }

}  // namespace

mf::Result<InstallAnalytics> InstallAnalytics::Load(const std::string& folder) {
    const std::string path = (std::filesystem::path(folder) / mf::LocalSdkSetup::ANALYTICS_DB).string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return mf::Error{"FileNotFoundException", path + ": no analytics store"};

    sqlite3* raw = nullptr;
    // A plain file name, never a URI: the folder comes from the command line.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands out a handle even when opening fails, so it is owned before rc is
    // looked at. The handle also carries the error message.
    Database db(raw);
    if (rc != SQLITE_OK) return Failure(path, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    // A game still writing the store holds it for a moment.
    sqlite3_busy_timeout(db.get(), 5000);

    InstallAnalytics out;
    out.folder = folder;
    // Runs one statement to its end, calling row for each result row. Returns none once every row
    // was read.
    auto query = [&](const char* sql, auto&& row) -> std::optional<mf::Error> {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return Failure(path, sqlite3_errmsg(db.get()));
        }
        Statement statement(s);
        for (;;) {
            int step = sqlite3_step(s);
            if (step == SQLITE_DONE) return std::nullopt;
            if (step != SQLITE_ROW) return Failure(path, sqlite3_errmsg(db.get()));
            row(s);
        }
    };
    auto failed = query("SELECT time, name, params FROM events ORDER BY id", [&](sqlite3_stmt* s) {
        AnalyticsEvent e;
        e.time = sqlite3_column_double(s, 0);
        e.name = Text(s, 1);
        // With exceptions turned off, bad JSON gives a discarded value. That is no object either,
        // so one test catches both broken text and valid JSON such as an array.
        e.params = nlohmann::json::parse(Text(s, 2), nullptr, false);
        if (!e.params.is_object()) {
            ++out.damagedParams;
            e.params = nlohmann::json::object();
        }
        out.events.push_back(std::move(e));
    });
    if (failed) return *failed;
    failed = query("SELECT name, value FROM user_properties", [&](sqlite3_stmt* s) {
        std::optional<std::string> value;
        // NULL has to be told apart here, since Text would turn it into an empty string.
        if (sqlite3_column_type(s, 1) != SQLITE_NULL) value = Text(s, 1);
        out.userProperties[Text(s, 0)] = std::move(value);
    });
    if (failed) return *failed;
    return out;
}

std::optional<std::string> InstallAnalytics::Property(const std::string& name) const {
    auto it = userProperties.find(name);
    return it == userProperties.end() ? std::nullopt : it->second;
}

}  // namespace Marrowfen::Ab
