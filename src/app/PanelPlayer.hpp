#pragma once
// The part of the autoplay bot that answers every screen the game shows besides the race, by
// tapping it as a sensible player would (ScreenFinger: through the screen, never past it):
//   consent dialog              accept
//   skin panel                  decline, with the bot and never policies; the random policy
//                               claims a seeded share (CLAIM_SHARE); --autoplay-rewards always
//                               claims. A claim whose ad did not pay out is followed by a decline.
//   in-race reward button       (it freezes the rival) with --autoplay-rewards help, the default:
//                               taken when it helps, which is when the rival leads the racer by
//                               at least FREEZE_BEHIND_UNITS along the course; always: taken as
//                               soon as it shows; never: left alone. At most once a level.
//   house ad cards              wait for the close control, and on a rewarded card until it reads
//                               "Close" (the reward is earned; "Skip" would forfeit it), then tap it
//   store-review card           either answer, seeded: five stars or "Not now"
//   level complete and failed   wait
// Each tap comes a reaction time after the control could first be tapped, on the unscaled clock
// (a rewarded ad stops game time). A control that is up but cannot be tapped (covered, off
// screen) is logged once per showing and counted.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/PlayStyle.hpp"
#include "platform/core/Ref.hpp"

namespace mf {
class Engine;
class Scene;
class SceneObject;
}  // namespace mf

class PlayerObj;

class PanelPlayer {
public:
    enum class Policy { Bot, Never, Random };
    enum class Rewards { Help, Always, Never };
    // What the panel player did, for tests and summaries.
    struct Counts {
        int consentAccepts = 0;
        int skinClaims = 0;
        int skinDeclines = 0;
        int rewardTaps = 0;
        int adCloses = 0;
        int reviewAnswers = 0;
        int blocked = 0;  // showings of a control the player wanted but could not tap
    };

    static constexpr const char* CONSENT_ACCEPT = "GameManager/Core/Canvas/GdprDialog/Panel/AcceptButton";
    static constexpr const char* SKIN_PANEL = "SurprisePanel";
    static constexpr const char* SKIN_CLAIM = "SurprisePanel/ClaimButton";
    static constexpr const char* SKIN_DECLINE = "SurprisePanel/NoThanksButton";
    static constexpr const char* REWARD_BUTTON = "Main Canvas/FrozenButton";
    static constexpr const char* AD_CARD = "HouseAdCanvas/Card";
    static constexpr const char* AD_CLOSE = "HouseAdCanvas/Card/Close";
    static constexpr const char* AD_CLOSE_LABEL = "HouseAdCanvas/Card/Close/Label";
    static constexpr const char* REVIEW_CARD = "ReviewCanvas/Card";
    static constexpr const char* REVIEW_STARS = "ReviewCanvas/Card/Star5";
    static constexpr const char* REVIEW_LATER = "ReviewCanvas/Card/NotNow";
    // What the ad card's button reads once the ad may be closed, in the player's language (before
    // that it counts down, or reads the skip word on a rewarded card).
    static std::string CloseWord();
    static constexpr const char* LEVEL_COMPLETE = "Main Canvas/LevelCompletePanel";
    static constexpr const char* LEVEL_FAILED = "Main Canvas/LevelFailedPanel";
    static constexpr float CLAIM_SHARE = 0.5f;
    static constexpr float FREEZE_BEHIND_UNITS = 2.0f;
    // Reading a panel takes longer than reacting to the course.
    static constexpr float MIN_READ_SECONDS = 0.3f;
    static constexpr float MAX_READ_SECONDS = 0.9f;

    PanelPlayer(Policy policy, Rewards rewards) : policy_(policy), rewards_(rewards) {}

    // Plays as one particular player: its reaction time stretches the reading time, and its
    // chances decide reward and skin offers in place of the rules above (PlayStyle.hpp).
    void SetStyle(const PlayStyle& style) { style_ = style; }

    // "help", "always" or "never"; nullopt for any other text.
    static std::optional<Rewards> ParseRewards(const std::string& name);
    Rewards rewards() const { return rewards_; }

    // Looks at the screen and taps what is due. True while a screen is up over the race (the
    // race's letters wait for it).
    bool Play(mf::Engine& engine);
    // The screen shown now, in words: "ad card", "review card", "consent dialog", "skin panel",
    // "level complete", "level failed", or "race" when none of them is up.
    static std::string ScreenName(mf::Engine& engine);
    const Counts& counts() const { return counts_; }

private:
    // The control of the screen up now that the player means to tap, or null (a screen that is
    // only waited on, or none); `over` tells whether a screen covers the race.
    mf::SceneObject* Choose(mf::Engine& engine, bool& over);
    mf::SceneObject* ChooseSkinAnswer(mf::Engine& engine);
    bool FreezeHelps(mf::Engine& engine) const;
    // The active object at one of the screen paths above, or null. The answers are kept while
    // the scene's structure stays the same, which is most frames: looked up by the path's
    // address, so only the paths above may be asked.
    mf::SceneObject* Seen(mf::Engine& engine, const char* path);
    void Count(const std::string& path);
    // Choose found nothing to answer for reasons that hold while the scene's structure stays.
    void Quiet(const mf::Scene& scene);

    Policy policy_;
    Rewards rewards_;
    PlayStyle style_;
    mf::Ref<mf::SceneObject> rewardDecidedLevel_;  // the level whose reward offer was decided
    bool rewardWanted_ = false;
    Counts counts_;
    mf::Ref<mf::SceneObject> target_;   // the control being aimed at
    double tapAt_ = -1;                 // unscaled time of its tap
    bool blockedLogged_ = false;        // its being untappable has been logged
    bool skinUp_ = false;               // the skin panel is showing
    bool skinWantsClaim_ = false;       // this showing is to be claimed
    bool skinClaimed_ = false;          // in this showing the claim was tapped
    mf::Ref<mf::SceneObject> rewardLevel_;  // the level whose reward button was tapped
    bool adCardUp_ = false;             // an ad card is showing
    std::string closeWord_;             // what its close control reads once it may be tapped
    mf::Ref<mf::SceneObject> reviewCard_;
    bool reviewStars_ = false;
    std::vector<std::pair<const char*, mf::SceneObject*>> seen_;
    const mf::Scene* seenScene_ = nullptr;
    uint64_t seenVersion_ = 0;
    const mf::Scene* quietScene_ = nullptr;  // where Choose found nothing to answer, at quietVersion_
    uint64_t quietVersion_ = 0;
};
