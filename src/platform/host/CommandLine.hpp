#pragma once
// The command line of marrowfen: one table of flags, which also prints the usage.
#include <string>
#include <vector>

#include "platform/core/Result.hpp"
#include "platform/host/HostOptions.hpp"

namespace mf {

class CommandLine {
public:
    // The options, or an Error whose message says which flag or value is wrong (with control
    // characters of the value escaped).
    static Result<HostOptions> Parse(const std::vector<std::string>& args);
    static std::string Usage();

private:
    static Result<HostOptions> ParseFlags(const std::vector<std::string>& args);
};

}  // namespace mf
