#pragma once
// The local analytics SDK's SQLite file, written on a background thread with its own
// connection so that no frame waits for the disk. Rows are stored in the order they were
// given, each batch in one transaction, and synchronously to the disk. The file is in WAL mode,
// so another process can read it while the game runs:
//   events(id INTEGER PRIMARY KEY, time REAL, name TEXT, params TEXT)   params: a JSON object
//   user_properties(name TEXT PRIMARY KEY, value TEXT)                  NULL: set to none
// The file is created with the first row; a symbolic link in its place is not written through.
// Failures are logged on the main thread. Where no thread can be started (a WebAssembly build
// without threads) rows are stored as they come.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace mf {

class MainThreadQueue;

class AnalyticsStore {
public:
    AnalyticsStore(MainThreadQueue& mainThread, std::string databasePath);
    // Stores what is still queued, then closes the file.
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    void AddEvent(double time, std::string name, std::string paramsJson);
    void SetUserProperty(std::string name, std::optional<std::string> value);
    // Blocks until every row given so far is stored or has failed.
    void Flush();

    const std::string& path() const { return path_; }

    // Why the database at `path` must not be opened: its name or one of SQLite's companion files
    // beside it (-wal, -shm, -journal) is a symbolic link, which SQLite would follow and write
    // through into whatever file it points to. Nothing when none is a link.
    static std::optional<std::string> LinkedFileOf(const std::string& path);

private:
    struct Row {
        bool isEvent = true;
        double time = 0;
        std::string name;
        std::optional<std::string> value;  // params of an event, value of a property
    };

    void Push(Row row);
    void Run();
    // Worker thread only (the caller's thread where there are no threads).
    void StoreBatch(const std::vector<Row>& batch);
    std::optional<std::string> Open();
    std::optional<std::string> Store(const std::vector<Row>& rows);
    void Close();
    void Report(std::string message);

    MainThreadQueue& mainThread_;
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Row> rows_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
    sqlite3* db_ = nullptr;
};

}  // namespace mf
