/*
 * Shows or hides a session; one that lost focus keeps that status.
 */
#include "platform/device/OnScreenKeyboardSession.hpp"

namespace mf {

void OnScreenKeyboardSession::SetActive(bool on) {
    active_ = on;
    if (on && status_ != KeyboardStatus::LostFocus) status_ = KeyboardStatus::Visible;
}

}  // namespace mf
