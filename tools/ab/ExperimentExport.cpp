/*
 * Reads an experiment's installs into memory and writes them out as an SQLite database or as two
 * files with one JSON object per line. Load comes first and keeps the messages of installs it
 * could not read, which Summary passes on with the counts. Both writers walk the same installs,
 * lift a few typed columns out of each event through Flatten and keep the full parameters beside
 * them as JSON text. Events are numbered from 1 within each install, in stored order, so install
 * and number together identify one.
 */
#include "ExperimentExport.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "AbReport.hpp"

namespace Marrowfen::Ab {
namespace {

// The install name is a key, so two installs with the same name make the export fail. Columns
// without NOT NULL may be empty, as not each event carries a level, a duration or a placement.
constexpr const char* SCHEMA =
    "CREATE TABLE installs(install TEXT PRIMARY KEY);"
    "CREATE TABLE events(install TEXT NOT NULL, seq INTEGER NOT NULL, time REAL, name TEXT, level_index INTEGER,"
    " seconds INTEGER, placement TEXT, params TEXT, PRIMARY KEY(install, seq));"
    "CREATE TABLE user_properties(install TEXT NOT NULL, name TEXT NOT NULL, value TEXT, PRIMARY KEY(install, name));";

// One deleter for both kinds of handle. In WriteDatabase the statements are declared after the
// connection and are therefore finalized before it closes.
struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

// The flattened columns of one event.
struct Row {
    std::optional<int64_t> levelIndex, seconds;
    std::optional<std::string> placement;
};

// The parameter "index" becomes levelIndex and "time" becomes seconds; the latter is separate from
// the event's own time. A missing parameter or one of another type leaves its column empty.
Row Flatten(const AnalyticsEvent& e) {
    Row row;
    auto whole = [&](const char* name) -> std::optional<int64_t> {
        auto it = e.params.find(name);
        // Only JSON integers pass: 3.0 would be silently converted by get, and the text "3" would
        // make it throw.
        if (it == e.params.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<int64_t>();
    };
    row.levelIndex = whole("index");
    row.seconds = whole("time");
    if (auto it = e.params.find("placement"); it != e.params.end() && it->is_string()) row.placement = it->get<std::string>();
    return row;
}

// Gives an explicit null, so a line keeps the same keys whether or not a value is present.
template <class T>
nlohmann::json OrNull(const std::optional<T>& v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

// Looks at the link itself, so a dangling symbolic link counts as existing. So does a path whose
// lookup fails for a reason other than absence.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

// The last part of the folder path: "data/run/a17" gives "a17".
std::string ExperimentExport::InstallName(const InstallAnalytics& install) {
    return std::filesystem::path(install.folder).filename().string();
}

ExperimentExport ExperimentExport::Load(const std::string& experimentFolder) {
    ExperimentExport out;
    for (const std::string& folder : AbReport::FindInstalls(experimentFolder)) {
        auto install = InstallAnalytics::Load(folder);
        // One unreadable install does not stop the rest; its message is kept in place of its data.
        if (install) out.installs_.push_back(std::move(*install));
        else out.unreadable_.push_back(install.error().message);
    }
    return out;
}

ExportSummary ExperimentExport::Summary() const {
    ExportSummary s;
    s.installs = installs_.size();
    for (const auto& i : installs_) {
        s.events += i.events.size();
        s.properties += i.userProperties.size();
    }
    s.unreadable = unreadable_;
    return s;
}

std::optional<mf::Error> ExperimentExport::WriteDatabase(const std::string& path) const {
    if (Exists(path)) return mf::Error{"IOException", path + ": already exists; the export never overwrites a file"};
    sqlite3* raw = nullptr;
    // Opening also refuses a symbolic link, in line with Exists.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // Owned before rc is checked, because SQLite usually hands out a handle even when opening
    // fails. It must be closed, and fail reads its message.
    std::unique_ptr<sqlite3, Closer> db(raw);
    auto fail = [&](const std::string& what) {
        // The message belongs to the latest call on the connection, so fail has to run before
        // further calls are made on it.
        return mf::Error{"IOException", path + ": " + what + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc))};
    };
    if (rc != SQLITE_OK) return fail("cannot create");
    if (sqlite3_exec(db.get(), SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot set up");
    // One transaction covers all the rows. An early return closes the connection without COMMIT,
    // which rolls them back, and a single commit is far faster than one per insert.
    if (sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot begin");
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* s = nullptr;
        // On failure the statement stays null; the three are checked together below.
        sqlite3_prepare_v2(db.get(), sql, -1, &s, nullptr);
        return Statement(s);
    };
    Statement addInstall = prepare("INSERT INTO installs(install) VALUES(?1)");
    Statement addEvent = prepare(
        "INSERT INTO events(install, seq, time, name, level_index, seconds, placement, params) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    Statement addProperty = prepare("INSERT INTO user_properties(install, name, value) VALUES(?1, ?2, ?3)");
    if (!addInstall || !addEvent || !addProperty) return fail("cannot prepare");
    auto text = [](sqlite3_stmt* s, int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. The dumped parameters are a
        // temporary that is gone before the statement runs.
        sqlite3_bind_text(s, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    };
    auto optionalInt = [](sqlite3_stmt* s, int i, const std::optional<int64_t>& v) {
        v ? sqlite3_bind_int64(s, i, *v) : sqlite3_bind_null(s, i);
    };
    auto run = [&](sqlite3_stmt* s) {
        // The result is saved before the reset that readies the statement for its next row.
        // Clearing the bindings keeps a value from carrying over into that row.
        const int step = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return step == SQLITE_DONE;
    };
    for (const auto& install : installs_) {
        const std::string name = InstallName(install);
        text(addInstall.get(), 1, name);
        if (!run(addInstall.get())) return fail("cannot add install " + name);
        int64_t seq = 0;
        for (const auto& e : install.events) {
            const Row row = Flatten(e);
            text(addEvent.get(), 1, name);
            sqlite3_bind_int64(addEvent.get(), 2, ++seq);
            sqlite3_bind_double(addEvent.get(), 3, e.time);
            text(addEvent.get(), 4, e.name);
            optionalInt(addEvent.get(), 5, row.levelIndex);
            optionalInt(addEvent.get(), 6, row.seconds);
            if (row.placement) text(addEvent.get(), 7, *row.placement);
            else sqlite3_bind_null(addEvent.get(), 7);
            // Invalid UTF-8 is replaced, since dump would otherwise throw.
            text(addEvent.get(), 8, e.params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            if (!run(addEvent.get())) return fail("cannot add an event of " + name);
        }
        for (const auto& [property, value] : install.userProperties) {
            text(addProperty.get(), 1, name);
            text(addProperty.get(), 2, property);
            // A property without a value is stored as NULL, distinct from empty text.
            if (value) text(addProperty.get(), 3, *value);
            else sqlite3_bind_null(addProperty.get(), 3);
            if (!run(addProperty.get())) return fail("cannot add a property of " + name);
        }
    }
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot commit");
    return std::nullopt;
}

std::optional<mf::Error> ExperimentExport::WriteNdjson(const std::string& folder) const {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return mf::Error{"IOException", folder + ": cannot create: " + ec.message()};
    const std::string eventsPath = (std::filesystem::path(folder) / "events.ndjson").string();
    const std::string propertiesPath = (std::filesystem::path(folder) / "user_properties.ndjson").string();
    // Both paths are checked before either is opened, because opening an ofstream empties an
    // existing file. A clash on the second therefore leaves no new first file behind.
    for (const auto& path : {eventsPath, propertiesPath})
        if (Exists(path)) return mf::Error{"IOException", path + ": already exists; the export never overwrites a file"};
    std::ofstream events(eventsPath), properties(propertiesPath);
    if (!events || !properties) return mf::Error{"IOException", folder + ": cannot write the export files"};
    for (const auto& install : installs_) {
        const std::string name = InstallName(install);
        int64_t seq = 0;
        for (const auto& e : install.events) {
            const Row row = Flatten(e);
            // ordered_json keeps the keys as listed here. The parameters are dumped to a string
            // first, so they appear as quoted JSON text inside the line, matching the database
            // column.
            nlohmann::ordered_json line = {{"install", name},
                                           {"seq", ++seq},
                                           {"time", e.time},
                                           {"name", e.name},
                                           {"level_index", OrNull(row.levelIndex)},
                                           {"seconds", OrNull(row.seconds)},
                                           {"placement", OrNull(row.placement)},
                                           {"params", e.params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}};
            // Replacement characters for bytes that are not UTF-8: a loader must get valid JSON.
            events << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
        for (const auto& [property, value] : install.userProperties) {
            nlohmann::ordered_json line = {{"install", name}, {"name", property}, {"value", OrNull(value)}};
            properties << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        }
    }
    // Buffered output may fail only when it is flushed, so the flush comes before the check; left
    // to the destructors, such a failure would go unnoticed.
    events.flush();
    properties.flush();
    if (!events || !properties) return mf::Error{"IOException", folder + ": writing the export files failed"};
    return std::nullopt;
}

}  // namespace Marrowfen::Ab
