// Drives the ad state machine with long random sequences of requests and adapter events, in any
// order and with the anomalies real networks show (hidden without displayed, reward after
// hidden, doubled events, failures at any time), and checks after every step that each request
// ends exactly once and that the state is one of the table's.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "ScriptedAdapter.hpp"
#include "ads/AdManager.hpp"
#include "support/EngineFixture.hpp"

namespace {

using Orbel::AdManager;
using Error = AdManager::ErrorType;
using State = AdManager::StateType;
using adtest::Callback;
using adtest::Callbacks;
using adtest::ScriptedAdapter;

struct Request {
    bool accepted = false;
    Error returned = Error::Unknown;
    int begins = 0;
    std::vector<Error> ends;
};

// Events the sequences have sent to the manager (adapter events, requests, timeouts), over all seeds.
long long eventsSent = 0;

class AdManagerRandomTest : public mf::test::EngineFixture {
protected:
    const std::vector<Callback> events = {
        &Callbacks::OnBannerLoaded,          &Callbacks::OnBannerClicked,
        &Callbacks::OnInterstitialLoadFailed, &Callbacks::OnInterstitialFailedToDisplay,
        &Callbacks::OnInterstitialDisplayed, &Callbacks::OnInterstitialClicked,
        &Callbacks::OnInterstitialHidden,    &Callbacks::OnRewardedLoadFailed,
        &Callbacks::OnRewardedFailedToDisplay, &Callbacks::OnRewardedDisplayed,
        &Callbacks::OnRewardedClicked,       &Callbacks::OnRewardedReceivedReward,
        &Callbacks::OnRewardedHidden,
    };

    void RunSequence(uint32_t seed, int steps) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        std::vector<std::string> errorEvents;
        AdManager ads(engine, std::make_unique<adtest::RecordingSink>(errorEvents));
        ScriptedAdapter* adapter = nullptr;
        std::vector<std::unique_ptr<Request>> requests;
        bool windingDown = false;
        int violations = 0;
        size_t firstOpen = 0;  // requests before it have ended and been checked

        // A request; its onEnd sometimes asks for the next ad at once, as a placement chain would.
        std::function<void(bool)> request = [&](bool rewarded) {
            requests.push_back(std::make_unique<Request>());
            Request* r = requests.back().get();
            bool chain = pick(6) == 0;
            // A second begin or end may come long after the request was last looked at.
            auto begin = [&, r] { violations += ++r->begins > 1; };
            auto end = [&, r, chain](Error e) {
                r->ends.push_back(e);
                violations += r->ends.size() > 1;
                if (chain && !windingDown) request(pick(2) == 0);
            };
            ++eventsSent;
            r->returned = rewarded ? ads.ShowRewarded(begin, end) : ads.ShowInterstitial(begin, end);
            r->accepted = r->returned == Error::None;
        };

        auto check = [&](int step) {
            int s = static_cast<int>(ads.State());
            ASSERT_TRUE(s >= 0 && s <= 6) << "step " << step;
            ASSERT_EQ(violations, 0) << "a request began or ended twice, by step " << step;
            int open = 0;
            for (size_t i = firstOpen; i < requests.size(); ++i) {
                const Request& r = *requests[i];
                if (!r.accepted) {
                    ASSERT_EQ(r.ends, std::vector<Error>{r.returned}) << "a refusal ends at once";
                    ASSERT_EQ(r.begins, 0);
                }
                if (r.accepted && r.ends.empty()) ++open;
                if (i == firstOpen && !r.ends.empty()) ++firstOpen;
            }
            ASSERT_LE(open, 1) << "one show in flight, step " << step;
            if (ads.State() == State::Idle) {
                ASSERT_EQ(open, 0) << "Idle with a show unfinished, step " << step;
            }
        };

        for (int step = 0; step < steps; ++step) {
            int action = pick(100);
            if (!adapter || (action < 2 && ads.State() == State::Initializing)) {
                // A new adapter replaces the old one only before the start (the boot's order).
                ads.InitializeWith([&](const Callbacks& cb) {
                    auto a = std::make_unique<ScriptedAdapter>(cb);
                    adapter = a.get();
                    return a;
                });
                adapter->sdkReady = pick(4) != 0;
            } else if (action < 8) {
                ads.Start(pick(5) - 1);
            } else if (action < 20) {
                request(pick(2) == 0);
            } else if (action < 60) {
                Callback cb = events[pick(static_cast<int>(events.size()))];
                adapter->Emit(cb);
                ++eventsSent;
                if (pick(8) == 0) adapter->Emit(cb), ++eventsSent;  // doubled
            } else if (action < 64) {
                ads.OnTimeout();
                ++eventsSent;
            } else if (action < 72) {
                adapter->interstitialReady = pick(3) != 0;
                adapter->rewardedReady = pick(3) != 0;
                adapter->sdkReady = pick(5) != 0;
            } else if (action < 75) {
                engine.application().internetReachability = pick(3) == 0
                                                                ? mf::NetworkReachability::NotReachable
                                                                : mf::NetworkReachability::ReachableViaLocalAreaNetwork;
            } else if (action < 80) {
                ads.RewardedReady();
            } else if (action < 84) {
                pick(2) ? ads.StartBanner() : ads.HideBanner();
            } else {
                engine.Frame(FRAME * (1 + pick(60)));
                ads.Update();
            }
            check(step);
            if (HasFatalFailure()) return;
        }

        // Abandon whatever is still in flight; then every request has had its one end.
        windingDown = true;
        ads.OnTimeout();
        EXPECT_EQ(violations, 0) << "seed " << seed;
        for (size_t i = 0; i < requests.size(); ++i)
            EXPECT_EQ(requests[i]->ends.size(), 1u) << "request " << i << " seed " << seed;
    }
};

TEST_F(AdManagerRandomTest, EveryRequestEndsExactlyOnceAndTheStateStaysInTheTable) {
    eventsSent = 0;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        mf::LogCapture quiet;
        RunSequence(seed, 4000);
        if (HasFatalFailure()) return;
    }
    EXPECT_GE(eventsSent, 1000000);
}

}  // namespace
