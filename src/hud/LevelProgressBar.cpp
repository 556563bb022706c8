/*
 * LevelProgressUpdate binds the bar to a level's racers, goal and start depth, and Update then
 * turns each racer's z into a slider value through Progress. Progress depends on that binding,
 * since it measures from the stored start offset to the goal found by name. When it has no value,
 * the sliders keep their last position.
 */
#include "hud/LevelProgressBar.hpp"

#include <cmath>
#include <string>

#include "platform/core/PlacementStamp.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"

MF_REGISTER_COMPONENT(LevelProgressBar)

void LevelProgressBar::LevelProgressUpdate(int level, PlayerSet& playerSet) {
    // Level 4 shows as 5 and 6; the sum is done in long long so that the largest int cannot
    // overflow.
    if (mf::Text* t = _currentLevelText.Get()) t->text = std::to_string(static_cast<long long>(level) + 1);
    if (mf::Text* t = _nextLevelText.Get()) t->text = std::to_string(static_cast<long long>(level) + 2);
    _player = playerSet.playerObj;
    _enemy = playerSet.enemyObj;
    _goal = gameObject().scene().Find("Goal");
    _plusPos = -playerSet.transform().position().z;
    // The enemy is looked up when the delay ends, so its active state at that moment decides
    // whether its slider shows.
    StartRoutine(DelayMethod(ENEMY_SLIDER_DELAY_FRAMES, [this] {
        mf::SceneObject* enemy = _enemy.Get();
        if (mf::Slider* slider = _enemySlider.Get()) slider->gameObject().SetActive(enemy && enemy->activeInHierarchy());
    }));
}

float LevelProgressBar::GoalDepth(mf::SceneObject& goal) const {
    // The goal stands still through a race: its place is read again only after it moved.
    const uint64_t stamp = mf::PlacementStamp(goal.transform());
    // Both the object and its stamp are compared, so a different goal is read afresh even if its
    // stamp is equal.
    if (&goal != goalSeen_ || stamp != goalStamp_) {
        goalSeen_ = &goal;
        goalStamp_ = stamp;
        goalZ_ = goal.transform().position().z;
    }
    return goalZ_;
}

std::optional<float> LevelProgressBar::Progress(float z) const {
    mf::SceneObject* goal = _goal.Get();
    if (!goal) return std::nullopt;
    float span = GoalDepth(*goal) + _plusPos;
    // A goal at the start line gives no meaningful fraction: keep the bar as it is.
    if (std::abs(span) < 1e-6f) return std::nullopt;
    // With the start at -20 and the goal at 180, a racer at 30 gives (30 + 20) / 200 = 0.25. The
    // result is not clamped: it is negative behind the start and above 1 past the goal.
    return (z + _plusPos) / span;
}

void LevelProgressBar::Update() {
    if (mf::SceneObject* player = _player.Get()) {
        if (auto p = Progress(player->transform().position().z); p && _playerSlider) _playerSlider->SetValue(*p);
        auto* racer = player->GetComponent<PlayerObj>();
        if (mf::Text* letter = _playerLetterText.Get(); letter && racer && racer->currentAlphabet)
            if (const std::string& name = racer->currentAlphabet->name(); letter->text != name) letter->text = name;
    }
    if (mf::SceneObject* enemy = _enemy.Get())
        if (auto p = Progress(enemy->transform().position().z); p && _enemySlider) _enemySlider->SetValue(*p);
}

// The action is taken by value so that the coroutine owns it across the waits.
mf::Routine LevelProgressBar::DelayMethod(int delayFrameCount, std::function<void()> action) {
    for (int count = 0; count < delayFrameCount; ++count) co_await mf::NextFrame();
    action();
}
