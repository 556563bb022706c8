#pragma once
// What the game asks of the application and the device: frame rate, versions, platform,
// data folder, language, region, reachability, screen, and opening a web address. The host
// fills it in from the command line and the machine.
#include <functional>
#include <string>

#include "platform/core/SystemLanguage.hpp"

namespace mf {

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
    bool headless = true;
    // Opens a web address: the desktop browser in a window, a log line when headless.
    std::function<void(const std::string&)> urlOpener;

    void OpenURL(const std::string& url) const;
    bool IsMobilePlatform() const {
        return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
    }
};

std::string_view RuntimePlatformName(RuntimePlatform platform);
std::string_view NetworkReachabilityName(NetworkReachability reachability);

}  // namespace mf
