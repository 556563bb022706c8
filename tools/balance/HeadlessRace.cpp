/*
 * Builds an engine with the race modules and a game manager that is switched off, and places
 * templates into its scene on request. Callers place the racer set first and then call
 * PrepareRacer, which finds it by name and also fills in what rival() returns. QuietLog is not
 * tied to a particular race: it swaps the shared log sink for a filter while it lives.
 */
#include "balance/HeadlessRace.hpp"

#include <cstdio>

#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "app/LevelManager.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/VirtualCamera.hpp"
#include "platform/render/VirtualCameraSelector.hpp"
#include "platform/tween/Tweens.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"

namespace balance {

HeadlessRace::HeadlessRace(const std::string& assetsDir, uint64_t seed) : engine_(std::make_unique<mf::Engine>(seed)) {
    mf::Engine& e = *engine_;
    // The virtual clock is the only clock: real-time waits follow it, as in a headless run.
    e.time().realClock = [&e] { return e.time().unscaledTime; };
    e.application().assetsPath = assetsDir;
    EngineModules::AddRace(e, assetsDir);
    mf::SceneObject* gm = e.scene().CreateObject("GameManager");
    gameManager_ = gm->AddComponent<GameManager>();
    gameManager_->SetEnabled(false);
}

// The scene is emptied while the engine still exists; engine_ itself goes only after this body has
// run.
HeadlessRace::~HeadlessRace() { engine_->scene().Clear(); }

mf::SceneObject* HeadlessRace::Place(const std::string& path, const mf::Placement& at) {
    return mf::Instantiate(*engine_, path, nullptr, at);
}

mf::SceneObject* HeadlessRace::Place(const std::string& path) { return mf::Instantiate(*engine_, path); }

void HeadlessRace::AddLevelManager() { engine_->scene().CreateObject("LevelManager")->AddComponent<LevelManager>(); }

PlayerObj* HeadlessRace::PrepareRacer() {
    mf::SceneObject* setObject = engine_->scene().Find("PlayerSet");
    auto* set = setObject ? setObject->GetComponent<PlayerSet>() : nullptr;
    PlayerObj* racer = set && set->playerObj ? set->playerObj->GetComponent<PlayerObj>() : nullptr;
    if (!racer) return nullptr;
    // Set only once a racer is found, so after a null return rival() keeps its earlier value.
    rival_ = set->enemyObj.Get();
    racer->SkinChange(0);
    return racer;
}

struct QuietLog::Saved {
    mf::Log::Sink previous;
};

QuietLog::QuietLog() : saved_(std::make_unique<Saved>()) {
    saved_->previous = mf::Log::ExchangeSink([](const mf::LogEntry& entry) {
        if (entry.level == mf::LogLevel::Info) return;
        // The game's own boot hides the gem counter too, so every cup payout says this in a
        // real run as well; it tells nothing about the level.
        if (entry.text.starts_with("GoalGemGet: no gem counter on screen")) return;
        std::fprintf(stderr, "%s\n", entry.text.c_str());
    });
}

// Puts back the sink that was active before, so nested instances must end in reverse order.
QuietLog::~QuietLog() { mf::Log::ExchangeSink(std::move(saved_->previous)); }

}  // namespace balance
