#include "platform/core/Application.hpp"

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

}  // namespace mf
