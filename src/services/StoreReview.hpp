#pragma once
// Asks the platform's in-app review service to show its rating card without leaving the game:
// request a review flow, and when that succeeds, launch it. Every step is written to the log;
// failures end the flow quietly, so a caller waiting on it always goes on. Whether a review was
// already asked for is the caller's to remember.
#include <functional>

#include "platform/core/Routine.hpp"

namespace mf {
class Component;
class Engine;
class ReviewSdk;
}  // namespace mf

namespace Orbel {

class StoreReview {
public:
    // The review flow on the engine's review service; ends at once (with a warning) when the
    // platform has none.
    static mf::Routine CoRequestReview(const mf::Engine& engine);
    // The review flow on `sdk`; null is a platform without a review service.
    static mf::Routine CoRequestReview(mf::ReviewSdk* sdk);
    // Runs the flow on `runner` and then calls `onComplete`, if given, however the flow ended.
    static void RequestReview(mf::Component& runner, std::function<void()> onComplete = {});
};

}  // namespace Orbel
