/*
 * Turns floats and doubles into text through one shared template, which spells out NaN and the
 * infinities itself.
 */
#include "platform/core/NumberFormat.hpp"

#include "platform/core/StdCompat.hpp"
#include <cmath>

namespace mf {
namespace {

template <class T>
std::string Shortest(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = compat::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, res.ptr);
    // The shortest form may use an exponent; a second pass writes it in fixed form, so 1e-05
    // becomes 0.00001.
    if (s.find('e') != std::string::npos) {
        res = compat::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        s.assign(buf, res.ptr);
    }
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::string FormatNumber(float value) { return Shortest(value); }
std::string FormatNumber(double value) { return Shortest(value); }

}  // namespace mf
