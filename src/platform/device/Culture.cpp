/*
 * Chooses number separators for a language and region, and parses numbers with them. Culture::For
 * normalises the tag, takes the language's separators and lets a regional entry override them.
 * Reals are first rewritten by Canonicalise into a plain form with a point and no groups, which
 * ParseReal hands to from_chars; integers are read digit by digit without separators. One
 * process-wide culture, held in CurrentCulture, is shared without a lock.
 */
#include "platform/device/Culture.hpp"

#include <algorithm>
#include <cctype>
#include "platform/core/StdCompat.hpp"
#include <cmath>
#include <utility>

#include "platform/core/Application.hpp"

namespace mf {
namespace {

// These separators take more than one byte in UTF-8, so they are matched as prefixes and skipped
// by size, not compared as single characters.
constexpr const char* NBSP = "\u00A0";
constexpr const char* NARROW_NBSP = "\u202F";
constexpr const char* APOSTROPHE = "\u2019";

// The views point at string literals, which live as long as the program; Culture::For copies them
// into the culture's own strings.
struct Separators {
    std::string_view decimal, group;
};

constexpr Separators COMMA_DOT{",", "."};
constexpr Separators COMMA_NBSP{",", NBSP};
constexpr Separators DOT_COMMA{".", ","};
constexpr Separators DOT_APOSTROPHE{".", APOSTROPHE};

// Only languages that differ from a decimal point with comma groups need a row; a language not
// found keeps that form.
constexpr std::pair<std::string_view, Separators> kLanguages[] = {
    {"de", COMMA_DOT}, {"es", COMMA_DOT}, {"it", COMMA_DOT}, {"nl", COMMA_DOT}, {"pt", COMMA_DOT},
    {"id", COMMA_DOT}, {"in", COMMA_DOT}, {"tr", COMMA_DOT}, {"da", COMMA_DOT}, {"el", COMMA_DOT},
    {"ro", COMMA_DOT}, {"hr", COMMA_DOT}, {"sr", COMMA_DOT}, {"sh", COMMA_DOT}, {"sl", COMMA_DOT},
    {"vi", COMMA_DOT}, {"ca", COMMA_DOT}, {"eu", COMMA_DOT}, {"is", COMMA_DOT}, {"fo", COMMA_DOT},
    {"ru", COMMA_NBSP}, {"uk", COMMA_NBSP}, {"be", COMMA_NBSP}, {"bg", COMMA_NBSP}, {"cs", COMMA_NBSP},
    {"sk", COMMA_NBSP}, {"pl", COMMA_NBSP}, {"sv", COMMA_NBSP}, {"nb", COMMA_NBSP}, {"nn", COMMA_NBSP},
    {"no", COMMA_NBSP}, {"fi", COMMA_NBSP}, {"et", COMMA_NBSP}, {"lv", COMMA_NBSP}, {"lt", COMMA_NBSP},
    {"hu", COMMA_NBSP}, {"af", COMMA_NBSP}, {"fr", {",", NARROW_NBSP}},
};

// Regions whose number forms differ from their language's usual one.
constexpr std::pair<std::string_view, Separators> kRegional[] = {
    {"de-CH", DOT_APOSTROPHE}, {"de-LI", DOT_APOSTROPHE}, {"it-CH", DOT_APOSTROPHE},
    {"en-CH", DOT_APOSTROPHE}, {"de-AT", COMMA_NBSP},     {"pt-PT", COMMA_NBSP},
    {"en-ZA", COMMA_NBSP},     {"en-SE", COMMA_NBSP},     {"en-FI", COMMA_NBSP},
    {"en-DE", COMMA_DOT},      {"en-NL", COMMA_DOT},      {"en-DK", COMMA_DOT},
    {"en-BE", COMMA_DOT},      {"es-MX", DOT_COMMA},      {"es-US", DOT_COMMA},
    {"es-419", DOT_COMMA},     {"es-PR", DOT_COMMA},      {"es-DO", DOT_COMMA},
    {"es-GT", DOT_COMMA},      {"es-HN", DOT_COMMA},      {"es-NI", DOT_COMMA},
    {"es-PA", DOT_COMMA},      {"es-SV", DOT_COMMA},      {"es-PE", DOT_COMMA},
};

Culture& CurrentCulture() {
    // Built on first use, so code that runs during static initialisation in another file also
    // finds it ready.
    static Culture c = Culture::Invariant();
    return c;
}

// Covers ASCII white space only, tab to carriage return and the space; a no-break space at either
// end is not trimmed.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimWhite(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

// Reads an optional leading sign; true for a minus.
bool TakeSign(std::string_view& s) {
    // At most one sign is taken: "--5" leaves "-5", which the callers reject because a digit must
    // follow.
    if (s.empty()) return false;
    if (s.front() == '+') {
        s.remove_prefix(1);
        return false;
    }
    if (s.front() == '-') {
        s.remove_prefix(1);
        return true;
    }
    return false;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    // An empty prefix counts as no match; otherwise an empty decimal separator would put a point
    // into every number.
    return !prefix.empty() && s.substr(0, prefix.size()) == prefix;
}

// The length of a group separator at the start of `s`, or 0. Cultures that group with a
// no-break space also take an ordinary space and the narrow no-break space, as people type them.
size_t GroupAt(std::string_view s, const Culture& c) {
    if (StartsWith(s, c.groupSeparator)) return c.groupSeparator.size();
    if (c.groupSeparator == NBSP || c.groupSeparator == NARROW_NBSP) {
        for (std::string_view alt : {std::string_view(" "), std::string_view(NBSP), std::string_view(NARROW_NBSP)})
            if (StartsWith(s, alt)) return alt.size();
    }
    return 0;
}

// A number in the culture's form rewritten as "-123.45e6" for from_chars, with the decimal
// exponent of its first significant digit to tell an underflow from an overflow.
struct Canonical {
    std::string text;
    bool negative = false;
    bool allZero = true;
    long long leadExponent = 0;
};

// Consumes the text from the left and fails if anything remains. With German separators
// "-1.234,5e2" becomes "-1234.5e2"; its first significant digit stands for thousands, so
// leadExponent is 3 + 2 = 5.
std::optional<Canonical> Canonicalise(std::string_view s, const Culture& c) {
    s = TrimWhite(s);
    Canonical out;
    out.negative = TakeSign(s);
    // Only a minus is written out, since from_chars accepts no leading plus.
    if (out.negative) out.text += '-';
    size_t intDigits = 0, fracDigits = 0;
    long long firstSignificant = 0;  // position of the first non-zero digit, counted from the point
    bool seenSignificant = false;
    while (!s.empty()) {
        if (IsDigit(s.front())) {
            // Leading zeros do not count: in "0070" the 7 sets the position to 0 and the last zero
            // raises it to 1, as in 7e1.
            if (s.front() != '0' && !seenSignificant) {
                seenSignificant = true;
                firstSignificant = 0;
            } else if (seenSignificant) {
                ++firstSignificant;
            }
            out.text += s.front();
            s.remove_prefix(1);
            ++intDigits;
            continue;
        }
        // A separator is skipped only between digits, but group lengths are not checked: with
        // comma groups "1,5" reads as 15, while "1," is left with its comma and fails.
        size_t g = intDigits > 0 ? GroupAt(s, c) : 0;
        if (g > 0 && g < s.size() && IsDigit(s[g])) {
            s.remove_prefix(g);
            continue;
        }
        break;
    }
    long long leadExp = seenSignificant ? firstSignificant : 0;
    if (StartsWith(s, c.decimalSeparator)) {
        s.remove_prefix(c.decimalSeparator.size());
        out.text += '.';
        while (!s.empty() && IsDigit(s.front())) {
            ++fracDigits;
            if (!seenSignificant && s.front() != '0') {
                seenSignificant = true;
                // Places after the point count downwards: in "0.05" the 5 is the second one,
                // giving -2.
                leadExp = -static_cast<long long>(fracDigits);
            }
            out.text += s.front();
            s.remove_prefix(1);
        }
    }
    // Digits on one side of the separator are enough, so ".5" and "5." pass this check and a lone
    // separator does not.
    if (intDigits + fracDigits == 0) return std::nullopt;
    long long exponent = 0;
    if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
        s.remove_prefix(1);
        out.text += 'e';
        bool negExp = TakeSign(s);
        if (negExp) out.text += '-';
        if (s.empty() || !IsDigit(s.front())) return std::nullopt;
        while (!s.empty() && IsDigit(s.front())) {
            // Stops growing once it reaches 1000000000, so a long run of exponent digits cannot
            // overflow; the text still receives all of them.
            if (exponent < 1000000000) exponent = exponent * 10 + (s.front() - '0');
            out.text += s.front();
            s.remove_prefix(1);
        }
        if (negExp) exponent = -exponent;
    }
    if (!s.empty()) return std::nullopt;
    out.allZero = !seenSignificant;
    out.leadExponent = leadExp + exponent;
    return out;
}

template <class T>
std::optional<T> ParseReal(std::string_view text, const Culture& c) {
    auto canon = Canonicalise(text, c);
    if (!canon) return std::nullopt;
    T value{};
    const char* begin = canon->text.data();
    const char* end = begin + canon->text.size();
    auto res = compat::from_chars(begin, end, value, std::chars_format::general);
    // The same code reports numbers too small and too large, so the leading exponent tells them
    // apart: as a double, "1e-400" gives zero and "1e400" gives nothing.
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large does not parse.
        if (canon->allZero || canon->leadExponent < 0) return canon->negative ? -T(0) : T(0);
        return std::nullopt;
    }
    // Stopping before the end is a failure too, so a number is never taken from just the front of
    // the text.
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // above 127 can be.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace

Culture Culture::Invariant() { return Culture{}; }

Culture Culture::For(std::string_view languageTag, std::string_view region) {
    // Drops an encoding or modifier suffix, as in "de_DE@euro". When neither mark is found the
    // minimum is npos and the whole tag stays.
    languageTag = languageTag.substr(0, std::min(languageTag.find('.'), languageTag.find('@')));
    std::string tag(languageTag);
    std::replace(tag.begin(), tag.end(), '_', '-');
    std::string language = Lower(tag.substr(0, tag.find('-')));
    std::string tagRegion;
    // Takes the first subtag of two letters or three digits as the region: in "zh-Hans-CN" the
    // script "Hans" is passed over and "CN" is used.
    for (size_t pos = tag.find('-'); pos != std::string::npos;) {
        size_t next = tag.find('-', pos + 1);
        std::string sub = tag.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
        bool alpha2 = sub.size() == 2 && std::isalpha(static_cast<unsigned char>(sub[0])) &&
                      std::isalpha(static_cast<unsigned char>(sub[1]));
        bool digits3 = sub.size() == 3 && std::all_of(sub.begin(), sub.end(), IsDigit);
        if (alpha2 || digits3) {
            tagRegion = Upper(sub);
            break;
        }
        pos = next;
    }
    std::string reg = tagRegion.empty() ? Upper(region) : tagRegion;
    // Without a language the result is invariant, even when a region is given.
    if (language.empty()) return Invariant();

    Culture c;
    c.name = reg.empty() ? language : language + "-" + reg;
    Separators seps = DOT_COMMA;
    for (const auto& [code, s] : kLanguages)
        if (code == language) seps = s;
    // Runs after the language table so that its match wins: "de" with region "CH" first gets a
    // decimal comma, then the point and apostrophe of "de-CH".
    for (const auto& [name, s] : kRegional)
        if (name == c.name) seps = s;
    c.decimalSeparator = seps.decimal;
    c.groupSeparator = seps.group;
    return c;
}

Culture Culture::ForApplication(const Application& app) { return For(app.languageTag, app.region); }

const Culture& Culture::Current() { return CurrentCulture(); }

// Assigns over the shared object, so references already obtained from Current() show the new
// culture as well.
void Culture::SetCurrent(Culture culture) { CurrentCulture() = std::move(culture); }

std::optional<int64_t> Culture::ParseInt64(std::string_view text) const {
    std::string_view s = TrimWhite(text);
    bool negative = TakeSign(s);
    if (s.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    // The negative range reaches one further than the positive one, so the limit on the magnitude
    // depends on the sign.
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    for (char ch : s) {
        // Group separators are refused here, so "1,000" fails as an integer though ParseDouble may
        // accept it.
        if (!IsDigit(ch)) return std::nullopt;
        uint64_t digit = static_cast<uint64_t>(ch - '0');
        // Tested before multiplying, so the magnitude never passes the limit. For a positive
        // number at 922337203685477580, a next digit 7 still fits and 8 is refused.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // The lowest value is returned directly, because its magnitude has no positive int64_t
    // counterpart to negate.
    if (negative) return magnitude == (uint64_t(1) << 63) ? INT64_MIN : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

std::optional<int32_t> Culture::ParseInt32(std::string_view text) const {
    auto v = ParseInt64(text);
    // Read at 64 bits first, so 2147483648 is seen whole and refused rather than wrapped.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<double> Culture::ParseDouble(std::string_view text) const { return ParseReal<double>(text, *this); }

// The range is that of float itself: "1e39" gives nothing here but parses as a double.
std::optional<float> Culture::ParseFloat(std::string_view text) const { return ParseReal<float>(text, *this); }

}  // namespace mf
