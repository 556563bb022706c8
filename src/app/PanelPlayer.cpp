/*
 * Plays the part of a finger in automated play. A call to Play asks Choose which object to tap
 * now, waits out a random reading time, taps through ScreenFinger and counts the tap; its result
 * says whether a card, dialog or panel stands over the race. Choose looks from the topmost screen
 * down. Two memories keyed on the scene's structure version, `seen_` and the quiet mark, spare
 * searches while nothing has been made, shown or hidden. Decisions drawn at random are stored for
 * the showing or the level, so they hold from frame to frame.
 */
#include "app/PanelPlayer.hpp"

#include "app/GameManager.hpp"
#include "app/ScreenFinger.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Text.hpp"
#include "race/PlayerSet.hpp"
#include "services/HouseAdLocalization.hpp"

namespace {

// The active object at `path`, or null.
mf::SceneObject* Shown(mf::Engine& engine, const char* path) { return engine.scene().Find(path); }

}  // namespace

// Remembers lookups until the scene or its structure version changes. Misses are stored as null
// too, so an absent panel is not searched for again each frame. The raw pointers rely on that
// version changing whenever an object goes away.
mf::SceneObject* PanelPlayer::Seen(mf::Engine& engine, const char* path) {
    const mf::Scene& scene = engine.scene();
    if (seenScene_ != &scene || seenVersion_ != scene.structureVersion()) {
        seen_.clear();
        seenScene_ = &scene;
        seenVersion_ = scene.structureVersion();
    }
    for (const auto& [asked, object] : seen_)
        if (asked == path) return object;
    mf::SceneObject* object = Shown(engine, path);
    seen_.emplace_back(path, object);
    return object;
}

std::optional<PanelPlayer::Rewards> PanelPlayer::ParseRewards(const std::string& name) {
    if (name == "help") return Rewards::Help;
    if (name == "always") return Rewards::Always;
    if (name == "never") return Rewards::Never;
    return std::nullopt;
}

// The first match wins, so the order matters: an ad card above a result panel is named as the ad
// card.
std::string PanelPlayer::ScreenName(mf::Engine& engine) {
    if (Shown(engine, REVIEW_CARD)) return "review card";
    if (Shown(engine, AD_CARD)) return "ad card";
    if (Shown(engine, CONSENT_ACCEPT)) return "consent dialog";
    if (Shown(engine, SKIN_PANEL)) return "skin panel";
    if (Shown(engine, LEVEL_COMPLETE)) return "level complete";
    if (Shown(engine, LEVEL_FAILED)) return "level failed";
    return "race";
}

bool PanelPlayer::FreezeHelps(mf::Engine& engine) const {
    if (rewards_ != Rewards::Help) return rewards_ == Rewards::Always;
    mf::SceneObject* setObject = engine.scene().Find("PlayerSet");
    PlayerSet* set = setObject ? setObject->GetComponent<PlayerSet>() : nullptr;
    mf::SceneObject* racer = set ? set->playerObj.Get() : nullptr;
    mf::SceneObject* rival = set ? set->enemyObj.Get() : nullptr;
    if (!racer || !rival) return false;
    // Positive when the rival is further along z: a rival at 30 and a racer at 18 give 12, which
    // is then held against the threshold.
    return rival->transform().position().z - racer->transform().position().z >= FREEZE_BEHIND_UNITS;
}

// With a claim rate of 0.3, a draw of 0.2 claims and one of 0.5 declines. Without a rate, the
// Always setting claims, the Random policy claims by chance unless rewards are set to Never, and
// otherwise the panel is declined.
mf::SceneObject* PanelPlayer::ChooseSkinAnswer(mf::Engine& engine) {
    if (!skinUp_) {
        // A new showing: decide once, so that a reaction time never flips the answer.
        skinUp_ = true;
        skinClaimed_ = false;
        if (style_.skinClaimRate)
            skinWantsClaim_ = engine.random().Value() < *style_.skinClaimRate;
        else
            skinWantsClaim_ = rewards_ == Rewards::Always ||
                              (policy_ == Policy::Random && rewards_ != Rewards::Never &&
                               engine.random().Value() < CLAIM_SHARE);
    }
    // A claim whose ad did not pay out leaves the panel up: the player takes no for an answer.
    const char* answer = skinWantsClaim_ && !skinClaimed_ ? SKIN_CLAIM : SKIN_DECLINE;
    return Seen(engine, answer);
}

std::string PanelPlayer::CloseWord() { return Orbel::Localization::HouseAdLocalization::Texts().close; }

