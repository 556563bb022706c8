#pragma once
// The C++20 library parts that an older libc++ (the WebAssembly toolchain's) lacks, bridged
// here so that the rest of the code reads the same on every toolchain:
//  - <coroutine>: that libc++ has only <experimental/coroutine>; its names are brought into std.
//  - floating-point std::from_chars / std::to_chars: deleted there. compat::from_chars and
//    compat::to_chars take the standard ones where the library has them (__cpp_lib_to_chars)
//    and otherwise fast_float (parsing) and fmt (shortest round-trip formatting), which give
//    the same results. Integers always go to the standard functions.
//  - threads: a WebAssembly build without thread support has std::thread but cannot start one;
//    compat::kThreads says whether background workers may be started.
//  - std::bit_cast: missing there as well; compat::FloatBits gives a float's bits.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

// The stand-ins are built where the standard functions are missing, and where a test asks for
// them (MF_COMPAT_PORTABLE_CHARCONV) to hold them against the standard ones.
#if !defined(__cpp_lib_to_chars) && !defined(MF_COMPAT_PORTABLE_CHARCONV)
#define MF_COMPAT_PORTABLE_CHARCONV 1
#endif
#if MF_COMPAT_PORTABLE_CHARCONV
#include <fast_float/fast_float.h>
#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fmt/format.h>
#endif

namespace mf::compat {

// The bits of a float, for telling apart values that compare equal (+0 and -0) or unequal (NaN).
inline uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

#if MF_COMPAT_PORTABLE_CHARCONV
namespace portable {
namespace detail {

inline fast_float::chars_format FastFormat(std::chars_format f) {
    switch (f) {
        case std::chars_format::scientific: return fast_float::chars_format::scientific;
        case std::chars_format::fixed: return fast_float::chars_format::fixed;
        case std::chars_format::hex: return fast_float::chars_format::general;  // not used
        default: return fast_float::chars_format::general;
    }
}

// fmt's shortest text ("-1.25e-07", "123456790", "0.5") as its sign, its significant digits
// and where the decimal point goes among them ("-", "125", -6).
struct Digits {
    bool negative = false;
    std::string digits;
    int point = 0;
};

inline Digits Decompose(const std::string& s) {
    Digits d;
    size_t i = 0, e = s.find('e');
    if (e == std::string::npos) e = s.size();
    if (i < e && s[i] == '-') d.negative = true, ++i;
    int beforePoint = 0;
    bool seenPoint = false;
    for (; i < e; ++i) {
        if (s[i] == '.') {
            seenPoint = true;
            continue;
        }
        d.digits += s[i];
        if (!seenPoint) ++beforePoint;
    }
    d.point = beforePoint + (e < s.size() ? std::stoi(s.substr(e + 1)) : 0);
    size_t lead = d.digits.find_first_not_of('0');  // "0.005": digits "0005"
    if (lead == std::string::npos) return Digits{d.negative, "0", 1};
    d.point -= static_cast<int>(lead);
    d.digits.erase(0, lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// The digits without an exponent: "-0.000000125".
inline std::string FixedText(const Digits& d) {
    std::string out;
    if (d.point <= 0)
        out = "0." + std::string(static_cast<size_t>(-d.point), '0') + d.digits;
    else if (d.point >= static_cast<int>(d.digits.size()))
        out = d.digits + std::string(static_cast<size_t>(d.point) - d.digits.size(), '0');
    else
        out = d.digits.substr(0, static_cast<size_t>(d.point)) + "." + d.digits.substr(static_cast<size_t>(d.point));
    return (d.negative ? "-" : "") + out;
}

// The digits with an exponent of at least two figures: "-1.25e-07".
inline std::string ScientificText(const Digits& d) {
    int exponent = d.digits == "0" ? 0 : d.point - 1;
    std::string mantissa = d.digits.substr(0, 1) + (d.digits.size() > 1 ? "." + d.digits.substr(1) : "");
    std::string figures = std::to_string(exponent < 0 ? -exponent : exponent);
    if (figures.size() < 2) figures = "0" + figures;
    return (d.negative ? "-" : "") + mantissa + "e" + (exponent < 0 ? "-" : "+") + figures;
}

// A whole number in fixed notation has all its digits, exactly, as the standard writes it;
// any other value its shortest digits.
template <class T>
std::string Fixed(T value, const Digits& d) {
    return std::trunc(value) == value ? fmt::format("{:.0f}", value) : FixedText(d);
}

inline std::to_chars_result Copy(char* first, char* last, const std::string& s) {
    if (static_cast<size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, s.data(), s.size());
    return {first + s.size(), std::errc()};
}

}  // namespace detail

template <class T>
std::from_chars_result from_chars(const char* first, const char* last, T& value,
                                  std::chars_format fmt = std::chars_format::general) {
    if constexpr (std::is_floating_point_v<T>) {
        // std::from_chars accepts no leading '+', and neither does fast_float; both take "inf"/"nan".
        auto r = fast_float::from_chars(first, last, value, detail::FastFormat(fmt));
        return {r.ptr, r.ec};
    } else {
        (void)fmt;
        return std::from_chars(first, last, value);
    }
}

template <class T>
std::from_chars_result from_chars(const char* first, const char* last, T& value, int base) {
    return std::from_chars(first, last, value, base);
}

// Shortest round-trip text of a floating-point value, fixed or scientific, whichever is shorter
// (fixed on a tie), as std::to_chars writes it; integers as std::to_chars writes them.
template <class T>
std::to_chars_result to_chars(char* first, char* last, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return detail::Copy(first, last, fmt::format("{}", value));
        detail::Digits d = detail::Decompose(fmt::format("{}", value));
        std::string fixed = detail::Fixed(value, d), scientific = detail::ScientificText(d);
        return detail::Copy(first, last, scientific.size() < fixed.size() ? scientific : fixed);
    } else {
        return std::to_chars(first, last, value);
    }
}

// The shortest round-trip digits in the notation asked for.
template <class T>
std::to_chars_result to_chars(char* first, char* last, T value, std::chars_format format) {
    static_assert(std::is_floating_point_v<T>);
    if (!std::isfinite(value)) return detail::Copy(first, last, fmt::format("{}", value));
    detail::Digits d = detail::Decompose(fmt::format("{}", value));
    if (format == std::chars_format::fixed) return detail::Copy(first, last, detail::Fixed(value, d));
    if (format == std::chars_format::scientific) return detail::Copy(first, last, detail::ScientificText(d));
    return to_chars(first, last, value);
}

}  // namespace portable
#endif

#if defined(__cpp_lib_to_chars)
using std::from_chars;
using std::to_chars;
#else
using portable::from_chars;
using portable::to_chars;
#endif

}  // namespace mf::compat
