#pragma once
// The whole game on the headless host, as `marrowfen --headless --autoplay` runs it, for the
// benchmarks: a data folder of its own (removed afterwards), the virtual clock, the bot playing,
// and a stall watchdog so that a game that stops moving ends the measurement with the reason.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "app/StallWatchdog.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/host/HeadlessHost.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/storage/Storage.hpp"

namespace bench {

constexpr double FRAME = mf::HeadlessHost::FRAME_SECONDS;

class HeadlessGame {
public:
    // The data folder is made in `parent` (the temporary folder when empty).
    explicit HeadlessGame(uint64_t seed = 1, const std::filesystem::path& parent = {}) {
        dir_ = (parent.empty() ? std::filesystem::temp_directory_path() : parent) /
               ("marrowfen-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(dir_);
        mf::HostOptions o;
        o.headless = true;
        o.dataDir = dir_.string();
        o.assetsDir = MARROWFEN_SOURCE_DIR "/assets";
        o.seed = seed;
        o.values["--autoplay"] = "";
        engine_.time().realClock = [this] { return engine_.time().unscaledTime; };
        ok_ = mf::HostSetup::Prepare(engine_, o, EngineModules::AddGame);
        watchdog_ = &engine_.AddModule<Orbel::StallWatchdog>();
        storage_ = engine_.FindModule<mf::Storage>();
        physics_ = engine_.FindModule<mf::Physics>();
        mf::SceneObject* gmObject = engine_.scene().Find("GameManager");
        gm_ = gmObject ? gmObject->GetComponent<GameManager>() : nullptr;
    }
    ~HeadlessGame() {
        engine_.scene().Clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool ok() const { return ok_ && gm_ && physics_; }
    // One frame as the headless host runs it: the engine's frame, then the file writes it queued.
    void Frame() {
        engine_.Frame(FRAME);
        if (storage_) storage_->writer().Flush();
    }
    // A level is on screen and its racers run.
    bool Racing() { return gm_->levelObj() && engine_.scene().Find("LevelManager"); }
    int level() const { return gm_->level(); }
    bool stalled() const { return watchdog_->stalled(); }
    std::string stallText() const { return watchdog_->stall() ? watchdog_->stall()->ToString() : ""; }
    double gameSeconds() { return engine_.time().unscaledTime; }
    mf::Engine& engine() { return engine_; }
    mf::Physics& physics() { return *physics_; }

private:
    static inline int counter_ = 0;
    mf::Engine engine_{1};
    std::filesystem::path dir_;
    mf::Storage* storage_ = nullptr;
    mf::Physics* physics_ = nullptr;
    Orbel::StallWatchdog* watchdog_ = nullptr;
    GameManager* gm_ = nullptr;
    bool ok_ = false;
};

// The log goes nowhere while a benchmark runs: its lines are not what is measured.
struct QuietLog {
    QuietLog() : previous(mf::Log::ExchangeSink([](const mf::LogEntry&) {})) {}
    ~QuietLog() { mf::Log::ExchangeSink(previous); }
    mf::Log::Sink previous;
};

// This process's resident memory, current (VmRSS) or peak (VmHWM), in megabytes.
inline double ResidentMegabytes(const char* field = "VmRSS:") {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = field;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return -1;
}

}  // namespace bench
