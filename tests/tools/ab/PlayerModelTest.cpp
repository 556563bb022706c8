/*
 * Checks the simulated players behind an A/B batch, from the population they are drawn from to the
 * sessions they play. A population, built in or parsed from JSON text, turns a seeded generator
 * into a player model, and an install schedule turns a model and a seed into sessions and
 * come-back answers. Randomness enters through explicit seeds, so each test replays the same draws
 * on every run.
 */
#include "PlayerModel.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "InstallSchedule.hpp"

namespace Marrowfen::Ab {
namespace {

TEST(PlayerModelTest, InstallsDrawDifferentPlayersOfEveryKindInTheirShares) {
    const Population population = Population::Default();
    std::map<std::string, int> kinds;
    std::set<double> skills;
    // A fresh generator per seed makes each draw stand for one install, independent of the draws
    // before it.
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        std::mt19937_64 rng(seed);
        const PlayerModel m = population.Draw(rng);
        ++kinds[m.kind];
        skills.insert(m.letterSkill);
        EXPECT_GE(m.letterSkill, 0);
        EXPECT_LE(m.letterSkill, 1);
        EXPECT_GT(m.reactionSeconds, 0);
    }
    EXPECT_EQ(skills.size(), 2000u) << "no two installs play alike";
    ASSERT_EQ(kinds.size(), 3u);
    // With 2000 draws the standard deviation of a share of 0.5 is about 0.011, so the 0.04 margin
    // is over three deviations wide and still tells 0.3 from 0.2.
    EXPECT_NEAR(kinds["keen"] / 2000.0, 0.3, 0.04);
    EXPECT_NEAR(kinds["casual"] / 2000.0, 0.5, 0.04);
    EXPECT_NEAR(kinds["struggling"] / 2000.0, 0.2, 0.04);

    std::mt19937_64 a(7), b(7);
    EXPECT_EQ(population.Draw(a).letterSkill, population.Draw(b).letterSkill) << "the same seed, the same player";
}

TEST(PlayerModelTest, APopulationFileGivesKindsAndRefusesWhatItCannotUse) {
    // Shares are weights: 1 and 3 add up to 4 and the file is still accepted.
    auto ok = Population::Parse(R"({"kinds": [{"name": "pro", "share": 1, "letterSkill": [1, 1]},
                                              {"name": "new", "share": 3, "letterSkill": [0, 0.2]}]})",
                                "mix.json");
    ASSERT_TRUE(ok.ok()) << ok.error().ToString();
    ASSERT_EQ(ok->kinds().size(), 2u);
    EXPECT_EQ(ok->kinds()[1].letterSkill.high, 0.2);
    EXPECT_EQ(ok->kinds()[1].sessionMinutes.low, PlayerKind{}.sessionMinutes.low) << "left out: the default range";

    struct Bad {
        const char* text;
        const char* why;
    };
    const Bad bad[] = {
        {"[]", "not a JSON object"},
        {R"({"kinds": []})", "non-empty list"},
        {R"({"kinds": [{"share": 0}]})", "add up to 0"},
        {R"({"kinds": [{"letterSkill": [0.5, 1.5]}]})", "\"letterSkill\" must be a range within [0, 1]"},
        {R"({"kinds": [{"letterSkill": [0.9, 0.1]}]})", "low <= high"},
        {R"({"kinds": [{"skill": [0, 1]}]})", "unknown member 'skill'"},
        {R"({"kinds": [{"share": -1}]})", "\"share\" must be a number"},
        {R"({"kinds": [], "extra": 1})", "unknown member 'extra'"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        auto p = Population::Parse(b.text, "mix.json");
        ASSERT_FALSE(p.ok());
        // The message must carry the name passed to Parse as well as the reason, so a user can
        // tell which file was refused.
        EXPECT_NE(p.error().message.find("mix.json: "), std::string::npos);
        EXPECT_NE(p.error().message.find(b.why), std::string::npos) << p.error().message;
    }
}

TEST(PlayerModelTest, InterstitialsAndLostLevelsMakeQuittingLikelier) {
    PlayerModel m;
    // With no interstitials and no lost levels only the per-session rate is left, so the chance is
    // 1 - exp(-rate).
    EXPECT_NEAR(m.QuitChance(0, 0), 1 - std::exp(-m.quitPerSession), 1e-12);
    EXPECT_GT(m.QuitChance(3, 0), m.QuitChance(1, 0));
    EXPECT_GT(m.QuitChance(0, 4), m.QuitChance(0, 1));
    // A large exponent may round the chance to exactly 1, which the small allowance lets through.
    EXPECT_LT(m.QuitChance(100, 100), 1.0 + 1e-12);
}

TEST(PlayerModelTest, SessionsFallInTheDayWithoutOverlappingAndStoppingIsForGood) {
    PlayerModel m;
    m.sessionsPerDay = 3;
    m.sessionMinutes = 10;
    int firstDays = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        InstallSchedule schedule(m, 3, seed);
        const auto& s = schedule.sessions();
        ASSERT_FALSE(s.empty());
        firstDays += s.front().day == 0;
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_GE(s[i].startOfDay, InstallSchedule::DAY_START);
            EXPECT_LE(s[i].startOfDay + s[i].seconds, 24 * 3600.0);
            EXPECT_GE(s[i].seconds, 60);
            // The mean of 10 minutes is 600 s, so no session may run past three times the mean,
            // 1800 s.
            EXPECT_LE(s[i].seconds, 3 * 600);
            // The first session has no predecessor, and i - 1 would wrap around for an unsigned
            // index.
            if (i == 0) continue;
            EXPECT_GE(s[i].day, s[i - 1].day);
            if (s[i].day == s[i - 1].day) {
                EXPECT_GE(s[i].startOfDay, s[i - 1].startOfDay + s[i - 1].seconds + InstallSchedule::MIN_BREAK);
            }
        }
    }
    EXPECT_EQ(firstDays, 200) << "everyone plays on the day of the install";

    PlayerModel leaver;
    leaver.quitPerSession = 50;  // certain to stop
    InstallSchedule schedule(leaver, 3, 1);
    EXPECT_FALSE(schedule.ComesBack(0, 0));
    leaver.quitPerSession = 0;
    EXPECT_FALSE(schedule.ComesBack(0, 0)) << "a player who stopped does not come back";

    PlayerModel stayer;
    stayer.quitPerSession = stayer.quitPerInterstitial = stayer.quitPerLostInRow = 0;
    InstallSchedule stays(stayer, 3, 1);
    // Repeated calls matter because coming back is a matter of chance: a small leftover quit rate
    // could pass a single call.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(stays.ComesBack(5, 5));
}

}  // namespace
}  // namespace Marrowfen::Ab
