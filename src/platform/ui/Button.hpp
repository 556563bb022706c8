#pragma once
// A button: a click calls the calls bound to onClick in the editor data, then the listeners
// added at run time (onClick.RemoveAllListeners() removes only the latter). A button that is
// not interactable, or not active and enabled, ignores clicks.
#include "platform/assets/Event.hpp"
#include "platform/ui/PointerHandlers.hpp"
#include "platform/ui/Selectable.hpp"

namespace mf {

class Button : public Selectable, public PointerClickHandler {
    MF_COMPONENT(Button)
public:
    Event onClick;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("onClick", onClick);
    }

    // What a click does; false when the button ignored it.
    bool Press();
    void OnPointerClick(const PointerEventData&) override { Press(); }
};

}  // namespace mf
