#pragma once
// Carries the analytics SDK of this run on the engine, so that the game's analytics front finds
// it through the engine instead of a global:
//   engine.AddModule<AnalyticsService>(std::make_unique<LocalAnalyticsSdk>(...));
// In headless runs it makes the SDK store everything at the end of each frame, so that what is
// on disk after a frame is the same from run to run.
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/sdk/AnalyticsSdk.hpp"

namespace mf {

class AnalyticsService : public EngineModule {
public:
    explicit AnalyticsService(std::unique_ptr<AnalyticsSdk> sdk) : sdk_(std::move(sdk)) {}
    AnalyticsSdk* sdk() const { return sdk_.get(); }

    // The engine's analytics SDK, or null when none was put on it.
    static AnalyticsSdk* Find(const Engine& engine) {
        auto* service = engine.FindModule<AnalyticsService>();
        return service ? service->sdk() : nullptr;
    }

    void OnFrameEnd(Engine& engine) override {
        if (sdk_ && engine.application().headless) sdk_->Flush();
    }

private:
    std::unique_ptr<AnalyticsSdk> sdk_;
};

}  // namespace mf
