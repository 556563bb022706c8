/*
 * Runs a loading gauge over simulated frames and checks its width. Init sets the number of steps
 * and empties the gauge, and each Next raises the target by one step's share of 600, up to the
 * full width. The width then closes on that target frame by frame in scaled time. The fixture
 * links logo and gauge by hand, and the tests read the result from the gauge's size.
 */
#include "diagnostics/LoadingLogo.hpp"

#include <gtest/gtest.h>

#include "platform/ui/RectTransform.hpp"
#include "support/EngineFixture.hpp"

namespace Orbel {
namespace {

class LoadingLogoTest : public mf::test::EngineFixture {
protected:
    LoadingLogoTest() {
        auto* root = scene().CreateObject("Loading");
        logo = root->AddComponent<LoadingLogo>();
        gauge = scene().CreateObject("Gauge", root)->AddComponent<mf::RectTransform>();
        // The width starts above zero so that emptying it can be seen, and the height is there to
        // be left alone.
        gauge->SetSizeDelta({250, 24});
        logo->gaugeTransform = gauge;
    }
    float Width() const { return gauge->sizeDelta().x; }

    LoadingLogo* logo = nullptr;
    mf::RectTransform* gauge = nullptr;
};

TEST_F(LoadingLogoTest, InitEmptiesTheGaugeAndItApproachesEachStep) {
    logo->Init(4);
    EXPECT_FLOAT_EQ(Width(), 0.0f);
    logo->Next();
    StepFrames(1);
    EXPECT_NEAR(Width(), 150.0f / 60.0f, 1e-4f);  // a quarter of 600, 1/60 of the way
    float last = Width();
    for (int i = 0; i < 600; ++i) {
        StepFrames(1);
        EXPECT_GE(Width(), last);
        EXPECT_LE(Width(), 150.0f);
        last = Width();
    }
    EXPECT_NEAR(Width(), 150.0f, 0.5f);
    EXPECT_FLOAT_EQ(gauge->sizeDelta().y, 24.0f);  // the height stays
}

TEST_F(LoadingLogoTest, InitZeroActsAsOneAndExtraStepsKeepItFull) {
    logo->Init(0);
    EXPECT_EQ(logo->stepCount, 1);
    logo->Next();
    StepSeconds(20);
    EXPECT_NEAR(Width(), 600.0f, 0.01f);
    logo->Next();
    logo->Next();
    EXPECT_FLOAT_EQ(logo->Progress(), 1.0f);
    StepSeconds(1);
    EXPECT_NEAR(Width(), 600.0f, 0.01f);
}

TEST_F(LoadingLogoTest, FrozenTimeStopsTheGauge) {
    logo->Init(2);
    logo->Next();
    StepFrames(5);
    float w = Width();
    engine.time().timeScale = 0;
    StepSeconds(1);
    EXPECT_FLOAT_EQ(Width(), w);
}

TEST_F(LoadingLogoTest, BeforeInitTheGaugeShrinksToEmptyWithoutFailing) {
    StepSeconds(10);
    EXPECT_FLOAT_EQ(logo->Progress(), 0.0f);
    EXPECT_FALSE(std::isnan(Width()));
    EXPECT_LT(Width(), 1.0f);
}

TEST_F(LoadingLogoTest, AHighSpeedLandsOnTheTargetInsteadOfOvershooting) {
    logo->speed = 200;
    logo->Init(1);
    logo->Next();
    // At speed 200 a frame of 1/60 s gives a factor of about 3.3, which unlimited would carry the
    // width from 0 to 2000.
    StepFrames(1);
    EXPECT_FLOAT_EQ(Width(), 600.0f);
}

}  // namespace
}  // namespace Orbel
