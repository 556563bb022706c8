/*
 * Checks how a language tag and a region choose the decimal and group separators, and how those
 * separators then decide what a typed number means. Culture::For makes the value that the parse
 * methods are called on, and text they refuse gives an empty optional, not the part that could be
 * read. The current culture is shared state, so the test that sets it puts the earlier one back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Application.hpp"
#include "platform/device/Culture.hpp"

namespace mf {
namespace {

TEST(CultureTest, LanguageAndRegionChooseTheSeparators) {
    struct Case {
        const char* tag;
        const char* region;
        const char* name;
        const char* decimal;
        const char* group;
    };
    // Tags come with hyphens or underscores, with an encoding or a script: "zh-Hans-CN" is named
    // zh-CN. The region only fills in what the tag lacks, in upper case. Without a language the
    // region counts for nothing: "" with DE keeps the point as decimal mark.
    const Case cases[] = {
        {"en", "", "en", ".", ","},
        {"de", "DE", "de-DE", ",", "."},
        {"de_CH.UTF-8", "DE", "de-CH", ".", "\u2019"},  // the tag's own region wins
        {"de", "at", "de-AT", ",", "\u00A0"},
        {"fr", "FR", "fr-FR", ",", "\u202F"},
        {"es", "MX", "es-MX", ".", ","},
        {"es", "ES", "es-ES", ",", "."},
        {"zh-Hans-CN", "", "zh-CN", ".", ","},
        {"ja", "JP", "ja-JP", ".", ","},
        {"", "DE", "", ".", ","},
    };
    for (const auto& c : cases) {
        Culture culture = Culture::For(c.tag, c.region);
        EXPECT_EQ(culture.name, c.name) << c.tag;
        EXPECT_EQ(culture.decimalSeparator, c.decimal) << c.tag;
        EXPECT_EQ(culture.groupSeparator, c.group) << c.tag;
    }
    Application app;
    app.languageTag = "ru";
    app.region = "RU";
    EXPECT_EQ(Culture::ForApplication(app).decimalSeparator, ",");
}

TEST(CultureTest, NumbersReadInTheCulturesForm) {
    Culture en = Culture::For("en", "US");
    Culture de = Culture::For("de", "DE");
    Culture fr = Culture::For("fr", "FR");
    struct Case {
        const Culture* culture;
        const char* text;
        std::optional<double> value;
    };
    // Group separators are dropped without counting digits, so "1,5" is 15 in English, yet one
    // before the first digit is refused. A value too small becomes 0 while one too large is
    // refused. "1e" is refused whole, not read as 1.
    const Case cases[] = {
        {&de, "1,5", 1.5},
        {&en, "1,5", 15.0},  // a comma groups digits in English
        {&en, " -1,234.5e2 ", -123450.0},
        {&de, "1.234,5", 1234.5},
        {&fr, "1 234,5", 1234.5},  // people type an ordinary space for the narrow one
        {&fr, "1\u202F234,5", 1234.5},
        {&en, ".5", 0.5},
        {&en, "+3.", 3.0},
        {&en, "1e-400", 0.0},
        {&en, "1e400", std::nullopt},
        {&en, "NaN", std::nullopt},
        {&en, "Infinity", std::nullopt},
        {&en, "", std::nullopt},
        {&en, "1.2.3", std::nullopt},
        {&en, ",5", std::nullopt},
        {&en, "5 kg", std::nullopt},
        {&en, "1e", std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = c.culture->ParseDouble(c.text);
        // Comparing optionals checks presence as well as value, so one line serves both accepted
        // and refused text.
        EXPECT_EQ(v, c.value) << c.culture->name << " '" << c.text << "'";
    }
    // The largest float is about 3.403e38, so this value just fits.
    EXPECT_EQ(en.ParseFloat("3.4e38"), 3.4e38f);
    EXPECT_FALSE(en.ParseFloat("3.5e38"));  // beyond a float
    EXPECT_EQ(de.ParseFloat("0,1"), 0.1f);
}

TEST(CultureTest, IntegersTakeSignAndWhiteSpaceButNoSeparators) {
    Culture en = Culture::For("en", "");
    EXPECT_EQ(en.ParseInt64(" \t-42 \n"), -42);
    EXPECT_EQ(en.ParseInt64("+7"), 7);
    EXPECT_EQ(en.ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(en.ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    // One past the largest 64-bit value: refused, neither wrapped nor clamped.
    EXPECT_FALSE(en.ParseInt64("9223372036854775808"));
    EXPECT_FALSE(en.ParseInt64("1,000"));
    EXPECT_FALSE(en.ParseInt64("1.0"));
    // White space may surround the number but not part the sign from its digits.
    EXPECT_FALSE(en.ParseInt64("- 1"));
    EXPECT_FALSE(en.ParseInt64("-"));
    EXPECT_EQ(en.ParseInt32("2147483647"), 2147483647);
    // Fits 64 bits but not 32, so the narrower range needs its own check.
    EXPECT_FALSE(en.ParseInt32("2147483648"));
    EXPECT_EQ(en.ParseInt32("-2147483648"), std::numeric_limits<int32_t>::min());
}

TEST(CultureTest, TheCurrentCultureIsInvariantUntilSet) {
    Culture before = Culture::Current();
    Culture::SetCurrent(Culture::For("de", "DE"));
    EXPECT_EQ(Culture::Current().ParseDouble("2,25"), 2.25);
    Culture::SetCurrent(Culture::Invariant());
    // The same text under the invariant culture: the comma now groups digits and is dropped, which
    // leaves 225.
    EXPECT_EQ(Culture::Current().ParseDouble("2,25"), 225.0);
    Culture::SetCurrent(before);
}

}  // namespace
}  // namespace mf
