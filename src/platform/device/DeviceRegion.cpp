/*
 * Looks up region names and codes in a JSON table that is read on the first valid lookup and kept
 * for the process. FromCode checks the code's shape, then loads and searches under one mutex; when
 * nothing matches it builds an entry from the code alone. SetTablePath takes the same mutex and
 * only marks the table as unread, leaving the reading to the next lookup.
 */
#include "platform/device/DeviceRegion.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {
namespace {

struct RegionTable {
    std::string path;
    // Means that a read was tried, not that it succeeded.
    bool loaded = false;
    std::vector<RegionInfo> regions;
};

std::mutex& TableMutex() {
    static std::mutex m;
    return m;
}

RegionTable& Table() {
    static RegionTable t{DeviceRegion::DEFAULT_TABLE, false, {}};
    return t;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string StringMember(const nlohmann::json& entry, const char* name) {
    auto it = entry.find(name);
    // A missing member and one of another type both give an empty string, so odd entries do not
    // throw.
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads the table once; a missing or damaged file leaves it empty with one error line, and
// every lookup then falls back to the code itself.
void LoadTable(RegionTable& t) {
    // Set before reading, so a failed read is not repeated, nor its error logged again, on each
    // lookup.
    t.loaded = true;
    t.regions.clear();
    auto text = FileSystem::ReadAllText(t.path);
    if (!text) {
        Log::Error("region names: cannot read " + t.path + " (package iso-codes): " + text.error().ToString());
        return;
    }
    // The false argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // check below catches.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    auto list = doc.is_object() ? doc.find("3166-1") : doc.end();
    // The order matters: the iterator may be dereferenced only once it is known not to be the end.
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        Log::Error("region names: " + t.path + " is not an ISO 3166-1 table");
        return;
    }
    for (const auto& entry : *list) {
        if (!entry.is_object()) continue;
        RegionInfo r;
        r.twoLetterISORegionName = StringMember(entry, "alpha_2");
        r.threeLetterISORegionName = StringMember(entry, "alpha_3");
        // The short everyday name where the table has one ("Taiwan" rather than
        // "Taiwan, Province of China").
        r.displayName = StringMember(entry, "common_name");
        if (r.displayName.empty()) r.displayName = StringMember(entry, "name");
        // An entry needs both codes at their proper lengths, so a match found by either code also
        // supplies the other.
        if (r.twoLetterISORegionName.size() == 2 && r.threeLetterISORegionName.size() == 3)
            t.regions.push_back(std::move(r));
    }
}

}  // namespace

std::optional<RegionInfo> DeviceRegion::FromCode(std::string_view code) {
    bool letters = std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c); });
    // The length test also refuses the empty code, for which all_of is true.
    if (!letters || (code.size() != 2 && code.size() != 3)) return std::nullopt;
    std::string up = Upper(code);
    {
        // Held through load and search, so no other thread can replace the list meanwhile; the
        // match is copied out before the lock ends, and the warning below is logged without it.
        std::lock_guard lock(TableMutex());
        RegionTable& t = Table();
        if (!t.loaded) LoadTable(t);
        for (const RegionInfo& r : t.regions)
            if ((up.size() == 2 ? r.twoLetterISORegionName : r.threeLetterISORegionName) == up) return r;
    }
    Log::Warning("region " + up + " is not in the ISO 3166-1 table; using the code as its name");
    RegionInfo r;
    r.displayName = up;
    (up.size() == 2 ? r.twoLetterISORegionName : r.threeLetterISORegionName) = up;
    return r;
}

std::optional<RegionInfo> DeviceRegion::Current(const Application& app) {
    if (app.region.empty()) return std::nullopt;
    return FromCode(app.region);
}

void DeviceRegion::SetTablePath(std::string path) {
    std::lock_guard lock(TableMutex());
    RegionTable& t = Table();
    t.path = path.empty() ? DEFAULT_TABLE : std::move(path);
    // The old entries stay until the next lookup, where LoadTable clears them before reading the
    // new path.
    t.loaded = false;
}

}  // namespace mf
