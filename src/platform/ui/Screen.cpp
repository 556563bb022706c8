/*
 * Changes the resolution held in the shared Application, remembers the display's size apart from
 * it, and maps window points into the current resolution.
 */
#include "platform/ui/Screen.hpp"

#include <string>

#include "platform/core/Log.hpp"

namespace mf {

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        Log::Warning("Screen.SetResolution: " + std::to_string(width) + " x " + std::to_string(height) +
                     " is not a screen size; the resolution stays " + std::to_string(app_->screenWidth) + " x " +
                     std::to_string(app_->screenHeight));
        return;
    }
    // Must come before the assignments below: a first change from 1080 x 1920 keeps that as the
    // display size, unless one is already set.
    if (displayWidth_ == 0) SetDisplaySize(app_->screenWidth, app_->screenHeight);
    app_->screenWidth = width;
    app_->screenHeight = height;
    fullScreen_ = fullScreen;
}

void Screen::SetDisplaySize(int width, int height) {
    if (width < 1 || height < 1) return;
    displayWidth_ = width;
    displayHeight_ = height;
}

Vector2 Screen::FromWindow(float x, float y, int windowWidth, int windowHeight) const {
    float sx = windowWidth > 0 ? static_cast<float>(width()) / static_cast<float>(windowWidth) : 1.0f;
    float sy = windowHeight > 0 ? static_cast<float>(height()) / static_cast<float>(windowHeight) : 1.0f;
    // Flips y before scaling: with a 540 x 960 window and a 1080 x 1920 resolution, (100, 60)
    // becomes (200, 1800).
    return {x * sx, (static_cast<float>(windowHeight) - y) * sy};
}

}  // namespace mf
