/*
 * Runs the review as one coroutine: it starts a request on the SDK's client, polls until that is
 * done, then passes the resulting info to a launch operation and waits for it in the same way. The
 * engine overload only looks up the service. RequestReview wraps the flow in a second coroutine,
 * so that the callback also runs after an early return.
 */
#include "services/StoreReview.hpp"

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/sdk/ReviewService.hpp"

namespace Orbel {
namespace {

std::string CodeName(mf::ReviewErrorCode code) { return std::string(mf::ReviewErrorCodeName(code)); }

// Both arguments are taken by value, so they live in the coroutine's frame across the wait and
// don't depend on the caller's variables.
mf::Routine RunThenCall(mf::Routine flow, std::function<void()> onComplete) {
    co_await flow;
    if (onComplete) onComplete();
}

}  // namespace

mf::Routine StoreReview::CoRequestReview(const mf::Engine& engine) { return CoRequestReview(mf::ReviewService::Find(engine)); }

mf::Routine StoreReview::CoRequestReview(mf::ReviewSdk* sdk) {
    if (!sdk) {
        mf::Log::Warning("StoreReview: this platform has no in-app review service; no review was requested");
        co_return;
    }
    std::unique_ptr<mf::ReviewClient> client = sdk->CreateClient();
    // A missing client and a missing operation take the same path and are both reported as
    // InternalError.
    std::shared_ptr<mf::ReviewOperation> request = client ? client->RequestReviewFlow() : nullptr;
    if (!request) {
        mf::Log::Error("RequestReviewFlow Error: " + CodeName(mf::ReviewErrorCode::InternalError));
        co_return;
    }
    // Each wait is a named awaiter, not a temporary inside the co_await: g++ 12 destroys a
    // temporary there twice, and with it the copy of the operation's handle in the predicate,
    // which freed the operation while the SDK still held it.
    mf::WaitAwaiter requestDone = mf::Until([request] { return request->IsDone(); });
    co_await requestDone;
    mf::Log::Info("CoAndroiReview: RequestReviewFlow()");
    if (request->Error() != mf::ReviewErrorCode::NoError) {
        mf::Log::Error("RequestReviewFlow Error: " + CodeName(request->Error()));
        co_return;
    }
    // The info is copied out, since `request` is empty after the reset below and the launch still
    // needs it.
    mf::ReviewInfo info = *request->Result();
    request.reset();
    std::shared_ptr<mf::ReviewOperation> launch = client->LaunchReviewFlow(info);
    mf::Log::Info("CoAndroidReview: LauncheReviewFlow()");
    // Starts as a failure, so that a null launch operation is not logged as a success.
    mf::ReviewErrorCode result = mf::ReviewErrorCode::InternalError;
    if (launch) {
        mf::WaitAwaiter launchDone = mf::Until([launch] { return launch->IsDone(); });
        co_await launchDone;
        result = launch->Error();
    }
    if (result != mf::ReviewErrorCode::NoError) mf::Log::Error("LaunchReviewFlow Error: " + CodeName(result));
    mf::Log::Info("CoAndroidReview end : " + CodeName(result));
}

void StoreReview::RequestReview(mf::Component& runner, std::function<void()> onComplete) {
    runner.StartRoutine(RunThenCall(CoRequestReview(runner.engine()), std::move(onComplete)));
}

}  // namespace Orbel
