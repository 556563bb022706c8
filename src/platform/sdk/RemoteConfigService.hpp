#pragma once
// Carries the remote-configuration SDK of this run on the engine, so that the game's analytics
// front finds it through the engine instead of a global:
//   engine.AddModule<RemoteConfigService>(std::make_unique<LocalRemoteConfigSdk>(...));
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/sdk/RemoteConfigSdk.hpp"

namespace mf {

class RemoteConfigService : public EngineModule {
public:
    explicit RemoteConfigService(std::unique_ptr<RemoteConfigSdk> sdk) : sdk_(std::move(sdk)) {}
    RemoteConfigSdk* sdk() const { return sdk_.get(); }

    // The engine's remote-configuration SDK, or null when none was put on it.
    static RemoteConfigSdk* Find(const Engine& engine) {
        auto* service = engine.FindModule<RemoteConfigService>();
        return service ? service->sdk() : nullptr;
    }

private:
    std::unique_ptr<RemoteConfigSdk> sdk_;
};

}  // namespace mf
