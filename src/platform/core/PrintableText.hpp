#pragma once
// Text from outside (a file, a flag, a remote value) made safe to print in a log line or an error
// message on a terminal: C0 controls, DEL and the invisible bidirectional marks become visible
// "\u" escapes, so that the text can neither start a forged log line, nor send escape sequences
// to the terminal, nor reorder what is around it. Ordinary text comes out unchanged.
#include <string>
#include <string_view>

namespace mf {

class PrintableText {
public:
    // C0 controls, DEL and the bidi embeddings, overrides, isolates and marks as "\u" and four
    // hexadecimal digits; everything else as it is (text that is not UTF-8 included).
    static std::string Escape(std::string_view text);
};

}  // namespace mf
