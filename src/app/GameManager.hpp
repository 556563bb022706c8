#pragma once
// The level flow on the scene object "GameManager". Its start routine brings up the service
// container and hands over to the cycle of play: pick the template for the current level number
// from the chosen list, instantiate it, dress the racer, re-target the progress bar, run the
// level-start reward offer; when a race ends, report it, show the result panel and run the
// after-level placement, which advances (won) or repeats (lost) the level and loads it.
// The ad and reward placements during and between races run here too; what they decide is
// PlacementRules'.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/PlacementRules.hpp"
#include "hud/LevelFlow.hpp"
#include "platform/assets/Event.hpp"
#include "platform/assets/Registration.hpp"
#include "platform/assets/TemplateRef.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

namespace mf {
class Button;
}

class Core;
class GemGet;
class LevelProgressBar;
class PlayerSet;
class PraiseText;
class SurprisePanel;

class GameManager : public LevelFlow {
    MF_COMPONENT(GameManager)
public:
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr int LEVEL_LOAD_DELAY_FRAMES = 5;
    static constexpr double AFTER_LEVEL_WAIT_SECONDS = 3.0;
    static constexpr double REVIEW_PLAY_TIME_SECONDS = PlacementRules::REVIEW_PLAY_TIME_SECONDS;
    static constexpr double FROZEN_CAMERA_SECONDS = 2.0;
    static constexpr int SURPRISE_LEVEL_STEP = PlacementRules::SURPRISE_LEVEL_STEP;
    static constexpr const char* CORE_TEMPLATE = "Prefabs/Core";

    // Level flow (editor data).
    mf::Ref<mf::SceneObject> _levelCompletePanel;
    mf::Ref<mf::SceneObject> _levelFailedPanel;
    mf::Ref<LevelProgressBar> _levelProgressBar;
    mf::Ref<PraiseText> _praiseText;
    mf::Ref<GemGet> gemGet;
    // The current race is lost; reset by every level load. Set through LevelManager.LevelLose.
    bool lose = false;
    std::vector<mf::TemplateRef> _levelListA;
    std::vector<mf::TemplateRef> _levelListB;
    mf::TemplateRef _level0;

    // Reward placements (editor data).
    mf::Ref<::SurprisePanel> SurprisePanel;
    mf::Ref<mf::Button> frozenButton;
    mf::Ref<mf::Button> superSpinButton;
    // Raised when the in-race reward has been earned; editor-bound calls stay on it.
    mf::Event rewardType;

    template <class V>
    void Fields(V& v) {
        v("_levelCompletePanel", _levelCompletePanel);
        v("_levelFailedPanel", _levelFailedPanel);
        v("_levelProgressBar", _levelProgressBar);
        v("_praiseText", _praiseText);
        v("gemGet", gemGet);
        v("_levelListA", _levelListA);
        v("_levelListB", _levelListB);
        v("_level0", _level0);
        v("SurprisePanel", SurprisePanel);
        v("frozenButton", frozenButton);
        v("superSpinButton", superSpinButton);
        v("rewardType", rewardType);
    }
    static void Methods(mf::MethodTable<GameManager>& m);

    void Start() override;
    void Update() override;

    // The boot: frame rate, the service container, then the first level.
    mf::Routine StartRoutineBody();

    // Level flow.
    void LevelABTest();
    void LevelIndexUpdate(int lv) override;
    void LevelLoad() override;
    void ToNextLevel(int lv);
    void LevelComplete(float completeTime);
    void GemIndexUpdate(int gemCount) override;
    mf::Routine DelayMethod(int delayFrameCount, std::function<void()> action);

    // Placements.
    mf::Routine LevelLoadAd(int lv);
    void ShowRewardedSurprise(int no) override;
    void GameRewardAB();
    void SupportGameRewardAB();
    void SetGameRewardEvent();
    void ShowGameReward();
    void ShowFrozen();
    mf::Routine Frozen();
    void GameRewarButtonHide();
    void GemABTest();
    // Test group 2, the praise pop-up kind; absent when remote configuration has none.
    std::optional<std::string> PrasiseABTest();

    // Read access for the rest of the game and for tests.
    Core* core() const;
    int level() const { return _level; }
    mf::SceneObject* levelObj() const { return _levelObj.Get(); }
    // The level on screen has reported its end (the result panel and the after-level steps).
    bool levelEnded() const { return levelEnded_; }
    PlayerSet* currentPlayerSet() const;
    const std::vector<mf::TemplateRef>& levelList() const { return _listA ? _levelListA : _levelListB; }
    // The template that level number `level` plays from the chosen list; null for an empty list.
    const mf::TemplateRef* TemplateForLevel(int level) const;

private:
    void CreateLevel();
    // Writes every sound the container's manager starts into the --report file, when there is one.
    void ReportSounds(mf::SceneObject& container);
    void SendLevelEvent(bool start, int seconds);
    void SendAdComplete(const char* placement);

    int _level = 0;
    mf::Ref<mf::SceneObject> _levelObj;
    mf::Ref<Core> _core;
    mf::Ref<PlayerSet> _currentPlayerSet;
    bool _listA = false;  // the chosen list: A, else B
    bool levelEnded_ = false;  // LevelComplete ran for the level on screen
};
