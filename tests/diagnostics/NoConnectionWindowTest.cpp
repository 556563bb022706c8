/*
 * Checks a notice window that fades and scales in and out. Show and Hide set a goal of 1 or 0, and
 * each frame moves one animation value towards it in scaled time; that value drives both the
 * dimming of the screen and the size of the frame. The window counts as visible until the value
 * has fallen below a threshold. The icon pulses on the unscaled clock instead, and Show picks the
 * text from the system language.
 */
#include "diagnostics/NoConnectionWindow.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "support/EngineFixture.hpp"

namespace Orbel {
namespace {

class NoConnectionWindowTest : public mf::test::EngineFixture {
protected:
    NoConnectionWindowTest() {
        auto* root = scene().CreateObject("NoConnection");
        // The root stays inactive while the parts are linked, so the window finds all its
        // references set when it is activated at the end.
        root->SetActive(false);
        window = root->AddComponent<NoConnectionWindow>();
        black = scene().CreateObject("Black", root)->AddComponent<mf::Image>();
        frame = scene().CreateObject("Frame", root);
        icon = scene().CreateObject("Icon", frame)->AddComponent<mf::Image>();
        label = scene().CreateObject("Text", frame)->AddComponent<mf::Text>();
        window->blackScreen = black;
        window->icon = icon;
        window->frameTransform = frame;
        window->text = label;
        root->SetActive(true);
    }
    float Scale() const { return frame->transform().localScale().x; }

    NoConnectionWindow* window = nullptr;
    mf::Image* black = nullptr;
    mf::Image* icon = nullptr;
    mf::SceneObject* frame = nullptr;
    mf::Text* label = nullptr;
};

TEST_F(NoConnectionWindowTest, StartsHidden) {
    EXPECT_FALSE(window->visible());
    EXPECT_FALSE(black->enabled());
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(NoConnectionWindowTest, ShowPopsTheFrameInAndDimsTheScreen) {
    window->Show();
    EXPECT_TRUE(window->visible());
    EXPECT_TRUE(black->enabled());
    StepFrames(1);
    float a = window->animCurrent();
    // The value covers 16 times the frame time of its distance to the goal: from 0 to 1 in 1/60 s
    // that is about 0.267. The black screen then has half of it as alpha, 0.133, and the frame
    // three quarters as scale, 0.2.
    EXPECT_NEAR(a, 16.0f / 60.0f, 1e-5f);
    EXPECT_FLOAT_EQ(black->color.a, a * 0.5f);
    EXPECT_FLOAT_EQ(black->color.r, 0.0f);
    EXPECT_FLOAT_EQ(Scale(), a * 0.75f);
    EXPECT_FLOAT_EQ(frame->transform().localScale().z, 1.0f);
    StepSeconds(1);
    EXPECT_NEAR(window->animCurrent(), 1.0f, 1e-4f);
    EXPECT_NEAR(Scale(), 0.75f, 1e-4f);
}

TEST_F(NoConnectionWindowTest, ShowThenHideInOneFrameFadesOutFromWhereItWas) {
    window->Show();
    StepFrames(3);
    float from = window->animCurrent();
    window->Show();
    // The later call wins within a frame, and the fade starts from the present value without a
    // jump to 0 or 1.
    window->Hide();
    StepFrames(1);
    EXPECT_TRUE(window->visible());
    EXPECT_LT(window->animCurrent(), from);
    EXPECT_GT(window->animCurrent(), 0.0f);
    int frames = 1;
    // The limit of 200 ends the loop even if the window never hides.
    while (window->visible() && frames < 200) {
        // While the window is visible its value has not yet dropped below the threshold; the frame
        // that takes it below also turns the black screen off.
        EXPECT_GE(window->animCurrent(), NoConnectionWindow::HIDDEN_BELOW);
        StepFrames(1);
        ++frames;
    }
    EXPECT_FALSE(window->visible());
    EXPECT_FALSE(black->enabled());
    EXPECT_LT(window->animCurrent(), NoConnectionWindow::HIDDEN_BELOW);
    EXPECT_LT(frames, 40);
}

TEST_F(NoConnectionWindowTest, TheNoticeFollowsTheSystemLanguage) {
    struct Case {
        mf::SystemLanguage lang;
        const char* text;
    };
    for (const Case& c : {Case{mf::SystemLanguage::Chinese, "读取数据失败\n请检查您的网络连接状态"},
                          Case{mf::SystemLanguage::ChineseSimplified, "读取数据失败\n请检查您的网络连接状态"},
                          Case{mf::SystemLanguage::Japanese, "データを読み込めません\n接続を確認してください"},
                          Case{mf::SystemLanguage::ChineseTraditional, "Can't load data\nCheck your connection"},
                          Case{mf::SystemLanguage::English, "Can't load data\nCheck your connection"}}) {
        engine.application().systemLanguage = c.lang;
        // The text is set at each Show, even with the window already shown, so a changed language
        // takes effect at the next call.
        window->Show();
        EXPECT_EQ(label->text, c.text) << mf::SystemLanguageName(c.lang);
    }
}

TEST_F(NoConnectionWindowTest, FrozenTimeStopsTheWindowButNotTheIconPulse) {
    window->Show();
    StepFrames(2);
    engine.time().timeScale = 0;
    float a = window->animCurrent();
    std::vector<float> reds;
    for (int i = 0; i < 4; ++i) {
        // With the time scale at 0 the unscaled clock still advances, which is what the pulse
        // reads.
        StepSeconds(0.25);
        EXPECT_FLOAT_EQ(window->animCurrent(), a);
        reds.push_back(icon->color.r);
        double t = engine.time().unscaledTime;
        // The brightness swings between 0 and 0.4 over two seconds; at t = 0.5 the sine is 1 and
        // red is 0.4.
        EXPECT_NEAR(icon->color.r, (std::sin(M_PI * t) + 1) * 0.2, 1e-5);
        EXPECT_FLOAT_EQ(icon->color.a, 1.0f);
    }
    EXPECT_NE(reds[0], reds[1]);
}

TEST_F(NoConnectionWindowTest, ALongFrameLandsOnTheGoalInsteadOfOvershooting) {
    window->Show();
    StepFrames(1, 0.3);  // 0.3 s x 16 would carry it to 4.8
    EXPECT_FLOAT_EQ(window->animCurrent(), 1.0f);
    // A second long frame starts on the goal and has no distance left to cover.
    StepFrames(1, 0.3);
    EXPECT_FLOAT_EQ(window->animCurrent(), 1.0f);
}

}  // namespace
}  // namespace Orbel
