/*
 * Gives each consent dialog state its enumerator's spelling; a value outside the enum falls past
 * the switch to "Unknown".
 */
#include "platform/sdk/AdMediationEvents.hpp"

namespace mf {

std::string_view ConsentDialogStateName(ConsentDialogState state) {
    switch (state) {
        case ConsentDialogState::Unknown: return "Unknown";
        case ConsentDialogState::Applies: return "Applies";
        case ConsentDialogState::DoesNotApply: return "DoesNotApply";
    }
    return "Unknown";
}

}  // namespace mf
