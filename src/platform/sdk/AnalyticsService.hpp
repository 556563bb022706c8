#pragma once
// The analytics SDK of this run on the engine, for the game's analytics front:
//   engine.AddModule<AnalyticsService>(std::make_unique<LocalAnalyticsSdk>(...));
// The SDK stores what it is given on a thread of its own, headless or not: no frame waits for
// its disk syncs. Rows carry the time they were logged at, so seeded runs store the same rows;
// everything logged is stored before the SDK is destroyed, and Flush() waits for it on demand.
#include "platform/sdk/AnalyticsSdk.hpp"
#include "platform/sdk/SdkHolder.hpp"

namespace mf {

class AnalyticsService final : public SdkHolder<AnalyticsService, AnalyticsSdk> {
public:
    using SdkHolder::SdkHolder;
};

}  // namespace mf
