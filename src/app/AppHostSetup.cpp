// The game's own command-line flag: --report FILE (read where the module table adds GameReport).
#include "platform/host/HostExtensions.hpp"

namespace {

const bool flagRegistered = mf::HostExtensions::AddFlag(
    {"--report", "FILE", "write the game's events (levels created and completed) to FILE, one JSON object a line",
     [](const std::string& v) { return v.empty() ? std::string("--report needs a file") : std::string(); }});

}  // namespace
