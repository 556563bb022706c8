#include "platform/host/HostExtensions.hpp"

#include <algorithm>

#include "platform/host/HostOptions.hpp"

namespace mf {
namespace {

struct Registry {
    std::vector<HostFlag> flags;
    std::vector<std::pair<int, HostExtensions::SetupStep>> steps;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

bool HostExtensions::AddFlag(HostFlag flag) {
    Reg().flags.push_back(std::move(flag));
    return true;
}

bool HostExtensions::AddSetupStep(int order, SetupStep step) {
    Reg().steps.emplace_back(order, std::move(step));
    return true;
}

const std::vector<HostFlag>& HostExtensions::Flags() { return Reg().flags; }

void HostExtensions::RunSetupSteps(Engine& engine, const HostOptions& options) {
    auto steps = Reg().steps;
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [_, step] : steps) step(engine, options);
}

}  // namespace mf
