/*
 * Plays carelessly by polling the scene once per frame: it looks up live objects, rolls seeded
 * odds and presses what it finds. Four independent steps run in a fixed order and share one
 * generator, so reordering them or adding a roll changes what a given seed does. Between frames
 * only deadlines and "already seen" flags are kept, where a negative deadline means none is set.
 * Letter taps run on game time, while surprise answers and ad closes run on unscaled time.
 */
#include "ChaosPlayer.hpp"

#include <string>
#include <variant>

#include "app/GameManager.hpp"
#include "hud/SurprisePanel.hpp"
#include "platform/core/Engine.hpp"
#include "platform/sdk/HouseAdNetwork.hpp"
#include "platform/ui/Button.hpp"

namespace soak {
namespace {

GameManager* FindGameManager(mf::Engine& engine) {
    mf::SceneObject* o = engine.scene().Find("GameManager");
    return o ? o->GetComponent<GameManager>() : nullptr;
}

// The buttons under `root` whose editor-bound click calls `method`.
std::vector<mf::Button*> ButtonsCalling(const mf::SceneObject& root, const std::string& method) {
    // The break below lists a button once even if two of its calls match, so a random pick stays
    // even across buttons.
    std::vector<mf::Button*> found;
    for (mf::Button* b : root.GetComponentsInChildren<mf::Button>())
        for (const auto& call : b->onClick.persistentCalls)
            if (call.method == method) {
                found.push_back(b);
                break;
            }
    return found;
}

}  // namespace

ChaosPlayer::ChaosPlayer(uint64_t seed, Odds odds, mf::HouseAdNetwork* house)
    : rng_(seed), odds_(odds), house_(house) {}

void ChaosPlayer::OnFrameStart(mf::Engine& engine) {
    TapRandomLetter(engine);
    PressRewardButton(engine);
    AnswerSurprise(engine);
    CloseAdsEarly(engine);
}

void ChaosPlayer::TapRandomLetter(mf::Engine& engine) {
    double now = engine.time().time;
    // The first frame only sets a deadline, so a run doesn't open with a tap.
    if (nextTapAt_ < 0) nextTapAt_ = now + Between(odds_.minTapSeconds, odds_.maxTapSeconds);
    if (now < nextTapAt_) return;
    // The next tap is scheduled before the lookups, so a missing canvas or no matching keys costs
    // this tap instead of causing a retry every frame.
    nextTapAt_ = now + Between(odds_.minTapSeconds, odds_.maxTapSeconds);
    mf::SceneObject* canvas = engine.scene().Find("KeyResetCanvas");
    if (!canvas) return;
    std::vector<mf::Button*> keys = ButtonsCalling(*canvas, "CallUpdateMesh");
    if (keys.empty()) return;
    // Both bounds are inclusive: 26 keys give indices 0 to 25. An empty list would wrap size() - 1
    // around, hence the return above.
    mf::Button* key = keys[std::uniform_int_distribution<size_t>(0, keys.size() - 1)(rng_)];
    if (key->Press()) ++counts_.taps;
}

void ChaosPlayer::PressRewardButton(mf::Engine& engine) {
    GameManager* gm = FindGameManager(engine);
    mf::Button* button = gm ? gm->frozenButton.Get() : nullptr;
    bool shown = button && button->gameObject().activeInHierarchy();
    if (!shown) {
        rewardButtonSeen_ = false;
        return;
    }
    // One roll per appearance: without this flag the odds would be rolled every frame and a press
    // would become almost certain. Hiding the button rearms it.
    if (rewardButtonSeen_) return;
    rewardButtonSeen_ = true;
    if (Chance(odds_.pressReward) && button->Press()) ++counts_.rewardPresses;
}

void ChaosPlayer::AnswerSurprise(mf::Engine& engine) {
    GameManager* gm = FindGameManager(engine);
    SurprisePanel* panel = gm ? gm->SurprisePanel.Get() : nullptr;
    if (!panel || !panel->gameObject().activeInHierarchy()) {
        surpriseAnswerAt_ = -1;
        return;
    }
    // A deadline already set survives the ad: if it is due at 12 s and the ad ends at 15 s, the
    // answer comes at 15 s.
    if (house_ && house_->IsShowingAd()) return;  // the ad covers the panel
    double now = engine.time().unscaledTime;
    if (surpriseAnswerAt_ < 0) surpriseAnswerAt_ = now + Between(0.5f, 3.0f);
    if (now < surpriseAnswerAt_) return;
    surpriseAnswerAt_ = -1;
    bool claim = Chance(odds_.claimSurprise);
    std::vector<mf::Button*> buttons = ButtonsCalling(panel->gameObject(), claim ? "ClaimButton" : "NoThanksButton");
    // If no button is bound to the method or the press is refused, the panel's method is called
    // directly, so the panel is answered and counted either way.
    bool pressed = !buttons.empty() && buttons.front()->Press();
    if (!pressed) {
        if (claim)
            panel->ClaimButton();
        else
            panel->NoThanksButton();
    }
    ++(claim ? counts_.surpriseClaims : counts_.surpriseDeclines);
}

void ChaosPlayer::CloseAdsEarly(mf::Engine& engine) {
    if (!house_) return;
    bool showing = house_->IsShowingAd();
    double now = engine.time().unscaledTime;
    // Acts only on the frame an ad first appears, so each showing is counted once and gets one
    // roll. With 30 rewarded seconds, the close falls between 0.1 s and 27 s.
    if (showing && !adWasShowing_) {
        ++counts_.adsShown;
        closeAdAt_ = Chance(odds_.closeRewardedEarly)
                         ? now + Between(0.1f, house_->settings().RewardedSeconds() * 0.9f)
                         : -1;
    }
    adWasShowing_ = showing;
    // A deadline that passes before the card is open is kept, and the close waits for the card.
    if (!showing || closeAdAt_ < 0 || now < closeAdAt_ || !house_->screen().CardOpen()) return;
    closeAdAt_ = -1;
    // An interstitial ignores the close control until its countdown is over; a rewarded ad
    // closes at once and without its reward.
    house_->CloseAd();
    // Asks again because the close may have been ignored; the cleared deadline means there is no
    // second try for this ad.
    if (!house_->IsShowingAd()) ++counts_.earlyCloses;
}

}  // namespace soak
