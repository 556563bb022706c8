/*
 * Checks names byte by byte, and measures or shortens UTF-8 text by counting the bytes that start
 * a character.
 */
#include "platform/sdk/AnalyticsLimits.hpp"

#include <cctype>

namespace mf {
namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool AnalyticsLimits::IsValidName(std::string_view name, size_t maxLength) {
    if (name.empty() || name.size() > maxLength) return false;
    auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (!ascii(name[0]) || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!ascii(c) || !(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

size_t AnalyticsLimits::CharacterCount(std::string_view utf8) {
    size_t n = 0;
    for (char c : utf8)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string AnalyticsLimits::Cut(std::string_view utf8, size_t maxCharacters) {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (IsContinuation(utf8[i])) continue;
        // Reached at the first byte of the character after the last one kept: "aéb" cut to 2 stops
        // at i = 3, so both bytes of é stay.
        if (count == maxCharacters) return std::string(utf8.substr(0, i));
        ++count;
    }
    return std::string(utf8);
}

}  // namespace mf
