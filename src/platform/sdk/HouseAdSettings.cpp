#include "platform/sdk/HouseAdSettings.hpp"

#include "platform/core/StdCompat.hpp"
#include <cmath>

#include "platform/host/HostOptions.hpp"

namespace mf {

static std::optional<float> ParseFloat(const std::string& text) {
    float v = 0;
    auto res = compat::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<ConsentDialogState> HouseAdSettings::ParseConsent(const std::string& text) {
    if (text == "applies") return ConsentDialogState::Applies;
    if (text == "not-applies") return ConsentDialogState::DoesNotApply;
    if (text == "unknown") return ConsentDialogState::Unknown;
    return std::nullopt;
}

std::optional<float> HouseAdSettings::ParseFill(const std::string& text) {
    auto v = ParseFloat(text);
    if (!v || *v < 0 || *v > 1) return std::nullopt;
    return v;
}

std::optional<float> HouseAdSettings::ParseDuration(const std::string& text) {
    auto v = ParseFloat(text);
    if (!v || *v < 0) return std::nullopt;
    return v;
}

HouseAdSettings HouseAdSettings::FromOptions(const HostOptions& options) {
    HouseAdSettings s;
    if (auto v = options.Value("--ad-consent")) s.consent = ParseConsent(*v);
    if (auto v = options.Value("--ad-fill")) s.fillRate = ParseFill(*v).value_or(1.0f);
    if (auto v = options.Value("--ad-duration")) s.adDuration = ParseDuration(*v);
    if (auto v = options.Value("--ad-drop-hidden")) s.dropHiddenRate = ParseFill(*v).value_or(0.0f);
    return s;
}

}  // namespace mf
