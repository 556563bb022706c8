/*
 * Registers the house ad network's command-line flags and puts the two ad-related services on the
 * engine. The flag checks use the same HouseAdSettings parsers that FromOptions uses later, so a
 * text is accepted here exactly when it can be read there. The services are built on request, each
 * one handed the SDK object it then owns.
 */
#include "platform/sdk/HouseAdSetup.hpp"

#include "platform/core/Engine.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/sdk/AdMediationService.hpp"
#include "platform/sdk/AttributionService.hpp"
#include "platform/sdk/HouseAdNetwork.hpp"
#include "platform/sdk/LocalAttributionSdk.hpp"
#include "platform/storage/Storage.hpp"

namespace mf {
namespace {

// The constant exists so that AddFlag runs during static initialisation. The check returns an
// empty string for an accepted value and the message to show otherwise.
const bool consentFlag = HostExtensions::AddFlag(
    {"--ad-consent", "applies|not-applies|unknown", "house ad network: consent state instead of the region's",
     [](const std::string& v) {
         return HouseAdSettings::ParseConsent(v)
                    ? std::string()
                    : "--ad-consent takes applies, not-applies or unknown, not '" + v + "'";
     }});

const bool fillFlag = HostExtensions::AddFlag(
    {"--ad-fill", "0..1", "house ad network: share of ad loads that get an ad (default 1)",
     [](const std::string& v) {
         return HouseAdSettings::ParseFill(v) ? std::string()
                                              : "--ad-fill takes a number from 0 to 1, not '" + v + "'";
     }});

const bool durationFlag = HostExtensions::AddFlag(
    {"--ad-duration", "S", "house ad network: seconds of every ad's countdown (default 5 and 15)",
     [](const std::string& v) {
         return HouseAdSettings::ParseDuration(v) ? std::string()
                                                  : "--ad-duration takes a number of seconds, not '" + v + "'";
     }});

const bool dropHiddenFlag = HostExtensions::AddFlag(
    {"--ad-drop-hidden", "0..1", "house ad network: share of closed ads whose hidden event is never sent (default 0)",
     [](const std::string& v) {
         // Shares the range check of --ad-fill, since both are chances from 0 to 1.
         return HouseAdSettings::ParseFill(v) ? std::string()
                                              : "--ad-drop-hidden takes a number from 0 to 1, not '" + v + "'";
     }});

}  // namespace

AdMediationService& HouseAdSetup::AddHouseAds(Engine& engine, const HostOptions& options) {
    return engine.AddModule<AdMediationService>(
        std::make_unique<HouseAdNetwork>(engine, HouseAdSettings::FromOptions(options)));
}

AttributionService& HouseAdSetup::AddLocalAttribution(Engine& engine) {
    std::string db = "analytics.db";
    // Storage has to be on the engine before this call for the file to land in its folder; without
    // it the bare name is relative to the working directory.
    if (auto* storage = engine.FindModule<Storage>()) db = storage->MakeFullPath(db);
    // Row times as the analytics tables beside them keep theirs: the virtual clock when headless,
    // so that seeded runs store the same rows; Unix time in a window.
    std::function<double()> clock;
    // Left empty in a window, which makes LocalAttributionSdk use its own Unix clock. The lambda
    // holds the engine by reference, so it must not be called after the engine is gone.
    if (engine.application().headless) clock = [&engine] { return engine.time().RealtimeSinceStartup(); };
    return engine.AddModule<AttributionService>(std::make_unique<LocalAttributionSdk>(db, clock));
}

}  // namespace mf
