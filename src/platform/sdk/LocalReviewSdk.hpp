#pragma once
// The in-app review service the game ships with, so that it runs on its own machine. A request
// brings review information in the next frame; a launch shows a rating card (five stars and
// "Not now") on a canvas above everything else and completes when the player closes it. Headless
// runs show no card: the launch completes in the next frame, as if the player had closed it.
// The outcome can be forced, so that the failure paths can be run from the command line
// (--review-result ok|request-error|launch-error). Paths for input scripts:
//   ReviewCanvas/Card/Star1 .. Star5, ReviewCanvas/Card/NotNow
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/sdk/ReviewSdk.hpp"

namespace mf {

class Engine;

class LocalReviewSdk : public ReviewSdk {
public:
    static constexpr int SORTING_ORDER = 32100;  // above the house ad network's cards
    static constexpr int STAR_COUNT = 5;
    static constexpr ReviewErrorCode REQUEST_ERROR = ReviewErrorCode::PlayStoreNotFound;
    static constexpr ReviewErrorCode LAUNCH_ERROR = ReviewErrorCode::InternalError;

    enum class Outcome { Ok, RequestError, LaunchError };
    // "ok", "request-error" or "launch-error".
    static std::optional<Outcome> ParseOutcome(std::string_view text);

    LocalReviewSdk(Engine& engine, Outcome outcome = Outcome::Ok);
    ~LocalReviewSdk() override;
    LocalReviewSdk(const LocalReviewSdk&) = delete;
    LocalReviewSdk& operator=(const LocalReviewSdk&) = delete;

    std::unique_ptr<ReviewClient> CreateClient() override;

    bool CardOpen() const { return static_cast<bool>(card_); }
    // How many rating cards were shown (or, headless, would have been).
    int launches() const { return launches_; }

private:
    class Client;

    std::shared_ptr<ReviewOperation> Request();
    std::shared_ptr<ReviewOperation> Launch(const ReviewInfo& info);
    void OpenCard(std::shared_ptr<ReviewOperation> op);
    void CloseCard(const std::shared_ptr<ReviewOperation>& op, int stars);

    Engine& engine_;
    Outcome outcome_;
    Ref<SceneObject> card_;
    std::shared_ptr<ReviewOperation> cardOp_;
    int requests_ = 0;
    int launches_ = 0;
    // Cleared on destruction, so that completions still queued on the main thread do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mf
