#pragma once
// The play screen's progress bar: the current and the next level number, and how far each
// racer has come from the racer set's start to the goal. The level flow re-targets it at the
// new level's racers after every load; the canvas outlives the levels.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

namespace mf {
class Slider;
class Text;
}  // namespace mf

class PlayerSet;

class LevelProgressBar : public mf::Component {
    MF_COMPONENT(LevelProgressBar)
public:
    static constexpr int ENEMY_SLIDER_DELAY_FRAMES = 5;

    mf::Ref<mf::SceneObject> _player;
    mf::Ref<mf::SceneObject> _playerSet;  // editor data nobody reads
    mf::Ref<mf::SceneObject> _enemy;
    mf::Ref<mf::SceneObject> _goal;
    float _plusPos = 0;
    mf::Ref<mf::Slider> _playerSlider;
    mf::Ref<mf::Slider> _enemySlider;
    mf::Ref<mf::Text> _currentLevelText;
    mf::Ref<mf::Text> _nextLevelText;
    // On the player's bar: the letter the player's racer has now, so the bar reads as its own.
    mf::Ref<mf::Text> _playerLetterText;

    template <class V>
    void Fields(V& v) {
        v("_player", _player);
        v("_playerSet", _playerSet);
        v("_enemy", _enemy);
        v("_goal", _goal);
        v("_plusPos", _plusPos);
        v("_playerSlider", _playerSlider);
        v("_enemySlider", _enemySlider);
        v("_currentLevelText", _currentLevelText);
        v("_nextLevelText", _nextLevelText);
        v("_playerLetterText", _playerLetterText);
    }

    // `level` is the zero-based level number.
    void LevelProgressUpdate(int level, PlayerSet& playerSet);
    void Update() override;
    mf::Routine DelayMethod(int delayFrameCount, std::function<void()> action);

    // The fraction of the way from the racer set's start to the goal at world depth `z`;
    // absent when there is no goal or the goal sits at the start.
    std::optional<float> Progress(float z) const;

private:
    float GoalDepth(mf::SceneObject& goal) const;
    // The goal's depth as last read, for that goal object and placement stamp.
    mutable const mf::SceneObject* goalSeen_ = nullptr;
    mutable uint64_t goalStamp_ = 0;
    mutable float goalZ_ = 0;
};
