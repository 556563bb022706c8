#include "platform/sdk/LocalSdkSetup.hpp"

#include <chrono>
#include <optional>

#include "platform/core/NumberText.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/sdk/LocalAnalyticsSdk.hpp"
#include "platform/sdk/LocalRemoteConfigSdk.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

namespace mf {
namespace {

constexpr long long MAX_LATENCY_MS = 600000;
constexpr long long DEFAULT_LATENCY_MS = 300;

std::optional<long long> ParseLatency(const std::string& v) { return ParseNumberText(v, 0LL, MAX_LATENCY_MS); }

// Unix seconds up to the year 5138: a start time past that is a typing error, not a date.
constexpr long long MAX_CLOCK_START = 99999999999;

std::optional<long long> ParseClockStart(const std::string& v) { return ParseNumberText(v, 0LL, MAX_CLOCK_START); }

std::optional<double> ClockStart(const HostOptions& options) {
    if (auto value = options.Value("--clock-start"))
        if (auto seconds = ParseClockStart(*value)) return static_cast<double>(*seconds);
    return std::nullopt;
}

double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string DataFile(Engine& engine, const char* name) {
    auto* storage = engine.FindModule<Storage>();
    return storage ? storage->MakeFullPath(name) : FileSystem::Combine(engine.application().persistentDataPath, name);
}

const bool registered = [] {
    HostExtensions::AddFlag(
        {"--analytics-deps", "STATUS",
         std::string("answer of the analytics dependency check: ") + DependencyCheckOutcome::Choices() +
             " (default available)",
         [](const std::string& v) {
             if (DependencyCheckOutcome::Parse(v)) return std::string();
             return "--analytics-deps takes " + std::string(DependencyCheckOutcome::Choices()) + ", not '" + v + "'";
         }});
    HostExtensions::AddFlag({"--remote-config", "FILE",
                             "server file of the local remote configuration (default assets/RemoteConfig/server.json)",
                             [](const std::string& v) {
                                 return v.empty() ? std::string("--remote-config needs a file") : std::string();
                             }});
    HostExtensions::AddFlag({"--remote-config-latency", "MS", "milliseconds a remote-configuration fetch takes (default 300)",
                             [](const std::string& v) {
                                 if (ParseLatency(v)) return std::string();
                                 return "--remote-config-latency takes milliseconds from 0 to 600000, not '" + v + "'";
                             }});
    HostExtensions::AddFlag({"--clock-start", "UNIX_SECONDS",
                             "the device clock at the start of the run, in whole Unix seconds: analytics event times "
                             "and the remote-configuration cache age count from it (default: the clock; headless "
                             "event times count from 0)",
                             [](const std::string& v) {
                                 if (ParseClockStart(v)) return std::string();
                                 return "--clock-start takes whole Unix seconds from 0 to 99999999999, not '" + v + "'";
                             }});
    return true;
}();

}  // namespace

AnalyticsService& LocalSdkSetup::AddLocalAnalytics(Engine& engine, const HostOptions& options) {
    LocalAnalyticsSdk::Settings settings;
    if (auto value = options.Value("--analytics-deps"))
        settings.dependencies = DependencyCheckOutcome::Parse(*value).value_or(DependencyCheckOutcome{});
    settings.databasePath = DataFile(engine, ANALYTICS_DB);
    // Event times: Unix time in a window; the virtual clock when headless, so that seeded runs
    // store the same rows.
    // A given start time makes a run stand for a session on a day of its own (the A/B tools play
    // one install over several days).
    const std::optional<double> start = ClockStart(options);
    if (engine.application().headless || start) {
        const double from = start.value_or(0);
        settings.clock = [&engine, from] { return from + engine.time().RealtimeSinceStartup(); };
    } else {
        settings.clock = UnixSeconds;
    }
    return engine.AddModule<AnalyticsService>(std::make_unique<LocalAnalyticsSdk>(engine.mainThread(), settings));
}

RemoteConfigService& LocalSdkSetup::AddLocalRemoteConfig(Engine& engine, const HostOptions& options) {
    Application& app = engine.application();
    LocalRemoteConfigSdk::Settings settings;
    settings.serverFile = options.Value("--remote-config").value_or(FileSystem::Combine(app.assetsPath, DEFAULT_SERVER_FILE));
    settings.stateFile = DataFile(engine, LocalRemoteConfigSdk::STATE_FILE);
    long long ms = DEFAULT_LATENCY_MS;
    if (auto value = options.Value("--remote-config-latency")) ms = ParseLatency(*value).value_or(DEFAULT_LATENCY_MS);
    settings.latencySeconds = static_cast<double>(ms) / 1000.0;
    settings.online = [&app] { return app.internetReachability != NetworkReachability::NotReachable; };
    // The cache age spans runs, so it counts from the wall clock at start-up; within a run it
    // follows the engine's real time (the virtual clock when headless).
    double startedAt = ClockStart(options).value_or(UnixSeconds());
    settings.clock = [&engine, startedAt] { return startedAt + engine.time().RealtimeSinceStartup(); };
    // Drawn apart from the game's own random sequence, which this must not shift.
    settings.installSeed = engine.random().Seed() ^ 0x5eedf00dcafe1234ull;
    if (auto* storage = engine.FindModule<Storage>()) settings.writer = &storage->writer();
    return engine.AddModule<RemoteConfigService>(
        std::make_unique<LocalRemoteConfigSdk>(engine.mainThread(), std::move(settings)));
}

}  // namespace mf
