#pragma once
// The analytics SDK of this run on the engine, for the game's analytics front:
//   engine.AddModule<AnalyticsService>(std::make_unique<LocalAnalyticsSdk>(...));
// In headless runs it makes the SDK store everything at the end of each frame, so that what is
// on disk after a frame is the same from run to run.
#include "platform/sdk/AnalyticsSdk.hpp"
#include "platform/sdk/SdkHolder.hpp"

namespace mf {

class AnalyticsService final : public SdkHolder<AnalyticsService, AnalyticsSdk> {
public:
    using SdkHolder::SdkHolder;

    void OnFrameEnd(Engine& engine) override {
        if (sdk() && engine.application().headless) sdk()->Flush();
    }
};

}  // namespace mf
