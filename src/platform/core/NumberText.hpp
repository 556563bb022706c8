#pragma once
// A number written out in full as a flag or setting gives it: the whole text must be the number
// (no sign of anything else around it), finite, and within [min, max]. One rule for every flag's
// value, so that "5x", "", "nan" and "1e400" are refused alike.
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/core/StdCompat.hpp"

namespace mf {

template <class T>
std::optional<T> ParseNumberText(std::string_view text, T min, T max) {
    static_assert(std::is_arithmetic_v<T>);
    T value{};
    if (text.empty()) return std::nullopt;
    auto res = compat::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace mf
