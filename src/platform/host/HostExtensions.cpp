/*
 * Keeps registered flags in a function-local static, so it exists even when another file's static
 * initialiser calls AddFlag first.
 */
#include "platform/host/HostExtensions.hpp"

namespace mf {
namespace {

std::vector<HostFlag>& Registry() {
    static std::vector<HostFlag> flags;
    return flags;
}

}  // namespace

bool HostExtensions::AddFlag(HostFlag flag) {
    Registry().push_back(std::move(flag));
    return true;
}

const std::vector<HostFlag>& HostExtensions::Flags() { return Registry(); }

}  // namespace mf
