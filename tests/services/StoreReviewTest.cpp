// The store review request over the fake review SDK and the local one the game ships with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdk/FakeReviewSdk.hpp"
#include "platform/sdk/LocalReviewSdk.hpp"
#include "platform/sdk/ReviewService.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/UiModules.hpp"
#include "services/StoreReview.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

using ::testing::ElementsAre;

// Gives the flow a component to run on and captures the log for the whole test. The review service
// is left out on purpose, since the tests differ in which SDK they put behind it, or have none.
class StoreReviewTest : public EngineFixture {
protected:
    StoreReviewTest() { runner = scene().CreateObject("Runner")->AddComponent<Component>(); }
    FakeReviewSdk& AddFake() {
        auto sdk = std::make_unique<FakeReviewSdk>(engine.mainThread());
        // Taken before the move, because the unique_ptr is empty afterwards. The object itself now
        // belongs to the service, so the reference is good for as long as the engine keeps that
        // module.
        FakeReviewSdk& ref = *sdk;
        engine.AddModule<ReviewService>(std::move(sdk));
        return ref;
    }
    // Starts the flow with a completion counter; steps until it ends (at most a second).
    void RunFlow() {
        // A counter and not a flag, so a callback run twice in the same step would show as 2.
        Orbel::StoreReview::RequestReview(*runner, [this] { ++completed; });
        // The limit turns a flow that never completes into a failed check on completed instead of
        // an endless loop.
        for (int i = 0; i < 60 && completed == 0; ++i) StepFrames(1);
    }

    Component* runner = nullptr;
    int completed = 0;
    LogCapture log;
};

TEST_F(StoreReviewTest, ASuccessfulFlowLogsRequestLaunchAndEndInThatOrder) {
    FakeReviewSdk& sdk = AddFake();
    RunFlow();
    EXPECT_EQ(completed, 1);
    // The launch carries "fake-review-1", the review info the request returned, which shows that
    // the result of the first operation is handed to the second.
    EXPECT_THAT(sdk.calls, ElementsAre("CreateClient", "RequestReviewFlow", "LaunchReviewFlow fake-review-1"));
    EXPECT_THAT(log.Lines(), ElementsAre("I CoAndroiReview: RequestReviewFlow()", "I CoAndroidReview: LauncheReviewFlow()",
                                         "I CoAndroidReview end : NoError"));
}

TEST_F(StoreReviewTest, AFailedRequestIsLoggedWithItsCodeAndNeverLaunches) {
    FakeReviewSdk& sdk = AddFake();
    // A failed request ends the flow early: no launch and no "end" line, but the completion
    // callback still runs, so a caller waiting on it is not left hanging.
    sdk.requestError = ReviewErrorCode::PlayStoreNotFound;
    RunFlow();
    EXPECT_EQ(completed, 1);
    EXPECT_THAT(sdk.calls, ElementsAre("CreateClient", "RequestReviewFlow"));
    EXPECT_THAT(log.Lines(), ElementsAre("I CoAndroiReview: RequestReviewFlow()",
                                         "E RequestReviewFlow Error: PlayStoreNotFound"));
}

TEST_F(StoreReviewTest, AFailedLaunchLogsTheErrorAndTheEndLineWithTheSameCode) {
    FakeReviewSdk& sdk = AddFake();
    // Unlike a failed request, a failed launch does reach the "end" line, so the same code is
    // logged twice, once as an error and once as information.
    sdk.launchError = ReviewErrorCode::InternalError;
    RunFlow();
    EXPECT_EQ(completed, 1);
    EXPECT_THAT(log.Lines(), ElementsAre("I CoAndroiReview: RequestReviewFlow()", "I CoAndroidReview: LauncheReviewFlow()",
                                         "E LaunchReviewFlow Error: InternalError",
                                         "I CoAndroidReview end : InternalError"));
}

