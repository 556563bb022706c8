#pragma once
// Numeric comparison of dotted version strings ("1.10" is after "1.9"). Characters other than
// digits are skipped, and missing parts count as 0, so "1.2", "1.2.0" and "1.2a" are equal.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Orbel {

class VersionStringUtil {
public:
    // -1, 0 or 1; an absent version is before every present one.
    static int Compare(std::optional<std::string_view> a, std::optional<std::string_view> b);

    // Reads the dotted part that starts at `pos` into `value` (0 for an empty part or past the
    // end; overflow wraps) and returns how many characters it consumed, the full stop included.
    static size_t ExtractVersionPart(std::string_view a, size_t pos, uint64_t& value);
};

}  // namespace Orbel
