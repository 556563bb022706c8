/*
 * Registers the flag that forces a review outcome during static initialization, then creates the
 * local review SDK with that outcome and hands its ownership to the engine's holder module. Flag
 * check and setup share ParseOutcome, so they accept the same spellings.
 */
#include "platform/sdk/ReviewSetup.hpp"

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

}  // namespace

ReviewService& ReviewSetup::AddLocalReview(Engine& engine, const HostOptions& options) {
    LocalReviewSdk::Outcome outcome = LocalReviewSdk::Outcome::Ok;
    // Without the flag, or if the text does not parse, the outcome stays Ok.
    if (auto v = options.Value("--review-result")) outcome = LocalReviewSdk::ParseOutcome(*v).value_or(outcome);
    return engine.AddModule<ReviewService>(std::make_unique<LocalReviewSdk>(engine, outcome));
}
}  // namespace mf
