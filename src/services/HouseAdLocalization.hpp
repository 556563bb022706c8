#pragma once
// The house ad network's words in the player's language, from the game's own text tables, for
// the network (which knows nothing of the game) to draw on its card and banner.
#include "platform/sdk/HouseAdTexts.hpp"

namespace Orbel::Localization {

struct HouseAdLocalization {
    static constexpr const char* INTERSTITIAL_TITLE = "house_ad_interstitial_title";
    static constexpr const char* REWARDED_TITLE = "house_ad_rewarded_title";
    static constexpr const char* CLOSE_IN = "house_ad_close_in";
    static constexpr const char* REWARD_IN = "house_ad_reward_in";
    static constexpr const char* REWARD_EARNED = "house_ad_reward_earned";
    static constexpr const char* SKIP = "house_ad_skip";
    static constexpr const char* CLOSE = "house_ad_close";
    static constexpr const char* BANNER = "house_ad_banner";

    // The texts of the current language; a key missing from the table keeps the network's own.
    static mf::HouseAdTexts Texts();
};

}  // namespace Orbel::Localization
