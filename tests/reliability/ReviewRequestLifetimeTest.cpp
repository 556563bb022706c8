// The review request's operations must live as long as anything holds them. A soak under the
// address sanitizer found the request operation freed while the review SDK still held it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/sdk/FakeReviewSdk.hpp"
#include "platform/sdk/ReviewService.hpp"
#include "services/StoreReview.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

class ReviewRequestLifetimeTest : public EngineFixture {};

TEST_F(ReviewRequestLifetimeTest, EveryOperationIsHeldExactlyAsOftenAsItsHoldersSay) {
    auto owned = std::make_unique<FakeReviewSdk>(engine.mainThread());
    FakeReviewSdk& sdk = *owned;
    engine.AddModule<ReviewService>(std::move(owned));
    Component* runner = scene().CreateObject("Runner")->AddComponent<Component>();
    int completed = 0;
    LogCapture quiet;
    Orbel::StoreReview::RequestReview(*runner, [&completed] { ++completed; });
    // Weak handles keep each operation's count readable even if it were destroyed too early.
    std::vector<std::weak_ptr<ReviewOperation>> seen;
    for (int frame = 0; frame < 60 && completed == 0; ++frame) {
        for (size_t i = seen.size(); i < sdk.operations.size(); ++i) seen.push_back(sdk.operations[i]);
        StepFrames(1);
    }
    for (size_t i = seen.size(); i < sdk.operations.size(); ++i) seen.push_back(sdk.operations[i]);
    ASSERT_EQ(completed, 1);
    ASSERT_EQ(seen.size(), 2u);  // the request and the launch
    // The flow has ended and let go of both; the SDK's list is the one holder left.
    for (const auto& op : seen) EXPECT_EQ(op.use_count(), 1);
}

}  // namespace
}  // namespace mf::test
