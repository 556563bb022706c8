#pragma once
// The --autoplay bot: plays the game as a sensible player would, so that a machine without a
// display shows the game playing itself. It acts only as a finger does: it finds the rectangle on
// the screen of the button it wants and taps its centre through the event system's hit testing,
// so a key that is off screen, hidden or covered cannot be pressed by the bot either (such a tap
// is counted and logged, not forced). In the race it taps the letter keys: before each water
// pool a letter that water does not slow, back on land a letter that rolls well, each tap after
// a short human reaction time drawn from the engine's seeded random numbers. A racer that stops
// making way (wedged on a block, or fallen flat) gets the next letter of the same kind, as a
// player would try another shape: the usual three first, then the rest of that kind, and the
// usual letter again once it rolls freely. Every other screen the game shows is answered by the
// panel player beside it (PanelPlayer.hpp). It writes one line of progress to stdout per
// finished level.
//
// Two more ways to play, for judging how much the letter choice matters (--autoplay-policy):
// "never" keeps the letter the racer starts with for the whole race, "random" taps a letter
// drawn at random every few seconds, as a player who ignores the course would.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/PanelPlayer.hpp"
#include "platform/core/EngineModule.hpp"
#include "platform/core/Ref.hpp"

namespace mf {
class Button;
class Engine;
struct HostOptions;
class Scene;
class SceneObject;
}

class LevelManager;
class PlayerObj;

class AutoPlay : public mf::EngineModule {
public:
    using Policy = PanelPlayer::Policy;
    // The result of one finished race, as the progress line tells it.
    struct Finish {
        bool won = false;
        float seconds = 0;
        int taps = 0;          // letter taps that reached their key
        int blockedTaps = 0;   // letter taps the key could not take (off screen, covered, ...)
        std::string templatePath;  // empty when the level flow is missing
        int levelNumber = -1;      // the level number played; -1 when the level flow is missing
    };

    static constexpr const char* FLAG = "--autoplay";
    static constexpr const char* POLICY_FLAG = "--autoplay-policy";
    static constexpr const char* REWARDS_FLAG = "--autoplay-rewards";
    static constexpr const char* LEVELS_FLAG = "--autoplay-levels";
    // After the last of --autoplay-levels, the run ends once the next level is on screen (the
    // save then holds the result), or this long after that level at the latest.
    static constexpr double QUIT_WAIT_SECONDS = 60.0;
    static constexpr const char* KEY_CANVAS = "KeyResetCanvas";
    // The letters the bot usually picks: a good roller on land, and its favourites among the
    // letters the water rule lets through (Marrowfen::Utility decides which those are; a
    // favourite the rule slows is dropped). The first of each is its usual choice.
    static constexpr const char* LAND_LETTERS = "SMH";
    static constexpr const char* WATER_FAVOURITES = "ZNX";
    static constexpr float STUCK_SPEED = 1.0f;    // units/s along the course
    static constexpr float STUCK_SECONDS = 1.5f;  // that slow for this long: try another letter
    static constexpr float WAY_MADE_SECONDS = 1.0f;  // the speed is judged as an average over this
    // Making way again for this long: back to the usual letter of the present kind.
    static constexpr float RECOVER_SECONDS = 3.0f;
    static constexpr float MIN_REACTION_SECONDS = 0.15f;
    static constexpr float MAX_REACTION_SECONDS = 0.45f;
    // How far ahead of a pool (in seconds at the racer's present speed, and at least in units)
    // the bot already wants its water letter.
    static constexpr float LOOK_AHEAD_SECONDS = 0.6f;
    static constexpr float LOOK_AHEAD_MIN_UNITS = 2.0f;
    // Seconds between two taps of the random policy.
    static constexpr float RANDOM_MIN_SECONDS = 0.5f;
    static constexpr float RANDOM_MAX_SECONDS = 3.0f;

    // Where progress lines go; stdout unless replaced (tests).
    std::function<void(const std::string&)> output;
    // Called with every finished race, after its progress line (tools that collect results).
    std::function<void(const Finish&)> onFinish;

    explicit AutoPlay(Policy policy = Policy::Bot, PanelPlayer::Rewards rewards = PanelPlayer::Rewards::Help);

