/*
 * Calls the static PlacementRules functions directly, with no engine or save, and checks which
 * level list, reward offer, praise and between-race screen they choose. A Group is an optional
 * test-group name, so the tables hold near misses (other case, a trailing blank) beside the
 * missing group, each of which must get the default answer. AfterLevel takes its whole input in
 * one AfterRace record, filled by a lambda so that each case states only what differs.
 */
#include "app/PlacementRules.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using Group = PlacementRules::Group;

TEST(PlacementRules, OnlyTheExactAGroupPlaysListA) {
    EXPECT_TRUE(PlacementRules::PlaysListA("LvBundle_A"));
    for (const Group& g : {Group{}, Group{"LvBundle_B"}, Group{"lvbundle_a"}, Group{"LvBundle_A "}, Group{""}})
        EXPECT_FALSE(PlacementRules::PlaysListA(g)) << g.value_or("(none)");
}

TEST(PlacementRules, TheRewardAtLevelStartFollowsTheSlotOneGroup) {
    struct Case {
        Group group;
        std::vector<int> offeredAt;  // level indexes 0 to 8 that get the offer
    };
    // Start1 groups get the offer from index 1 on. The default is each third level, where (index +
    // 1) % 3 is 0: index 2 gives 3, index 5 gives 6. A group with SupportON alone gets no start
    // offer at all.
    const std::vector<Case> cases = {
        {"GameReward-Start1-SupportON", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"GameReward-Start1-SupportOFF", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"GameReward-Start3-SupportON", {2, 5, 8}},
        {"GameReward-SupportON", {}},
        {std::nullopt, {2, 5, 8}},
        {"gamereward-start1-supporton", {2, 5, 8}},
    };
    for (const auto& c : cases) {
        std::vector<int> offered;
        for (int level = 0; level <= 8; ++level)
            if (PlacementRules::OffersRewardAtStart(c.group, level)) offered.push_back(level);
        EXPECT_EQ(offered, c.offeredAt) << c.group.value_or("(none)");
    }
    // The last index a save can hold: (2^31) % 3 == 2, without overflowing.
    constexpr int64_t LAST = std::numeric_limits<int32_t>::max();
    EXPECT_FALSE(PlacementRules::OffersRewardAtStart(std::nullopt, LAST));
    EXPECT_TRUE(PlacementRules::OffersRewardAtStart("GameReward-Start1-SupportOFF", LAST));
}

// This offer is independent of the one at level start: a missing group still gets start offers but
// none here, while GameReward-SupportON gets only this one.
TEST(PlacementRules, TheRewardWhenBehindGoesToTheSupportOnGroups) {
    for (const char* on : {"GameReward-Start1-SupportON", "GameReward-Start3-SupportON", "GameReward-SupportON"})
        EXPECT_TRUE(PlacementRules::OffersRewardWhenBehind(on)) << on;
    for (const Group& off : {Group{}, Group{"GameReward-Start1-SupportOFF"}, Group{"GameReward-SupportON "}})
        EXPECT_FALSE(PlacementRules::OffersRewardWhenBehind(off)) << off.value_or("(none)");
}

TEST(PlacementRules, PraiseKinds) {
    EXPECT_EQ(PlacementRules::PraiseFor("Prasise-Text"), PlacementRules::Praise::Text);
    EXPECT_EQ(PlacementRules::PraiseFor("Prasise-Emoji"), PlacementRules::Praise::Emoji);
    // The match is letter for letter, including the spelling "Prasise"; a respelt name gives no
    // praise.
    for (const Group& g : {Group{}, Group{"Praise-Text"}, Group{"prasise-emoji"}})
        EXPECT_EQ(PlacementRules::PraiseFor(g), PlacementRules::Praise::None) << g.value_or("(none)");
}

TEST(PlacementRules, BetweenRacesTheSurpriseComesFirstThenTheReviewThenAnInterstitial) {
    using B = PlacementRules::Between;
    int readyAsked = 0;
    auto race = [&](bool won, int levelIndex, bool ready, bool reviewed, double played) {
        PlacementRules::AfterRace r;
        r.won = won;
        r.levelIndex = levelIndex;
        r.surprisePanel = true;
        // A callback lets the rule put off the question until the answer matters. It outlives this
        // call of race, so ready is captured by value; readyAsked belongs to the test and is
        // captured by reference so that the calls add up.
        r.rewardedReady = [&readyAsked, ready] {
            ++readyAsked;
            return ready;
        };
        r.reviewRequested = reviewed;
        r.playTime = played;
        return r;
    };
    // Index 3 is the fourth level (3 + 1 = 4) and 700 seconds would also earn a review, so this
    // case proves that the surprise goes first.
    EXPECT_EQ(PlacementRules::AfterLevel(race(true, 3, true, false, 700)), B::Surprise);
    EXPECT_EQ(PlacementRules::AfterLevel(race(true, 7, true, true, 0)), B::Surprise);
    EXPECT_EQ(PlacementRules::AfterLevel(race(true, 3, false, false, 700)), B::Review);   // no ad loaded
    // Exactly 600 seconds is enough for the review, also after a loss; 599.9 in the next case is
    // not.
    EXPECT_EQ(PlacementRules::AfterLevel(race(false, 3, true, false, 600)), B::Review);   // lost
    EXPECT_EQ(PlacementRules::AfterLevel(race(true, 4, true, false, 599.9)), B::Interstitial);
    EXPECT_EQ(PlacementRules::AfterLevel(race(true, 2, true, true, 5000)), B::Interstitial);
    // The ad manager is asked only when a surprise is due: the first three cases.
    EXPECT_EQ(readyAsked, 3);
    // After the last level index a save can hold (2^31 is a multiple of 4).
    EXPECT_EQ(PlacementRules::AfterLevel(race(true, std::numeric_limits<int32_t>::max(), true, true, 0)), B::Surprise);

    // Index 3, won and with an ad ready, would be a surprise; without the panel the choice falls
    // through, and the review is already used up.
    auto noPanel = race(true, 3, true, true, 0);
    noPanel.surprisePanel = false;
    EXPECT_EQ(PlacementRules::AfterLevel(noPanel), B::Interstitial);
}

}  // namespace
