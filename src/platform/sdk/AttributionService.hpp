#pragma once
// Carries the attribution SDK of this run on the engine, so that the game finds it through the
// engine instead of a global: engine.AddModule<AttributionService>(std::make_unique<...>(...)).
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/sdk/AttributionSdk.hpp"

namespace mf {

class AttributionService : public EngineModule {
public:
    explicit AttributionService(std::unique_ptr<AttributionSdk> sdk) : sdk_(std::move(sdk)) {}
    AttributionSdk* sdk() const { return sdk_.get(); }

    // The engine's attribution SDK, or null when none was put on it.
    static AttributionSdk* Find(const Engine& engine) {
        auto* service = engine.FindModule<AttributionService>();
        return service ? service->sdk() : nullptr;
    }

private:
    std::unique_ptr<AttributionSdk> sdk_;
};

}  // namespace mf
