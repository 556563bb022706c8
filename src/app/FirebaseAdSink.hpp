#pragma once
// Hands the ad manager's error events to the analytics front, which sends them as "ob_error".
#include <string>

#include "ads/AdAnalyticsSink.hpp"
#include "analytics/FirebaseWrapper.hpp"

class FirebaseAdSink : public Orbel::AdAnalyticsSink {
public:
    explicit FirebaseAdSink(Orbel::FirebaseWrapper& firebase) : firebase_(firebase) {}
    void AddErrorEvent(const std::string& message) override { firebase_.AddErrorEvent(message); }

private:
    Orbel::FirebaseWrapper& firebase_;
};
