#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "platform/ui/Screen.hpp"

namespace mf {

TEST(ScreenTest, TheResolutionCanBeLoweredBelowTheDisplayAndWindowPointsFollowIt) {
    Application app;
    app.screenWidth = 1080;
    app.screenHeight = 2340;
    Screen screen(app);
    screen.SetResolution(764, 1655, true);
    EXPECT_EQ(app.screenWidth, 764);
    EXPECT_EQ(screen.height(), 1655);
    EXPECT_EQ(screen.displayWidth(), 1080) << "the display keeps its size";
    EXPECT_EQ(screen.displayHeight(), 2340);

    // A window of 540 x 1170 shows the lowered picture: its top-left corner is the screen's top.
    Vector2 p = screen.FromWindow(270, 0, 540, 1170);
    EXPECT_FLOAT_EQ(p.x, 382);
    EXPECT_FLOAT_EQ(p.y, 1655);

    LogCapture log;
    screen.SetResolution(0, 100, true);
    EXPECT_EQ(screen.width(), 764);
    EXPECT_TRUE(log.ContainsSubstring("0 x 100 is not a screen size"));
}

TEST(ScreenTest, TheSafeAreaKeepsItsShapeCentredOnAnyScreen) {
    struct Case {
        int width, height;
        float aspect;
        PixelRect area;
    };
    const float portrait = 1080.0f / 1920.0f;
    const Case cases[] = {
        {1080, 1920, portrait, {0, 0, 1080, 1920}},   // the reference phone
        {720, 1280, portrait, {0, 0, 720, 1280}},     // the same shape, smaller
        {1280, 720, portrait, {437, 0, 405, 720}},    // landscape: pillarboxed
        {1536, 2048, portrait, {192, 0, 1152, 2048}}, // a 3:4 tablet: pillarboxed
        {1080, 2340, portrait, {0, 210, 1080, 1920}}, // a taller phone: letterboxed
        {1, 1, portrait, {0, 0, 1, 1}},               // never empty
        {1280, 720, 0.0f, {0, 0, 1280, 720}},         // no shape kept: the whole screen
    };
    for (const Case& c : cases) {
        Application app;
        app.screenWidth = c.width;
        app.screenHeight = c.height;
        app.safeAreaAspect = c.aspect;
        PixelRect a = app.SafeArea();
        EXPECT_EQ(a, c.area) << c.width << "x" << c.height << ": " << a.x << "," << a.y << " " << a.width << "x"
                             << a.height;
    }
}

}  // namespace mf
