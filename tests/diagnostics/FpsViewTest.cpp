// The frame-rate label: its running means and what it shows.
#include <gtest/gtest.h>

#include <cmath>

#include "diagnostics/FpsView.hpp"
#include "platform/ui/Text.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

class FpsViewTest : public EngineFixture {
protected:
    FpsViewTest() {
        SceneObject* o = scene().CreateObject("FpsView");
        label = o->AddComponent<Text>();
        view = o->AddComponent<Orbel::FpsView>();
        view->text = label;
    }
    Text* label = nullptr;
    Orbel::FpsView* view = nullptr;
};

TEST_F(FpsViewTest, BothMeansMoveAFifthOfTheWayPerFrameTowardsTheNewFrame) {
    view->Hide();
    // From 0, n frames of dt leave (1 - 0.95^n) of dt, and of dt^8 for the powered mean.
    StepFrames(10, 1.0 / 50.0);
    double share = 1 - std::pow(0.95, 10);
    EXPECT_NEAR(view->frameTime(), share / 50.0, 1e-6);
    EXPECT_NEAR(view->frameTimePowered() / std::pow(1.0 / 50.0, 8), share, 1e-4);

    // One long frame pulls the spike-weighted rate far below the plain one.
    StepFrames(300, 1.0 / 60.0);
    StepFrames(1, 0.25);
    double average = 1.0 / view->frameTime();
    double spike = 1.0 / std::pow(view->frameTimePowered(), 1.0 / 8);
    EXPECT_NEAR(average, 1.0 / (0.95 / 60 + 0.05 * 0.25), 0.01);
    EXPECT_LT(spike, 6);
}

TEST_F(FpsViewTest, AHiddenLabelKeepsItsTextButItsMeansRunSoItShowsSettledFiguresAtOnce) {
    view->Hide();
    label->text = "before";
    StepFrames(600, 1.0 / 30.0);
    EXPECT_FALSE(label->enabled());
    EXPECT_EQ(label->text, "before");
    view->Show();
    StepFrames(1, 1.0 / 30.0);
    EXPECT_TRUE(label->enabled());
    EXPECT_EQ(label->text, "AVG: 30.0\nSPK: 30.0");
}

TEST_F(FpsViewTest, TheLabelShowsBothRatesWithOneDecimal) {
    view->Show();
    StepFrames(2000, 1.0 / 60.0);
    for (int i = 0; i < 20; ++i) StepFrames(1, i % 10 == 0 ? 0.1 : 1.0 / 60.0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "AVG: %.1f\nSPK: %.1f", 1.0 / view->frameTime(),
                  1.0 / std::pow(double(view->frameTimePowered()), 1.0 / 8));
    EXPECT_EQ(label->text, expected);
    EXPECT_NE(label->text.substr(0, 9), label->text.substr(10, 9)) << label->text;
}

}  // namespace
}  // namespace mf::test
