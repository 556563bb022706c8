// Puts the local analytics SDK on the engine of every run, answering the dependency check as
// --analytics-deps says.
#include <chrono>

#include "platform/core/Engine.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/LocalAnalyticsSdk.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/storage/Storage.hpp"

namespace {

double UnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

const bool flagRegistered = mf::HostExtensions::AddFlag(
    {"--analytics-deps", "STATUS",
     std::string("answer of the analytics dependency check: ") + mf::DependencyCheckOutcome::Choices() +
         " (default available)",
     [](const std::string& v) {
         if (mf::DependencyCheckOutcome::Parse(v)) return std::string();
         return "--analytics-deps takes " + std::string(mf::DependencyCheckOutcome::Choices()) + ", not '" + v + "'";
     }});

const bool stepRegistered = mf::HostExtensions::AddSetupStep(50, [](mf::Engine& engine, const mf::HostOptions& o) {
    mf::LocalAnalyticsSdk::Settings settings;
    if (auto value = o.Value("--analytics-deps"))
        settings.dependencies = mf::DependencyCheckOutcome::Parse(*value).value_or(mf::DependencyCheckOutcome{});
    auto* storage = engine.FindModule<mf::Storage>();
    settings.databasePath = storage ? storage->MakeFullPath("analytics.db")
                                    : mf::FileSystem::Combine(engine.application().persistentDataPath, "analytics.db");
    // Event times: Unix time in a window; the virtual clock when headless, so that seeded runs
    // store the same rows.
    if (engine.application().headless)
        settings.clock = [&engine] { return engine.time().RealtimeSinceStartup(); };
    else
        settings.clock = UnixSeconds;
    engine.AddModule<mf::AnalyticsService>(std::make_unique<mf::LocalAnalyticsSdk>(engine.mainThread(), settings));
});

}  // namespace
