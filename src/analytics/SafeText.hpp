#pragma once
// Outside text (remote values, their keys) made safe to put into a log line or a label: control
// characters and the invisible bidirectional marks become visible \uXXXX escapes, so that a value
// can neither start a forged log line nor reorder what is around it on screen, and long texts
// can be shortened for display. Ordinary text comes out unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace Orbel {

class SafeText {
public:
    // The engine's rule for printable text (mf::PrintableText): C0 controls, DEL and the bidi
    // marks as "\u" and four hexadecimal digits; everything else as it is.
    static std::string Escape(std::string_view text);
    // The first `maxCharacters` characters and "…" when the text is longer; never cuts a
    // character in two.
    static std::string Elide(std::string_view text, size_t maxCharacters);
};

}  // namespace Orbel
