#pragma once
// The ad-mediation and attribution SDKs this build ships with, and the house ad network's
// command-line flags (--ad-consent, --ad-fill, --ad-duration). The house network draws with
// the user-interface modules, which must be on the engine first.
#include "platform/sdk/AdMediationService.hpp"
#include "platform/sdk/AttributionService.hpp"

namespace mf {

class Engine;
struct HostOptions;

class HouseAdSetup {
public:
    static AdMediationService& AddHouseAds(Engine& engine, const HostOptions& options);
    // Attribution rows in the data folder's analytics database.
    static AttributionService& AddLocalAttribution(Engine& engine);
};

}  // namespace mf
