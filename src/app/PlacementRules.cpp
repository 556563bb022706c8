/*
 * Turns test-group texts and the facts of a finished race into decisions for the level flow. A
 * group that is absent or holds an unknown text matches nothing, so it ends in each function's
 * default branch. Nothing is remembered between calls.
 */
#include "app/PlacementRules.hpp"

#include "analytics/GameTestGroups.hpp"

namespace {

bool Is(const PlacementRules::Group& group, const char* value) { return group && *group == value; }

}  // namespace

bool PlacementRules::PlaysListA(const Group& levelBundle) {
    return Is(levelBundle, GameTestGroups::LevelBundle::LIST_A);
}

bool PlacementRules::OffersRewardAtStart(const Group& gameReward, int64_t levelIndex) {
    using namespace GameTestGroups::GameReward;
    // With every = 3, index 2 gives (2 + 1) % 3 == 0. With every = 1 each index divides evenly, so
    // only the separate test for 0 keeps the first level without an offer.
    int every = Is(gameReward, START1_SUPPORT_ON) || Is(gameReward, START1_SUPPORT_OFF) ? 1 : 3;
    return levelIndex != 0 && (levelIndex + 1) % every == 0 && !Is(gameReward, SUPPORT_ON);
}

bool PlacementRules::OffersRewardWhenBehind(const Group& gameReward) {
    using namespace GameTestGroups::GameReward;
    return Is(gameReward, START1_SUPPORT_ON) || Is(gameReward, START3_SUPPORT_ON) || Is(gameReward, SUPPORT_ON);
}

PlacementRules::Praise PlacementRules::PraiseFor(const Group& praise) {
    if (Is(praise, GameTestGroups::Praise::TEXT)) return Praise::Text;
    if (Is(praise, GameTestGroups::Praise::EMOJI)) return Praise::Emoji;
    return Praise::None;
}

PlacementRules::Between PlacementRules::AfterLevel(const AfterRace& race) {
    // rewardedReady stands last so that && reaches it only when all else holds; an empty function
    // counts as not ready.
    if (race.surprisePanel && race.won && (race.levelIndex + 1) % SURPRISE_LEVEL_STEP == 0 &&
        race.rewardedReady && race.rewardedReady())
        return Between::Surprise;
    if (!race.reviewRequested && race.playTime >= REVIEW_PLAY_TIME_SECONDS) return Between::Review;
    return Between::Interstitial;
}
