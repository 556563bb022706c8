#pragma once
// What the command line asks of a run.
#include <cstdint>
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
    std::optional<std::string> language;   // a language tag as given
    std::optional<std::string> region;     // ISO 3166, upper case
    bool offline = false;
    std::optional<std::pair<int, int>> screen;
    std::optional<std::string> inputScript;
    bool help = false;
};

}  // namespace mf
