#pragma once
// How the parts of the engine layer outside host/ add command-line flags and set-up steps
// without editing the host: register them from a static initialiser in their own file.
//
//   static const bool registered = mf::HostExtensions::AddFlag(
//       {"--ad-fill", "0..1", "fill rate of the local ad network", [](const std::string& v) {
//            return ParseFill(v) ? std::string() : "--ad-fill takes a number from 0 to 1, not '" + v + "'";
//        }});
//   static const bool step = mf::HostExtensions::AddSetupStep(100, [](mf::Engine& e, const mf::HostOptions& o) {
//       e.AddModule<AdNetwork>(o.Value("--ad-fill"));
//   });
//
// The value of a registered flag is kept in HostOptions::values by its name ("" for a switch).
#include <functional>
#include <string>
#include <vector>

namespace mf {

class Engine;
struct HostOptions;

struct HostFlag {
    std::string name;
    std::string value;  // placeholder of its value; empty for a switch
    std::string help;
    // An empty string when the value is good, else the reason it is wrong.
    std::function<std::string(const std::string&)> check;
};

class HostExtensions {
public:
    using SetupStep = std::function<void(Engine&, const HostOptions&)>;

    static bool AddFlag(HostFlag flag);
    // Steps run in ascending order, after the data folder and the resources are set up and
    // before the main scene loads; equal orders run in registration order.
    static bool AddSetupStep(int order, SetupStep step);

    static const std::vector<HostFlag>& Flags();
    static void RunSetupSteps(Engine& engine, const HostOptions& options);
};

}  // namespace mf
