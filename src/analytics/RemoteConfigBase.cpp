/*
 * Turns optional option texts into numbers and switches, and hands a list of group values to
 * Firebase as user properties. The readers share one shape: a missing, empty or unreadable text
 * gives the caller's default. Only a number that was really read goes through Clamp, so a default
 * outside [min, max] comes back as it is.
 */
#include "analytics/RemoteConfigBase.hpp"

#include "analytics/FirebaseWrapper.hpp"
#include "platform/device/Culture.hpp"

namespace Orbel {
namespace {

// Below min gives min, else above max gives max (min wins when the range is upside down).
template <class T>
T Clamp(T value, T min, T max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace

void RemoteConfigBase::SetUserProperties(const std::vector<std::optional<std::string>>& values) {
    FirebaseWrapper::PropertyPairs pairs;
    pairs.reserve(values.size());
    // Numbering follows the position in the list from 0, and an absent value still takes its
    // place, so the groups after it keep their numbers.
    for (size_t i = 0; i < values.size(); ++i) pairs.emplace_back("test_group_" + std::to_string(i), values[i]);
    firebase.SetUserProperty(std::move(pairs));
}

float RemoteConfigBase::GetFloatFromOption(const std::optional<std::string>& option, float min, float max,
                                           float defaultValue) {
    if (!option || option->empty()) return defaultValue;
    auto value = mf::Culture::Current().ParseFloat(*option);
    return value ? Clamp(*value, min, max) : defaultValue;
}

int32_t RemoteConfigBase::GetIntFromOption(const std::optional<std::string>& option, int32_t min, int32_t max,
                                           int32_t defaultValue) {
    if (!option || option->empty()) return defaultValue;
    auto value = mf::Culture::Current().ParseInt32(*option);
    return value ? Clamp(*value, min, max) : defaultValue;
}

bool RemoteConfigBase::GetBoolFromOption(const std::optional<std::string>& option, bool defaultValue) {
    if (!option || option->empty()) return defaultValue;
    if (*option == "on") return true;
    if (*option == "off") return false;
    return defaultValue;
}

}  // namespace Orbel
