// The whole game on the headless host over many levels, the bot answering every screen:
//   BM_ShippedLevels      how many times faster than real time the shipped levels run, from the
//                         first level's start to the end of the last (races, result panels,
//                         placements, ads and loads included)
//   BM_TwoThousandLevels  the cost of a level over a long run: the wall time and resident memory
//                         of the first and of the last hundred levels of 2,000
//   BM_AutoplayProcess    peak resident memory of `marrowfen --headless --autoplay` playing at
//                         least 100 levels in a process of its own (started by this bench)
// Every game uses a fresh data folder and seed 1, so the races are the same every time; a game
// that stops moving ends the benchmark with the stall watchdog's reason.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HeadlessGame.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SHIPPED_LEVELS = 33;  // _level0 and the lists A and B hold 33 levels
constexpr int LONG_RUN_LEVELS = 2000;
constexpr int SAMPLE_LEVELS = 100;
constexpr int PROCESS_LEVELS = 100;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Plays until `levels` levels have ended, calling `levelEnded(index)` as each one is replaced.
// False when the game stalled first.
template <class F>
bool PlayLevels(bench::HeadlessGame& game, int levels, F&& levelEnded) {
    int ended = 0;
    int current = game.level();
    while (ended < levels) {
        game.Frame();
        if (game.stalled()) return false;
        if (game.level() != current) {
            current = game.level();
            levelEnded(ended++);
        }
    }
    return true;
}

void BM_ShippedLevels(benchmark::State& state) {
    bench::QuietLog quiet;
    for (auto _ : state) {
        bench::HeadlessGame game;
        if (!game.ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        // The boot (consent, remote configuration) runs untimed up to the first level.
        while (game.level() < 0 && !game.stalled()) game.Frame();
        const double virtualStart = game.gameSeconds();
        const auto wallStart = Clock::now();
        if (!PlayLevels(game, SHIPPED_LEVELS, [](int) {})) {
            state.SkipWithError(("the levels did not end: " + game.stallText()).c_str());
            return;
        }
        const double wall = Seconds(Clock::now() - wallStart);
        const double played = game.gameSeconds() - virtualStart;
        state.SetIterationTime(wall);
        state.counters["levels"] = SHIPPED_LEVELS;
        state.counters["level_s"] = played / SHIPPED_LEVELS;
        state.counters["x_realtime"] = wall > 0 ? played / wall : 0;
    }
}
BENCHMARK(BM_ShippedLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TwoThousandLevels(benchmark::State& state) {
    bench::QuietLog quiet;
    for (auto _ : state) {
        bench::HeadlessGame game;
        if (!game.ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        while (game.level() < 0 && !game.stalled()) game.Frame();
        std::vector<double> wall(LONG_RUN_LEVELS), played(LONG_RUN_LEVELS), resident(LONG_RUN_LEVELS),
            objects(LONG_RUN_LEVELS);
        auto levelStart = Clock::now();
        double levelGameStart = game.gameSeconds();
        const auto runStart = levelStart;
        bool ended = PlayLevels(game, LONG_RUN_LEVELS, [&](int index) {
            auto now = Clock::now();
            wall[index] = Seconds(now - levelStart);
            played[index] = game.gameSeconds() - levelGameStart;
            levelGameStart = game.gameSeconds();
            resident[index] = bench::ResidentMegabytes();
            objects[index] = static_cast<double>(game.engine().scene().ObjectCount());
            levelStart = Clock::now();  // reading the memory is not the level's cost
        });
        if (!ended) {
            state.SkipWithError(("the levels did not end: " + game.stallText()).c_str());
            return;
        }
        state.SetIterationTime(Seconds(Clock::now() - runStart));
        auto mean = [](const std::vector<double>& v, size_t from) {
            double sum = 0;
            for (size_t i = from; i < from + SAMPLE_LEVELS; ++i) sum += v[i];
            return sum / SAMPLE_LEVELS;
        };
        const size_t last = LONG_RUN_LEVELS - SAMPLE_LEVELS;
        state.counters["first100_ms"] = mean(wall, 0) * 1e3;
        state.counters["last100_ms"] = mean(wall, last) * 1e3;
        state.counters["first100_MB"] = mean(resident, 0);
        state.counters["last100_MB"] = mean(resident, last);
        state.counters["first100_game_s"] = mean(played, 0);
        state.counters["last100_game_s"] = mean(played, last);
        // Levels differ in length: the cost of a level is its wall time per second of game time.
        state.counters["first100_ms_per_game_s"] = mean(wall, 0) / mean(played, 0) * 1e3;
        state.counters["last100_ms_per_game_s"] = mean(wall, last) / mean(played, last) * 1e3;
        state.counters["time_ratio"] = (mean(wall, last) / mean(played, last)) / (mean(wall, 0) / mean(played, 0));
        state.counters["memory_ratio"] = mean(resident, last) / mean(resident, 0);
        state.counters["first100_objects"] = mean(objects, 0);
        state.counters["last100_objects"] = mean(objects, last);
    }
}
BENCHMARK(BM_TwoThousandLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The game as a player's machine runs it: its own process, nothing else in it.
void BM_AutoplayProcess(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("marrowfen-bench-process-" + std::to_string(::getpid()));
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string report = (dir / "report.jsonl").string();
        const std::string data = (dir / "data").string();
        // About 40 s of game time a level: enough time for well over PROCESS_LEVELS levels.
        const std::string seconds = std::to_string(PROCESS_LEVELS * 70);
        std::vector<std::string> args = {MARROWFEN_GAME, "--headless", "--autoplay", "--seed", "1",
                                         "--seconds", seconds, "--data-dir", data, "--report", report,
                                         "--log-file", (dir / "log.txt").string()};
        const auto start = Clock::now();
        pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (std::FILE* out = std::freopen("/dev/null", "w", stdout)) (void)out;
            if (std::FILE* err = std::freopen("/dev/null", "w", stderr)) (void)err;  // the log file keeps it
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game process failed");
            fs::remove_all(dir);
            return;
        }
        state.SetIterationTime(Seconds(Clock::now() - start));
        int levels = 0;
        std::ifstream lines(report);
        for (std::string line; std::getline(lines, line);)
            if (line.find("\"level_complete\"") != std::string::npos) ++levels;
        state.counters["levels"] = levels;
        state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KB
        if (levels < PROCESS_LEVELS)
            state.SkipWithError(("only " + std::to_string(levels) + " levels ended; the bot stopped").c_str());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_AutoplayProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
