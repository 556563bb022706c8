// Remote texts made safe for log lines and labels.
#include <gtest/gtest.h>

#include "analytics/SafeText.hpp"

namespace Orbel {
namespace {

TEST(SafeTextTest, ControlsAndBidiMarksBecomeEscapesAndOtherTextStays) {
    struct Case {
        std::string in, out;
    };
    for (const auto& [in, out] : std::vector<Case>{
             {"LvBundle_A", "LvBundle_A"},
             {"\xe3\x81\x8b\xe3\x81\xaa \xce\xa9 C:\\x ../y", "\xe3\x81\x8b\xe3\x81\xaa \xce\xa9 C:\\x ../y"},
             {"a\nE forged", "a\\u000aE forged"},
             {std::string("a\0b", 3), "a\\u0000b"},
             {"\t\r\x1b[31m\x7f", "\\u0009\\u000d\\u001b[31m\\u007f"},
             {"x\u202egnp.exe", "x\\u202egnp.exe"},
             {"\u2066\u2069\u200e\u200f\u202a", "\\u2066\\u2069\\u200e\\u200f\\u202a"},
             {"\u2026\u2070", "\u2026\u2070"},    // neighbours of the marks are ordinary text
             {"\xe2\x80", "\xe2\x80"},            // a cut-off sequence stays as it is
         })
        EXPECT_EQ(SafeText::Escape(in), out) << in;
}

TEST(SafeTextTest, ElideCutsWholeCharactersOnlyWhenTooLong) {
    EXPECT_EQ(SafeText::Elide("abcdef", 6), "abcdef");
    EXPECT_EQ(SafeText::Elide("abcdefg", 6), "abcdef\u2026");
    EXPECT_EQ(SafeText::Elide("\xce\xa9\xce\xa9\xce\xa9", 2), "\xce\xa9\xce\xa9\u2026");
    EXPECT_EQ(SafeText::Elide("", 0), "");
}

}  // namespace
}  // namespace Orbel
