#pragma once
// What the command line asks of a run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Application.hpp"

namespace mf {

struct HostOptions {
    bool headless = false;
    std::optional<std::string> dataDir;
    std::string assetsDir = MARROWFEN_DEFAULT_ASSETS;  // the checkout's assets/ unless told
    std::optional<uint64_t> seed;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<std::string> logFile;
    bool quiet = false;  // no log lines on stderr; the log goes to logFile only
    std::optional<std::string> language;   // a language tag as given
    std::optional<std::string> region;     // ISO 3166, upper case
    bool offline = false;
    std::optional<std::pair<int, int>> screen;
    std::optional<std::string> inputScript;
    std::optional<std::string> screenshotFile;
    std::vector<long long> screenshotFrames;
    std::optional<std::pair<int, int>> window;  // window size in pixels
    bool help = false;
    // Flags added by other parts of the engine layer (HostExtensions), by name; "" for a switch.
    std::map<std::string, std::string> values;

    bool Has(const std::string& flag) const { return values.count(flag) != 0; }
    std::optional<std::string> Value(const std::string& flag) const {
        auto it = values.find(flag);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

}  // namespace mf
