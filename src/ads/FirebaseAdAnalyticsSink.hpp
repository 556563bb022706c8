#pragma once
// The ad manager's error events into the analytics front, which queues and sends them as
// "ob_error" with the parameter "arg".
#include "ads/AdAnalyticsSink.hpp"
#include "analytics/FirebaseWrapper.hpp"

namespace Orbel {

class FirebaseAdAnalyticsSink : public AdAnalyticsSink {
public:
    // The front outlives the ad manager: both belong to the service container for the whole run.
    explicit FirebaseAdAnalyticsSink(FirebaseWrapper& firebase) : firebase_(firebase) {}
    void AddErrorEvent(const std::string& message) override { firebase_.AddErrorEvent(message); }

private:
    FirebaseWrapper& firebase_;
};

}  // namespace Orbel
