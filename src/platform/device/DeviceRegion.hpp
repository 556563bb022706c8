#pragma once
// The device's region as the game reads it: a display name and the two- and three-letter
// ISO 3166-1 codes. Names and code pairs come from the iso-codes tables the system ships
// (/usr/share/iso-codes/json/iso_3166-1.json), not from a list of our own.
#include <optional>
#include <string>
#include <string_view>

namespace mf {

struct Application;

struct RegionInfo {
    std::string displayName;               // "China", "Taiwan", "United Kingdom"
    std::string twoLetterISORegionName;    // "CN"; empty when unknown
    std::string threeLetterISORegionName;  // "CHN"; empty when unknown
    bool operator==(const RegionInfo&) const = default;
};

class DeviceRegion {
public:
    static constexpr const char* DEFAULT_TABLE = "/usr/share/iso-codes/json/iso_3166-1.json";

    // The region of a code of two or three letters in any case. A code the tables do not hold
    // (or every code, when the tables cannot be read) keeps the code itself in the slot of its
    // length and as its name, with a warning, so that a check on the code still works.
    // Nothing for an empty code or one that is not two or three letters.
    static std::optional<RegionInfo> FromCode(std::string_view code);
    // The device's current region: the application's region (from --region, or the locale of
    // the environment); nothing when the device names none.
    static std::optional<RegionInfo> Current(const Application& app);

    // Reads the tables from another file from now on (tests); the default path when empty.
    static void SetTablePath(std::string path);
};

}  // namespace mf
