#pragma once
// The limits analytics services put on what they accept, and the checks the local store makes
// against them. Lengths count characters (Unicode code points), not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace mf {

class AnalyticsLimits {
public:
    static constexpr size_t MAX_EVENT_NAME = 40;
    static constexpr size_t MAX_PARAMETER_NAME = 40;
    static constexpr size_t MAX_PARAMETERS = 25;
    static constexpr size_t MAX_STRING_VALUE = 100;
    static constexpr size_t MAX_USER_PROPERTY_NAME = 24;
    static constexpr size_t MAX_USER_PROPERTY_VALUE = 36;

    // 1 to `maxLength` ASCII letters, digits and underscores, starting with a letter.
    static bool IsValidName(std::string_view name, size_t maxLength);
    static size_t CharacterCount(std::string_view utf8);
    // The first `maxCharacters` characters, never cutting a character in two.
    static std::string Cut(std::string_view utf8, size_t maxCharacters);
};

}  // namespace mf
