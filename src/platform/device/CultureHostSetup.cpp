// Puts the device's number culture in effect as soon as the host knows the language and the
// region, before any game code parses a number.
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/Culture.hpp"
#include "platform/host/HostExtensions.hpp"

namespace {

const bool registered = mf::HostExtensions::AddSetupStep(-100, [](mf::Engine& engine, const mf::HostOptions&) {
    mf::Culture culture = mf::Culture::ForApplication(engine.application());
    mf::Log::Info("culture: " + (culture.name.empty() ? std::string("invariant") : culture.name) + " (decimal '" +
                  culture.decimalSeparator + "', group '" + culture.groupSeparator + "')");
    mf::Culture::SetCurrent(std::move(culture));
});

}  // namespace
