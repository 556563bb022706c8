#pragma once
// The words on the house ad network's screens (its full-screen card and its banner). The network
// comes with English ones; a game puts its own in their place, in the player's language, and
// names the font they are drawn in. "{0}" in a countdown stands for the seconds left.
#include <string>

namespace mf {

struct HouseAdTexts {
    std::string interstitialTitle = "Marrow Fen house ad";
    std::string rewardedTitle = "Watch to earn your reward";
    std::string closeIn = "Close in {0}";
    std::string rewardIn = "Reward in {0}";
    std::string rewardEarned = "Reward earned";
    std::string skip = "Skip";
    std::string close = "Close";
    std::string banner = "Marrow Fen - play a level a day";
    std::string font;  // resource path of a font; empty: the default face

    // `pattern` with its "{0}" (the first one) replaced by `value`; without one, `value` after it.
    static std::string Fill(const std::string& pattern, const std::string& value);
};

}  // namespace mf
