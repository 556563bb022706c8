// The number conversions the browser build uses in place of the floating-point from_chars and
// to_chars its library lacks, held against the standard ones: the same text, the same values.
#define MF_COMPAT_PORTABLE_CHARCONV 1
#include "platform/core/StdCompat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace mf {
namespace {

namespace portable = compat::portable;

// The reference side of each comparison. With fixed false no format is passed, and the standard
// then gives the shortest text that reads back to exactly v, in plain or exponent form.
template <class T>
std::string StdText(T v, bool fixed) {
    // Fixed notation is what needs the room: 1.7976931348623157e308 has 309 digits before the
    // point, and 5e-324 has 323 zeros between the point and its 5.
    char buf[512];
    auto r = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed) : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class T>
std::string PortableText(T v, bool fixed) {
    char buf[512];
    auto r = fixed ? portable::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                   : portable::to_chars(buf, buf + sizeof buf, v);
    // The default errc means success. EXPECT is used because gtest's ASSERT macros return without
    // a value, which a function returning a string cannot do.
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Succeeds only if the whole text is read. Without the check on r.ptr, a reader that stopped at
// the "1.5" of "1.5e300" would pass here and only show up as a puzzling value later.
template <class T>
T PortableValue(const std::string& text) {
    T v{};
    auto r = portable::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return v;
}

// Zero of both signs, both ends of the double range, and powers of ten where the shortest text may
// change between plain and exponent form. 16777217 is 2^24 + 1, the first whole number a float
// cannot hold: as a float it becomes 16777216.
const std::vector<double> kEdgeValues = {0.0,     -0.0,   1.0,      -1.0,    0.1,    0.5,      1e-7,      1.25e-7,
                                         123.456, 1e5,    1e15,     1e16,    1e20,   1e21,     1e22,      123456789.0,
                                         1e-4,    1e-5,   0.000123, 3.14159, 2.5e10, -9.75e-3, 5e-324,    1.7976931348623157e308,
                                         0.3,     1.0 / 3, 2.0 / 3,  100.0,   1e300,  4.35,     16777217.0};

TEST(StdCompatTest, TextOfDoublesAndFloatsIsTheStandardOnes) {
    for (double v : kEdgeValues) {
        EXPECT_EQ(PortableText(v, true), StdText(v, true)) << v;
        float f = static_cast<float>(v);
        // 1e300 and the largest double turn into infinity as floats and are left out; 5e-324 turns
        // into zero and stays in.
        if (std::isfinite(f)) {
            EXPECT_EQ(PortableText(f, true), StdText(f, true)) << f;
            EXPECT_EQ(PortableText(f, false), StdText(f, false)) << f;
        }
        EXPECT_EQ(PortableText(v, false), StdText(v, false)) << v;
    }
    // The constant seed gives the same 20000 values in every run, so a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Random bits spread over every exponent, so most land outside 1e-40 to 1e40 and are
        // replaced. The top 53 bits fit a double exactly, and scaled by 2^-40 they give a value
        // below 2^13 = 8192 with a long fraction.
        if (!std::isfinite(v) || std::fabs(v) > 1e40 || (v != 0 && std::fabs(v) < 1e-40)) v = std::ldexp(static_cast<double>(bits >> 11), -40);
        ASSERT_EQ(PortableText(v, true), StdText(v, true)) << v;
        ASSERT_EQ(PortableText(v, false), StdText(v, false)) << v;
        // A v between about 3.4e38 and 1e40 becomes infinity here, so both sides must also spell
        // that alike.
        float f = static_cast<float>(v);
        ASSERT_EQ(PortableText(f, true), StdText(f, true)) << f;
        ASSERT_EQ(PortableText(f, false), StdText(f, false)) << f;
    }
}

TEST(StdCompatTest, ShortestTextReadsBackToTheSameValue) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // NaN is unequal even to itself, so it could not pass the comparisons below. Unlike the
        // test above, this one keeps the very large and very small values.
        if (!std::isfinite(v)) continue;
        std::string text = PortableText(v, false);
        ASSERT_EQ(PortableValue<double>(text), v) << text;
        // The reader is also tried on the standard's text, so that a mistake shared by the
        // portable writer and reader cannot cancel itself out.
        ASSERT_EQ(PortableValue<double>(StdText(v, false)), v);
        float f = static_cast<float>(v);
        if (std::isfinite(f)) {
            ASSERT_EQ(PortableValue<float>(PortableText(f, false)), f);
        }
    }
}

TEST(StdCompatTest, ParsingAgreesWithTheStandardOnAcceptedAndRefusedText) {
    struct Case {
        const char* text;
        size_t consumed;  // what the standard reads of it; 0: refused
    };
    // Reading stops where the number ends: "0x10" gives the 0 alone, and "1e" gives the 1, as an
    // exponent without digits is no part of it. A leading plus or space is refused. "1e-400" is
    // consumed whole although its value is too small for a double.
    const Case cases[] = {{"1.5", 3}, {"-2e3", 4}, {"0x10", 1}, {"+1", 0}, {"", 0},     {".5", 2},  {"5.", 2},
                          {"1e", 1},  {"abc", 0},  {"1.5x", 3}, {"inf", 3}, {"-nan", 4}, {" 1", 0}, {"1e-400", 6}};
    for (const Case& c : cases) {
        const char* end = c.text + std::strlen(c.text);
        double mine = 0, theirs = 0;
        auto p = portable::from_chars(c.text, end, mine);
        auto s = std::from_chars(c.text, end, theirs);
        // An out of range result still counts as consumed text, since its pointer stands behind
        // the number; only invalid_argument means nothing was read.
        size_t stdConsumed = s.ec == std::errc::invalid_argument ? 0 : static_cast<size_t>(s.ptr - c.text);
        ASSERT_EQ(stdConsumed, c.consumed) << c.text;  // the table is right about the standard
        if (c.consumed == 0) {
            EXPECT_EQ(p.ec, std::errc::invalid_argument) << c.text;
        } else {
            EXPECT_EQ(p.ptr - c.text, static_cast<std::ptrdiff_t>(c.consumed)) << c.text;
            // For "1e-400" the standard reports a range error and gives no value to compare, and a
            // NaN would not equal itself.
            if (s.ec == std::errc() && std::isfinite(theirs)) {
                EXPECT_EQ(mine, theirs) << c.text;
            }
        }
    }
}

TEST(StdCompatTest, TooSmallABufferIsReportedNotOverrun) {
    // Only three of the four bytes are offered, while "123.25" needs six. The fourth is a guard
    // that must still hold its mark afterwards.
    char buf[4] = {'#', '#', '#', '#'};
    auto r = portable::to_chars(buf, buf + 3, 123.25, std::chars_format::fixed);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(buf[3], '#');
}

TEST(StdCompatTest, IntegersGoToTheStandardFunctions) {
    // The lowest value is the hard one: its digits without the sign, 9223372036854775808, do not
    // fit a long long.
    long long v = 0;
    std::string text = "-9223372036854775808";
    auto r = portable::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(v, std::numeric_limits<long long>::min());
    char buf[32];
    auto w = portable::to_chars(buf, buf + sizeof buf, 4096);
    EXPECT_EQ(std::string(buf, w.ptr), "4096");
}

}  // namespace
}  // namespace mf
