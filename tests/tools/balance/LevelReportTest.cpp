/*
 * Checks how the balance tool races levels under three tap policies and turns the results into
 * verdicts and CSV. A race yields an outcome, a time and a tap count, which travel as text between
 * processes, are grouped by policy and level, and are then judged. The verdict and CSV tests use
 * invented runs, the level order comes from a small scene written to a temporary folder, and the
 * last test races a real level from the assets.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "balance/LevelReport.hpp"
#include "support/TempDir.hpp"

namespace {

using balance::LevelReport;
using balance::LevelResult;
using balance::LevelRun;
using balance::PolicyStats;
using Outcome = LevelRun::Outcome;
using Policy = AutoPlay::Policy;

const std::string ASSETS = MARROWFEN_SOURCE_DIR "/assets";

PolicyStats Stats(Policy p, std::vector<std::pair<Outcome, double>> runs) {
    PolicyStats s;
    s.policy = p;
    // The tap count of 3 is a filler. Only failed runs get an error text, which the CSV test looks
    // for later.
    for (auto [o, t] : runs) s.runs.push_back({o, t, 3, o == Outcome::Failed ? "boom" : ""});
    return s;
}

LevelResult Level(PolicyStats bot, PolicyStats never, PolicyStats random) {
    LevelResult l;
    l.path = "Prefabs/Levels/A/Level-01";
    // The order bot, never, random is also the row order the CSV test expects within a level.
    l.policies = {std::move(bot), std::move(never), std::move(random)};
    return l;
}

TEST(LevelVerdict, NamesEveryProblemOfALevel) {
    const auto W = Outcome::Won, L = Outcome::Lost, D = Outcome::DidNotFinish, F = Outcome::Failed;
    struct Case {
        const char* what;
        LevelResult level;
        std::string verdict;
    };
    // The bot's mean race must lie between 20 and 60 s: 58 and 64 average 61, too long, and 15 is
    // too short. Unfinished runs stay out of that mean, or 40 and 150 would average 95 and add
    // "too long" to the case that names two problems. In the same case one never-swap win beside a
    // failed run is not called too easy, because not every run was won.
    std::vector<Case> cases = {
        {"balanced", Level(Stats(Policy::Bot, {{W, 40}, {W, 42}}), Stats(Policy::Never, {{L, 50}, {L, 50}}),
                           Stats(Policy::Random, {{W, 45}, {L, 55}})),
         "ok"},
        {"never-swap wins every run",
         Level(Stats(Policy::Bot, {{W, 40}}), Stats(Policy::Never, {{W, 48}}), Stats(Policy::Random, {{L, 50}})),
         "too easy: never-swap wins"},
        {"never-swap wins one of two: not too easy",
         Level(Stats(Policy::Bot, {{W, 40}}), Stats(Policy::Never, {{W, 48}, {L, 50}}), Stats(Policy::Random, {{L, 50}})),
         "ok"},
        {"one bot loss is enough",
         Level(Stats(Policy::Bot, {{W, 40}, {L, 44}}), Stats(Policy::Never, {{L, 48}}), Stats(Policy::Random, {{L, 50}})),
         "bot loses"},
        {"the bot's mean race over 60 s",
         Level(Stats(Policy::Bot, {{W, 58}, {W, 64}}), Stats(Policy::Never, {{L, 70}}), Stats(Policy::Random, {{L, 70}})),
         "too long"},
        {"the bot's mean race under 20 s",
         Level(Stats(Policy::Bot, {{W, 15}}), Stats(Policy::Never, {{L, 19}}), Stats(Policy::Random, {{L, 19}})),
         "too short"},
        {"unfinished and failed runs are named with their policy, and problems add up",
         Level(Stats(Policy::Bot, {{W, 40}, {D, 150}}), Stats(Policy::Never, {{W, 50}, {F, 0}}),
               Stats(Policy::Random, {{L, 50}})),
         "does not finish (bot); runs failed (never)"},
        {"a bot that never finishes a race does not count as losing",
         Level(Stats(Policy::Bot, {{D, 150}}), Stats(Policy::Never, {{L, 50}}), Stats(Policy::Random, {{L, 50}})),
         "does not finish (bot)"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelReport::Verdict(c.level), c.verdict) << c.what;
}

// Results cross from the race processes as text; whatever a dead or confused child leaves is a
// failed run, never a win.
TEST(LevelRunText, RoundTripsAndTurnsGarbageIntoFailures) {
    for (Outcome o : {Outcome::Won, Outcome::Lost, Outcome::DidNotFinish}) {
        // 41.25 has an exact binary form, so a difference after the round trip would come from the
        // text format.
        LevelRun back = LevelReport::Decode(LevelReport::Encode({o, 41.25, 7, ""}));
        EXPECT_EQ(back.outcome, o);
        EXPECT_DOUBLE_EQ(back.seconds, 41.25);
        EXPECT_EQ(back.taps, 7);
    }
    // Error texts contain spaces and commas, so the decoder must take the rest of the text whole
    // and not stop at the first word.
    EXPECT_EQ(LevelReport::Decode(LevelReport::Encode({Outcome::Failed, 0, 0, "the level does not load"})).error,
              "the level does not load");
    EXPECT_EQ(LevelReport::Decode(LevelReport::Encode({Outcome::DidNotFinish, 150, 4, "racer at z 190, goal at z 439"})).error,
              "racer at z 190, goal at z 439");
    // In turn: no answer at all, an outcome without numbers, a time that is no number, and an
    // unknown outcome.
    for (const char* garbage : {"", "won", "won x 3", "victory 3 4"}) {
        LevelRun r = LevelReport::Decode(garbage);
        EXPECT_EQ(r.outcome, Outcome::Failed) << garbage;
        // Each failure needs a reason, so that the report does not show a failed run without
        // explanation.
        EXPECT_FALSE(r.error.empty()) << garbage;
    }
}

TEST(LevelReportCsv, OneRowPerLevelAndPolicyAndOnePerRun) {
    balance::LevelReportResult r;
    r.seeds = 2;
    const auto W = Outcome::Won, L = Outcome::Lost;
    for (const char* path : {"Prefabs/Levels/_level0", "Prefabs/Levels/B/Level-01"}) {
        LevelResult l = Level(Stats(Policy::Bot, {{W, 40}, {W, 44}}), Stats(Policy::Never, {{L, 50}, {L, 52}}),
                              Stats(Policy::Random, {{W, 45}, {Outcome::Failed, 0}}));
        // The helper gives every level the same path, so it is replaced here to tell the two
        // apart. The verdict is stored in the result, where the CSV and the verdict text pick it
        // up.
        l.path = path;
        l.verdict = LevelReport::Verdict(l);
        r.levels.push_back(l);
    }
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    auto report = lines(LevelReport::CsvText(r));
    // A header, then three policies for each of two levels.
    ASSERT_EQ(report.size(), 1u + 2 * 3);
    EXPECT_EQ(report[0], "level,policy,runs,wins,win_rate,mean_seconds,min_seconds,max_seconds,unfinished,verdict");
    // Times of 40 and 44 s give the mean 42, the minimum 40 and the maximum 44. The verdict
    // belongs to the whole level, so it names the random policy even in the bot's row.
    EXPECT_EQ(report[1], "Prefabs/Levels/_level0,bot,2,2,1.00,42.00,40.00,44.00,0,runs failed (random)");
    // One win in two runs is a rate of 0.50. The failed run counts as unfinished and its 0 s stays
    // out of the mean and the minimum, so all three times are 45.
    EXPECT_EQ(report[6], "Prefabs/Levels/B/Level-01,random,2,1,0.50,45.00,45.00,45.00,1,runs failed (random)");
    auto runs = lines(LevelReport::RunsCsvText(r));
    ASSERT_EQ(runs.size(), 1u + 2 * 3 * 2);
    // The sixth run of the first level: three policies in order, two seeds each. A failed run
    // leaves seconds and taps empty, though the run itself holds numbers.
    EXPECT_EQ(runs[6], "Prefabs/Levels/_level0,random,2,failed,,,boom");
    EXPECT_EQ(LevelReport::VerdictText(r),
              "Prefabs/Levels/_level0: runs failed (random)\nPrefabs/Levels/B/Level-01: runs failed (random)\n");
}

// The levels raced are the ones the main scene's level flow plays: _level0 first, each template
// once; level files that no list names are reported, not raced.
TEST(LevelReportLevels, FromTheMainSceneInPlayOrder) {
    mf::test::TempDir assets;
    // Level-01 of folder A stands in both lists and _level0 comes last in the text, so neither
    // file order nor plain joining of the lists gives the expected result.
    mf::test::WriteFile(assets / "Scenes/Main.json", R"({ "roots": [ { "name": "GameManager", "components": [
        { "type": "GameManager", "fields": {
            "_levelListA": ["Prefabs/Levels/A/Level-01", "Prefabs/Levels/A/Level-02"],
            "_levelListB": ["Prefabs/Levels/A/Level-01", "Prefabs/Levels/B/Level-01"],
            "_level0": "Prefabs/Levels/_level0" } } ] } ] })");
    // B/Level-09 exists on disk but is in neither list.
    for (const char* f : {"_level0", "A/Level-01", "A/Level-02", "B/Level-01", "B/Level-09"})
        mf::test::WriteFile(assets / (std::string("Prefabs/Levels/") + f + ".json"), R"({ "name": "L" })");
    // The extra levels come back through this pointer, apart from the levels to race.
    std::vector<std::string> unlisted;
    EXPECT_EQ(LevelReport::LevelPaths(assets.str(), &unlisted),
              (std::vector<std::string>{"Prefabs/Levels/_level0", "Prefabs/Levels/A/Level-01", "Prefabs/Levels/A/Level-02",
                                        "Prefabs/Levels/B/Level-01"}));
    EXPECT_EQ(unlisted, std::vector<std::string>{"Prefabs/Levels/B/Level-09"});
}

// The three policies on the first level: the bot swaps and wins, never-swap does not tap once,
// random taps; a level that does not exist is a failed run, not a crash.
TEST(LevelReportRun, ThePoliciesPlayTheFirstLevel) {
    LevelRun bot = LevelReport::RunOne(ASSETS, "Prefabs/Levels/_level0", Policy::Bot, 1);
    EXPECT_EQ(bot.outcome, Outcome::Won);
    // At least two taps show that the bot really changed letters, so the win is not one that
    // never-swap play would give.
    EXPECT_GE(bot.taps, 2);
    EXPECT_GT(bot.seconds, 10);
    LevelRun never = LevelReport::RunOne(ASSETS, "Prefabs/Levels/_level0", Policy::Never, 1);
    // Whether never-swap wins depends on the level's tuning; the test only asks that the race
    // comes to an end.
    EXPECT_TRUE(never.outcome == Outcome::Won || never.outcome == Outcome::Lost);
    EXPECT_EQ(never.taps, 0);
    LevelRun random = LevelReport::RunOne(ASSETS, "Prefabs/Levels/_level0", Policy::Random, 2);
    // Random play may win, lose or run out of time, but the run itself must work.
    EXPECT_NE(random.outcome, Outcome::Failed);
    EXPECT_GE(random.taps, 3);
    LevelRun missing = LevelReport::RunOne(ASSETS, "Prefabs/Levels/Nowhere", Policy::Bot, 1);
    EXPECT_EQ(missing.outcome, Outcome::Failed);
    EXPECT_EQ(missing.error, "the level does not load");
}

}  // namespace
