// The frame-rate watcher on a headless engine: frames of a chosen length, the screen it lowers.
#include <gtest/gtest.h>

#include "diagnostics/FrameRateWatcher.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

class FrameRateWatcherTest : public EngineFixture {
protected:
    Screen& ScreenOf(int width, int height) {
        engine.application().screenWidth = width;
        engine.application().screenHeight = height;
        AddUiModules(engine);
        return *engine.FindModule<Screen>();
    }
    // `frames` frames of `dt` seconds, the watcher updated once in each, as its owner would.
    void Run(Orbel::FrameRateWatcher& watcher, int frames, double dt) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(dt);
            watcher.Update();
        }
    }
    LogCapture log;
};

TEST_F(FrameRateWatcherTest, ASteadyThirtyFramesASecondHalvesThePixelsOfATallScreen) {
    Screen& screen = ScreenOf(1080, 2340);
    Orbel::FrameRateWatcher watcher(screen, engine.time());
    watcher.PrepareSetResolution(60);
    Run(watcher, 60, 1.0 / 30.0);
    // Area factor 0.5, above the minimum-area factor of 0.25: each side times the root of 0.5.
    EXPECT_EQ(screen.width(), 764);
    EXPECT_EQ(screen.height(), 1655);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ExecuteSetResolution: avgDt=0.033 frames=60"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "\t1080x2340 -> 764x1655"));
    EXPECT_EQ(watcher.setResolutionFrameTimer(), 0);

    // Another slow stretch starts from the present size but never goes below the minimum area
    // (540 x 1170 in the initial shape; each side is rounded up).
    watcher.PrepareSetResolution(60);
    Run(watcher, 60, 1.0 / 10.0);
    EXPECT_EQ(screen.width(), 541);
    EXPECT_EQ(screen.height(), 1170);
    EXPECT_GE(screen.width() * screen.height(), 540 * 1170);
    watcher.RestoreResolution();
    EXPECT_EQ(screen.width(), 1080);
    EXPECT_EQ(screen.height(), 2340);
}

TEST_F(FrameRateWatcherTest, FortyFiveFramesASecondChangeNothing) {
    Screen& screen = ScreenOf(1080, 2340);
    Orbel::FrameRateWatcher watcher(screen, engine.time());
    watcher.PrepareSetResolution(60);
    Run(watcher, 60, 1.0 / 45.0);
    EXPECT_EQ(screen.width(), 1080);
    EXPECT_EQ(screen.height(), 2340);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "ExecuteSetResolution: avgDt=0.022 frames=60"));
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(FrameRateWatcherTest, NineteenMeasuredFramesAreTooFewToActOnOrLog) {
    Screen& screen = ScreenOf(1080, 2340);
    Orbel::FrameRateWatcher watcher(screen, engine.time());
    watcher.PrepareSetResolution(19);
    Run(watcher, 40, 1.0 / 10.0);
    EXPECT_EQ(screen.width(), 1080);
    EXPECT_EQ(screen.height(), 2340);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FrameRateWatcherTest, TheMinimumResolutionHasAShortSideOf540InTheInitialShape) {
    struct Case {
        int width, height, minWidth, minHeight;
    };
    for (Case c : {Case{1080, 1920, 540, 960}, Case{1920, 1080, 960, 540}, Case{1080, 2341, 540, 1171}}) {
        Screen& screen = ScreenOf(c.width, c.height);
        Orbel::FrameRateWatcher watcher(screen, engine.time());
        watcher.SetMinimumResolution();
        EXPECT_EQ(screen.width(), c.minWidth) << c.width << "x" << c.height;
        EXPECT_EQ(screen.height(), c.minHeight) << c.width << "x" << c.height;
        EXPECT_TRUE(screen.fullScreen());
    }
}

TEST_F(FrameRateWatcherTest, TheSmoothedFrameTimesFollowTheUnscaledAndTheScaledClock) {
    Screen& screen = ScreenOf(1080, 1920);
    Orbel::FrameRateWatcher watcher(screen, engine.time());
    engine.time().timeScale = 0.5f;
    Run(watcher, 600, 1.0 / 60.0);
    EXPECT_NEAR(watcher.frameTime(), 1.0 / 60.0, 1e-5);
    EXPECT_NEAR(watcher.clampedFrameTime(), 1.0 / 120.0, 1e-5);
    // The old value keeps the weight e^(-3 dt): one long frame moves it only part of the way.
    engine.Frame(0.1);
    watcher.Update();
    float kept = std::exp(-0.1f * 3);
    EXPECT_NEAR(watcher.frameTime(), 0.1f + (1.0f / 60.0f - 0.1f) * kept, 1e-5);
}

}  // namespace
}  // namespace mf::test
