/*
 * Builds the application's culture and logs it before moving it into the shared slot, since the
 * move may leave its strings empty.
 */
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/Culture.hpp"

namespace mf {

void Culture::PutInEffect(const Application& app) {
    Culture culture = ForApplication(app);
    Log::Info("culture: " + (culture.name.empty() ? std::string("invariant") : culture.name) + " (decimal '" +
              culture.decimalSeparator + "', group '" + culture.groupSeparator + "')");
    SetCurrent(std::move(culture));
}

}  // namespace mf
