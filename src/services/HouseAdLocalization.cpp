/*
 * Starts from a default-built set of texts and overwrites only what the game's tables can supply.
 * The result is built anew on each call, so a change of language shows only after another call.
 */
#include "services/HouseAdLocalization.hpp"

#include "services/LocalizationManager.hpp"

namespace Orbel::Localization {

mf::HouseAdTexts HouseAdLocalization::Texts() {
    mf::HouseAdTexts texts;
    // An empty text counts as missing and leaves the default in place.
    auto take = [](std::string& into, const char* key) {
        std::string text = LocalizationManager::GetText(key);
        if (!text.empty()) into = std::move(text);
    };
    take(texts.interstitialTitle, INTERSTITIAL_TITLE);
    take(texts.rewardedTitle, REWARDED_TITLE);
    take(texts.closeIn, CLOSE_IN);
    take(texts.rewardIn, REWARD_IN);
    take(texts.rewardEarned, REWARD_EARNED);
    take(texts.skip, SKIP);
    take(texts.close, CLOSE);
    take(texts.banner, BANNER);
    // Only the font's path is handed on; without a font the default stays.
    if (auto font = LocalizationManager::GetFont()) texts.font = font->path;
    return texts;
}

}  // namespace Orbel::Localization
