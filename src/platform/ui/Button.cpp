#include "platform/ui/Button.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Button)

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace mf
