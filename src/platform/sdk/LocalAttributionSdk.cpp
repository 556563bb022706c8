/*
 * Writes attribution calls as rows of a SQLite table. Instances handed out by GetInstance forward
 * each call to Record, which opens the database on first use and then reuses one prepared insert.
 * A failure while opening goes through Fail and ends all writing for the life of the object. A
 * failed insert loses just its own row, and later calls try again.
 */
#include "platform/sdk/LocalAttributionSdk.hpp"

#include <sqlite3.h>

#include <chrono>

#include "platform/core/Log.hpp"
#include "platform/sdk/AnalyticsStore.hpp"

namespace mf {

// Holds no state of its own besides the SDK reference, so it must not be used after the SDK is
// destroyed.
class LocalAttributionSdk::LocalInstance : public AttributionSdk::Instance {
public:
    explicit LocalInstance(LocalAttributionSdk& sdk) : sdk_(sdk) {}
    void OptIn() override { sdk_.Record("opt_in", ""); }
    void Connect() override { sdk_.Record("connect", ""); }
    void SendEvent(const std::string& name) override { sdk_.Record("custom", name); }

private:
    LocalAttributionSdk& sdk_;
};

static double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// An empty clock is replaced here, so Record can call clock_ without testing it.
LocalAttributionSdk::LocalAttributionSdk(std::string databasePath, std::function<double()> clock)
    : path_(std::move(databasePath)), clock_(clock ? std::move(clock) : UnixSeconds) {}

LocalAttributionSdk::~LocalAttributionSdk() {
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    if (insert_) sqlite3_finalize(insert_);
    if (db_) sqlite3_close(db_);
}

// Returns the same instance for the same key, and null for an empty key. The SDK owns the
// instances, so callers must not delete them. Rows from different keys are not told apart, since
// Record is not given the key.
AttributionSdk::Instance* LocalAttributionSdk::GetInstance(const std::string& apiKey) {
    if (apiKey.empty()) return nullptr;
    auto& slot = instances_[apiKey];
    if (!slot) slot = std::make_unique<LocalInstance>(*this);
    return slot.get();
}

// Gives up on the database for good: with failed_ set, Open returns false from then on. The
// message is logged the first time only.
void LocalAttributionSdk::Fail(const std::string& what, std::optional<std::string> why) {
    if (!failed_) {
        // Read before the connection is closed below, since the text belongs to it. SQLite leaves
        // the handle null after a failed open only when it could not allocate one, hence "out of
        // memory".
        std::string reason = why ? *why : db_ ? sqlite3_errmsg(db_) : "out of memory";
        Log::Error("LocalAttributionSdk: " + what + " " + path_ + ": " + reason + "; attribution events are dropped");
    }
    failed_ = true;
    if (insert_) sqlite3_finalize(insert_);
    if (db_) sqlite3_close(db_);
    insert_ = nullptr;
    db_ = nullptr;
}

// Opened on the first row, so that a run without attribution leaves no file behind.
bool LocalAttributionSdk::Open() {
    if (db_) return true;
    if (failed_) return false;
    // Checked before SQLite touches the path, so that nothing is created or written through a
    // link.
    if (auto link = AnalyticsStore::LinkedFileOf(path_)) {
        Fail("will not open", link);
        return false;
    }
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Fail("cannot open");
        return false;
    }
    // The analytics writer shares the file through its own connection.
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS attribution_events("
        "id INTEGER PRIMARY KEY, time REAL, kind TEXT, name TEXT);";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Fail("cannot set up");
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT INTO attribution_events(time, kind, name) VALUES(?1, ?2, ?3)", -1, &insert_,
                           nullptr) != SQLITE_OK) {
        Fail("cannot prepare a write to");
        return false;
    }
    return true;
}

void LocalAttributionSdk::Record(const std::string& kind, const std::string& name) {
    if (!Open()) return;
    // A statement that has been stepped must be reset before SQLite accepts new bindings.
    // Resetting one that was never stepped does no harm.
    sqlite3_reset(insert_);
    sqlite3_bind_double(insert_, 1, clock_());
    // SQLITE_TRANSIENT makes SQLite copy the text, so the bindings do not depend on the caller's
    // strings.
    sqlite3_bind_text(insert_, 2, kind.c_str(), static_cast<int>(kind.size()), SQLITE_TRANSIENT);
    // Opt-ins and connects pass an empty name, which is stored as NULL.
    if (name.empty())
        sqlite3_bind_null(insert_, 3);
    else
        sqlite3_bind_text(insert_, 3, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert_) != SQLITE_DONE && !writeErrorLogged_) {
        // Kept open: a busy or full database may take the next row.
        Log::Error("LocalAttributionSdk: cannot write to " + path_ + ": " + sqlite3_errmsg(db_) +
                   "; the row is dropped");
        writeErrorLogged_ = true;
    }
}

}  // namespace mf
