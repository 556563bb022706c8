#pragma once
// The screen the game draws to. Its size is the rendering resolution, kept in
// Application::screenWidth/screenHeight where every other part reads it; it can be set below the
// display's own size (the frame-rate watcher lowers it when frames run long), and a window host
// scales the picture up to the display. Pointer positions everywhere in the user interface are
// pixels of this resolution from the bottom-left corner.
#include "platform/core/Application.hpp"
#include "platform/core/EngineModule.hpp"
#include "platform/core/Vector2.hpp"

namespace mf {

class Screen : public EngineModule {
public:
    explicit Screen(Application& app) : app_(&app) {}

    int width() const { return app_->screenWidth; }
    int height() const { return app_->screenHeight; }
    bool fullScreen() const { return fullScreen_; }
    // The display's size: as the host reports it, or else the resolution before it was first
    // changed (the size the application was set up with).
    int displayWidth() const { return displayWidth_ > 0 ? displayWidth_ : app_->screenWidth; }
    int displayHeight() const { return displayHeight_ > 0 ? displayHeight_ : app_->screenHeight; }

    // Changes the rendering resolution; sizes below one pixel are refused with a warning.
    void SetResolution(int width, int height, bool fullScreen);
    // The host reports the display (or window) size it draws into.
    void SetDisplaySize(int width, int height);
    // A point a window reports (pixels of a window of that size, from its top-left corner) as a
    // screen point: rendering pixels from the bottom-left corner.
    Vector2 FromWindow(float x, float y, int windowWidth, int windowHeight) const;

private:
    Application* app_;
    int displayWidth_ = 0;
    int displayHeight_ = 0;
    bool fullScreen_ = true;
};

}  // namespace mf
