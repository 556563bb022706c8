#pragma once
// An on/off switch. A click flips it; a change raises onValueChanged with the new state (editor
// calls first, then run-time listeners). SetIsOnWithoutNotify changes it silently, as menus do
// when they show a stored setting. The optional graphic (a check mark) is shown while on.
#include "platform/assets/Event.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/PointerHandlers.hpp"
#include "platform/ui/Selectable.hpp"

namespace mf {

class Toggle : public Selectable, public PointerClickHandler {
    MF_COMPONENT(Toggle)
public:
    Ref<Graphic> graphic;
    EventOf<bool> onValueChanged;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("isOn", isOn_);
        v("graphic", graphic);
        v("onValueChanged", onValueChanged);
    }

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnEnable() override { ShowGraphic(); }
    void OnPointerClick(const PointerEventData&) override;

private:
    void ShowGraphic();

    bool isOn_ = true;
};

}  // namespace mf
