/*
 * Runs the game as a loop of routines and ad callbacks that meet in a few shared fields. After
 * boot, LevelLoad clears the last race and CreateLevel builds the next; LevelComplete closes it
 * and LevelLoadAd picks what comes between, ending in ToNextLevel or at the skin panel. `_level`
 * is the number being played, `lose` the outcome so far and `levelEnded_` the latch that lets a
 * race end once. The container exists before its services do, so methods that use them test both
 * _core and HasServices. Ad callbacks hold a Ref to the manager, because they may run after it is
 * gone.
 */
#include "app/GameManager.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ads/AdManager.hpp"
#include "analytics/FirebaseWrapper.hpp"
#include "analytics/GameTestGroups.hpp"
#include "app/Core.hpp"
#include "app/GameReport.hpp"
#include "app/LevelManager.hpp"
#include "app/PlacementRules.hpp"
#include "hud/GemGet.hpp"
#include "hud/LevelProgressBar.hpp"
#include "hud/PraiseText.hpp"
#include "hud/SurprisePanel.hpp"
#include "persistence/SaveData.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "race/EnemyObj.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"
#include "services/GameSound.hpp"
#include "services/SoundManager.hpp"
#include "services/StoreReview.hpp"
#include "util/SaturatingInt.hpp"

MF_REGISTER_COMPONENT(GameManager)

using Orbel::AdManager;
using Orbel::FirebaseWrapper;

