#pragma once
// One long unattended run of the game in this process: install after install, each the real
// boot on a fresh data folder, level after level in one engine on the headless virtual clock,
// the --autoplay bot racing with a careless player's random taps on top, random pauses and
// resumes, an ad network that fills only part of its loads, fails some displays and sees some
// rewarded ads closed early, and test groups drawn for each install into the remote-configuration
// server file (the level-list group in turn, so that both lists are played). After every level
// it reads the save file back from disk and checks that it loads, that the level number only
// grows and that the level comes from the list the install's group chose. A stall watchdog fails
// the run with the level, the screen and the seed when a level does not end or a panel stays up.
// It samples the heap in use every so many levels and fails when it grows over the run.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ChaosPlayer.hpp"
#include "app/StallWatchdog.hpp"

namespace soak {

struct SoakSettings {
    std::string dataDir;                 // the data folders go in here; made if missing
    std::string workDir;                 // where the server files go; the data folder's parent if empty
    uint64_t seed = 1;
    long long levels = 10000;            // finished levels to play, over all installs
    // Levels each install plays before the next one starts on a fresh data folder (the folder's
    // "install-N"); 0: one install, on the data folder itself (the kill rounds' way).
    long long levelsPerInstall = 1000;
    float adFill = 0.7f;                 // share of ad loads that get an ad
    float adSeconds = 2.0f;              // every ad's countdown
    float displayFailure = 0.1f;         // share of shows that fail to display
    ChaosPlayer::Odds odds;
    double pausesPerMinute = 0.5;        // of game play, on average
    double maxPauseSeconds = 120;        // the longest time spent in the background
    Orbel::StallWatchdog::Limits watchdog;
    // Levels between two samples of the heap in use; 0: none, and no memory check.
    long long memoryEvery = 100;
    // Largest allowed growth of the heap: the mean of the last fifth of the samples against the
    // mean of the second fifth (the first is warming up), beyond a slack for small heaps.
    double maxHeapGrowth = 0.05;
    size_t heapSlackBytes = 512 * 1024;
    long long progressEvery = 100;       // levels between two progress lines; 0: none
    // Gems counted per second of play, each saved at once as the gem counter does; the boot
    // hides the counter, so only the kill rounds turn this on to save all the time.
    double gemSavesPerSecond = 0;
    // Kill rounds: the file descriptor to tell, before every save, the record being saved.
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

struct InstallSummary {
    std::string dataDir;
    std::map<std::string, std::string> testGroups;  // as drawn into the server file ("" = absent)
    bool listA = false;                             // the level list its group 3 chooses
    long long levels = 0;
};

struct SoakResult {
    bool ok = false;
    std::vector<std::string> failures;   // every failed check; empty when ok
    long long levels = 0;                // levels finished
    long long lastLevelIndex = 0;        // the level number at the end
    long long won = 0;
    std::map<std::string, long long> levelsByList;  // "A", "B" (and "0" for the first level)
    long long pauses = 0;
    long long frames = 0;
    double virtualSeconds = 0;
    double wallSeconds = 0;
    int displayFailures = 0;
    ChaosPlayer::Counts chaos;
    std::vector<InstallSummary> installs;
    std::vector<MemorySample> memory;
    double heapGrowth = 0;               // as the memory check measured it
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
    // The growth the memory check reads from heap samples, and whether it is within `settings`.
    static double HeapGrowth(const std::vector<MemorySample>& samples, size_t slackBytes);

private:
    // Plays one install of up to `levels` levels; false when the run must stop.
    bool PlayInstall(int install, long long levels, SoakResult& result);
    std::string WriteServerFile(int install, InstallSummary& summary);
    void Say(const std::string& line) const;

    SoakSettings settings_;
    size_t groupThreeStart_ = 0;
};

}  // namespace soak
