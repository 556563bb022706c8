#pragma once
// Kills a saving game at random moments, many times over, and reads what it left behind. Each
// round starts a fresh process of the soak program (`childExe --play-until-killed FD`) that
// boots the game on one shared data folder (so every round resumes the save of the one before,
// as a player does after a crash) and plays with the soak's careless player; before each save
// the child writes the whole record it is about to save to the pipe FD. At a random moment
// after the child's first save the parent sends SIGKILL, then checks what is on disk:
//   - the save file holds exactly the last record begun, member for member, or the one before
//     it (a save cut short leaves the file as it was), and its level number never went down;
//   - every other JSON file of the folder (preferences, notifications, the remote-configuration
//     caches) still parses, and nothing was kept aside as damaged;
//   - the analytics store passes SQLite's integrity check;
//   - the temporary files a kill left behind are gone once the next round's game has started.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soak {

struct KillSettings {
    std::string dataDir;
    uint64_t seed = 1;
    int kills = 1000;
    int minMillis = 20;     // a kill lands this long after the child's first save at the earliest
    int maxMillis = 1500;   // and at the latest
    std::string childExe;   // the soak program each round runs
    // Extra environment of the child, "NAME=value" (the tests preload a fault shim this way).
    std::vector<std::string> childEnv;
    std::function<void(const std::string&)> output;  // progress lines; stdout if empty
    long long progressEvery = 100;
};

struct KillResult {
    bool ok = false;
    std::vector<std::string> failures;
    int kills = 0;
    int savedInRound = 0;      // rounds in which at least one save began
    int fileIsLastSave = 0;    // the file held the last record begun
    int fileIsSaveBefore = 0;  // it held the one before (the last save was cut short)
    long long savesBegun = 0;
    int lastLevelIndex = 0;
    int jsonFilesChecked = 0;      // other JSON files read back, over all rounds
    int analyticsChecked = 0;      // integrity checks of the analytics store that passed
    int temporariesLeft = 0;       // temporary files found right after a kill
    int temporariesCleared = 0;    // of those, removed by the next start
    int leftoverFiles = 0;         // temporary files in the data folder at the end
    std::vector<std::string> leftoverNames;  // a few of them
    double wallSeconds = 0;
};

class KillRounds {
public:
    explicit KillRounds(KillSettings settings) : settings_(std::move(settings)) {}
    KillResult Run();

    // The child's side: plays on `dataDir` until killed, telling `announceFd` every record it
    // is about to save ("save <json>" lines). Returns only when a check failed, after telling
    // the parent why ("failed <why>" lines): the exit status to end with.
    static int PlayUntilKilled(const std::string& dataDir, uint64_t seed, int announceFd);

private:
    void Say(const std::string& line) const;
    KillSettings settings_;
};

}  // namespace soak
