// The whole game on the headless host over many levels, the bot answering every screen:
//   BM_ShippedLevels      how many times faster than real time the shipped levels run, from the
//                         first level's start to the end of the last (races, result panels,
//                         placements, ads and loads included); the fastest of REPEATS plays, each
//                         in a fresh game, so that a moment when the machine was busy elsewhere
//                         does not decide the figure. Beside it: the cost of a race frame and of
//                         the other frames (panels, loads), and the heap allocations a race frame
//                         makes once the race is under way. The data folder is in the
//                         temporary folder, on disk, so the syncs of every save are in the figure
//   BM_ShippedLevelsDataInMemory  the same with the data folder in /dev/shm, a file system held in
//                         memory: the game's own pace, without the disk's sync waits (which vary
//                         tenfold from hour to hour on a shared virtual disk)
//   BM_TwoThousandLevels  the cost of a level over a long run. One game plays 2,000 levels; the
//                         resident memory and the bytes held through new of its last hundred are
//                         compared with its first hundred (and the bytes with its second, once
//                         every template has been read). For time, the game that has played
//                         2,000 levels then plays its next two hundred levels in turn with a
//                         fresh game's first two hundred, level by level, so that both meet the
//                         same load on a shared machine; the time is the process's CPU time
//                         (preemption and waits for the disk left out), per second of game time,
//                         and the second hundreds are compared (a first hundred reads every
//                         level's template once).
//                         The first and last hundred of the 2,000 are printed beside it, as wall
//                         time and CPU time
//   BM_AutoplayProcess    peak resident memory of `marrowfen --headless --autoplay` playing at
//                         least 100 levels in a process of its own (started by this bench)
// Every game uses a fresh data folder and seed 1, so the races are the same every time; a game
// that stops moving ends the benchmark with the stall watchdog's reason.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "HeadlessGame.hpp"
#include "app/AutoPlay.hpp"

// Every heap allocation made through new is counted, per thread, so that a bench can tell how
// many a frame makes; and the bytes the process holds through new, for the memory of a long run
// (the allocator's own figures cover only its main arena, not the file writer thread's).
namespace {
thread_local long long allocations = 0;
std::atomic<long long> heldBytes{0};

void* Counted(void* p) {
    if (p) {
        ++allocations;
        heldBytes.fetch_add(static_cast<long long>(::malloc_usable_size(p)), std::memory_order_relaxed);
    }
    return p;
}

void* Allocate(std::size_t size) {
    if (void* p = Counted(std::malloc(size ? size : 1))) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = Counted(std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a))) return p;
    throw std::bad_alloc();
}

