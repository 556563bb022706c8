#pragma once
// The attribution SDK of this run on the engine (see SdkHolder.hpp).
#include "platform/sdk/AttributionSdk.hpp"
#include "platform/sdk/SdkHolder.hpp"

namespace mf {

class AttributionService final : public SdkHolder<AttributionService, AttributionSdk> {
public:
    using SdkHolder::SdkHolder;
};

}  // namespace mf
