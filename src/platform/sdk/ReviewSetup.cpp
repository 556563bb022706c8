// Puts the in-app review service this build ships with on the engine, and adds its
// command-line flag:
//   --review-result ok|request-error|launch-error   forces the outcome of every review flow
#include "platform/core/Engine.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/sdk/LocalReviewSdk.hpp"
#include "platform/sdk/ReviewService.hpp"

namespace mf {
namespace {

const bool reviewFlag = HostExtensions::AddFlag(
    {"--review-result", "ok|request-error|launch-error", "in-app review: force the outcome of every review flow",
     [](const std::string& v) {
         return LocalReviewSdk::ParseOutcome(v)
                    ? std::string()
                    : "--review-result takes ok, request-error or launch-error, not '" + v + "'";
     }});

// After the user-interface modules (order 10), which the rating card is drawn with.
const bool reviewStep = HostExtensions::AddSetupStep(50, [](Engine& engine, const HostOptions& options) {
    LocalReviewSdk::Outcome outcome = LocalReviewSdk::Outcome::Ok;
    if (auto v = options.Value("--review-result")) outcome = LocalReviewSdk::ParseOutcome(*v).value_or(outcome);
    engine.AddModule<ReviewService>(std::make_unique<LocalReviewSdk>(engine, outcome));
});

}  // namespace
}  // namespace mf
