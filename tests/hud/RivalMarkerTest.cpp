// The rival's mark: where it goes for a rival out of sight, and that it hides while the rival shows.
#include "hud/RivalMarker.hpp"

#include <gtest/gtest.h>

#include "platform/render/Camera.hpp"
#include "platform/ui/Text.hpp"
#include "race/EnemyObj.hpp"
#include "race/PlayerSet.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

TEST(RivalMarkerEdge, PointsForRivalsOutOfSightAndNoneInside) {
    RivalMarker m;  // area 0.36..0.84 of the height, margin 0.12 of the width
    struct Case {
        PixelRect area;
        Vector3 screen;
        bool shown;
        float x, y;
    } cases[] = {
        {{0, 0, 1080, 1920}, {540, 1000, 20}, false, 0, 0},       // in the play area
        {{0, 0, 1080, 1920}, {540, 300, 20}, true, 540, 820.8f},   // under the keys: lifted into the area
        {{0, 0, 1080, 1920}, {-400, 1000, 20}, true, 129.6f, 1000},  // off to the left
        {{0, 0, 1080, 1920}, {1500, 1700, 20}, true, 950.4f, 1483.2f},  // up and right: held in the corner
        {{0, 0, 1080, 1920}, {200, 1000, -5}, true, 880, 820.8f},  // behind the camera: mirrored and kept low
        // A landscape window pillarboxes the game: the mark keeps inside the portrait strip.
        {{437, 0, 405, 720}, {1200, 400, 20}, true, 793.4f, 400},
        {{437, 0, 405, 720}, {600, 400, 20}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y << "," << c.screen.z);
        auto at = m.EdgePoint(c.screen, c.area);
        ASSERT_EQ(at.has_value(), c.shown);
        if (!at) continue;
        EXPECT_NEAR(at->x, c.x, 0.1f);
        EXPECT_NEAR(at->y, c.y, 0.1f);
    }
}

class RivalMarkerTest : public EngineFixture {
protected:
    RivalMarkerTest() {
        SceneObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag(Camera::MAIN_CAMERA_TAG);
        cam->transform().SetPosition({0, 3, -8});
        SceneObject* setObject = scene().CreateObject("PlayerSet");
        auto* set = setObject->AddComponent<PlayerSet>();
        player = scene().CreateObject("Player", setObject);
        rival = scene().CreateObject("Rival", setObject);
        rival->AddComponent<EnemyObj>();
        set->playerObj = player;
        set->enemyObj = rival;
        cam->AddComponent<Camera>();
        SceneObject* holder = scene().CreateObject("RivalMarker");
        mark = scene().CreateObject("Mark", holder);
        marker = holder->AddComponent<RivalMarker>();
        marker->_mark = mark;
        marker->_distanceText = scene().CreateObject("Distance", mark)->AddComponent<Text>();
    }
    SceneObject* player = nullptr;
    SceneObject* rival = nullptr;
    SceneObject* mark = nullptr;
    RivalMarker* marker = nullptr;
};

TEST_F(RivalMarkerTest, ShowsHowFarBehindAnUnseenRivalIsAndHidesWhenItShowsOrIsGone) {
    rival->transform().SetPosition({2.5f, 1, -12});  // behind the camera
    StepFrames(1);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(marker->_distanceText->text, "-12 m");
    rival->transform().SetPosition({1, 1, 15});  // ahead, in the middle of the picture
    StepFrames(1);
    EXPECT_FALSE(mark->activeSelf());
    rival->transform().SetPosition({60, 1, 15});  // ahead, far off to the right
    StepFrames(1);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(marker->_distanceText->text, "+15 m");
    // The figure in whole units, signed except at 0, and written again only when it changes.
    for (auto [z, text] : {std::pair{0.4f, "0 m"}, {-0.4f, "0 m"}, {130.0f, "+130 m"}, {-107.6f, "-108 m"}}) {
        rival->transform().SetPosition({60, 1, z});
        StepFrames(1);
        ASSERT_TRUE(mark->activeSelf()) << z;
        EXPECT_EQ(marker->_distanceText->text, text) << z;
    }
    // Out of the race once the jump goal has taken its racing component.
    scene().Destroy(rival->GetComponent<EnemyObj>());
    StepFrames(2);
    EXPECT_FALSE(mark->activeSelf());
}

}  // namespace
}  // namespace mf::test
