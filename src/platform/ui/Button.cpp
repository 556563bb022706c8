/*
 * A press that is not ignored reaches the event system's onButtonPressed first, if one is set,
 * then onClick's listeners.
 */
#include "platform/ui/Button.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/EventSystem.hpp"

namespace mf {

MF_REGISTER_COMPONENT(Button)

bool Button::Press() {
    if (!IsInteractable()) return false;
    if (auto* events = engine().FindModule<EventSystem>(); events && events->onButtonPressed) events->onButtonPressed(*this);
    onClick.Invoke();
    return true;
}

}  // namespace mf
