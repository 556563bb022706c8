#pragma once
// The decisions of the level flow's test groups and placements, apart from any scene: which
// level list a player races, when the frozen-rival reward is offered, which praise follows a
// letter change, and what comes between two races. GameManager's methods ask these and act on
// the answer; the values of the test groups are named in GameTestGroups.hpp.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class PlacementRules {
public:
    static constexpr int SURPRISE_LEVEL_STEP = 4;
    static constexpr double REVIEW_PLAY_TIME_SECONDS = 600.0;

    using Group = std::optional<std::string>;

    // Level bundle: list A for its A group; list B for the B group, no group or any other text.
    static bool PlaysListA(const Group& levelBundle);
    // Game reward: offered as the level of save index `levelIndex` starts. Every level but the
    // first with the Start1 groups, every third level (index 2, 5, 8, ...) otherwise, never with
    // the SupportON-only group. The index is widened so that the last index of a save does not
    // overflow.
    static bool OffersRewardAtStart(const Group& gameReward, int64_t levelIndex);
    // Game reward: offered when the rival pulls ahead, for the groups with SupportON.
    static bool OffersRewardWhenBehind(const Group& gameReward);

    enum class Praise { None, Text, Emoji };
    static Praise PraiseFor(const Group& praise);

    // What runs between a finished race and the next level.
    enum class Between { Surprise, Review, Interstitial };
    struct AfterRace {
        bool won = false;
        int64_t levelIndex = 0;        // the save record's, before the advance
        bool surprisePanel = false;    // the scene has a surprise panel
        // Whether a rewarded ad is loaded; asked only when a surprise is due (asking starts
        // the ad manager's cache period).
        std::function<bool()> rewardedReady;
        bool reviewRequested = false;  // the one-time review has been asked for
        double playTime = 0;           // seconds of play the save record holds
    };
    // The surprise skin after won level numbers 3, 7, 11, ... when a rewarded ad is ready, else
    // the one-time review once the play time is reached, else an interstitial.
    static Between AfterLevel(const AfterRace& race);
};