    // "bot", "never" or "random"; nullopt for any other text.
    static std::optional<Policy> ParsePolicy(const std::string& name);
    // The bot --autoplay, --autoplay-policy or --autoplay-rewards asks for, unless the engine has
    // one already.
    static void AddIfAsked(mf::Engine& engine, const mf::HostOptions& options);
    static const char* PolicyName(Policy policy);
    Policy policy() const { return policy_; }
    PanelPlayer& panels() { return panels_; }
    // Plays as one particular player (the A/B tools' simulated players; PlayStyle.hpp).
    void SetStyle(const PlayStyle& style) {
        style_ = style;
        panels_.SetStyle(style);
    }
    const PanelPlayer& panels() const { return panels_; }

    // The letters the bot tries in water, in order: its favourites the water rule lets through,
    // then every other letter the rule lets through.
    static const std::string& WaterLetters();
    // Whether the bot wants its water letter for a racer at z moving at `speed` units/s along
    // z: just before and inside a pool.
    bool WantsWaterLetter(float z, float speed) const;
    int taps() const { return taps_; }
    int blockedTaps() const { return blockedTaps_; }
    int levelsFinished() const { return levelsFinished_; }
    // Ends the run after this many finished levels, with a summary line; 0: never.
    void EndAfterLevels(int levels) { levelLimit_ = levels; }
    // "autoplay: 10 levels played, 9 won, 1 lost; races 24.80 to 51.68 s, 34.02 s on average;
    // level number 9 saved in FOLDER".
    std::string Summary(mf::Engine& engine) const;

    void OnFrameStart(mf::Engine& engine) override;

private:
    struct Span {
        float start, end;
    };
    void BeginRace(mf::Engine& engine, PlayerObj& racer);
    void FinishRace(mf::Engine& engine);
    void Tap(mf::Engine& engine, PlayerObj& racer, const std::string& letter);
    // The key of the key canvas a tap on that letter would hit, found once per screen structure.
    mf::Button* LetterButton(mf::Engine& engine, const mf::SceneObject& canvas, const std::string& letter);
    void FindPools(mf::Engine& engine);
    void PlayBot(mf::Engine& engine, PlayerObj& racer);
    // The letters a stuck racer tries in turn: the usual ones of the kind first, then every
    // other letter of that kind (on land any letter, in water those it does not slow), since
    // some pieces let only a few shapes through.
    static const std::string& TryOrder(bool water);
    void PlayRandom(mf::Engine& engine, PlayerObj& racer);
    // Ends the run once the last level asked for has finished and the next one shows.
    void EndWhenDone(mf::Engine& engine);

    Policy policy_;
    PanelPlayer panels_;
    PlayStyle style_;
    std::string botWant_, styledWant_;  // with less than full skill: the bot's choice and the player's

    mf::Ref<PlayerObj> racer_;
    mf::Ref<mf::SceneObject> racerObject_;
    mf::Ref<LevelManager> levelManager_;
    // The race time as of the start of this frame: a goal reached in this frame's physics
    // reports exactly this value.
    float raceSeconds_ = 0;
    bool racing_ = false;
    std::vector<Span> pools_;
    std::string pending_;       // the letter the bot is about to tap
    double tapAt_ = 0;          // game time of that tap
    double slowSince_ = -1;     // game time since which the racer has been stuck, or -1
    double movingSince_ = -1;   // game time since which it has made way again, or -1
    float wayMade_ = 0;         // the racer's speed along the course, averaged
    int spare_ = 0;             // how many letters of the present kind have been tried
    bool inWaterZone_ = false;
    int taps_ = 0;
    int blockedTaps_ = 0;
    int raceTaps_ = 0;
    int raceBlocked_ = 0;
    int levelsFinished_ = 0;
    double randomTapAt_ = -1;   // game time of the random policy's next tap, or -1: not drawn yet
    int levelLimit_ = 0;
    int won_ = 0;
    float fastest_ = 0, slowest_ = 0, totalSeconds_ = 0;
    double lastFinishAt_ = 0;   // unscaled time of the last finish
    bool ended_ = false;
    struct Key {
        bool looked = false;
        mf::Ref<mf::Button> button;
    };
    std::array<Key, 26> keys_;  // A to Z, as found on keysCanvas_ at keysVersion_
    const mf::Scene* keysScene_ = nullptr;
    mf::Ref<mf::SceneObject> keysCanvas_;
    uint64_t keysVersion_ = 0;
};