namespace {

// Whole seconds for an analytics parameter: truncated, and kept inside the parameter's range.
int32_t WholeSeconds(double seconds) {
    // Written as a negated comparison so that NaN, which is not greater than 0, also gives 0;
    // casting it to an integer would be undefined.
    if (!(seconds > 0)) return 0;
    constexpr double MAX = std::numeric_limits<int32_t>::max();
    // The cap comes before the cast, since casting a double beyond the range is undefined: 3e9
    // gives 2147483647, and 12.9 gives 12.
    return static_cast<int32_t>(std::min(seconds, MAX));
}

void SetObjectActive(mf::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the whole object that carries the component, not the component alone; an unset
// reference is ignored.
template <class C>
void SetObjectActive(const mf::Ref<C>& component, bool active) {
    if (C* c = component.Get()) c->gameObject().SetActive(active);
}

}  // namespace

void GameManager::Methods(mf::MethodTable<GameManager>& m) {
    m.Add("ToNextLevel", &GameManager::ToNextLevel);
    m.Add("ShowRewardedSurprise", &GameManager::ShowRewardedSurprise);
    m.Add("ShowGameReward", &GameManager::ShowGameReward);
    m.Add("ShowFrozen", &GameManager::ShowFrozen);
    m.Add("GameRewarButtonHide", &GameManager::GameRewarButtonHide);
}

Core* GameManager::core() const { return _core.Get(); }
PlayerSet* GameManager::currentPlayerSet() const { return _currentPlayerSet.Get(); }

// --- boot ------------------------------------------------------------------------------------

void GameManager::Start() { StartRoutine(StartRoutineBody()); }

mf::Routine GameManager::StartRoutineBody() {
    application().targetFrameRate = TARGET_FRAME_RATE;
    mf::SceneObject* container = mf::Instantiate(engine(), CORE_TEMPLATE, &gameObject());
    Core* core = container ? container->GetComponent<Core>() : nullptr;
    if (!core) {
        mf::Log::Error(std::string("GameManager: no service container at ") + CORE_TEMPLATE + "; the game cannot start");
        co_return;
    }
    // Set before CoInit has run, so Update can meet a container without services in the meantime.
    // The sound hook goes in first as well, so that a sound started during CoInit is reported.
    _core = core;
    ReportSounds(*container);
    co_await core->CoInit();
    if (!core->HasServices()) co_return;  // CoInit has logged why
    // The list has to be chosen before LevelLoad, because CreateLevel takes its template from it.
    LevelABTest();
    GemABTest();
    _level = core->saveData().levelIndex;
    // Adding 0 keeps the number just read; the call writes the save data once before play.
    LevelIndexUpdate(0);
    LevelLoad();
}

void GameManager::ReportSounds(mf::SceneObject& container) {
    auto* report = engine().FindModule<GameReport>();
    auto* sound = container.GetComponent<Orbel::SoundManager>();
    if (!report || !sound) return;
    // The handler captures the engine and the report, not this manager, so it does not depend on
    // the manager's life. The audio module is looked up for each sound, so `device` tells the
    // state at the moment the sound started.
    mf::Engine* e = &engine();
    sound->onStarted = [report, e](const std::string& clip) {
        auto* audio = e->FindModule<mf::AudioSystem>();
        report->SoundStarted(e->time().frameCount, clip, audio && audio->deviceOpen());
    };
}

void GameManager::Update() {
    Core* core = _core.Get();
    // Unscaled time keeps counting while ShowGameReward holds the time scale at 0. Nothing is
    // saved here: the total stays in memory until another step calls Save.
    if (core && core->HasServices()) core->saveData().playTime += time().unscaledDeltaTime;
}

// --- level flow ------------------------------------------------------------------------------

void GameManager::LevelABTest() {
    _listA = PlacementRules::PlaysListA(_core ? _core->GetTestGroup(GameTestGroups::LevelBundle::SLOT) : std::nullopt);
}

void GameManager::LevelIndexUpdate(int lv) {
    // Saturates instead of overflowing, so a level at the largest int stays there when 1 is added.
    // The number changes even without services; just the saving is skipped.
    _level = Orbel::SaturatingAdd(_level, lv);
    if (!_core || !_core->HasServices()) return;
    _core->saveData().levelIndex = _level;
    _core->saveData().Save();
}

void GameManager::ToNextLevel(int lv) {
    LevelIndexUpdate(lv);
    LevelLoad();
}

// Expects `_level` to hold the number to play already: the start event carries it, and CreateLevel
// reads it again after the frame delay. The seconds in the start event are the total play time,
// whereas the end event carries the time of one race.
void GameManager::LevelLoad() {
    double playTime = _core && _core->HasServices() ? _core->saveData().playTime : 0.0;
    SendLevelEvent(true, WholeSeconds(playTime));
    SetObjectActive(_levelCompletePanel.Get(), false);
    SetObjectActive(_levelFailedPanel.Get(), false);
    lose = false;
    if (mf::SceneObject* old = _levelObj.Get()) gameObject().scene().Destroy(old);
    StartRoutine(DelayMethod(LEVEL_LOAD_DELAY_FRAMES, [this] { CreateLevel(); }));
}

// The action is taken by value, so it lives in the routine while the frames pass. A count of 0 or
// less skips the loop and runs it without waiting.
mf::Routine GameManager::DelayMethod(int delayFrameCount, std::function<void()> action) {
    for (int count = 0; count < delayFrameCount; ++count) co_await mf::NextFrame();
    action();
}

const mf::TemplateRef* GameManager::TemplateForLevel(int level) const {
    const auto& list = levelList();
    int count = static_cast<int>(list.size());
    // An empty list gives null even when _level0 is set.
    if (count == 0) return nullptr;
    if (level <= 0 && !_level0.empty()) return &_level0;
    if (level < 0) level = 0;
    // Numbers past the end wrap around: with 10 templates, level 9 plays entry 9, level 10 entry 0
    // and level 23 entry 3. Level 0 reaches this line just when _level0 is empty, and then plays
    // entry 0.
    return &list[static_cast<size_t>(level < count ? level : level % count)];
}

void GameManager::CreateLevel() {
    const mf::TemplateRef* level = TemplateForLevel(_level);
    if (!level || level->empty()) {
        mf::Log::Error("GameManager: the chosen level list is empty; no level " + std::to_string(_level) + " to play");
        return;
    }
    mf::SceneObject* instance = mf::Instantiate(engine(), level->path);
    if (!instance) {
        mf::Log::Error("GameManager: level template " + level->path + " could not be made");
        return;
    }
    // Kept before the PlayerSet is checked, so that a level without one is still destroyed by the
    // next LevelLoad.
    _levelObj = instance;
    // Cleared here and not in LevelLoad: until a new level stands, late reports from the ended
    // race are still turned away.
    levelEnded_ = false;
    mf::SceneObject* setObject = gameObject().scene().Find("PlayerSet");
    PlayerSet* set = setObject ? setObject->GetComponent<PlayerSet>() : nullptr;
    if (!set) {
        mf::Log::Error("GameManager: level template " + level->path + " has no active PlayerSet");
        return;
    }
    _currentPlayerSet = set;
    set->outcomes = instance->GetComponentInChildren<LevelManager>();
    if (!set->outcomes)
        mf::Log::Warning("GameManager: level template " + level->path + " has no active LevelManager; its race cannot end");
    int skin = _core && _core->HasServices() ? _core->saveData().currentSkinIndex : 0;
    mf::SceneObject* playerObject = set->playerObj.Get();
    if (PlayerObj* player = playerObject ? playerObject->GetComponent<PlayerObj>() : nullptr) player->SkinChange(skin);
    // The skin panel may open when this level ends, while it is still on screen: its skin is
    // read now rather than in a frame of the race.
    if (::SurprisePanel* panel = SurprisePanel.Get(); panel && _core && _core->HasServices())
        panel->ReadAhead(Orbel::SaturatingAdd(_core->saveData().surpriseSkinIndex, 1));
    if (LevelProgressBar* bar = _levelProgressBar.Get()) bar->LevelProgressUpdate(_level, *set);
    GameRewardAB();
    if (auto* report = engine().FindModule<GameReport>())
        report->LevelCreated(time().frameCount, _level, level->path, skin);
}

// `lose` was set earlier in the race, through LevelManager, so a lost race ends by this same call.
// The end event goes out while `_level` is still the number just played.
void GameManager::LevelComplete(float completeTime) {
    // A race ends once: a second report (the debug menu's buttons while the racer still rolls
    // on to the goal) would start a second placement and load a second level beside the first.
    if (levelEnded_) {
        mf::Log::Warning("GameManager: level " + std::to_string(_level) + " has already ended; a second report is ignored");
        return;
    }
    levelEnded_ = true;
    SendLevelEvent(false, WholeSeconds(completeTime));
    GameRewarButtonHide();
    bool won = !lose;
    if (won) {
        SetObjectActive(_levelCompletePanel.Get(), true);
        if (PraiseText* praise = _praiseText.Get()) praise->PraiseTextUpdate();
    } else {
        SetObjectActive(_levelFailedPanel.Get(), true);
    }
    Orbel::GameSound::Play(won ? Orbel::GameSound::WON : Orbel::GameSound::LOST);
    if (auto* report = engine().FindModule<GameReport>())
        report->LevelComplete(time().frameCount, _level, !won, completeTime);
    // A win passes 1 and a loss 0, the amount later added to the level number: level 7 becomes 8,
    // or is played again as 7.
    StartRoutine(LevelLoadAd(won ? 1 : 0));
}

// Replaces the stored count rather than adding to it, and saves at once.
void GameManager::GemIndexUpdate(int gemCount) {
    if (!_core || !_core->HasServices()) return;
    _core->saveData().gemIndex = gemCount;
    _core->saveData().Save();
}

void GameManager::SendLevelEvent(bool start, int seconds) {
    if (!_core || !_core->HasServices()) return;
    _core->firebase().AddEvent(start ? FirebaseWrapper::EventType::LevelStart : FirebaseWrapper::EventType::LevelEnd,
                               {FirebaseWrapper::Param(FirebaseWrapper::Param::Type::Index, _level),
                                FirebaseWrapper::Param(std::string("time"), seconds)});
}

void GameManager::SendAdComplete(const char* placement) {
    if (!_core || !_core->HasServices()) return;
    _core->firebase().AddEvent(std::optional<std::string>("ob_ad_complete"),
                               {FirebaseWrapper::Param(std::string("placement"), std::string(placement))});
}

// --- placements ------------------------------------------------------------------------------

mf::Routine GameManager::LevelLoadAd(int lv) {
    // Leaves the result panel up for a while. The container is looked up after the wait, so that
    // no raw pointer is carried across it.
    co_await mf::Seconds(AFTER_LEVEL_WAIT_SECONDS);
    Core* core = _core.Get();
    if (!core || !core->HasServices()) {
        // Without services there is no ad or review to show, but the cycle of levels still goes
        // on.
        ToNextLevel(lv);
        co_return;
    }
    // The surprise skin and the one-time store review come before the interstitial.
    Orbel::SaveData& save = core->saveData();
    PlacementRules::AfterRace race;
    race.won = lv == 1;
    // Still the level just played, as the number moves on later, in ToNextLevel.
    race.levelIndex = save.levelIndex;
    race.surprisePanel = static_cast<bool>(SurprisePanel);
    // Passed as a function, so the ad manager is asked when, and if, the rules call it.
    race.rewardedReady = [core] { return core->adManager().RewardedReady(); };
    race.reviewRequested = save.reviewRequested;
    race.playTime = save.playTime;
    const PlacementRules::Between next = PlacementRules::AfterLevel(race);
    if (next == PlacementRules::Between::Surprise) {
        // The same sum as the read-ahead in CreateLevel: if the index was 3 there and has not
        // changed since, both give 4 and the skin is already read. The new index is not saved on
        // this path.
        save.surpriseSkinIndex = Orbel::SaturatingAdd(save.surpriseSkinIndex, 1);
        if (PlayerSet* set = _currentPlayerSet.Get()) set->gameObject().SetActive(false);
        SurprisePanel->gameObject().SetActive(true);
        SurprisePanel->SetSkin(save.surpriseSkinIndex);
        // No level is loaded here; the flow rests until the panel is answered, for example by the
        // claim in ShowRewardedSurprise.
        co_return;
    }
    if (next == PlacementRules::Between::Review) {
        // Marked and saved before asking, so that a game closed during the request does not ask
        // again.
        save.reviewRequested = true;
        save.Save();
        co_await Orbel::StoreReview::CoRequestReview(engine());
        ToNextLevel(lv);
        co_return;
    }
    mf::Ref<GameManager> self(this);
    // The next level follows whether or not the ad succeeded; an error just leaves out the
    // completion event.
    core->adManager().ShowInterstitial(nullptr, [self, lv](AdManager::ErrorType error) {
        GameManager* gm = self.Get();
        if (!gm) return;
        if (error == AdManager::ErrorType::None) gm->SendAdComplete("Interstitial");
        gm->ToNextLevel(lv);
    });
}

void GameManager::ShowRewardedSurprise(int no) {
    Core* core = _core.Get();
    if (!core || !core->HasServices()) return;
    mf::Ref<GameManager> self(this);
    core->adManager().ShowRewarded(nullptr, [self, no](AdManager::ErrorType error) {
        GameManager* gm = self.Get();
        // A failed ad changes nothing: the worn skin, the panel and the level stay as they are.
        if (!gm || error != AdManager::ErrorType::None || !gm->_core) return;
        Orbel::SaveData& save = gm->_core->saveData();
        save.currentSkinIndex = no;
        save.surpriseSkinIndex = no;
        save.Save();
        Orbel::GameSound::Play(Orbel::GameSound::REWARD);
        gm->SendAdComplete("Surprise");
        if (::SurprisePanel* panel = gm->SurprisePanel.Get()) panel->ClosePanel();
        gm->ToNextLevel(1);
    });
}

void GameManager::GameRewardAB() {
    if (!_core || !_core->HasServices()) return;
    if (PlacementRules::OffersRewardAtStart(_core->GetTestGroup(GameTestGroups::GameReward::SLOT),
                                            _core->saveData().levelIndex))
        SetGameRewardEvent();
}

void GameManager::SupportGameRewardAB() {
    if (!_core || !_core->HasServices()) return;
    if (PlacementRules::OffersRewardWhenBehind(_core->GetTestGroup(GameTestGroups::GameReward::SLOT)))
        SetGameRewardEvent();
}

// Both reward offers end here, and one level may make both, so listeners are removed before they
// are added: one tap then asks for one ad, and one reward freezes once. With no ad ready, the
// button is hidden rather than left as it was.
void GameManager::SetGameRewardEvent() {
    if (!_core || !_core->HasServices()) return;
    bool ready = _core->adManager().RewardedReady();
    if (mf::Button* button = frozenButton.Get()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { ShowGameReward(); });
    }
    // The only run-time listener the reward event carries is the freeze handler, so removing
    // the run-time listeners removes an earlier one and leaves the editor's calls in place.
    rewardType.RemoveAllListeners();
    rewardType.AddListener([this] { ShowFrozen(); });
    SetObjectActive(frozenButton, ready);
}

