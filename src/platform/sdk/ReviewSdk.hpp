#pragma once
// The in-app review service as the game uses it: a client asks for a review flow (the request
// operation), and with the review information that brings, launches the rating card (the launch
// operation). Each operation completes in a later frame, on the main thread, with an error code:
// NoError on success. The service never says whether the player actually rated the app.
#include <memory>
#include <string>
#include <string_view>

namespace mf {

enum class ReviewErrorCode {
    NoError,
    PlayStoreNotFound,   // no store on the device to rate in
    InvalidRequest,      // the request was made with missing or stale review information
    InternalError,       // the service failed on its side
};

std::string_view ReviewErrorCodeName(ReviewErrorCode code);

// What a successful request brings and a launch needs.
struct ReviewInfo {
    std::string token;
};

// One asynchronous operation. The service completes it once; polling before that sees it
// pending. The result is there only after a request that ended with NoError.
class ReviewOperation {
public:
    bool IsDone() const { return done_; }
    ReviewErrorCode Error() const { return error_; }
    const ReviewInfo* Result() const { return done_ && error_ == ReviewErrorCode::NoError ? &result_ : nullptr; }

    // For the service: the first completion counts, later ones are ignored.
    void Complete(ReviewErrorCode error, ReviewInfo result = {}) {
        if (done_) return;
        done_ = true;
        error_ = error;
        result_ = std::move(result);
    }

private:
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    ReviewInfo result_;
};

class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class ReviewSdk {
public:
    virtual ~ReviewSdk() = default;
    // A new client; each review flow makes its own.
    virtual std::unique_ptr<ReviewClient> CreateClient() = 0;
};

}  // namespace mf
