#pragma once
// A careless player for long unattended runs: taps random letter keys at random moments (on
// top of the --autoplay bot, which keeps the races finishing), presses the in-race reward button
// when it shows, claims or declines the surprise skin, and closes some rewarded ads before their
// reward. Every choice comes from its own seeded generator, so a seed repeats the run.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Ref.hpp"

namespace mf {
class Button;
class HouseAdNetwork;
class SceneObject;
}  // namespace mf

namespace soak {

class ChaosPlayer : public mf::EngineModule {
public:
    struct Odds {
        float minTapSeconds = 0.3f;      // between two random taps, in game time
        float maxTapSeconds = 4.0f;
        float pressReward = 0.5f;        // the reward button, once each time it shows
        float claimSurprise = 0.6f;      // else decline
        float closeRewardedEarly = 0.25f;
    };
    struct Counts {
        long long taps = 0;
        long long rewardPresses = 0;
        long long surpriseClaims = 0;
        long long surpriseDeclines = 0;
        long long earlyCloses = 0;
        long long adsShown = 0;

        Counts& operator+=(const Counts& o) {
            taps += o.taps;
            rewardPresses += o.rewardPresses;
            surpriseClaims += o.surpriseClaims;
            surpriseDeclines += o.surpriseDeclines;
            earlyCloses += o.earlyCloses;
            adsShown += o.adsShown;
            return *this;
        }
    };

    ChaosPlayer(uint64_t seed, Odds odds, mf::HouseAdNetwork* house);

    const Counts& counts() const { return counts_; }
    void OnFrameStart(mf::Engine& engine) override;

private:
    void TapRandomLetter(mf::Engine& engine);
    void PressRewardButton(mf::Engine& engine);
    void AnswerSurprise(mf::Engine& engine);
    void CloseAdsEarly(mf::Engine& engine);
    bool Chance(float p) { return std::uniform_real_distribution<float>(0, 1)(rng_) < p; }
    float Between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    std::mt19937_64 rng_;
    Odds odds_;
    mf::HouseAdNetwork* house_;
    Counts counts_;
    double nextTapAt_ = -1;
    bool rewardButtonSeen_ = false;
    double surpriseAnswerAt_ = -1;
    bool adWasShowing_ = false;
    double closeAdAt_ = -1;
};

}  // namespace soak
