#pragma once
// Watches a running game for the two ways it can stop moving for good: a level that never ends
// (a racer wedged or lost off the course with nothing left to finish it) and a screen that stays
// up with no race behind it (a panel nobody can answer). Without the boot (the race tests and
// tools race a level alone) the level watched is the one the "LevelManager" belongs to. Long tests, the soak and the tools add
// it as an engine module and ask stall() after their frames; the first stall is kept, logged
// once as an error and handed to onStall, with the level, its template, what the screen shows
// and the seed, so that the run can be played again.
//
// Time is game time as the player lives it: the unscaled frame time, each frame counted up to
// MAX_COUNTED_FRAME_SECONDS, so that a long stay in the background (one frame that carries the
// whole pause) does not read as a stall. A rewarded ad watched mid-race counts towards the race.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Ref.hpp"

namespace mf {
class Scene;
class SceneObject;
}  // namespace mf

namespace Orbel {

class StallWatchdog : public mf::EngineModule {
public:
    static constexpr double MAX_COUNTED_FRAME_SECONDS = 1.0;
    // How often the screen is read while no race runs; reading it walks the scene.
    static constexpr double SCREEN_SAMPLE_SECONDS = 0.25;

    struct Limits {
        // A level on screen whose end has not been reported (races last 20 to 60 s).
        double levelSeconds = 300;
        // One screen left unchanged while no race runs (result panels, placements, ads and
        // dialogs all end or change within a minute or two).
        double panelSeconds = 120;
        // No race running at all: the boot, or the steps between two levels, going round.
        double betweenLevelsSeconds = 300;
    };

    enum class Rule { Level, Panel, BetweenLevels };

    struct Stall {
        Rule rule = Rule::Level;
        int level = -1;              // the level number; -1 before the first level or without the level flow
        std::string levelTemplate;   // the template that level plays (without the level flow: the
                                     // level object's name); empty when unknown
        std::string screen;          // what the screen shows (DescribeScreen)
        std::string racer;           // where the player's racer is and what it does; empty if none
        uint64_t seed = 0;
        double seconds = 0;          // how long the stuck state had lasted
        double atSeconds = 0;        // game time of the run when it was seen
        long long frame = 0;

        std::string ToString() const;
    };

    explicit StallWatchdog(Limits limits);
    StallWatchdog() : StallWatchdog(Limits{}) {}

    void OnFrameEnd(mf::Engine& engine) override;

    bool stalled() const { return stall_.has_value(); }
    const std::optional<Stall>& stall() const { return stall_; }
    const Limits& limits() const { return limits_; }
    // Game time counted so far, as the limits read it.
    double countedSeconds() const { return counted_; }
    // Levels that appeared on screen and ended (their end reported) while watched.
    long long levelsEnded() const { return levelsEnded_; }

    // Called once, at the first stall.
    std::function<void(const Stall&)> onStall;

    // The root canvases that are up, top first, each with its active panels:
    // "SurprisePanel[Panel] | Main Canvas[LevelProgressBar, LevelCompletePanel]".
    static std::string DescribeScreen(const mf::Scene& scene);

    // The root canvases shown: their sorting order and their description, "Main Canvas[...]".
    struct ShownCanvas {
        int order = 0;
        std::string text;
    };
    // The lists a description is made in, kept from sample to sample with their room.
    struct ScreenSample {
        std::vector<ShownCanvas> canvases;
        size_t count = 0;
        std::vector<size_t> topFirst;
        std::string text;
    };
    // DescribeScreen into `sample.text`.
    static void DescribeScreen(const mf::Scene& scene, ScreenSample& sample);

private:
    void Report(mf::Engine& engine, Rule rule, double seconds);

    Limits limits_;
    double counted_ = 0;
    mf::Ref<mf::SceneObject> levelInstance_;  // the level being watched
    bool levelOpen_ = false;       // a level is on screen and has not ended
    double levelSince_ = 0;
    double idleSince_ = 0;         // since when no race has been running
    std::string screen_;
    ScreenSample sample_;
    double screenSince_ = 0;
    double nextScreenSample_ = 0;
    long long levelsEnded_ = 0;
    std::optional<Stall> stall_;
};

}  // namespace Orbel
