#pragma once
// The base of controls the player works (Button, Toggle, Slider): they respond only while
// interactable, active and enabled.
#include "platform/assets/Registration.hpp"

namespace mf {

class Selectable : public Component {
public:
    bool interactable = true;

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
    }

    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
};

}  // namespace mf
