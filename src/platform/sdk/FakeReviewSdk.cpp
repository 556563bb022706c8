/*
 * Clients log into the SDK's call list and get their operations from Make, which keeps each one
 * and, unless held, posts its completion. A client holds a plain reference, so the SDK must
 * outlive it. Tokens are numbered across clients, starting at "fake-review-1".
 */
#include "platform/sdk/FakeReviewSdk.hpp"

namespace mf {

class FakeReviewSdk::Client : public ReviewClient {
public:
    explicit Client(FakeReviewSdk& sdk) : sdk_(sdk) {}
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
        sdk_.calls.push_back("RequestReviewFlow");
        return sdk_.Make(sdk_.requestError, ReviewInfo{"fake-review-" + std::to_string(++sdk_.tokens_)});
    }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override {
        sdk_.calls.push_back("LaunchReviewFlow " + info.token);
        return sdk_.Make(sdk_.launchError, {});
    }

private:
    FakeReviewSdk& sdk_;
};

std::unique_ptr<ReviewClient> FakeReviewSdk::CreateClient() {
    calls.push_back("CreateClient");
    return std::make_unique<Client>(*this);
}

std::shared_ptr<ReviewOperation> FakeReviewSdk::Make(ReviewErrorCode error, ReviewInfo result) {
    auto op = std::make_shared<ReviewOperation>();
    operations.push_back(op);
    // Error and result are captured by value: changing requestError afterwards does not alter an
    // operation already posted.
    if (!hold) mainThread_.Post([op, error, result] { op->Complete(error, result); });
    return op;
}

}  // namespace mf
