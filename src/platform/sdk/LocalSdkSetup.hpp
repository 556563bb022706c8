#pragma once
// Puts the local analytics SDK and the local remote-configuration service on an engine, as the
// command line asks:
//   --analytics-deps STATUS        the dependency check's answer (available by default), or
//                                  "throw" for a check that faults
//   --remote-config FILE           the server file (default <assets>/RemoteConfig/server.json)
//   --remote-config-latency MS     how long a fetch takes (300 by default)
// with the data folder of the engine's Storage, and --offline, --region and --language as the
// host has put them in the application. The game's module table calls both for every run;
// tests call them on engines of their own.
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/RemoteConfigService.hpp"

namespace mf {

struct HostOptions;

class LocalSdkSetup {
public:
    static constexpr const char* ANALYTICS_DB = "analytics.db";
    static constexpr const char* DEFAULT_SERVER_FILE = "RemoteConfig/server.json";

    static AnalyticsService& AddLocalAnalytics(Engine& engine, const HostOptions& options);
    static RemoteConfigService& AddLocalRemoteConfig(Engine& engine, const HostOptions& options);
};

}  // namespace mf
