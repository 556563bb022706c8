/*
 * Measures how long the game goes without progress, on a clock of capped unscaled frame time, and
 * reports a stall. While a level is open OnFrameEnd checks only its length; once it has ended, it
 * checks the time without a race and then how long the screen's description has stayed the same.
 * Report gathers level, racer, screen and seed into stall_, logs them and calls onStall. As long
 * as stall_ is set, OnFrameEnd does nothing more.
 */
#include "app/StallWatchdog.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "app/GameManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/ui/Canvas.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"

namespace Orbel {
namespace {

// Enough to tell the panels apart; a canvas with many parts up at once is cut short.
constexpr size_t MAX_PANELS_NAMED = 8;

GameManager* FindGameManager(mf::Scene& scene) {
    mf::SceneObject* o = scene.Find("GameManager");
    return o ? o->GetComponent<GameManager>() : nullptr;
}

// Root canvases under `o` (itself included) that are up; a level instance holds none and is
// skipped, since it is by far the largest part of the scene.
void CollectCanvases(mf::SceneObject& o, const mf::SceneObject* skip, StallWatchdog::ScreenSample& out) {
    if (!o.activeInHierarchy() || &o == skip) return;
    if (auto* canvas = o.GetComponent<mf::Canvas>(); canvas && canvas->IsActiveAndEnabled() && canvas->isRootCanvas()) {
        // Entries are reused from sample to sample to spare allocations: `count` says how many
        // belong to this one, and those beyond it hold stale text that must not be read.
        if (out.count == out.canvases.size()) out.canvases.emplace_back();
        StallWatchdog::ShownCanvas& shown = out.canvases[out.count++];
        shown.order = canvas->EffectiveSortingOrder();
        std::string& text = shown.text;
        text.assign(o.name()).append("[");
        size_t named = 0;
        for (const auto& child : o.children()) {
            if (!child->activeInHierarchy()) continue;
            // Only active children count towards the limit: with nine of them, eight are named and
            // the ninth becomes "...".
            if (named == MAX_PANELS_NAMED) {
                text += ", ...";
                break;
            }
            if (named++) text += ", ";
            text += child->name();
        }
        text += "]";
        return;
    }
    for (const auto& child : o.children()) CollectCanvases(*child, skip, out);
}

std::string Vector(mf::Vector3 v) {
    return "(" + mf::FormatNumber(v.x) + ", " + mf::FormatNumber(v.y) + ", " + mf::FormatNumber(v.z) + ")";
}

// The level on screen: the level flow's, or in an engine that races without the boot (the race
// tests, the tools) the level object the "LevelManager" belongs to.
mf::SceneObject* LevelOnScreen(mf::Scene& scene, GameManager* gm) {
    if (mf::SceneObject* level = gm ? gm->levelObj() : nullptr) return level;
    mf::SceneObject* manager = scene.Find("LevelManager");
    // A level is returned only when there is a GameManager too; OnFrameEnd relies on this when it
    // asks gm whether the level has ended.
    if (!manager || !gm) return nullptr;
    while (manager->parent()) manager = manager->parent();
    return manager;
}

// "at (x, y, z), moving (vx, vy, vz), letter A": what a stuck race looks like from outside.
std::string DescribeRacer(mf::Scene& scene) {
    mf::SceneObject* setObject = scene.Find("PlayerSet");
    PlayerSet* set = setObject ? setObject->GetComponent<PlayerSet>() : nullptr;
    mf::SceneObject* racer = set ? set->playerObj.Get() : nullptr;
    // The empty text makes ToString leave the racer out.
    if (!racer) return {};
    std::string text = "at " + Vector(racer->transform().position());
    if (auto* body = racer->GetComponent<mf::RigidBody>()) text += ", moving " + Vector(body->velocity());
    if (auto* player = racer->GetComponent<PlayerObj>(); player && player->currentAlphabet)
        text += ", letter " + player->currentAlphabet->name();
    else
        text += ", finished";
    return text;
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", s);
    return text;
}

}  // namespace

StallWatchdog::StallWatchdog(Limits limits) : limits_(limits) {}

std::string StallWatchdog::DescribeScreen(const mf::Scene& scene) {
    ScreenSample sample;
    DescribeScreen(scene, sample);
    return sample.text;
}

void StallWatchdog::DescribeScreen(const mf::Scene& scene, ScreenSample& sample) {
    auto& s = const_cast<mf::Scene&>(scene);
    GameManager* gm = FindGameManager(s);
    // Without a level object nothing is skipped, and the walk covers the whole scene.
    const mf::SceneObject* level = gm ? gm->levelObj() : nullptr;
    sample.count = 0;
    for (const auto& root : scene.roots()) CollectCanvases(*root, level, sample);
    sample.text.clear();
    if (sample.count == 0) {
        sample.text = "no canvas";
        return;
    }
    // Top first; equal orders in the order found (told by their index, so that no sort needs a
    // buffer of its own).
    auto& order = sample.topFirst;
    order.resize(sample.count);
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices, not entries, so the reusable strings stay in place: orders 0, 10, 10 give 1,
    // 2, 0.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int orderA = sample.canvases[a].order, orderB = sample.canvases[b].order;
        return orderA != orderB ? orderA > orderB : a < b;
    });
    for (size_t i : order) {
        if (!sample.text.empty()) sample.text += " | ";
        sample.text += sample.canvases[i].text;
    }
}

