#pragma once
// The remote-configuration SDK of this run on the engine, for the game's analytics front:
//   engine.AddModule<RemoteConfigService>(std::make_unique<LocalRemoteConfigSdk>(...));
#include "platform/sdk/RemoteConfigSdk.hpp"
#include "platform/sdk/SdkHolder.hpp"

namespace mf {

class RemoteConfigService final : public SdkHolder<RemoteConfigService, RemoteConfigSdk> {
public:
    using SdkHolder::SdkHolder;
};

}  // namespace mf
