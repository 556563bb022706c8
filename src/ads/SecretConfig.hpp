#pragma once
// The keys that bind the game to its ad-mediation and attribution accounts, read once at boot.
// They come from the text asset "SecretConfig" (assets/SecretConfig.json), which in the
// repository holds only development keys of the local ad network. A build for real accounts
// names its keys file outside the repository at start-up in the environment variable
// MARROWFEN_SECRET_CONFIG; that file then replaces the asset. Key values are never logged.
//
// The text is one JSON object with the eight members below, all strings. A member that is
// absent leaves its field empty (none), and so does every field when there is no keys text or
// the text cannot be read.
#include <optional>
#include <string>

namespace mf {
class Resources;
}

namespace Orbel {

class SecretConfig {
public:
    std::optional<std::string> maxSdkKey;                       // ad-mediation SDK account
    std::optional<std::string> maxInterstitialAdUnitIdAndroid;
    std::optional<std::string> maxInterstitialAdUnitIdIos;      // read, not used
    std::optional<std::string> maxRewardedAdUnitIdAndroid;
    std::optional<std::string> maxRewardedAdUnitIdIos;          // read, not used
    std::optional<std::string> maxBannerAdUnitIdAndroid;
    std::optional<std::string> maxBannerAdUnitIdIos;            // read, not used
    std::optional<std::string> tenjinApiKey;                    // attribution SDK

    template <class V>
    void Fields(V& v) {
        v("maxSdkKey", maxSdkKey);
        v("maxInterstitialAdUnitIdAndroid", maxInterstitialAdUnitIdAndroid);
        v("maxInterstitialAdUnitIdIos", maxInterstitialAdUnitIdIos);
        v("maxRewardedAdUnitIdAndroid", maxRewardedAdUnitIdAndroid);
        v("maxRewardedAdUnitIdIos", maxRewardedAdUnitIdIos);
        v("maxBannerAdUnitIdAndroid", maxBannerAdUnitIdAndroid);
        v("maxBannerAdUnitIdIos", maxBannerAdUnitIdIos);
        v("tenjinApiKey", tenjinApiKey);
    }

    static constexpr const char* RESOURCE_PATH = "SecretConfig";
    static constexpr const char* KEYS_FILE_VARIABLE = "MARROWFEN_SECRET_CONFIG";

    // Never fails: a missing asset gives an empty record silently, an unreadable one an empty
    // record and an error line.
    static SecretConfig Load(const mf::Resources& resources);
};

}  // namespace Orbel
