#pragma once
// The attribution SDK the game ships with: it keeps what an attribution service would receive
// (opt-ins, connects, custom events) in the table attribution_events of the analytics database
// in the data folder, one row a call, on the main thread. It opens its own connection in WAL
// mode, so the analytics tables in the same file can be written beside it. API keys are never
// stored. When the database cannot be opened or written, or a name of its files is a symbolic
// link, one error is logged and the rows are dropped; the game goes on.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/AttributionSdk.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace mf {

class LocalAttributionSdk : public AttributionSdk {
public:
    // The clock gives the time written into each row (seconds since the Unix epoch by default).
    explicit LocalAttributionSdk(std::string databasePath, std::function<double()> clock = {});
    ~LocalAttributionSdk() override;
    LocalAttributionSdk(const LocalAttributionSdk&) = delete;
    LocalAttributionSdk& operator=(const LocalAttributionSdk&) = delete;

    Instance* GetInstance(const std::string& apiKey) override;

    // Adds one row; kind is "opt_in", "connect" or "custom", name the custom event's (or empty).
    void Record(const std::string& kind, const std::string& name);
    bool IsOpen() const { return db_ != nullptr; }
    const std::string& databasePath() const { return path_; }

private:
    class LocalInstance;

    bool Open();
    void Fail(const std::string& what, std::optional<std::string> why = std::nullopt);

    std::string path_;
    std::function<double()> clock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    bool failed_ = false;
    bool writeErrorLogged_ = false;
    std::map<std::string, std::unique_ptr<LocalInstance>> instances_;
};

}  // namespace mf
