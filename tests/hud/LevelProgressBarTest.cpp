// The progress bar: its labels, the fraction from the racer set's start to the goal, and the
// rival's slider that follows the rival's activity from the fifth frame after a load.
#include <gtest/gtest.h>

#include "hud/LevelProgressBar.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "race/PlayerSet.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

class LevelProgressBarTest : public EngineFixture {
protected:
    LevelProgressBarTest() {
        SceneObject* barObject = scene().CreateObject("LevelProgressBar");
        bar = barObject->AddComponent<LevelProgressBar>();
        bar->_playerSlider = scene().CreateObject("PlayerSlider", barObject)->AddComponent<Slider>();
        bar->_enemySlider = scene().CreateObject("EnemySlider", barObject)->AddComponent<Slider>();
        bar->_currentLevelText = scene().CreateObject("Current", barObject)->AddComponent<Text>();
        bar->_nextLevelText = scene().CreateObject("Next", barObject)->AddComponent<Text>();
        SceneObject* setObject = scene().CreateObject("PlayerSet");
        setObject->transform().SetPosition({0, 0, -200});
        set = setObject->AddComponent<PlayerSet>();
        player = scene().CreateObject("Player", setObject);
        enemy = scene().CreateObject("Rival", setObject);
        set->playerObj = player;
        set->enemyObj = enemy;
        goal = scene().CreateObject("Goal");
        goal->transform().SetPosition({0, 0, 300});
    }
    ~LevelProgressBarTest() override { scene().Clear(); }

    LevelProgressBar* bar;
    PlayerSet* set;
    SceneObject* player;
    SceneObject* enemy;
    SceneObject* goal;
};

TEST_F(LevelProgressBarTest, TheLabelsShowTheCurrentAndTheNextLevelCountedFromOne) {
    for (auto [level, current, next] : {std::tuple{0, "1", "2"}, {41, "42", "43"}}) {
        bar->LevelProgressUpdate(level, *set);
        EXPECT_EQ(bar->_currentLevelText->text, current);
        EXPECT_EQ(bar->_nextLevelText->text, next);
    }
}

TEST_F(LevelProgressBarTest, ARacerHalfWayFromTheSetToTheGoalShowsHalf) {
    bar->LevelProgressUpdate(0, *set);
    player->transform().SetPosition({0, 0, 50});
    enemy->transform().SetPosition({0, 0, 175});
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->_playerSlider->value(), 0.5f);
    EXPECT_FLOAT_EQ(bar->_enemySlider->value(), 0.75f);
    // Behind the start and past the goal the slider clamps into its range.
    player->transform().SetPosition({0, 0, -300});
    enemy->transform().SetPosition({0, 0, 400});
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->_playerSlider->value(), 0.0f);
    EXPECT_FLOAT_EQ(bar->_enemySlider->value(), 1.0f);
    // The goal's place is kept between frames; a goal that moves, or a goal under a parent
    // that moves, is read again.
    player->transform().SetPosition({0, 0, 50});
    goal->transform().SetPosition({0, 0, 800});
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->_playerSlider->value(), 0.25f);
    SceneObject* holder = scene().CreateObject("Holder");
    goal->transform().SetParent(&holder->transform());
    holder->transform().SetPosition({0, 0, -500});
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->_playerSlider->value(), 0.5f);
}

TEST_F(LevelProgressBarTest, AnInactiveRivalHidesItsSliderFromTheFifthFrame) {
    enemy->SetActive(false);
    bar->LevelProgressUpdate(0, *set);
    StepFrames(4);
    EXPECT_TRUE(bar->_enemySlider->gameObject().activeSelf());
    StepFrames(1);
    EXPECT_FALSE(bar->_enemySlider->gameObject().activeSelf());
    player->transform().SetPosition({0, 0, 50});
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->_playerSlider->value(), 0.5f);
    // The next level with an active rival shows it again, five frames after the load.
    enemy->SetActive(true);
    bar->LevelProgressUpdate(1, *set);
    StepFrames(5);
    EXPECT_TRUE(bar->_enemySlider->gameObject().activeSelf());
}

TEST_F(LevelProgressBarTest, WithoutAGoalOrWithTheGoalAtTheStartTheSlidersKeepTheirValues) {
    bar->LevelProgressUpdate(0, *set);
    player->transform().SetPosition({0, 0, 50});
    StepFrames(1);
    goal->transform().SetPosition({0, 0, -200});
    player->transform().SetPosition({0, 0, 100});
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->_playerSlider->value(), 0.5f);
    goal->SetActive(false);
    bar->LevelProgressUpdate(0, *set);
    StepFrames(1);
    EXPECT_FLOAT_EQ(bar->_playerSlider->value(), 0.5f);
}

TEST_F(LevelProgressBarTest, ADestroyedLevelLeavesTheSlidersWhereTheyWere) {
    bar->LevelProgressUpdate(0, *set);
    player->transform().SetPosition({0, 0, 50});
    StepFrames(1);
    scene().Destroy(&set->gameObject());
    StepFrames(2);
    EXPECT_FLOAT_EQ(bar->_playerSlider->value(), 0.5f);
}

}  // namespace
}  // namespace mf::test
