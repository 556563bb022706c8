#pragma once
// Many installs of the game played by the autoplay bot, each a headless child process with a
// data folder of its own (out/install-0001, ...), so each is a fresh install: the game draws a
// new install id from the seed, fetches the server file, and the remote-configuration service
// gives it its variants from the file's percentages, exactly as for a player. Up to `jobs`
// installs run at once.
//
// With `days`, each install is a simulated player (PlayerModel, drawn from the population with the
// install's seed) who plays sessions over that many days (InstallSchedule): each session is one
// run of the game on the install's data folder, so a returning player resumes from the save, with
// the device clock set to the session's day and hour (--clock-start) and the bot playing as that
// player (reaction time, letter choice, reward and skin answers). After each session the tool
// reads the install's analytics and the player may quit for good. A planted effect (`plant`) adds
// game flags to the sessions of installs in one test group, once the install knows its group
// (from its second session on), for checking that a report finds a known difference.
//
// Without `days`, every install is one run of `seconds` with the bot as it is: it answers every
// offer by its own rule (the freeze when the rival leads, no skins). With `takeRewards` it takes
// every reward offer instead (--autoplay-rewards always): the in-race reward button as soon as it
// shows and every skin the panel offers, each through its rewarded ad, whose card it closes once
// the reward is earned.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PlayerModel.hpp"
#include "platform/core/Result.hpp"

namespace Marrowfen::Ab {

struct SimulationSettings {
    int installs = 0;
    std::string remoteConfig;  // the server file
    double seconds = 0;        // virtual seconds each install plays
    std::string out;           // folder of the install folders
    int jobs = 1;
    std::string game;          // the game's executable
    uint64_t firstSeed = 1;    // install i (from 0) plays with seed firstSeed + i
    double timeoutSeconds = 0;  // wall seconds an install may take; 0: no limit
    std::vector<std::string> gameArguments;  // passed on to every install after the tool's own
    bool takeRewards = false;
    int days = 0;                   // > 0: simulated players over this many days (seconds unused)
    Population population = Population::Default();
    long long clockStart = 1767225600;  // midnight of every install's first day (2026-01-01 UTC)
    // A planted effect: installs whose user property plantProperty is plantValue get plantFlags.
    std::string plantProperty, plantValue;
    std::vector<std::string> plantFlags;
};

struct SessionRecord {
    int day = 0;
    long long clockStart = 0;  // the session's --clock-start
    double seconds = 0;
    uint64_t seed = 0;
    int interstitials = 0, lostInRow = 0;  // what the session ended with, from the analytics
    bool planted = false;
};

struct InstallRun {
    int number = 0;  // from 1
    std::string folder;
    uint64_t seed = 0;
    std::string failure;  // empty when the install ran to its end
    double wallSeconds = 0;
    PlayerModel model;                     // with days
    std::vector<SessionRecord> sessions;   // with days, those played
    std::string stopped;                   // with days: why the player stopped
};

struct SimulationProgress {
    int done = 0, running = 0, failed = 0;
    double elapsed = 0;
};

class InstallSimulation {
public:
    static constexpr const char* OUTPUT_FILE = "output.txt";  // the install's stdout and stderr
    static constexpr const char* LOG_FILE = "game.log";
    static constexpr const char* SUMMARY_FILE = "simulation.json";
    static constexpr int FRAMES_PER_SECOND = 60;  // the headless host's virtual clock

    // Why these settings cannot run (bad numbers, a server file the game would refuse, no game
    // executable, an out folder that already holds installs); none when they can.
    static std::optional<std::string> Check(const SimulationSettings& settings);

    static std::string InstallFolder(const std::string& out, int number);
    // The game's command line for install `number` (from 1), without days.
    static std::vector<std::string> GameCommand(const SimulationSettings& settings, int number);
    // ... and for one session of a simulated player.
    static std::vector<std::string> SessionCommand(const SimulationSettings& settings, const InstallRun& run,
                                                   const SessionRecord& session);

    // Runs every install; `onProgress` is called often (at least on every start and end). The
    // runs in install order, or why the batch could not be run at all.
    static mf::Result<std::vector<InstallRun>> Run(const SimulationSettings& settings,
                                                   const std::function<void(const SimulationProgress&)>& onProgress);

    // Writes out/simulation.json: the settings, the wall time and every install's result.
    static std::optional<std::string> WriteSummary(const SimulationSettings& settings,
                                                   const std::vector<InstallRun>& runs, double wallSeconds);
};

}  // namespace Marrowfen::Ab