TEST_F(StoreReviewTest, TheFlowWaitsFrameByFrameForEachOperation) {
    FakeReviewSdk& sdk = AddFake();
    // Operations now stay pending until the test completes them, which lets it stop the flow
    // between its two halves.
    sdk.hold = true;
    Orbel::StoreReview::RequestReview(*runner, [this] { ++completed; });
    StepFrames(30);
    ASSERT_EQ(sdk.operations.size(), 1u);
    // The request has been made, yet nothing is logged: the flow writes its first line only after
    // the operation has completed.
    EXPECT_TRUE(log.Entries().empty());
    sdk.operations[0]->Complete(ReviewErrorCode::NoError, ReviewInfo{"held"});
    // One frame is enough for the flow to notice the completion and start the launch with the info
    // it was given.
    StepFrames(1);
    ASSERT_EQ(sdk.operations.size(), 2u);
    EXPECT_EQ(sdk.calls.back(), "LaunchReviewFlow held");
    StepFrames(30);
    EXPECT_EQ(completed, 0);
    sdk.operations[1]->Complete(ReviewErrorCode::NoError);
    StepFrames(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(StoreReviewTest, WithoutAReviewServiceTheFlowEndsAtOnce) {
    Orbel::StoreReview::RequestReview(*runner, [this] { ++completed; });
    // No frame has been stepped, so the callback ran inside RequestReview() itself. Callers must
    // be ready for that.
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.ContainsSubstring("no in-app review service"));
}

// The outcome's text form and the complete log it must produce, in order.
struct OutcomeCase {
    const char* flag;
    std::vector<std::string> lines;
};

// Inherits the whole fixture, so RunFlow() and the captured log work the same way over the local
// SDK as over the fake one.
class LocalReviewSdkTest : public StoreReviewTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(LocalReviewSdkTest, HeadlessRunsCompleteAtOnceWithTheForcedOutcome) {
    auto outcome = LocalReviewSdk::ParseOutcome(GetParam().flag);
    // Must stop the test on an unknown flag, since the optional is dereferenced just below.
    ASSERT_TRUE(outcome);
    engine.AddModule<ReviewService>(std::make_unique<LocalReviewSdk>(engine, *outcome));
    RunFlow();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(log.Lines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, LocalReviewSdkTest,
    ::testing::Values(OutcomeCase{"ok",
                                  {"I CoAndroiReview: RequestReviewFlow()", "I CoAndroidReview: LauncheReviewFlow()",
                                   "I CoAndroidReview end : NoError"}},
                      OutcomeCase{"request-error",
                                  {"I CoAndroiReview: RequestReviewFlow()",
                                   "E RequestReviewFlow Error: PlayStoreNotFound"}},
                      OutcomeCase{"launch-error",
                                  {"I CoAndroiReview: RequestReviewFlow()", "I CoAndroidReview: LauncheReviewFlow()",
                                   "E LaunchReviewFlow Error: InternalError", "I CoAndroidReview end : InternalError"}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so
        // "request-error" becomes "request_error".
        std::string name = info.param.flag;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(LocalReviewSdkFlags, OnlyTheThreeOutcomesAreAccepted) {
    EXPECT_EQ(LocalReviewSdk::ParseOutcome("ok"), LocalReviewSdk::Outcome::Ok);
    // The comparison is case-sensitive: "ok" is accepted and "OK" is not.
    EXPECT_EQ(LocalReviewSdk::ParseOutcome("OK"), std::nullopt);
    EXPECT_EQ(LocalReviewSdk::ParseOutcome(""), std::nullopt);
}

TEST_F(StoreReviewTest, InAWindowTheRatingCardStaysUntilThePlayerClosesIt) {
    // The fixture's engine is headless, where the local SDK completes without a card. This has to
    // change before the flow starts.
    engine.application().headless = false;
    AddUiModules(engine);
    auto sdk = std::make_unique<LocalReviewSdk>(engine);
    LocalReviewSdk& local = *sdk;
    engine.AddModule<ReviewService>(std::move(sdk));
    Orbel::StoreReview::RequestReview(*runner, [this] { ++completed; });
    // Two seconds with nobody clicking: the card must neither close by itself nor let the flow
    // complete.
    StepFrames(120);
    ASSERT_TRUE(local.CardOpen());
    EXPECT_EQ(completed, 0);
    SceneObject* canvas = scene().Find("ReviewCanvas");
    ASSERT_NE(canvas, nullptr);
    Transform* star = canvas->transform().Find("Card/Star4");
    ASSERT_NE(star, nullptr);
    // The click closes the card at once, but the flow learns of it only in a later frame, hence
    // the few steps before completed is checked.
    ASSERT_TRUE(EventSystem::Click(star->gameObject()));
    EXPECT_FALSE(local.CardOpen());
    StepFrames(3);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "LocalReviewSdk: the player gave 4 stars"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CoAndroidReview end : NoError"));
    EXPECT_EQ(scene().Find("ReviewCanvas"), nullptr);
}

}  // namespace
}  // namespace mf::test
