/*
 * Passes web addresses to the host's opener or else the log, gives enum values their printable
 * names, and fits the game's drawing area into the screen. SafeArea remembers its last fitted
 * result together with the inputs it came from, so a changed width, height or aspect is noticed on
 * the next call without any explicit reset.
 */
#include "platform/core/Application.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"

namespace mf {

void Application::OpenURL(const std::string& url) const {
    if (urlOpener) {
        urlOpener(url);
        return;
    }
    Log::Info("OpenURL " + url);
}

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::LinuxHeadless: return "LinuxHeadless";
    }
    return "Unknown";
}

std::string_view NetworkReachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "Unknown";
}

PixelRect Application::SafeArea() const {
    // At least one pixel each way, which also keeps the clamp bounds below in order.
    const int w = std::max(1, screenWidth), h = std::max(1, screenHeight);
    // Written as a negation so that NaN also gives the whole screen.
    if (!(safeAreaAspect > 0.0f)) return {0, 0, w, h};
    if (w == safeAreaWidth_ && h == safeAreaHeight_ && safeAreaAspect == safeAreaAspect_) return safeArea_;
    const double aspect = safeAreaAspect;
    if (static_cast<double>(w) > aspect * h) {
        // A 1920x1080 screen with aspect 0.5625 gives 607.5, rounded to 608, so x is (1920 - 608)
        // / 2 = 656.
        int width = std::clamp(static_cast<int>(std::lround(aspect * h)), 1, w);
        safeArea_ = {(w - width) / 2, 0, width, h};
    } else {
        int height = std::clamp(static_cast<int>(std::lround(w / aspect)), 1, h);
        safeArea_ = {0, (h - height) / 2, w, height};
    }
    safeAreaWidth_ = w;
    safeAreaHeight_ = h;
    safeAreaAspect_ = safeAreaAspect;
    return safeArea_;
}

}  // namespace mf
