#pragma once
// How the parts of the engine layer outside host/, and the game, add command-line flags without
// editing the host: register them from a static initialiser in their own file.
//
//   static const bool registered = mf::HostExtensions::AddFlag(
//       {"--ad-fill", "0..1", "fill rate of the local ad network", [](const std::string& v) {
//            return ParseFill(v) ? std::string() : "--ad-fill takes a number from 0 to 1, not '" + v + "'";
//        }});
//
// The value of a registered flag is kept in HostOptions::values by its name ("" for a switch).
// What a flag changes is read where the module it concerns is added: the game's table of
// engine modules, which every host is handed (HostSetup::Prepare).
#include <functional>
#include <string>
#include <vector>

namespace mf {

struct HostFlag {
    std::string name;
    std::string value;  // placeholder of its value; empty for a switch
    std::string help;
    // An empty string when the value is good, else the reason it is wrong.
    std::function<std::string(const std::string&)> check;
};

class HostExtensions {
public:
    static bool AddFlag(HostFlag flag);
    static const std::vector<HostFlag>& Flags();
};

}  // namespace mf
