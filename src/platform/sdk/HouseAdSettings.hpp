#pragma once
// How the house ad network behaves in this run, from --ad-consent, --ad-fill, --ad-duration and
// --ad-drop-hidden.
#include <optional>
#include <string>

#include "platform/sdk/AdMediationEvents.hpp"

namespace mf {

struct HostOptions;

struct HouseAdSettings {
    static constexpr float INTERSTITIAL_SECONDS = 5.0f;  // until the close control appears
    static constexpr float REWARDED_SECONDS = 15.0f;     // until the reward is granted

    std::optional<ConsentDialogState> consent;  // overrides the state found from the region
    float fillRate = 1.0f;                      // chance that a finished load has an ad
    std::optional<float> adDuration;            // replaces both countdowns
    float dropHiddenRate = 0.0f;                // chance that a closed ad never reports it (a faulty network)

    float InterstitialSeconds() const { return adDuration.value_or(INTERSTITIAL_SECONDS); }
    float RewardedSeconds() const { return adDuration.value_or(REWARDED_SECONDS); }

    // "applies", "not-applies" or "unknown".
    static std::optional<ConsentDialogState> ParseConsent(const std::string& text);
    // A number from 0 to 1.
    static std::optional<float> ParseFill(const std::string& text);
    // A number of seconds, 0 or more.
    static std::optional<float> ParseDuration(const std::string& text);
    // The settings the command line asked for; flags were checked when they were parsed.
    static HouseAdSettings FromOptions(const HostOptions& options);
};

}  // namespace mf
