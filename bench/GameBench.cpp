// The whole game on the headless host, as `marrowfen --headless` runs it:
//   BM_RaceFrame       the cost of one frame during a race (logic, physics, UI, tweens; no drawing)
//   BM_WholeLevel      how many times faster than real time levels run, start to finish
//   BM_TenMinuteAutoplay  peak resident memory of ten minutes of virtual time with the bot playing
// Each run uses a fresh data folder and seed 1, so the races are the same every time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/host/HeadlessHost.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/storage/Storage.hpp"

namespace {

constexpr double FRAME = mf::HeadlessHost::FRAME_SECONDS;

// A headless game in a data folder of its own, removed afterwards.
class HeadlessGame {
public:
    explicit HeadlessGame(bool autoplay) {
        dir_ = std::filesystem::temp_directory_path() /
               ("marrowfen-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(dir_);
        mf::HostOptions o;
        o.headless = true;
        o.dataDir = dir_.string();
        o.assetsDir = MARROWFEN_SOURCE_DIR "/assets";
        o.seed = 1;
        if (autoplay) o.values["--autoplay"] = "";
        engine_.time().realClock = [this] { return engine_.time().unscaledTime; };
        ok_ = mf::HostSetup::Prepare(engine_, o, EngineModules::AddGame);
        storage_ = engine_.FindModule<mf::Storage>();
        mf::SceneObject* gmObject = engine_.scene().Find("GameManager");
        gm_ = gmObject ? gmObject->GetComponent<GameManager>() : nullptr;
    }
    ~HeadlessGame() {
        engine_.scene().Clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    bool ok() const { return ok_ && gm_; }
    void Frame() {
        engine_.Frame(FRAME);
        if (storage_) storage_->writer().Flush();
    }
    // Steps until a level is on screen and its racers have started (false after `maxFrames`).
    bool RunUntilRacing(int maxFrames = 60 * 120) {
        for (int i = 0; i < maxFrames; ++i) {
            if (Racing()) return true;
            Frame();
        }
        return Racing();
    }
    bool Racing() { return gm_ && gm_->levelObj() && engine_.scene().Find("LevelManager"); }
    int level() { return gm_ ? gm_->level() : -1; }
    mf::Engine& engine() { return engine_; }

private:
    static inline int counter_ = 0;
    mf::Engine engine_{1};
    std::filesystem::path dir_;
    mf::Storage* storage_ = nullptr;
    GameManager* gm_ = nullptr;
    bool ok_ = false;
};

// The log goes nowhere while a benchmark runs: its lines are not what is measured.
struct QuietLog {
    QuietLog() : previous(mf::Log::ExchangeSink([](const mf::LogEntry&) {})) {}
    ~QuietLog() { mf::Log::ExchangeSink(previous); }
    mf::Log::Sink previous;
};

long PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void BM_RaceFrame(benchmark::State& state) {
    QuietLog quiet;
    HeadlessGame game(true);
    if (!game.ok() || !game.RunUntilRacing()) {
        state.SkipWithError("the game did not reach a race");
        return;
    }
    for (auto _ : state) {
        game.Frame();
        // Between races (result panel, ad, the five loading frames) the frame is not a race frame:
        // step through those untimed.
        if (!game.Racing()) {
            state.PauseTiming();
            game.RunUntilRacing();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeLevel(benchmark::State& state) {
    QuietLog quiet;
    double totalVirtual = 0, totalWall = 0;
    for (auto _ : state) {
        HeadlessGame game(true);
        if (!game.ok() || !game.RunUntilRacing()) {
            state.SkipWithError("the game did not reach a race");
            return;
        }
        // Level 0, then level 1 from its first frame to the frame it is replaced: one whole level
        // with its result panel, its after-level ad and the next load.
        int first = game.level();
        while (game.level() == first) game.Frame();
        double virtualStart = game.engine().time().unscaledTime;
        auto wallStart = std::chrono::steady_clock::now();
        int second = game.level();
        long long frames = 0;
        while (game.level() == second && frames < 60LL * 600) {
            game.Frame();
            ++frames;
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        double virtualSeconds = game.engine().time().unscaledTime - virtualStart;
        state.SetIterationTime(wall);
        totalVirtual += virtualSeconds;
        totalWall += wall;
    }
    state.counters["level_s"] = totalVirtual / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = totalWall > 0 ? totalVirtual / totalWall : 0;
}
BENCHMARK(BM_WholeLevel)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TenMinuteAutoplay(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) {
        HeadlessGame game(true);
        if (!game.ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        const long long frames = static_cast<long long>(600.0 / FRAME);
        for (long long i = 0; i < frames; ++i) game.Frame();
        state.counters["levels"] = game.level();
    }
    state.counters["peak_MB"] = static_cast<double>(PeakResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_TenMinuteAutoplay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
