#include "platform/sdk/AnalyticsStore.hpp"

#include <sqlite3.h>

#include "platform/core/Log.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/StdCompat.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {
namespace {

// The file only ever grows (every event is kept) and is only appended to, so SQLite's page
// cache, 2 MB by default, would fill with pages that are never read again: a small one holds
// what an append needs.
constexpr const char* SCHEMA =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "PRAGMA cache_size=-256;"
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time REAL, name TEXT, params TEXT);"
    "CREATE TABLE IF NOT EXISTS user_properties(name TEXT PRIMARY KEY, value TEXT);";

constexpr const char* INSERT_EVENT = "INSERT INTO events(time, name, params) VALUES(?1, ?2, ?3)";
constexpr const char* UPSERT_PROPERTY =
    "INSERT INTO user_properties(name, value) VALUES(?1, ?2) "
    "ON CONFLICT(name) DO UPDATE SET value = excluded.value";

// A prepared statement that finalises itself.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

AnalyticsStore::AnalyticsStore(MainThreadQueue& mainThread, std::string databasePath)
    : mainThread_(mainThread), path_(std::move(databasePath)) {}

AnalyticsStore::~AnalyticsStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    Close();
}

void AnalyticsStore::AddEvent(double time, std::string name, std::string paramsJson) {
    Push(Row{true, time, std::move(name), std::move(paramsJson)});
}

void AnalyticsStore::SetUserProperty(std::string name, std::optional<std::string> value) {
    Push(Row{false, 0, std::move(name), std::move(value)});
}

void AnalyticsStore::Push(Row row) {
    if constexpr (!compat::kThreads) {
        // No worker: each row is stored as it comes.
        std::vector<Row> batch;
        batch.push_back(std::move(row));
        StoreBatch(batch);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        rows_.push_back(std::move(row));
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void AnalyticsStore::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return rows_.empty() && !busy_; });
}

void AnalyticsStore::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !rows_.empty(); });
        if (rows_.empty()) {
            if (stopping_) return;
            continue;
        }
        // Everything queued goes into one transaction: one disk sync per batch, not per row.
        std::vector<Row> batch(std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.end()));
        rows_.clear();
        busy_ = true;
        lock.unlock();
        StoreBatch(batch);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

void AnalyticsStore::StoreBatch(const std::vector<Row>& batch) {
    std::optional<std::string> failure = db_ ? std::nullopt : Open();
    if (!failure) failure = Store(batch);
    if (failure) {
        Report("analytics: could not store " + std::to_string(batch.size()) + " rows in " + path_ + ": " + *failure);
        Close();  // the next batch opens the file afresh
    }
}

std::optional<std::string> AnalyticsStore::LinkedFileOf(const std::string& path) {
    // SQLite's own no-follow flag also refuses a data folder reached through a link, which the
    // save and the preferences accept; only the names in the folder are checked here.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::string name = path + suffix;
        if (FileSystem::IsSymbolicLink(name))
            return "'" + name + "' is a symbolic link; the database is not written through one";
    }
    return std::nullopt;
}

std::optional<std::string> AnalyticsStore::Open() {
    if (auto link = LinkedFileOf(path_)) return link;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return message;
    }
    // A reader in another process may hold the file for a moment; wait rather than fail.
    sqlite3_busy_timeout(db_, 5000);
    char* error = nullptr;
    if (sqlite3_exec(db_, SCHEMA, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        Close();
        return message;
    }
    return std::nullopt;
}

std::optional<std::string> AnalyticsStore::Store(const std::vector<Row>& rows) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    Statement event, property;
    if (sqlite3_prepare_v2(db_, INSERT_EVENT, -1, &event.stmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, UPSERT_PROPERTY, -1, &property.stmt, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return message;
    }
    for (const Row& row : rows) {
        sqlite3_stmt* s = row.isEvent ? event.stmt : property.stmt;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        int arg = 1;
        if (row.isEvent) sqlite3_bind_double(s, arg++, row.time);
        sqlite3_bind_text(s, arg++, row.name.data(), static_cast<int>(row.name.size()), SQLITE_TRANSIENT);
        if (row.value)
            sqlite3_bind_text(s, arg, row.value->data(), static_cast<int>(row.value->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(s, arg);
        if (sqlite3_step(s) != SQLITE_DONE) {
            std::string message = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return message;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return message;
    }
    return std::nullopt;
}

void AnalyticsStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void AnalyticsStore::Report(std::string message) {
    mainThread_.Post([message = std::move(message)] { Log::Error(message); });
}

}  // namespace mf
