#pragma once
// Carries one SDK of this run on the engine, so that the game finds it through the engine
// instead of a global. Each kind of SDK has its own holder type, named after the service:
//
//   class ReviewService final : public SdkHolder<ReviewService, ReviewSdk> {
//   public:
//       using SdkHolder::SdkHolder;
//   };
//   engine.AddModule<ReviewService>(std::make_unique<LocalReviewSdk>(engine, outcome));
//   ReviewSdk* sdk = ReviewService::Find(engine);  // null when none was put on the engine
#include <memory>

#include "platform/core/Engine.hpp"

namespace mf {

template <class Holder, class Sdk>
class SdkHolder : public EngineModule {
public:
    explicit SdkHolder(std::unique_ptr<Sdk> sdk) : sdk_(std::move(sdk)) {}
    Sdk* sdk() const { return sdk_.get(); }

    // The engine's SDK of this kind, or null when none was put on it.
    static Sdk* Find(const Engine& engine) {
        auto* holder = engine.FindModule<Holder>();
        return holder ? holder->sdk() : nullptr;
    }

private:
    std::unique_ptr<Sdk> sdk_;
};

}  // namespace mf
