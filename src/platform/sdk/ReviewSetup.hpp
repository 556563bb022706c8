#pragma once
// The in-app review service this build ships with, and its command-line flag:
//   --review-result ok|request-error|launch-error   forces the outcome of every review flow
// Its rating card is drawn with the user-interface modules, which must be on the engine first.
#include "platform/sdk/ReviewService.hpp"

namespace mf {

struct HostOptions;

class ReviewSetup {
public:
    static ReviewService& AddLocalReview(Engine& engine, const HostOptions& options);
};

}  // namespace mf
