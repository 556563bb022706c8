#pragma once
// Many installs of the game played by the autoplay bot, each a headless child process with a
// data folder of its own (out/install-0001, ...), so each is a fresh install: the game draws a
// new install id from the seed, fetches the server file, and the remote-configuration service
// gives it its variants from the file's percentages, exactly as for a player. Up to `jobs`
// installs run at once.
//
// The bot answers every offer by its own rule (the freeze when the rival leads, no skins). With
// `takeRewards` it takes every reward offer instead (--autoplay-rewards always): the in-race
// reward button as soon as it shows and every skin the panel offers, each through its rewarded
// ad, whose card it closes once the reward is earned.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
};

struct InstallRun {
    int number = 0;  // from 1
    std::string folder;
    uint64_t seed = 0;
    std::string failure;  // empty when the install ran to its end
    double wallSeconds = 0;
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
    // The game's command line for install `number` (from 1).
    static std::vector<std::string> GameCommand(const SimulationSettings& settings, int number);

    // Runs every install; `onProgress` is called often (at least on every start and end). The
    // runs in install order, or why the batch could not be run at all.
    static mf::Result<std::vector<InstallRun>> Run(const SimulationSettings& settings,
                                                   const std::function<void(const SimulationProgress&)>& onProgress);

    // Writes out/simulation.json: the settings, the wall time and every install's result.
    static std::optional<std::string> WriteSummary(const SimulationSettings& settings,
                                                   const std::vector<InstallRun>& runs, double wallSeconds);
};

}  // namespace Marrowfen::Ab
