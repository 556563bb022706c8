#pragma once
// The ad network the game ships with, so that it runs on its own machine: it initialises a
// moment after it is given a key, finds the consent state from the device's region, loads ads
// after a random latency with a fill rate, shows them as a full-screen card with a countdown and
// a close control, grants rewards when a rewarded countdown has run out, draws a banner strip
// and opens a mediation-debugger overlay. Every event is posted to the main thread and arrives
// in a later frame; in headless runs every latency counts on the virtual clock and every draw
// comes from the engine's seeded generator. Headless runs close each ad by themselves at the end
// of its countdown (an input script may close it earlier), unless a player that taps the close
// control itself has said so (SetClosedByPlayer), as the autoplay bot does.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/AdMediationSdk.hpp"
#include "platform/sdk/HouseAdScreen.hpp"
#include "platform/sdk/HouseAdSettings.hpp"

namespace mf {

class Engine;

class HouseAdNetwork : public AdMediationSdk {
public:
    static constexpr float MIN_LOAD_SECONDS = 0.2f;
    static constexpr float MAX_LOAD_SECONDS = 2.0f;
    static constexpr float MIN_INIT_SECONDS = 0.1f;
    static constexpr float MAX_INIT_SECONDS = 0.5f;
    static constexpr float BANNER_RETRY_SECONDS = 30.0f;

    enum class AdKind { Interstitial, Rewarded, Banner };
    enum class LoadState { None, Loading, Ready };

    HouseAdNetwork(Engine& engine, HouseAdSettings settings);
    ~HouseAdNetwork() override;

    void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
    void InitializeSdk() override;
    void SetHasUserConsent(bool hasConsent) override;

    bool IsInterstitialReady(const std::string& unitId) override;
    void LoadInterstitial(const std::string& unitId) override { Load(AdKind::Interstitial, unitId); }
    void ShowInterstitial(const std::string& unitId) override { Show(AdKind::Interstitial, unitId); }
    bool IsRewardedAdReady(const std::string& unitId) override;
    void LoadRewardedAd(const std::string& unitId) override { Load(AdKind::Rewarded, unitId); }
    void ShowRewardedAd(const std::string& unitId) override { Show(AdKind::Rewarded, unitId); }

    void CreateBanner(const std::string& unitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& unitId, Color color) override;
    void ShowBanner(const std::string& unitId) override;
    void HideBanner(const std::string& unitId) override;

    void ShowMediationDebugger() override;

    // What the card's controls do, and what an input script reaches through them.
    void CloseAd();
    void ClickAd();
    void CloseMediationDebugger();

    bool IsInitialized() const { return initialized_; }
    ConsentDialogState consentState() const { return consent_; }
    bool hasUserConsent() const { return hasUserConsent_; }
    bool IsShowingAd() const { return showing_.has_value(); }
    // A player on the screen closes the cards: headless cards then stay up until closed.
    void SetClosedByPlayer(bool closedByPlayer) { closedByPlayer_ = closedByPlayer; }
    LoadState UnitState(AdKind kind, const std::string& unitId) const;
    const HouseAdSettings& settings() const { return settings_; }
    HouseAdScreen& screen() { return screen_; }
    // The debugger's text: the units and their load states, keys and unit ids masked.
    std::string DebuggerReport() const;

    // EEA, United Kingdom and Switzerland: Applies; another known region: DoesNotApply; no
    // region: Unknown. Two- or three-letter ISO 3166 codes, any case.
    static ConsentDialogState ConsentForRegion(std::string_view region);
    // Enough of a key or id to tell two apart, never the whole of it.
    static std::string MaskSecret(const std::string& secret);
    static std::string_view LoadStateName(LoadState state);

private:
    struct Unit {
        LoadState state = LoadState::None;
        bool created = false;
        bool shown = false;
        Color background = Color::White();
    };
    struct ShownAd {
        AdKind kind;
        std::string unitId;
        uint64_t id;
        bool countdownOver = false;
        bool rewardGranted = false;
    };

    void Load(AdKind kind, const std::string& unitId);
    void FinishLoad(AdKind kind, const std::string& unitId);
    void Show(AdKind kind, const std::string& unitId);
    void Display(uint64_t id);
    void CountdownOver(uint64_t id);
    void RetryBanner(const std::string& unitId);
    void FinishInitialization();
    bool Online() const;
    bool Chance(float probability);
    FullscreenAdEvents& EventsOf(AdKind kind);
    Unit& UnitOf(AdKind kind, const std::string& unitId) { return units_[{kind, unitId}]; }
    // Runs `task` on the main thread after `seconds` (at the next frame for 0), unless this
    // network is gone by then.
    void Post(double seconds, std::function<void()> task);
    void RefreshDebugger();

    Engine& engine_;
    HouseAdSettings settings_;
    HouseAdScreen screen_;
    std::string sdkKey_;
    bool initialized_ = false;
    bool closedByPlayer_ = false;
    bool initializing_ = false;
    ConsentDialogState consent_ = ConsentDialogState::Unknown;
    bool hasUserConsent_ = false;
    std::map<std::pair<AdKind, std::string>, Unit> units_;
    std::optional<ShownAd> showing_;
    uint64_t nextShowId_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace mf