void StallWatchdog::OnFrameEnd(mf::Engine& engine) {
    if (stall_) return;
    // A negative delta counts as nothing and a long hitch as MAX_COUNTED_FRAME_SECONDS at most, so
    // one slow frame cannot use up a limit by itself.
    counted_ += std::min<double>(std::max(0.0f, engine.time().unscaledDeltaTime), MAX_COUNTED_FRAME_SECONDS);

    GameManager* gm = FindGameManager(engine.scene());
    mf::SceneObject* level = LevelOnScreen(engine.scene(), gm);
    // Comparing with the remembered instance keeps a level that has ended but is still on screen
    // from opening again. A new instance restarts the level clock even when the previous one was
    // never seen to end.
    if (level && level != levelInstance_.Get()) {
        levelInstance_ = level;
        levelOpen_ = true;
        levelSince_ = counted_;
    }
    if (levelOpen_ && (!level || gm->levelEnded())) {
        levelOpen_ = false;
        ++levelsEnded_;
        idleSince_ = counted_;
        // A description is never empty, so the sample taken next is bound to differ from the
        // cleared text and starts the panel clock afresh.
        screen_.clear();
        nextScreenSample_ = counted_;
    }

    if (levelOpen_) {
        if (counted_ - levelSince_ > limits_.levelSeconds) Report(engine, Rule::Level, counted_ - levelSince_);
        return;
    }
    // This clock runs on while the screen changes, so it also catches a flow that cycles through
    // panels without ever starting a race.
    if (counted_ - idleSince_ > limits_.betweenLevelsSeconds) {
        Report(engine, Rule::BetweenLevels, counted_ - idleSince_);
        return;
    }
    // Describing the screen walks the scene, so it is done at intervals. A stuck panel is
    // therefore noticed up to one interval late, and a change that comes and goes between two
    // samples is missed.
    if (counted_ < nextScreenSample_) return;
    nextScreenSample_ = counted_ + SCREEN_SAMPLE_SECONDS;
    DescribeScreen(engine.scene(), sample_);
    if (sample_.text != screen_) {
        screen_ = sample_.text;
        screenSince_ = counted_;
    } else if (counted_ - screenSince_ > limits_.panelSeconds) {
        Report(engine, Rule::Panel, counted_ - screenSince_);
    }
}

void StallWatchdog::Report(mf::Engine& engine, Rule rule, double seconds) {
    Stall s;
    s.rule = rule;
    GameManager* gm = FindGameManager(engine.scene());
    // Before any level has been up, the manager's level number would mislead, so the field keeps
    // its default.
    if (gm && (gm->levelObj() || levelsEnded_ > 0)) {
        s.level = gm->level();
        if (const mf::TemplateRef* t = gm->TemplateForLevel(s.level)) s.levelTemplate = t->path;
    } else if (mf::SceneObject* level = LevelOnScreen(engine.scene(), gm)) {
        s.levelTemplate = level->name();  // a level raced without the level flow
    }
    if (levelOpen_) s.racer = DescribeRacer(engine.scene());
    s.screen = DescribeScreen(engine.scene());
    s.seed = engine.random().Seed();
    s.seconds = seconds;
    s.atSeconds = counted_;
    s.frame = engine.time().frameCount;
    // Stored before the callback runs, so that onStall receives the kept record and the watchdog
    // already counts as stalled.
    stall_ = s;
    mf::Log::Error("StallWatchdog: " + s.ToString());
    if (onStall) onStall(*stall_);
}

std::string StallWatchdog::Stall::ToString() const {
    // A number of 0 or more gives "level 4 (path)", with "?" for an unknown template. Without a
    // number the template's name stands alone, and with neither the stall came before the first
    // level.
    std::string where = level >= 0              ? "level " + std::to_string(level) + " (" +
                                                      (levelTemplate.empty() ? std::string("?") : levelTemplate) + ")"
                        : levelTemplate.empty() ? std::string("before the first level")
                                                : "level " + levelTemplate;
    std::string what;
    switch (rule) {
        case Rule::Level: what = where + " has not ended in " + Seconds(seconds) + " s"; break;
        case Rule::Panel: what = "the screen has not changed in " + Seconds(seconds) + " s with no race running, " + where;
            break;
        case Rule::BetweenLevels: what = "no race has run for " + Seconds(seconds) + " s, " + where; break;
    }
    return what + (racer.empty() ? std::string() : "; racer " + racer) + "; screen: " + screen + "; seed " + std::to_string(seed) + ", frame " + std::to_string(frame) +
           ", " + Seconds(atSeconds) + " s into the run";
}

}  // namespace Orbel
