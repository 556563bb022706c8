/*
 * Walks two version strings in step, one dotted part per round, until a part differs or both
 * strings are used up.
 */
#include "util/VersionStringUtil.hpp"

namespace Orbel {

int VersionStringUtil::Compare(std::optional<std::string_view> a, std::optional<std::string_view> b) {
    if (!a && !b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    size_t posA = 0, posB = 0;
    for (;;) {
        uint64_t partA = 0, partB = 0;
        size_t usedA = ExtractVersionPart(*a, posA, partA);
        size_t usedB = ExtractVersionPart(*b, posB, partB);
        if (partA < partB) return -1;
        if (partA > partB) return 1;
        // A part uses no characters only at its string's end, so "1.2" against "1.2.1" reads 0 as
        // its third part and gives -1.
        if (usedA == 0 && usedB == 0) return 0;
        posA += usedA;
        posB += usedB;
    }
}

size_t VersionStringUtil::ExtractVersionPart(std::string_view a, size_t pos, uint64_t& value) {
    value = 0;
    size_t used = 0;
    while (pos + used < a.size()) {
        char c = a[pos + used];
        ++used;
        // The full stop is already counted, so the next part starts after it.
        if (c == '.') break;
        if (c >= '0' && c <= '9') value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return used;
}

}  // namespace Orbel