// Stops game time for the length of the ad. The engine is captured apart from the manager, so that
// time runs again after a failed ad and even if the manager is gone by then.
void GameManager::ShowGameReward() {
    if (!_core || !_core->HasServices()) return;
    engine().time().timeScale = 0;
    mf::Ref<GameManager> self(this);
    mf::Engine* e = &engine();
    _core->adManager().ShowRewarded(nullptr, [self, e](AdManager::ErrorType error) {
        if (GameManager* gm = self.Get(); gm && error == AdManager::ErrorType::None) {
            Orbel::GameSound::Play(Orbel::GameSound::REWARD);
            gm->rewardType.Invoke();
        }
        e->time().timeScale = 1;
    });
}

// The handler takes itself off after use, so another Invoke does not freeze again until
// SetGameRewardEvent adds it back.
void GameManager::ShowFrozen() {
    StartRoutine(Frozen());
    rewardType.RemoveAllListeners();
}

mf::Routine GameManager::Frozen() {
    PlayerSet* set = _currentPlayerSet.Get();
    // Held as a separate reference across the wait, so that the camera switched off is the one
    // switched on, even if another level has replaced the player set by then.
    mf::Ref<mf::SceneObject> vcam = set ? set->enemyVcam : mf::Ref<mf::SceneObject>();
    SetObjectActive(vcam.Get(), true);
    SetObjectActive(frozenButton, false);
    mf::SceneObject* enemyObject = set ? set->enemyObj.Get() : nullptr;
    // Runs beside this routine, so the length of the rival's freeze does not depend on the
    // camera's wait below.
    if (EnemyObj* enemy = enemyObject ? enemyObject->GetComponent<EnemyObj>() : nullptr) StartRoutine(enemy->Frozen());
    SendAdComplete("Frozen");
    co_await mf::Seconds(FROZEN_CAMERA_SECONDS);
    SetObjectActive(vcam.Get(), false);
    // Hidden a second time because SetGameRewardEvent may have shown the button again during the
    // wait.
    SetObjectActive(frozenButton, false);
}

// Called when the race is lost and again when it ends, so repeating it must do no harm.
void GameManager::GameRewarButtonHide() {
    SetObjectActive(frozenButton, false);
    SetObjectActive(superSpinButton, false);
}

// Reads no test group: gemGet's object is switched off on each boot that gets this far.
void GameManager::GemABTest() { SetObjectActive(gemGet, false); }

std::optional<std::string> GameManager::PrasiseABTest() {
    return _core ? _core->GetTestGroup(GameTestGroups::Praise::SLOT) : std::nullopt;
}
