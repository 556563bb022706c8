#pragma once
// The letter-handling table: for every mechanic piece of the course folder, the time each of
// the 26 letters takes to cross it when held over the whole piece. Each run lays a short test
// course (a plain run-up, the piece, a plain run-out and the run-off), drops the racer alone on
// the course's centre line (the rival is parked) with the letter A on the run-up, swaps to the letter under test just before
// the piece so every letter enters at the same speed, and times the racer from the piece's start
// to its end on the game clock. A racer that has not crossed within the time limit, or has left
// the course, did not finish.
#include <optional>
#include <string>
#include <vector>

#include "balance/CoursePieces.hpp"

namespace balance {

struct LetterRun {
    std::optional<double> seconds;  // nullopt: did not finish
    std::string error;              // set when the run could not be made at all
};

// One letter over one piece, all seeds.
struct LetterCell {
    char letter = 'A';
    std::vector<std::optional<double>> seconds;  // per seed; nullopt: did not finish
    int dnf() const;
    // Mean of the finished runs; nullopt when none finished.
    std::optional<double> mean() const;
};

struct MechanicResult {
    CoursePiece piece;
    std::vector<LetterCell> letters;  // 'A'..'Z'
    char best = 0, worst = 0;         // 0 when nothing finished
    double bestSeconds = 0;
    std::optional<double> worstSeconds;  // nullopt: the worst letter did not finish
    // How much faster the best letter is than the worst, as 1 - best/worst (1 when the worst did
    // not finish); and whether that reaches SPREAD_GOAL.
    double spread = 0;
    bool spreadOk = false;
};

struct LetterTableResult {
    std::vector<MechanicResult> mechanics;
    std::vector<CoursePiece> skipped;
    int seeds = 0;
    // Whether the best letters differ between mechanics (no single letter best everywhere).
    bool bestLettersDiffer = false;
};

class LetterTable {
public:
    static constexpr float TILT_DEGREES = 3;
    static constexpr float SWAP_AHEAD = 3;          // units before the piece the letter is swapped
    static constexpr double TIME_LIMIT = 30;        // game seconds from the drop
    static constexpr double SPREAD_GOAL = 0.25;
    static constexpr float START_JITTER = 0.4f;     // seeds after the first move the drop sideways

    // One run: `letter` over `piece`, with `seed` choosing the drop point.
    static LetterRun RunOne(const std::string& assetsDir, const CoursePiece& piece, char letter, int seed);
    // The best/worst letters, the spread and the goal check of one piece's cells.
    static MechanicResult Summarise(const CoursePiece& piece, std::vector<LetterCell> letters);
    static bool BestLettersDiffer(const std::vector<MechanicResult>& mechanics);

    // Every mechanic piece x 26 letters x `seeds`, `workers` runs at a time, with a progress line.
    static LetterTableResult Run(const std::string& assetsDir, int seeds, int workers,
                                 const std::vector<std::string>& onlyPieces = {});

    static std::string CsvText(const LetterTableResult& r);
    static std::string SummaryCsvText(const LetterTableResult& r);
    static bool DrawChart(const LetterTableResult& r, const std::string& pngPath);
    // The lines printed at the end: per mechanic best/worst letter and times, then the checks.
    static std::vector<std::string> SummaryLines(const LetterTableResult& r);
};

}  // namespace balance
