/*
 * Both water rules upper-case the key first, so "o" and "O" give the same answer.
 */
#include "race/Utility.hpp"

#include <cctype>
#include <string>

namespace Marrowfen {

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for a negative char, hence the step through unsigned char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The letters whose bodies cut through water.
constexpr std::string_view UNSLOWED = "XYZTINKLV";

}  // namespace

// One unslowed letter anywhere in the key is enough: "ox" gives false, while "o" and an empty key
// give true.
bool Utility::IsAffectedWaterDrag(std::string_view alphabet) {
    return Upper(alphabet).find_first_of(UNSLOWED) == std::string::npos;
}

// The whole key must match, so "OO" is false here.
bool Utility::IsAffectedStrongWaterDrag(std::string_view alphabet) { return Upper(alphabet) == "O"; }

}  // namespace Marrowfen
