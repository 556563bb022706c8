/*
 * Recognises a code tapped on an invisible keypad and calls onMatch_ when the latest digits equal
 * the password. Raycast takes each press once, RegionDigit turns its position into a digit, and
 * word_ holds as many digits as the password has.
 */
#include "diagnostics/HiddenCommand.hpp"

#include <cmath>

#include "platform/core/Application.hpp"
#include "platform/render/Camera.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(HiddenCommand)

void HiddenCommand::Awake() { word_.assign(password.size(), ' '); }

void HiddenCommand::SetPassword(std::string code) {
    password = std::move(code);
    word_.assign(password.size(), ' ');
}

mf::Component* HiddenCommand::EventCamera() const { return myCamera.Get(); }

int HiddenCommand::RegionDigit(float x, float y, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 0;
    // Floor turns -0.2 into -1, which is rejected below; a plain cast would make it column 0.
    double column = std::floor(GRID * static_cast<double>(x) / screenWidth);
    double row = std::floor(GRID * static_cast<double>(y) / screenHeight);
    if (column < 0 || column >= GRID || row < 0 || row >= GRID) return 0;
    return 1 + static_cast<int>(column) + GRID * static_cast<int>(row);
}

// Adds no hits, so watching for the code does not itself claim the pointer.
void HiddenCommand::Raycast(const mf::PointerEventData& pointer, std::vector<mf::PointerHit>& /*hits*/) {
    if (pointer.probe) return;
    bool pressed = pointer.pressed && pointer.eligibleForClick;
    if (!down_ && pressed && !password.empty()) {
        // The keypad is laid over the part of the screen the game is shown in.
        const mf::PixelRect area = application().SafeArea();
        int digit = RegionDigit(pointer.position.x - static_cast<float>(area.x),
                                pointer.position.y - static_cast<float>(area.y), area.width, area.height);
        if (digit != 0) {
            if (word_.size() != password.size()) word_.assign(password.size(), ' ');
            // Drops the oldest digit, so wrong taps before the code need no reset.
            word_.erase(0, 1);
            word_.push_back(static_cast<char>('0' + digit));
            if (word_ == password && onMatch_) onMatch_();
        }
    }
    down_ = pressed;
}

}  // namespace Orbel
