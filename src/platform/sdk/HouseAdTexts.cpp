/*
 * Puts a value into a text pattern: "Close in {0}" with "5" gives "Close in 5".
 */
#include "platform/sdk/HouseAdTexts.hpp"

namespace mf {

std::string HouseAdTexts::Fill(const std::string& pattern, const std::string& value) {
    const size_t at = pattern.find("{0}");
    if (at == std::string::npos) return pattern + value;
    return pattern.substr(0, at) + value + pattern.substr(at + 3);
}

}  // namespace mf
