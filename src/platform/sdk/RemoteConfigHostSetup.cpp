// Puts the local remote-configuration service on the engine of every run: the server file of
// --remote-config (else assets/RemoteConfig/server.json), the latency of
// --remote-config-latency, offline when the run is.
#include <charconv>
#include <chrono>

#include "platform/core/Engine.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/sdk/LocalRemoteConfigSdk.hpp"
#include "platform/sdk/RemoteConfigService.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

namespace {

constexpr long long MAX_LATENCY_MS = 600000;

// Accepts only a whole decimal number in range. "300" gives 300, while "300ms" is refused because
// parsing stops before the end of the text, and a number too big for long long is refused through
// the error code.
std::optional<long long> ParseLatency(const std::string& v) {
    long long ms = 0;
    auto res = std::from_chars(v.data(), v.data() + v.size(), ms);
    if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size() || ms < 0 || ms > MAX_LATENCY_MS)
        return std::nullopt;
    return ms;
}

// Seconds since the Unix epoch, with the fraction kept.
double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

const bool fileFlag = mf::HostExtensions::AddFlag(
    {"--remote-config", "FILE", "server file of the local remote configuration (default assets/RemoteConfig/server.json)",
     [](const std::string& v) { return v.empty() ? std::string("--remote-config needs a file") : std::string(); }});

const bool latencyFlag = mf::HostExtensions::AddFlag(
    {"--remote-config-latency", "MS", "milliseconds a remote-configuration fetch takes (default 300)",
     [](const std::string& v) {
         if (ParseLatency(v)) return std::string();
         return "--remote-config-latency takes milliseconds from 0 to 600000, not '" + v + "'";
     }});

// Runs once the engine and options exist, unlike the flag registrations above, which only record
// what to accept. Storage must already be on the engine to be found here; without it the state
// file falls back to the persistent data path and no writer is passed.
const bool stepRegistered = mf::HostExtensions::AddSetupStep(50, [](mf::Engine& engine, const mf::HostOptions& o) {
    mf::Application& app = engine.application();
    auto* storage = engine.FindModule<mf::Storage>();
    mf::LocalRemoteConfigSdk::Settings settings;
    settings.serverFile = o.Value("--remote-config").value_or(
        mf::FileSystem::Combine(app.assetsPath, "RemoteConfig/server.json"));
    settings.stateFile = storage ? storage->MakeFullPath(mf::LocalRemoteConfigSdk::STATE_FILE)
                                 : mf::FileSystem::Combine(app.persistentDataPath, mf::LocalRemoteConfigSdk::STATE_FILE);
    // Without the flag, latencySeconds keeps the default that Settings gives it. With it, 1500
    // becomes 1.5 seconds.
    if (auto ms = o.Value("--remote-config-latency"))
        settings.latencySeconds = static_cast<double>(ParseLatency(*ms).value_or(300)) / 1000.0;
    // Reachability is read at each call, so going offline during the run is noticed. The lambda
    // refers to the engine's application, so it must not be called after the engine is gone.
    settings.online = [&app] { return app.internetReachability != mf::NetworkReachability::NotReachable; };
    // The cache age spans runs, so it counts from the wall clock at start-up; within a run it
    // follows the engine's real time (the virtual clock when headless).
    double startedAt = UnixSeconds();
    // The start time is captured by value because the lambda outlives this step, while the engine
    // is captured by reference.
    settings.clock = [&engine, startedAt] { return startedAt + engine.time().RealtimeSinceStartup(); };
    // Derived only from the engine's seed, so runs with the same seed get the same install seed.
    settings.installSeed = engine.random().Seed() ^ 0x5eedf00dcafe1234ull;
    settings.writer = storage ? &storage->writer() : nullptr;
    engine.AddModule<mf::RemoteConfigService>(
        std::make_unique<mf::LocalRemoteConfigSdk>(engine.mainThread(), std::move(settings)));
});

}  // namespace
