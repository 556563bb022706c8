#pragma once
// Carries the ad-mediation SDK of this run on the engine, so that the game's ad adapter finds it
// through the engine instead of a global:
//   engine.AddModule<AdMediationService>(std::make_unique<HouseAdNetwork>(engine, settings));
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/sdk/AdMediationSdk.hpp"

namespace mf {

class AdMediationService : public EngineModule {
public:
    explicit AdMediationService(std::unique_ptr<AdMediationSdk> sdk) : sdk_(std::move(sdk)) {}
    AdMediationSdk* sdk() const { return sdk_.get(); }

    // The engine's ad-mediation SDK, or null when none was put on it.
    static AdMediationSdk* Find(const Engine& engine) {
        auto* service = engine.FindModule<AdMediationService>();
        return service ? service->sdk() : nullptr;
    }

private:
    std::unique_ptr<AdMediationSdk> sdk_;
};

}  // namespace mf
