/*
 * Turns the house ad network's option texts into typed settings. Each parser returns nothing for
 * text it does not take, and FromOptions starts from the struct's defaults and overwrites a field
 * just when its option has a value.
 */
#include "platform/sdk/HouseAdSettings.hpp"

#include <limits>

#include "platform/core/NumberText.hpp"
#include "platform/host/HostOptions.hpp"

namespace mf {

std::optional<ConsentDialogState> HouseAdSettings::ParseConsent(const std::string& text) {
    if (text == "applies") return ConsentDialogState::Applies;
    if (text == "not-applies") return ConsentDialogState::DoesNotApply;
    if (text == "unknown") return ConsentDialogState::Unknown;
    return std::nullopt;
}

std::optional<float> HouseAdSettings::ParseFill(const std::string& text) {
    return ParseNumberText(text, 0.0f, 1.0f);
}

std::optional<float> HouseAdSettings::ParseDuration(const std::string& text) {
    return ParseNumberText(text, 0.0f, std::numeric_limits<float>::max());
}

HouseAdSettings HouseAdSettings::FromOptions(const HostOptions& options) {
    HouseAdSettings s;
    if (auto v = options.Value("--ad-consent")) s.consent = ParseConsent(*v);
    // Text that does not parse gives 1, the same as leaving the option out.
    if (auto v = options.Value("--ad-fill")) s.fillRate = ParseFill(*v).value_or(1.0f);
    // Text that does not parse leaves this empty, so the separate interstitial and rewarded times
    // stay in force.
    if (auto v = options.Value("--ad-duration")) s.adDuration = ParseDuration(*v);
    if (auto v = options.Value("--ad-drop-hidden")) s.dropHiddenRate = ParseFill(*v).value_or(0.0f);
    return s;
}

}  // namespace mf
