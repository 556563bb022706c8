#pragma once
// One long unattended run of the game in this process: the real boot, level after level in one
// engine on the headless virtual clock, the --autoplay bot racing with a careless player's random
// taps on top, random pauses and resumes, an ad network that fills only part of its loads, fails
// some displays and sees some rewarded ads closed early, and test groups drawn at random into the
// remote-configuration server file. After every level it reads the save file back from disk and
// checks that it loads and that the level number only grows. It samples the peak resident memory
// at chosen levels, so that growth over thousands of levels shows.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ChaosPlayer.hpp"

namespace soak {

struct SoakSettings {
    std::string dataDir;                 // the game's data folder; made if missing
    std::string workDir;                 // where the server file goes; the data folder's parent if empty
    uint64_t seed = 1;
    long long levels = 10000;            // finished levels to play
    float adFill = 0.7f;                 // share of ad loads that get an ad
    float adSeconds = 2.0f;              // every ad's countdown
    float displayFailure = 0.1f;         // share of shows that fail to display
    ChaosPlayer::Odds odds;
    double pausesPerMinute = 0.5;        // of game play, on average
    double maxPauseSeconds = 120;        // the longest time spent in the background
    double raceLimitSeconds = 90;        // a race still running after this is won by hand
    double stallLimitSeconds = 900;      // no new level for this long (unscaled): the run fails
    std::vector<long long> memoryAt = {1000, 10000};  // levels at which peak memory is sampled
    long long progressEvery = 100;       // levels between two progress lines; 0: none
    // Gems counted per second of play, each saved at once as the gem counter does; the boot
    // hides the counter, so only the kill rounds turn this on to save all the time.
    double gemSavesPerSecond = 0;
    // Kill rounds: the file descriptor to tell, before every save, the level number being saved.
    int announceFd = -1;
    std::function<void(const std::string&)> output;  // progress lines; stdout if empty
};

struct MemorySample {
    long long level = 0;
    long peakRssKb = 0;   // VmHWM: the most this process has held so far
    long rssKb = 0;       // VmRSS now
    size_t heapBytes = 0; // malloc's bytes in use now
    long long sqliteBytes = 0;  // the part of it the analytics databases hold
    size_t sceneObjects = 0;
};

struct SoakResult {
    bool ok = false;
    std::vector<std::string> failures;   // every failed check; empty when ok
    long long levels = 0;                // levels finished
    long long lastLevelIndex = 0;        // the level number at the end
    long long won = 0;
    long long forcedEnds = 0;            // races won by hand after raceLimitSeconds
    std::map<std::string, long long> forcedByTemplate;
    long long pauses = 0;
    long long frames = 0;
    double virtualSeconds = 0;
    double wallSeconds = 0;
    int displayFailures = 0;
    ChaosPlayer::Counts chaos;
    std::map<std::string, std::string> testGroups;  // as drawn into the server file ("" = absent)
    std::vector<MemorySample> memory;
    std::map<std::string, long long> errorLines;    // error and exception log texts, counted
    long long warnings = 0;
};

class SoakRun {
public:
    explicit SoakRun(SoakSettings settings);
    SoakResult Run();

    // The most this process has held (VmHWM) and holds now (VmRSS), in kB; 0 when unknown.
    static long PeakRssKb();
    static long RssKb();

private:
    std::string WriteServerFile(SoakResult& result);
    void Say(const std::string& line) const;

    SoakSettings settings_;
};

}  // namespace soak
