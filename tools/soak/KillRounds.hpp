#pragma once
// Kills a saving game at random moments, many times over, and reads what it left behind. Each
// round forks a child that boots the game on one shared data folder (so every round resumes the
// save of the one before, as a player does after a crash) and plays with the soak's careless
// player; before each save the child writes the level number it is about to save to a pipe. At a
// random moment after the child's first save the parent sends SIGKILL, then checks that the save file loads and holds the
// level number of the last save begun or of the one before it (a save cut short leaves the file
// as it was), and that the remote-configuration cache, when there is one, still parses.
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
    std::function<void(const std::string&)> output;  // progress lines; stdout if empty
    long long progressEvery = 100;
};

struct KillResult {
    bool ok = false;
    std::vector<std::string> failures;
    int kills = 0;
    int savedInRound = 0;      // rounds in which at least one save began
    int fileIsLastSave = 0;    // the file held the last save begun
    int fileIsSaveBefore = 0;  // it held the one before (the last save was cut short)
    long long savesBegun = 0;
    int lastLevelIndex = 0;
    int leftoverFiles = 0;     // files in the data folder other than the game's own at the end
    std::vector<std::string> leftoverNames;  // a few of them
    double wallSeconds = 0;
};

class KillRounds {
public:
    explicit KillRounds(KillSettings settings) : settings_(std::move(settings)) {}
    KillResult Run();

private:
    void Say(const std::string& line) const;
    KillSettings settings_;
};

}  // namespace soak
