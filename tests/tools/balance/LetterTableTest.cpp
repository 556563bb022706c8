/*
 * Checks how the balance tool times letters on course pieces, finds the best and worst letter and
 * writes the result as CSV. The summary and CSV tests use made-up times, so their figures can be
 * worked out by hand. The discovery and run tests read the real assets, so a change to a course
 * piece can break them. The path is the tool's own: classify a piece, time each letter over the
 * seeds, summarise, then print.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "balance/CoursePieces.hpp"
#include "balance/LetterTable.hpp"

namespace {

using balance::CoursePiece;
using balance::CoursePieces;
using balance::LetterCell;
using balance::LetterTable;

const std::string ASSETS = MARROWFEN_SOURCE_DIR "/assets";

// 26 cells where every letter takes `base` seconds except the ones given.
std::vector<LetterCell> Cells(double base, std::vector<std::pair<char, std::vector<std::optional<double>>>> special) {
    std::vector<LetterCell> cells;
    for (char c = 'A'; c <= 'Z'; ++c) {
        LetterCell cell;
        cell.letter = c;
        // Two seeds with equal times, so the mean is `base` unless a case replaces them.
        cell.seconds = {base, base};
        for (auto& [letter, secs] : special)
            if (letter == c) cell.seconds = secs;
        cells.push_back(cell);
    }
    return cells;
}

TEST(LetterTableSummary, BestWorstAndTheSpreadGoal) {
    CoursePiece piece;
    piece.name = "Pool-20";
    struct Case {
        const char* what;
        std::vector<LetterCell> cells;
        char best, worst;
        double spread;
        bool ok;
    };
    // Spread is 1 - best / worst on the mean times: 1 - 3 / 4 = 0.25 passes and 1 - 3.1 / 4 =
    // 0.225 does not. Where many letters tie at 4 s the first in the alphabet is named, which is
    // why A turns up as worst, or as best in the last case.
    std::vector<Case> cases = {
        {"exactly 25% less time is enough", Cells(4, {{'T', {3, 3}}}), 'T', 'A', 0.25, true},
        {"just short of it is not", Cells(4, {{'T', {3.1, 3.1}}}), 'T', 'A', 0.225, false},
        {"the mean over seeds decides", Cells(4, {{'N', {2, 3}}, {'O', {8, 6}}}), 'N', 'O', 1 - 2.5 / 7, true},
        // One unfinished run makes a letter slower than every finisher, and it cannot be best.
        {"a letter that did not finish is the worst", Cells(4, {{'K', {1, std::nullopt}}, {'O', {9, 9}}}), 'A', 'K', 1, true},
    };
    for (const Case& c : cases) {
        auto m = LetterTable::Summarise(piece, c.cells);
        EXPECT_EQ(m.best, c.best) << c.what;
        EXPECT_EQ(m.worst, c.worst) << c.what;
        EXPECT_NEAR(m.spread, c.spread, 1e-9) << c.what;
        EXPECT_EQ(m.spreadOk, c.ok) << c.what;
        // K is the worst letter only in the case where it did not finish, and then there is no
        // time to give.
        EXPECT_EQ(m.worstSeconds.has_value(), c.worst != 'K') << c.what;
    }
    auto none = LetterTable::Summarise(piece, Cells(0, {}));
    // The first summary only supplies 26 lettered cells; they are emptied and summarised again, so
    // that no letter has a finishing time.
    for (auto& cell : none.letters) cell.seconds = {std::nullopt};
    none = LetterTable::Summarise(piece, none.letters);
    // A zero character stands for no best letter, so callers must check it before printing.
    EXPECT_EQ(none.best, 0);
    EXPECT_FALSE(none.spreadOk);
}

TEST(LetterTableSummary, BestLettersMustDifferSomewhere) {
    CoursePiece piece;
    auto pool = LetterTable::Summarise(piece, Cells(4, {{'T', {2, 2}}}));
    auto slope = LetterTable::Summarise(piece, Cells(4, {{'T', {3, 3}}}));
    auto ice = LetterTable::Summarise(piece, Cells(4, {{'S', {3, 3}}}));
    // Pool and slope share T as their best letter. Adding ice, where S is best, makes the
    // difference, while a single piece has nothing to differ from.
    EXPECT_FALSE(LetterTable::BestLettersDiffer({pool, slope}));
    EXPECT_TRUE(LetterTable::BestLettersDiffer({pool, slope, ice}));
    EXPECT_FALSE(LetterTable::BestLettersDiffer({pool}));
}

TEST(LetterTableCsv, TwentySixRowsPerMechanicWithOneColumnPerSeed) {
    balance::LetterTableResult r;
    r.seeds = 2;
    CoursePiece pool;
    pool.name = "Pool-20";
    pool.kind = CoursePiece::Kind::Section;
    // A takes 4 s against 2 s for T, giving the ratio 2.000. O finished one seed of two, so its
    // mean is DNF, its ratio stays empty and the spread counts as 100 %.
    r.mechanics.push_back(LetterTable::Summarise(pool, Cells(4, {{'T', {2, 2}}, {'O', {6, std::nullopt}}})));
    CoursePiece gem;
    gem.name = "Gem";
    gem.why = "no solid collider and no water: nothing for a letter to handle";
    r.skipped.push_back(gem);
    std::istringstream in(LetterTable::CsvText(r));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // The header and 26 rows for the pool; the skipped gem adds none here and shows up only in the
    // summary.
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[0], "piece,kind,letter,seed1_seconds,seed2_seconds,mean_seconds,dnf_runs,vs_best");
    EXPECT_EQ(lines[1], "Pool-20,section,A,4.00,4.00,4.00,0,2.000");
    // With the header at index 0 a letter's row is its place in the alphabet: O is 15 and T is 20.
    EXPECT_EQ(lines[15], "Pool-20,section,O,6.00,DNF,DNF,1,");
    EXPECT_EQ(lines[20], "Pool-20,section,T,2.00,2.00,2.00,0,1.000");
    std::string summary = LetterTable::SummaryCsvText(r);
    EXPECT_NE(summary.find("Pool-20,section,T,2.00,O,DNF,100.0,yes\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\nGem,skipped: no solid collider and no water: nothing for a letter to handle,,,,,,\n"),
              std::string::npos)
        << summary;
}

// The course folder as the tool sees it: pools and slopes are sections of their own length,
// small blocks are obstacles, goals, the run-off and gems are not mechanics.
TEST(CoursePiecesDiscover, ClassifiesTheCourseFolder) {
    auto pieces = CoursePieces::Discover(ASSETS);
    // The pointer leads into `pieces`, so the list must outlive it and stay unchanged.
    auto find = [&](const std::string& name) -> const CoursePiece* {
        for (const auto& p : pieces)
            if (p.name == name) return &p;
        return nullptr;
    };
    const CoursePiece* pool = find("Pool-20");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->kind, CoursePiece::Kind::Section);
    EXPECT_TRUE(pool->water);
    EXPECT_NEAR(pool->startZ, 0, 1e-3);
    EXPECT_NEAR(pool->endZ, 20, 1e-3);
    EXPECT_NEAR(pool->exitY, 0, 1e-3);
    const CoursePiece* slope = find("Slope-40");
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->kind, CoursePiece::Kind::Section);
    EXPECT_FALSE(slope->water);
    EXPECT_NEAR(slope->endZ, 40, 1e-3);
    const CoursePiece* ice = find("Ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->kind, CoursePiece::Kind::Obstacle);
    EXPECT_NEAR(ice->rootY, 0.25, 1e-6);
    for (const char* name : {"Goal", "GoalJump", "LetterWall", "RunOff", "Gem"}) {
        const CoursePiece* p = find(name);
        // Skipped pieces stay in the list with a reason, so the summary can say why they have no
        // times.
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->kind, CoursePiece::Kind::Skipped) << name;
        EXPECT_FALSE(p->why.empty()) << name;
    }
}

// The rule the game states for pools shows in the timing: O, slowed hardest, crosses a pool
// slower than A, and T, which water does not slow, faster than both.
TEST(LetterTableRun, PoolTimesFollowTheLetterRules) {
    CoursePiece pool = CoursePieces::Classify(ASSETS, "Prefabs/Course/Pool-20");
    auto t = LetterTable::RunOne(ASSETS, pool, 'T', 1);
    auto a = LetterTable::RunOne(ASSETS, pool, 'A', 1);
    auto o = LetterTable::RunOne(ASSETS, pool, 'O', 1);
    // A run that did not finish has no seconds, so this must hold before the values are read
    // below.
    ASSERT_TRUE(t.seconds && a.seconds && o.seconds) << t.error << a.error << o.error;
    EXPECT_LT(*t.seconds, *a.seconds);
    EXPECT_LT(*a.seconds, *o.seconds);
    // The same seed is the same run.
    auto again = LetterTable::RunOne(ASSETS, pool, 'A', 1);
    ASSERT_TRUE(again.seconds);
    EXPECT_DOUBLE_EQ(*again.seconds, *a.seconds);
}

}  // namespace
