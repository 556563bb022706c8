#pragma once
// What the house ad network draws: a full-screen card for an interstitial or rewarded ad with a
// countdown and a close control, a banner strip at the bottom centre, and the mediation
// debugger's overlay. Everything sits on one canvas above the game's, made when first needed
// (and again if a scene change removed it). Paths for input scripts:
//   HouseAdCanvas/Card, HouseAdCanvas/Card/Close, HouseAdCanvas/Banner, HouseAdCanvas/Debugger/Close
#include <functional>
#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/sdk/HouseAdTexts.hpp"

namespace mf {

class Engine;
class Text;
class Button;
class Image;

class HouseAdScreen {
public:
    static constexpr int SORTING_ORDER = 32000;

    explicit HouseAdScreen(Engine& engine) : engine_(engine) {}
    ~HouseAdScreen();
    HouseAdScreen(const HouseAdScreen&) = delete;
    HouseAdScreen& operator=(const HouseAdScreen&) = delete;

    // A card whose countdown runs out at `endsAt` (unscaled time). An interstitial's close
    // control appears when the countdown is over; a rewarded ad's is there from the start.
    void OpenCard(bool rewarded, double endsAt, std::function<void()> onClose, std::function<void()> onClick);
    void CountdownOver();
    void CloseCard();
    bool CardOpen() const { return static_cast<bool>(card_); }
    bool CloseControlShown() const;

    void ShowBanner(Color background, bool filled, std::function<void()> onClick);
    void SetBannerFilled(bool filled);
    void SetBannerColor(Color background);
    void HideBanner();
    bool BannerShown() const;

    // The words of the card and the banner from now on; a banner already up takes them at once.
    void SetTexts(HouseAdTexts texts);
    const HouseAdTexts& texts() const { return texts_; }

    void OpenDebugger(const std::string& report, std::function<void()> onClose);
    void SetDebuggerReport(const std::string& report);
    void CloseDebugger();
    bool DebuggerOpen() const { return static_cast<bool>(debugger_); }
    std::string DebuggerReport() const;

private:
    SceneObject& Root();
    SceneObject& Panel(SceneObject& parent, const std::string& name, Color color);
    Text& Label(SceneObject& parent, const std::string& name, const std::string& text, int fontSize);
    Button& CloseButton(SceneObject& parent, const std::string& label, std::function<void()> onClick);
    void Destroy(Ref<SceneObject>& object);

    Engine& engine_;
    Ref<SceneObject> root_;
    Ref<SceneObject> card_;
    Ref<SceneObject> cardClose_;
    Ref<Text> cardCloseLabel_;
    Ref<SceneObject> banner_;
    Ref<Text> bannerLabel_;
    Ref<SceneObject> debugger_;
    Ref<Text> debuggerReport_;
    bool rewardedCard_ = false;
    HouseAdTexts texts_;
};

}  // namespace mf
