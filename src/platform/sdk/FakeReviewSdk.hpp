#pragma once
// An in-app review SDK for tests: records every call in order ("CreateClient",
// "RequestReviewFlow", "LaunchReviewFlow <token>"), completes each operation in the next frame
// with the error code it was told, or holds the operations for the test to complete.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MainThreadQueue.hpp"
#include "platform/sdk/ReviewSdk.hpp"

namespace mf {

class FakeReviewSdk : public ReviewSdk {
public:
    explicit FakeReviewSdk(MainThreadQueue& mainThread) : mainThread_(mainThread) {}

    std::vector<std::string> calls;
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    ReviewErrorCode launchError = ReviewErrorCode::NoError;
    bool hold = false;  // operations stay pending until the test completes them
    std::vector<std::shared_ptr<ReviewOperation>> operations;  // every operation made, in order

    std::unique_ptr<ReviewClient> CreateClient() override;

private:
    class Client;
    std::shared_ptr<ReviewOperation> Make(ReviewErrorCode error, ReviewInfo result);

    MainThreadQueue& mainThread_;
    int tokens_ = 0;
};

}  // namespace mf
