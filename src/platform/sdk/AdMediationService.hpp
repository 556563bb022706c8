#pragma once
// The ad-mediation SDK of this run on the engine, for the game's ad adapter:
//   engine.AddModule<AdMediationService>(std::make_unique<HouseAdNetwork>(engine, settings));
#include "platform/sdk/AdMediationSdk.hpp"
#include "platform/sdk/SdkHolder.hpp"

namespace mf {

class AdMediationService final : public SdkHolder<AdMediationService, AdMediationSdk> {
public:
    using SdkHolder::SdkHolder;
};

}  // namespace mf
