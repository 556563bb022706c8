#pragma once
// The remote-configuration service the game ships with. It serves a server file (see
// RemoteConfigServer for its shape) after a latency, as a remote service would: it fails when
// the device is offline or the file cannot be used (logged with the reason), answers from its
// own cache when asked within the minimum cache age of the last successful fetch, and throttles
// a client that reaches the server too often. Each install has a random install id, made once;
// the id, the last fetched values and the values in effect are kept in the SDK's own state file
// in the data folder, so they survive restarts as a real SDK's do.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/RemoteConfigSdk.hpp"
#include "platform/sdk/RemoteConfigServer.hpp"

namespace mf {

class AsyncFileWriter;
class MainThreadQueue;

class LocalRemoteConfigSdk : public RemoteConfigSdk {
public:
    static constexpr const char* STATE_FILE = "remote_config_sdk.json";
    static constexpr double DEFAULT_LATENCY_SECONDS = 0.3;
    // At most this many fetches reach the server in any window of THROTTLE_WINDOW_SECONDS.
    static constexpr size_t MAX_SERVER_FETCHES = 5;
    static constexpr double THROTTLE_WINDOW_SECONDS = 3600;

    struct Settings {
        std::string serverFile;
        std::string stateFile;
        double latencySeconds = DEFAULT_LATENCY_SECONDS;
        std::function<bool()> online;   // whether the internet is reachable now
        std::function<double()> clock;  // seconds, steady across runs (cache age, throttling)
        uint64_t installSeed = 0;       // draws the install id of a new install
        AsyncFileWriter* writer = nullptr;  // writes the state file; synchronous when none
    };

    LocalRemoteConfigSdk(MainThreadQueue& mainThread, Settings settings);
    ~LocalRemoteConfigSdk() override;

    const std::string& installId() const { return installId_; }

    void FetchAsync(double minimumCacheAgeSeconds, std::function<void()> onComplete) override;
    RemoteConfigFetchInfo Info() const override;
    bool Activate() override;
    std::vector<std::string> Keys() const override;
    Result<std::string> GetString(const std::string& key) const override;

private:
    struct Snapshot {
        double time = 0;
        RemoteConfigServer::Values values;
    };

    void LoadState();
    void SaveState();
    void FinishServerFetch(const std::function<void()>& onComplete);
    void Complete(LastFetchStatus status, const std::function<void()>& onComplete);
    double Now() const;
    // Runs `task` on the main thread after `seconds`, unless this SDK is gone by then.
    void Later(double seconds, std::function<void()> task);

    MainThreadQueue& mainThread_;
    Settings settings_;
    std::string installId_;
    std::optional<Snapshot> fetched_;  // the last successful fetch from the server
    std::optional<Snapshot> active_;   // the values in effect
    LastFetchStatus status_ = LastFetchStatus::NoFetchYet;
    std::deque<double> serverFetchTimes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mf
