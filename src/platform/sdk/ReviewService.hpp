#pragma once
// The in-app review SDK of this run on the engine (see SdkHolder.hpp).
#include "platform/sdk/ReviewSdk.hpp"
#include "platform/sdk/SdkHolder.hpp"

namespace mf {

class ReviewService final : public SdkHolder<ReviewService, ReviewSdk> {
public:
    using SdkHolder::SdkHolder;
};

}  // namespace mf