void Release(void* p) {
    if (!p) return;
    heldBytes.fetch_sub(static_cast<long long>(::malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SHIPPED_LEVELS = 33;  // _level0 and the lists A and B hold 33 levels
constexpr int REPEATS = 3;
constexpr int LONG_RUN_LEVELS = 2000;
constexpr int SAMPLE_LEVELS = 100;
constexpr int PROCESS_LEVELS = 100;
// Frames of a race before its allocations count: the race's first frames set up what it keeps
// (contact lists, trails, pools) and are not its steady state.
constexpr int SETTLING_FRAMES = 120;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// CPU time of the whole process (the file writer's thread included), in seconds.
double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A game whose bot keeps its progress lines to itself: they are not what is measured.
std::unique_ptr<bench::HeadlessGame> QuietGame(const std::filesystem::path& dataParent = {}) {
    auto game = std::make_unique<bench::HeadlessGame>(1, dataParent);
    if (auto* bot = game->engine().FindModule<AutoPlay>()) bot->output = [](const std::string&) {};
    return game;
}

// Plays frames until one more level has ended, calling `frame(isRace, micros, allocations)` for
// each frame. False when the game stalled first.
template <class F>
bool PlayLevel(bench::HeadlessGame& game, F&& frame) {
    const int current = game.level();
    while (game.level() == current) {
        const bool racing = game.Racing();
        const long long allocated = allocations;
        const auto start = Clock::now();
        game.Frame();
        const double micros =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (game.stalled()) return false;
        frame(racing && game.level() == current && game.Racing(), micros, allocations - allocated);
    }
    return true;
}

template <class F>
bool PlayLevels(bench::HeadlessGame& game, int levels, F&& levelEnded) {
    for (int ended = 0; ended < levels; ++ended) {
        if (!PlayLevel(game, [](bool, double, long long) {})) return false;
        levelEnded(ended);
    }
    return true;
}

bool Boot(bench::HeadlessGame& game) {
    // The boot (consent, remote configuration) runs untimed up to the first level.
    while (game.level() < 0 && !game.stalled()) game.Frame();
    return !game.stalled();
}

// A folder on a file system held in memory, where a disk sync costs nothing; empty when this
// machine has none.
std::filesystem::path MemoryFolder() {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code ec;
    if (!std::filesystem::is_directory(shm, ec) || ::access(shm.c_str(), W_OK) != 0) return {};
    return shm;
}

void PlayShippedLevels(benchmark::State& state, const std::filesystem::path& dataParent) {
    bench::QuietLog quiet;
    for (auto _ : state) {
        double best = 0, played = 0;
        double raceMicros = 0, otherMicros = 0;
        long long raceFrames = 0, otherFrames = 0, steadyFrames = 0, steadyAllocations = 0,
                  allocatingFrames = 0;
        for (int repeat = 0; repeat < REPEATS; ++repeat) {
            auto game = QuietGame(dataParent);
            if (!game->ok() || !Boot(*game)) {
                state.SkipWithError("the game did not start");
                return;
            }
            const double virtualStart = game->gameSeconds();
            const auto wallStart = Clock::now();
            int raceFrame = 0;
            for (int level = 0; level < SHIPPED_LEVELS; ++level) {
                bool ok = PlayLevel(*game, [&](bool race, double micros, long long allocated) {
                    if (repeat > 0) return;  // the frame figures come from the first play
                    if (!race) {
                        raceFrame = 0;
                        otherMicros += micros;
                        ++otherFrames;
                        return;
                    }
                    raceMicros += micros;
                    ++raceFrames;
                    if (++raceFrame <= SETTLING_FRAMES) return;
                    ++steadyFrames;
                    steadyAllocations += allocated;
                    allocatingFrames += allocated > 0;
                });
                if (!ok) {
                    state.SkipWithError(("the levels did not end: " + game->stallText()).c_str());
                    return;
                }
            }
            const double wall = Seconds(Clock::now() - wallStart);
            played = game->gameSeconds() - virtualStart;
            if (repeat == 0 || wall < best) best = wall;
        }
        state.SetIterationTime(best);
        state.counters["levels"] = SHIPPED_LEVELS;
        state.counters["level_s"] = played / SHIPPED_LEVELS;
        state.counters["x_realtime"] = best > 0 ? played / best : 0;
        state.counters["race_frame_us"] =
            raceMicros / static_cast<double>(std::max(1LL, raceFrames));
        state.counters["other_frame_us"] =
            otherMicros / static_cast<double>(std::max(1LL, otherFrames));
        state.counters["other_frames_per_level"] =
            static_cast<double>(otherFrames) / SHIPPED_LEVELS;
        state.counters["race_frame_allocs"] = static_cast<double>(steadyAllocations) /
                                              static_cast<double>(std::max(1LL, steadyFrames));
        state.counters["race_frames_allocating"] = static_cast<double>(allocatingFrames) /
                                                   static_cast<double>(std::max(1LL, steadyFrames));
    }
}

// The data folder where the game keeps it, on disk: every save's syncs are waited for.
void BM_ShippedLevels(benchmark::State& state) { PlayShippedLevels(state, {}); }
BENCHMARK(BM_ShippedLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same plays with the data folder in memory: the game's own pace, the disk's waits aside.
void BM_ShippedLevelsDataInMemory(benchmark::State& state) {
    const std::filesystem::path memory = MemoryFolder();
    if (memory.empty()) {
        state.SkipWithError("this machine has no writable /dev/shm");
        return;
    }
    PlayShippedLevels(state, memory);
}
BENCHMARK(BM_ShippedLevelsDataInMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// What one level cost: wall and CPU seconds, game seconds, and the resident memory after it.
struct LevelCost {
    double wall = 0, cpu = 0, played = 0, megabytes = 0, heapMegabytes = 0, objects = 0;
};

// Plays one level and says what it cost.
bool MeasureLevel(bench::HeadlessGame& game, LevelCost& cost) {
    const auto wallStart = Clock::now();
    const double cpuStart = CpuSeconds();
    const double gameStart = game.gameSeconds();
    if (!PlayLevels(game, 1, [](int) {})) return false;
    cost.cpu = CpuSeconds() - cpuStart;
    cost.wall = Seconds(Clock::now() - wallStart);
    cost.played = game.gameSeconds() - gameStart;
    cost.megabytes = bench::ResidentMegabytes();  // read after the level's clocks stopped
    cost.heapMegabytes = static_cast<double>(heldBytes.load()) / (1024.0 * 1024.0);
    cost.objects = static_cast<double>(game.engine().scene().ObjectCount());
    return true;
}

// The mean over `levels` of one field, and the field's sum over the sum of game time.
template <class Field>
double Mean(const std::vector<LevelCost>& levels, size_t from, Field field) {
    double sum = 0;
    for (size_t i = from; i < from + SAMPLE_LEVELS; ++i) sum += levels[i].*field;
    return sum / SAMPLE_LEVELS;
}
double MsPerGameSecond(const std::vector<LevelCost>& levels, size_t from,
                       double LevelCost::*field) {
    return Mean(levels, from, field) / Mean(levels, from, &LevelCost::played) * 1e3;
}

void BM_TwoThousandLevels(benchmark::State& state) {
    bench::QuietLog quiet;
    for (auto _ : state) {
        const auto runStart = Clock::now();
        auto old = QuietGame();
        if (!old->ok() || !Boot(*old)) {
            state.SkipWithError("the game did not start");
            return;
        }
        std::vector<LevelCost> run(LONG_RUN_LEVELS);
        for (auto& cost : run)
            if (!MeasureLevel(*old, cost)) {
                state.SkipWithError(("the levels did not end: " + old->stallText()).c_str());
                return;
            }
        // The next two hundred of the old game, in turn with a fresh game's first two hundred.
        auto fresh = QuietGame();
        if (!fresh->ok() || !Boot(*fresh)) {
            state.SkipWithError("the second game did not start");
            return;
        }
        std::vector<LevelCost> later(2 * SAMPLE_LEVELS), first(2 * SAMPLE_LEVELS);
        for (size_t i = 0; i < first.size(); ++i)
            if (!MeasureLevel(*fresh, first[i]) || !MeasureLevel(*old, later[i])) {
                state.SkipWithError("the interleaved levels did not end");
                return;
            }
        state.SetIterationTime(Seconds(Clock::now() - runStart));
        const size_t last = LONG_RUN_LEVELS - SAMPLE_LEVELS;
        state.counters["first100_ms"] = Mean(run, 0, &LevelCost::wall) * 1e3;
        state.counters["last100_ms"] = Mean(run, last, &LevelCost::wall) * 1e3;
        state.counters["first100_game_s"] = Mean(run, 0, &LevelCost::played);
        state.counters["last100_game_s"] = Mean(run, last, &LevelCost::played);
        state.counters["first100_ms_per_game_s"] = MsPerGameSecond(run, 0, &LevelCost::wall);
        state.counters["last100_ms_per_game_s"] = MsPerGameSecond(run, last, &LevelCost::wall);
        state.counters["first100_cpu_ms_per_game_s"] = MsPerGameSecond(run, 0, &LevelCost::cpu);
        state.counters["last100_cpu_ms_per_game_s"] = MsPerGameSecond(run, last, &LevelCost::cpu);
        state.counters["first100_MB"] = Mean(run, 0, &LevelCost::megabytes);
        state.counters["last100_MB"] = Mean(run, last, &LevelCost::megabytes);
        state.counters["memory_ratio"] =
            Mean(run, last, &LevelCost::megabytes) / Mean(run, 0, &LevelCost::megabytes);
        // The bytes held through new: resident memory also holds pages the allocator keeps after a
        // free, and what the libraries hold through malloc (SQLite, Bullet) is not in it.
        state.counters["first100_heap_MB"] = Mean(run, 0, &LevelCost::heapMegabytes);
        state.counters["last100_heap_MB"] = Mean(run, last, &LevelCost::heapMegabytes);
        // The first hundred reads every level's template for the first time (they are kept from
        // then on), so the second hundred is the level the held bytes should stay at.
        state.counters["second100_heap_MB"] = Mean(run, SAMPLE_LEVELS, &LevelCost::heapMegabytes);
        state.counters["first100_objects"] = Mean(run, 0, &LevelCost::objects);
        state.counters["last100_objects"] = Mean(run, last, &LevelCost::objects);
        // The interleaved pairs: the fresh game's first hundred reads every template for the
        // first time, so the judged pair is its second hundred beside levels 2,101 to 2,200.
        const double fresh100 = MsPerGameSecond(first, 0, &LevelCost::cpu);
        const double fresh200 = MsPerGameSecond(first, SAMPLE_LEVELS, &LevelCost::cpu);
        const double after2000 = MsPerGameSecond(later, 0, &LevelCost::cpu);
        const double after2100 = MsPerGameSecond(later, SAMPLE_LEVELS, &LevelCost::cpu);
        state.counters["fresh100_cpu_ms_per_game_s"] = fresh100;
        state.counters["fresh200_cpu_ms_per_game_s"] = fresh200;
        state.counters["after2000_cpu_ms_per_game_s"] = after2000;
        state.counters["after2100_cpu_ms_per_game_s"] = after2100;
        state.counters["time_ratio"] = after2100 / fresh200;
    }
}
BENCHMARK(BM_TwoThousandLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The game as a player's machine runs it: its own process, nothing else in it.
void BM_AutoplayProcess(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("marrowfen-bench-process-" + std::to_string(::getpid()));
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string report = (dir / "report.jsonl").string();
        const std::string data = (dir / "data").string();
        // About 40 s of game time a level: enough time for well over PROCESS_LEVELS levels.
        const std::string seconds = std::to_string(PROCESS_LEVELS * 70);
        std::vector<std::string> args = {MARROWFEN_GAME,
                                         "--headless",
                                         "--autoplay",
                                         "--seed",
                                         "1",
                                         "--seconds",
                                         seconds,
                                         "--data-dir",
                                         data,
                                         "--report",
                                         report,
                                         "--log-file",
                                         (dir / "log.txt").string()};
        const auto start = Clock::now();
        pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (std::FILE* out = std::freopen("/dev/null", "w", stdout)) (void)out;
            if (std::FILE* err = std::freopen("/dev/null", "w", stderr))
                (void)err;  // the log file keeps it
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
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
        state.counters["peak_MB"] =
            static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KB
        if (levels < PROCESS_LEVELS)
            state.SkipWithError(
                ("only " + std::to_string(levels) + " levels ended; the bot stopped").c_str());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_AutoplayProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
