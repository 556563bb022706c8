#pragma once
// The level-balance report: every level the game can play (its _level0 and both level lists, as
// the main scene names them) raced headless by the autoplay bot, by a player who never swaps
// and by one who swaps at random, a few seeds each; win rate and race time per level and
// policy, and a verdict per level.
#include <optional>
#include <string>
#include <vector>

#include "app/AutoPlay.hpp"

namespace balance {

struct LevelRun {
    enum class Outcome { Won, Lost, DidNotFinish, Failed };
    Outcome outcome = Outcome::Failed;
    double seconds = 0;
    int taps = 0;
    std::string error;  // for Failed: why; for DidNotFinish: where the racer stopped
};

struct PolicyStats {
    AutoPlay::Policy policy = AutoPlay::Policy::Bot;
    std::vector<LevelRun> runs;
    int wins() const;
    int finished() const;  // won or lost
    double winRate() const;
    // Mean race time of the finished runs; nullopt when none finished.
    std::optional<double> meanSeconds() const;
};

struct LevelResult {
    std::string path;
    std::vector<PolicyStats> policies;  // bot, never, random
    std::string verdict;
    const PolicyStats* Find(AutoPlay::Policy p) const;
};

struct LevelReportResult {
    std::vector<LevelResult> levels;
    std::vector<std::string> unlisted;  // level templates that no list plays
    int seeds = 0;
};

class LevelReport {
public:
    static constexpr double TIME_LIMIT = 150;   // game seconds before a race counts as unfinished
    static constexpr double SHORTEST = 20, LONGEST = 60;  // the race length levels aim for
    static constexpr int CHART_WIDTH = 1200;              // the level chart reads at page width
    static constexpr int MIN_LABEL_PX = 10;               // ... with no text smaller than this
    static constexpr const char* MAIN_SCENE = "Scenes/Main";

    // _level0, then list A, then list B, as the main scene's level flow holds them (each once).
    static std::vector<std::string> LevelPaths(const std::string& assetsDir, std::vector<std::string>* unlisted = nullptr);
    static LevelRun RunOne(const std::string& assetsDir, const std::string& level, AutoPlay::Policy policy, int seed);
    // "ok", or the problems joined by "; ": "bot loses", "too easy: never-swap wins",
    // "too long", "too short", "does not finish (<policy>)", "runs failed (<policy>)".
    static std::string Verdict(const LevelResult& level);

    static LevelReportResult Run(const std::string& assetsDir, int seeds, int workers,
                                 const std::vector<std::string>& onlyLevels = {});

    static std::string RunsCsvText(const LevelReportResult& r);
    static std::string CsvText(const LevelReportResult& r);
    static std::string VerdictText(const LevelReportResult& r);
    static bool DrawChart(const LevelReportResult& r, const std::string& pngPath);
    static std::vector<std::string> SummaryLines(const LevelReportResult& r);

    // Runs cross from the race processes as one line: "won|lost|dnf SECONDS TAPS [NOTE]" or
    // "failed WHY"; anything else (an empty line from a child that died) is a failed run.
    static LevelRun Decode(const std::string& line);
    static std::string Encode(const LevelRun& run);
};

}  // namespace balance
