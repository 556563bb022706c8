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

}  // namespace mf
