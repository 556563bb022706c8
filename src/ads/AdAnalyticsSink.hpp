#pragma once
// Where the ad manager sends its error events. The analytics front is one such receiver; tests
// put a recorder in its place.
#include <string>

namespace Orbel {

class AdAnalyticsSink {
public:
    virtual ~AdAnalyticsSink() = default;
    // Sent as the analytics error event "ob_error" with the parameter "arg".
    virtual void AddErrorEvent(const std::string& message) = 0;
};

}  // namespace Orbel
