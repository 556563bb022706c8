// Loads the texts of the device's language before the first scene, so that every label's
// on-creation and on-start call finds them ready.
#include "platform/core/Engine.hpp"
#include "platform/host/HostExtensions.hpp"
#include "services/LocalizationManager.hpp"

namespace Orbel::Localization {
namespace {

const bool registered = mf::HostExtensions::AddSetupStep(
    20, [](mf::Engine& engine, const mf::HostOptions&) { LocalizationManager::InitFromBuild(engine); });

}  // namespace
}  // namespace Orbel::Localization
