#pragma once
// Enumerations in editor data are written by name. A type opts in by specialising EnumNames:
//   template <> struct mf::EnumNames<AdType> {
//       static constexpr std::pair<AdType, const char*> values[] = {{AdType::Banner, "Banner"}, ...};
//   };
#include <optional>
#include <string_view>
#include <utility>

namespace mf {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

template <NamedEnum E>
std::string_view EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::values)
        if (v == value) return name;
    return {};
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [v, n] : EnumNames<E>::values)
        if (name == n) return v;
    return std::nullopt;
}

}  // namespace mf