// Returns what to tap, or null to wait. `over` is true while something covers the race, even when
// there is nothing to tap yet, and false for the reward button, which is offered during the race.
mf::SceneObject* PanelPlayer::Choose(mf::Engine& engine, bool& over) {
    const mf::Scene& scene = engine.scene();
    if (quietScene_ == &scene && quietVersion_ == scene.structureVersion()) {
        // Nothing to answer as of the last look, and nothing made, shown or hidden since.
        over = false;
        return nullptr;
    }
    quietScene_ = nullptr;
    over = true;
    if (mf::SceneObject* card = Seen(engine, REVIEW_CARD)) {
        // A different card object means a new showing, so the answer is drawn again; for the same
        // card the earlier draw stands.
        if (reviewCard_.Get() != card) {
            reviewCard_ = card;
            reviewStars_ = engine.random().Value() < 0.5f;
        }
        return Seen(engine, reviewStars_ ? REVIEW_STARS : REVIEW_LATER);
    }
    if (Seen(engine, AD_CARD)) {
        // The close word is read once a showing: the card's countdown is compared with it every frame.
        if (!adCardUp_) {
            adCardUp_ = true;
            closeWord_ = CloseWord();
        }
        mf::SceneObject* label = Seen(engine, AD_CLOSE_LABEL);
        auto* text = label ? label->GetComponent<mf::Text>() : nullptr;
        // While the label still shows something other than the close word, null is returned with
        // `over` true, and the bot waits.
        return text && text->text == closeWord_ ? Seen(engine, AD_CLOSE) : nullptr;
    }
    adCardUp_ = false;
    if (mf::SceneObject* accept = Seen(engine, CONSENT_ACCEPT)) return accept;
    if (Seen(engine, SKIN_PANEL)) return ChooseSkinAnswer(engine);
    // Reached with no skin panel in sight, so the next showing decides afresh.
    skinUp_ = false;
    // Result panels need no tap, as the level flow moves on by itself; `over` stays true.
    if (Seen(engine, LEVEL_COMPLETE) || Seen(engine, LEVEL_FAILED)) return nullptr;
    over = false;
    mf::SceneObject* reward = Seen(engine, REWARD_BUTTON);
    if (!reward) {
        Quiet(scene);
        return nullptr;
    }
    {
        mf::SceneObject* gmObject = engine.scene().Find("GameManager");
        GameManager* gm = gmObject ? gmObject->GetComponent<GameManager>() : nullptr;
        mf::SceneObject* level = gm ? gm->levelObj() : nullptr;
        // A reward already tapped in this level is not tapped again, and with no level there is
        // nothing to take it for.
        if (!level || rewardLevel_.Get() == level) {
            // A level comes and goes with a change of structure.
            Quiet(scene);
            return nullptr;
        }
        if (style_.rewardTakeRate) {
            // A player of given habits decides once a level, when the offer first shows.
            if (rewardDecidedLevel_.Get() != level) {
                rewardDecidedLevel_ = level;
                rewardWanted_ = engine.random().Value() < *style_.rewardTakeRate;
            }
            return rewardWanted_ ? reward : nullptr;
        }
        if (FreezeHelps(engine)) return reward;
    }
    // Not marked quiet, because the gap between the racers changes without any change of structure
    // and has to be measured again next frame.
    return nullptr;
}

void PanelPlayer::Quiet(const mf::Scene& scene) {
    quietScene_ = &scene;
    quietVersion_ = scene.structureVersion();
}

void PanelPlayer::Count(const std::string& path) {
    if (path == CONSENT_ACCEPT) ++counts_.consentAccepts;
    if (path == SKIN_CLAIM) ++counts_.skinClaims;
    if (path == SKIN_DECLINE) ++counts_.skinDeclines;
    if (path == REWARD_BUTTON) ++counts_.rewardTaps;
    if (path == AD_CLOSE) ++counts_.adCloses;
    if (path == REVIEW_STARS || path == REVIEW_LATER) ++counts_.reviewAnswers;
}

bool PanelPlayer::Play(mf::Engine& engine) {
    bool over = false;
    mf::SceneObject* want = Choose(engine, over);
    const double now = engine.time().unscaledTime;
    // A new target starts its own reading time and may log a blocked tap once more.
    if (want != target_.Get()) {
        target_ = want;
        tapAt_ = -1;
        blockedLogged_ = false;
    }
    if (!want) return over;
    mf::TapCheck check = ScreenFinger::Look(engine, *want);
    if (!check.ok()) {
        if (!blockedLogged_) {
            blockedLogged_ = true;
            ++counts_.blocked;
            mf::Log::Warning("autoplay: wants to tap " + want->Path() + ", which " + check.Describe());
        }
        // Drops the running wait, so a target that becomes free again gets a full reading time.
        tapAt_ = -1;
        return over;
    }
    if (tapAt_ < 0) {
        // The draw is scaled by the ratio of reactions: a player twice as slow as the bot's mean
        // reads twice as long.
        float read = engine.random().Range(MIN_READ_SECONDS, MAX_READ_SECONDS);
        // A slower player reads slower too, in proportion to the bot's own mean reaction.
        if (style_.reactionSeconds) read *= static_cast<float>(*style_.reactionSeconds / PlayStyle::BOT_REACTION);
        tapAt_ = now + read;
        return over;
    }
    if (now < tapAt_) return over;
    // Copied before the tap, since the tap may remove the object and the path is needed
    // afterwards.
    const std::string path = want->Path();
    // A tap that fails leaves target and time in place, so it is tried again on the next call.
    if (!ScreenFinger::Tap(engine, *want).ok()) return over;
    mf::Log::Info("autoplay: taps " + path);
    Count(path);
    if (path == SKIN_CLAIM) skinClaimed_ = true;
    if (path == REWARD_BUTTON) {
        // Clears the quiet mark, so the next call looks at the scene afresh; the level noted below
        // is what stops a second tap.
        quietScene_ = nullptr;
        mf::SceneObject* gmObject = engine.scene().Find("GameManager");
        GameManager* gm = gmObject ? gmObject->GetComponent<GameManager>() : nullptr;
        rewardLevel_ = gm ? gm->levelObj() : nullptr;
    }
    // Forgets the target, so that the same button, if wanted again, is read anew before the next
    // tap.
    target_ = nullptr;
    tapAt_ = -1;
    return over;
}
