/*
 * Switches an on/off state and shows it on the graphic before listeners hear of it.
 */
#include "platform/ui/Toggle.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Toggle)

void Toggle::SetIsOn(bool on) {
    // Setting the current state again raises no event.
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace mf
