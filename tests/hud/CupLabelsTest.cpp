// The cups' labels: one per cup of the level's jump goal with what it really pays, hidden out
// of sight, and the payout where the racer landed, counting up.
#include "hud/CupLabels.hpp"

#include <gtest/gtest.h>

#include "platform/core/Application.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "race/GoalAB.hpp"
#include "race/GoalGameCup.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

class CupLabelsTest : public EngineFixture {
protected:
    CupLabelsTest() {
        SceneObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag(Camera::MAIN_CAMERA_TAG);
        cam->AddComponent<Camera>();
        camera = cam;
        SceneObject* holder = scene().CreateObject("CupLabels");
        SceneObject* templ = scene().CreateObject("LabelTemplate", holder);
        templ->AddComponent<Text>();
        templ->SetActive(false);
        SceneObject* payout = scene().CreateObject("Payout", holder);
        payout->SetActive(false);
        labels = holder->AddComponent<CupLabels>();
        labels->_labelTemplate = templ;
        labels->_payoutText = payout->AddComponent<Text>();
    }
    SceneObject* AddGoal(std::initializer_list<std::pair<float, int>> cups) {
        SceneObject* goal = scene().CreateObject("Goal");
        goal->AddComponent<GoalAB>();
        for (auto [x, gems] : cups) {
            SceneObject* cup = scene().CreateObject("Cup", goal);
            cup->transform().SetPosition({x, 0, 30});
            cup->AddComponent<GoalGameCup>()->gemAmount = gems;
        }
        return goal;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const auto& child : labels->gameObject().children())
            if (child->activeSelf() && child->name().rfind("CupLabel-", 0) == 0) out.push_back(child->GetComponent<Text>()->text);
        return out;
    }
    SceneObject* camera = nullptr;
    CupLabels* labels = nullptr;
};

TEST_F(CupLabelsTest, EachCupInSightShowsWhatItPaysAndTheLabelsGoWithTheGoal) {
    SceneObject* goal = AddGoal({{-3, 10}, {3, 50}, {400, 100}});
    StepFrames(20);  // the goal is looked for a few times a second
    EXPECT_EQ(Shown(), (std::vector<std::string>{"+8", "+48"})) << "in whole packets; the far cup is off screen";
    camera->transform().SetPosition({0, 0, 40});  // past the cups: behind the camera
    StepFrames(1);
    EXPECT_TRUE(Shown().empty());
    camera->transform().SetPosition({0, 0, 0});
    scene().Destroy(goal);
    StepFrames(2);
    EXPECT_EQ(labels->gameObject().children().size(), 2u) << "only the template and the payout remain";
}

// A scene is searched for a goal again only after its structure changed: a goal that comes
// after a search that found none is still found.
TEST_F(CupLabelsTest, AGoalThatComesAfterAFruitlessSearchIsFound) {
    StepFrames(40);
    EXPECT_TRUE(Shown().empty());
    AddGoal({{0, 10}});
    StepFrames(20);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"+8"}));
}

// A cup's place is read again only when it or a parent moved; such a move is seen at once.
TEST_F(CupLabelsTest, ALabelFollowsItsCupWhenTheGoalMoves) {
    SceneObject* goal = AddGoal({{0, 10}});
    StepFrames(20);
    Transform* placed = labels->gameObject().transform().Find("CupLabel-10");
    ASSERT_NE(placed, nullptr);
    SceneObject* label = &placed->gameObject();
    ASSERT_TRUE(label->activeSelf());
    const float before = label->transform().position().x;
    StepFrames(1);
    EXPECT_EQ(label->transform().position().x, before) << "nothing moved";
    goal->transform().SetPosition({2, 0, 0});  // the parent, not the cup
    StepFrames(1);
    const Vector3 expected = Camera::Main(scene())->WorldToScreenPoint({2, 3, 30});
    EXPECT_NEAR(label->transform().position().x, expected.x, 1e-3);
    EXPECT_GT(label->transform().position().x, before);
}

TEST_F(CupLabelsTest, ThePayoutShowsWhereTheRacerLandedUnderTheResultTitleAndCountsUp) {
    AddGoal({{0, 20}});
    StepFrames(20);
    labels->ShowPayout(4, {0, 0, 30});
    StepFrames(1);
    Text* payout = labels->_payoutText.Get();
    EXPECT_TRUE(payout->gameObject().activeSelf());
    EXPECT_EQ(payout->text, "+4");
    EXPECT_TRUE(Shown().empty()) << "the cups' own labels make way";
    labels->ShowPayout(20, {0, 0, 30});
    StepFrames(1);
    EXPECT_EQ(payout->text, "+20");
    EXPECT_LE(payout->transform().position().y, labels->_payoutTop * engine.application().screenHeight + 0.01f);
}

}  // namespace
}  // namespace mf::test
