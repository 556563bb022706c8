#pragma once
// What the ad-mediation SDK reports and the values its events carry. Every event is delivered on
// the main thread, in a frame after the call that caused it; a handler subscribed twice is
// called twice, and nothing is ever unsubscribed.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mf {

// Whether the privacy rules that require a consent dialog apply to this user.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };
std::string_view ConsentDialogStateName(ConsentDialogState state);

struct AdSdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

enum class AdErrorCode {
    Unspecified = -1,
    NoFill = 204,
    NotInitialized = -5601,
    AdNotReady = -24,
    FullscreenAdAlreadyShowing = -23,
    NoNetwork = -1009,
};

struct AdError {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

// A list of handlers called in subscription order.
template <class... Args>
class AdSdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdSdkEvent& operator+=(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
        return *this;
    }
    // Handlers subscribed while it runs are called from the next event on.
    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (auto& h : snapshot) h(args...);
    }
    size_t HandlerCount() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};

// The events of one full-screen ad kind, each with the ad unit id.
struct FullscreenAdEvents {
    AdSdkEvent<const std::string&> loaded;
    AdSdkEvent<const std::string&, const AdError&> loadFailed;
    AdSdkEvent<const std::string&, const AdError&> displayFailed;
    AdSdkEvent<const std::string&> displayed;
    AdSdkEvent<const std::string&> clicked;
    AdSdkEvent<const std::string&> hidden;
};

struct AdMediationEvents {
    AdSdkEvent<const AdSdkConfiguration&> sdkInitialized;
    FullscreenAdEvents interstitial;
    FullscreenAdEvents rewarded;
    AdSdkEvent<const std::string&, const AdReward&> rewardedReceivedReward;
    AdSdkEvent<const std::string&> bannerLoaded;
    AdSdkEvent<const std::string&> bannerClicked;
};

}  // namespace mf
