#pragma once
// Carries the in-app review SDK of this run on the engine, so that the game finds it through the
// engine instead of a global: engine.AddModule<ReviewService>(std::make_unique<...>(...)).
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/sdk/ReviewSdk.hpp"

namespace mf {

class ReviewService : public EngineModule {
public:
    explicit ReviewService(std::unique_ptr<ReviewSdk> sdk) : sdk_(std::move(sdk)) {}
    ReviewSdk* sdk() const { return sdk_.get(); }

    // The engine's review SDK, or null when none was put on it.
    static ReviewSdk* Find(const Engine& engine) {
        auto* service = engine.FindModule<ReviewService>();
        return service ? service->sdk() : nullptr;
    }

private:
    std::unique_ptr<ReviewSdk> sdk_;
};

}  // namespace mf
