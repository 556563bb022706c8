#pragma once
// What the game asks of the application and the device: frame rate, versions, platform,
// data folder, language, region, reachability, screen, and opening a web address. The host
// fills it in from the command line and the machine.
#include <functional>
#include <string>

#include "platform/core/SystemLanguage.hpp"

namespace mf {

// A rectangle of whole pixels, from the bottom-left corner of the screen.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, LinuxHeadless };

struct Application {
    int targetFrameRate = -1;
    std::string version = MARROWFEN_APP_VERSION;           // the application's version
    std::string engineVersion = MARROWFEN_ENGINE_VERSION;  // the engine layer's version
    RuntimePlatform platform = RuntimePlatform::LinuxHeadless;
    std::string persistentDataPath;
    std::string assetsPath = "assets";
    SystemLanguage systemLanguage = SystemLanguage::English;
    std::string languageTag = "en";
    std::string region;                                    // ISO 3166 code as given, may be empty
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int screenWidth = 1080;
    int screenHeight = 1920;
    // Width over height of the area the game is laid out and drawn in (a portrait game keeps its
    // phone shape on a landscape window); 0 or less: the whole screen.
    float safeAreaAspect = 0.0f;
    bool headless = true;
    // Opens a web address: the desktop browser in a window, a log line when headless.
    std::function<void(const std::string&)> urlOpener;

    void OpenURL(const std::string& url) const;
    // The largest rectangle of safeAreaAspect centred on the screen: pillarboxed on a wider
    // screen, letterboxed on a taller one; the whole screen when no aspect is set. Root canvases
    // are laid out over it and the main camera draws into it.
    PixelRect SafeArea() const;
    bool IsMobilePlatform() const {
        return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
    }

private:
    // The last safe area worked out, and the screen it was for: it is asked for many times a
    // frame and changes only with the screen.
    mutable PixelRect safeArea_;
    mutable int safeAreaWidth_ = -1, safeAreaHeight_ = -1;
    mutable float safeAreaAspect_ = 0.0f;
};

std::string_view RuntimePlatformName(RuntimePlatform platform);
std::string_view NetworkReachabilityName(NetworkReachability reachability);

}  // namespace mf
