// What making and removing a level costs, outside the race:
//   BM_LevelBuild   every shipped level in turn, as the level flow makes it: the level from its
//                   template, then the racer's skin (a tree of a few hundred box colliders) under
//                   its body, then the level's removal at the end of a frame. The templates are
//                   read once before the timing starts, as they are after a game's first levels.
// The game is booted (services, canvases, the first level) so that what a new level wakes
// finds what it finds in play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "HeadlessGame.hpp"
#include "app/AutoPlay.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int SKINS = 7;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

std::vector<std::string> ShippedLevelPaths(mf::Resources& resources) {
    std::vector<std::string> out;
    for (const auto& path : resources.AllTemplatePaths())
        if (path.starts_with("Prefabs/Levels/")) out.push_back(path);
    return out;
}

PlayerObj* RacerOf(mf::SceneObject& level) {
    auto* set = level.GetComponentInChildren<PlayerSet>();
    mf::SceneObject* player = set ? set->playerObj.Get() : nullptr;
    return player ? player->GetComponent<PlayerObj>() : nullptr;
}

void BM_LevelBuild(benchmark::State& state) {
    bench::QuietLog quiet;
    bench::HeadlessGame game;
    if (auto* bot = game.engine().FindModule<AutoPlay>()) bot->output = [](const std::string&) {};
    while (game.ok() && game.level() < 0 && !game.stalled()) game.Frame();
    auto* resources = game.engine().FindModule<mf::Resources>();
    if (!game.ok() || game.stalled() || !resources) {
        state.SkipWithError("the game did not start");
        return;
    }
    const std::vector<std::string> levels = ShippedLevelPaths(*resources);
    for (const auto& path : levels) resources->LoadTemplate(path);
    for (int skin = 0; skin < SKINS; ++skin)
        resources->LoadTemplate("Prefabs/Skins/Skin-" + std::to_string(skin));
    mf::Scene& scene = game.engine().scene();
    double levelMicros = 0, skinMicros = 0, teardownMicros = 0;
    long long built = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < levels.size(); ++i) {
            auto start = Clock::now();
            mf::SceneObject* level = mf::Instantiate(game.engine(), levels[i]);
            auto made = Clock::now();
            PlayerObj* racer = level ? RacerOf(*level) : nullptr;
            if (!racer) {
                state.SkipWithError(("no racer in " + levels[i]).c_str());
                return;
            }
            racer->SkinChange(static_cast<int>(i % SKINS));
            auto skinned = Clock::now();
            scene.Destroy(level);
            scene.FlushDestroyed();
            auto gone = Clock::now();
            levelMicros += Micros(made - start);
            skinMicros += Micros(skinned - made);
            teardownMicros += Micros(gone - skinned);
            ++built;
        }
    }
    const double n = static_cast<double>(std::max(1LL, built));
    state.counters["level_us"] = levelMicros / n;
    state.counters["skin_us"] = skinMicros / n;
    state.counters["teardown_us"] = teardownMicros / n;
    state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(BM_LevelBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
