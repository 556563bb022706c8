/*
 * Recomputes the label from the clock on each refresh: 2.1 seconds left gives 3, and at zero the
 * done text takes over.
 */
#include "platform/sdk/HouseAdCountdown.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/sdk/HouseAdTexts.hpp"

namespace mf {

void HouseAdCountdown::Refresh() {
    if (!label) return;
    double left = endsAt - engine().time().unscaledTime;
    label->text = left > 0 ? HouseAdTexts::Fill(pattern, std::to_string(static_cast<long long>(std::ceil(left))))
                           : doneText;
}

}  // namespace mf
