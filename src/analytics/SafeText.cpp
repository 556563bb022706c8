/*
 * Escapes outside text by the engine's printable-text rule and shortens UTF-8 text by counting
 * characters, not bytes.
 */
#include "analytics/SafeText.hpp"

#include "platform/core/PrintableText.hpp"

namespace Orbel {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string SafeText::Escape(std::string_view text) { return mf::PrintableText::Escape(text); }

std::string SafeText::Elide(std::string_view text, size_t maxCharacters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a byte that starts a character counts: with a limit of 3, "abcd" is cut before "d".
        if (IsContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (count == maxCharacters) return std::string(text.substr(0, i)) + "\u2026";
        ++count;
    }
    return std::string(text);
}

}  // namespace Orbel
