#pragma once
// The command line of marrowfen: one table of flags, which also prints the usage.
#include <string>
#include <vector>

#include "platform/core/Result.hpp"
#include "platform/host/HostOptions.hpp"

namespace mf {

class CommandLine {
public:
    // The options, or an Error whose message says which flag or value is wrong.
    static Result<HostOptions> Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace mf
