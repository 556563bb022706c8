/*
 * Copies text byte by byte, replacing control characters and bidirectional marks with visible
 * escapes. Only the marks need decoding, since each takes three bytes in UTF-8.
 */
#include "platform/core/PrintableText.hpp"

#include <cstdio>

namespace mf {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point of the three-byte UTF-8 sequence at `p`, or 0 when there is none.
char32_t ThreeByte(std::string_view text, size_t p) {
    if (p + 2 >= text.size()) return 0;
    auto b0 = static_cast<unsigned char>(text[p]), b1 = static_cast<unsigned char>(text[p + 1]),
         b2 = static_cast<unsigned char>(text[p + 2]);
    if ((b0 & 0xF0) != 0xE0 || !IsContinuation(b1) || !IsContinuation(b2)) return 0;
    // The bytes E2 80 AE give 0x2000, 0 and 0x2E, which is U+202E.
    return (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | char32_t(b2 & 0x3F);
}

bool IsBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendEscape(std::string& out, char32_t c) {
    // Room for the six characters of an escape and the terminator.
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
    out += buf;
}

}  // namespace

std::string PrintableText::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            AppendEscape(out, c);
            continue;
        }
        // All the marks tested for lie between U+2000 and U+2FFF, whose UTF-8 form starts with E2,
        // so other lead bytes skip the decoding.
        if (char32_t cp = c == 0xE2 ? ThreeByte(text, i) : 0; cp && IsBidiControl(cp)) {
            AppendEscape(out, cp);
            // Skips two bytes of the mark; the loop's own step passes the third.
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace mf
