// The gem counter: icons fly from the pickup's screen point to the counter and count as they
// land, and every landing stores the total in the save file.
#include <gtest/gtest.h>

#include "app/GameFixture.hpp"
#include "hud/GemGet.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace mf::test {
namespace {

// Builds the counter by hand in a booted level, under a canvas and with a main camera, because the
// tests turn world points into screen points.
class GemGetTest : public GameFixture {
protected:
    void SetUp() override {
        // The icon's template goes into the test's own asset folder before the Instantiate call
        // below asks for it.
        fs_copy("Prefabs/Hud/GemIcon.json");
        BootToLevel();
        SceneObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag(Camera::MAIN_CAMERA_TAG);
        cam->transform().SetPosition({0, 3, -8});
        camera = cam->AddComponent<Camera>();
        SceneObject* canvas = scene().CreateObject("Main Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* counterObject = scene().CreateObject("GemCounter", canvas);
        counterObject->AddComponent<RectTransform>();
        counter = counterObject->AddComponent<GemGet>();
        counter->_gameManager = gm;
        counter->_gemImage = Instantiate(engine, "Prefabs/Hud/GemIcon", counterObject);
        SceneObject* pos = scene().CreateObject("GemPos", counterObject);
        counter->_gemPos = pos->AddComponent<RectTransform>();
        counter->_gemPos->SetAnchoredPosition({-40, 0});
        counter->_countText = scene().CreateObject("CountText", counterObject)->AddComponent<Text>();
        // The landing checks depend on this value: with 0.5, the first test expects no count after
        // 0.6 s and one after 0.8 s.
        counter->_time = 0.5f;
        StepFrames(1);
    }
    // The parent folders are made first, since copy_file creates none. It throws if the target is
    // already there, so a path can be copied once per asset folder.
    void fs_copy(const std::string& path) {
        std::filesystem::create_directories((assets / path).parent_path());
        std::filesystem::copy_file(std::filesystem::path(MARROWFEN_SOURCE_DIR "/assets") / path, assets / path);
    }
    size_t Flying() const {
        size_t n = 0;
        for (const auto& child : counter->gameObject().children())
            if (child->name() == "GemIcon" && child->activeSelf()) ++n;
        return n;
    }

    Camera* camera = nullptr;
    GemGet* counter = nullptr;
};

TEST_F(GemGetTest, ACourseGemFliesFromItsScreenPointAndCountsWhenItLands) {
    ASSERT_TRUE(counter->_gemImage);
    Vector3 world{1, 0, 10};
    counter->MoveCountGem(1, world);
    ASSERT_EQ(Flying(), 1u);
    SceneObject* icon = nullptr;
    for (const auto& child : counter->gameObject().children())
        if (child->name() == "GemIcon" && child->activeSelf()) icon = child.get();
    Vector3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(icon->transform().position().x, screen.x, 1e-2f);
    EXPECT_NEAR(icon->transform().position().y, screen.y, 1e-2f);
    // Only x and y follow the screen point; the icon stays at z 0 instead of taking over the
    // point's depth.
    EXPECT_EQ(icon->transform().position().z, 0.0f);
    StepSeconds(0.6);
    EXPECT_EQ(counter->countGem, 0);
    StepSeconds(0.2);
    EXPECT_EQ(counter->countGem, 1);
    EXPECT_EQ(counter->_countText->text, "1");
    EXPECT_EQ(SavedRecord().gemIndex, 1);
    // The total is checked at the landing, the icon's disappearance only after one more frame.
    StepFrames(1);
    EXPECT_EQ(Flying(), 0u);
}

TEST_F(GemGetTest, APayoutOfTwentyFivePacketsCountsByFourAndSavesEachLanding) {
    LogCapture log;
    for (int i = 0; i < 25; ++i) {
        counter->MoveCountGem(4, {0, 0, 20});
        StepSeconds(0.02);
    }
    std::vector<int> seen;
    // Records each new total as it appears. The 120-frame limit ends the loop if the count never
    // reaches 25 * 4 = 100.
    for (int i = 0; i < 120 && counter->countGem < 100; ++i) {
        StepFrames(1);
        if (seen.empty() || seen.back() != counter->countGem) seen.push_back(counter->countGem);
    }
    EXPECT_EQ(counter->countGem, 100);
    // Several packets may land in one frame, say from 8 to 16, but a total such as 10 would mean a
    // packet was split.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i] % 4, 0);
    EXPECT_EQ(SavedRecord().gemIndex, 100);
    // Saves are counted by the "no key" line each is expected to log: 25 landings must give 25
    // saves, not one for the whole payout.
    size_t saves = 0;
    for (const auto& line : log.Lines())
        if (line.find("no key") != std::string::npos) ++saves;
    EXPECT_EQ(saves, 25u);
}

TEST_F(GemGetTest, IconsStillLandWhileTheCounterIsHidden) {
    counter->MoveCountGem(1, {0, 0, 5});
    // The icons are children of the counter, so this switches them off in mid-flight as well; the
    // landing must not depend on the object being active.
    counter->gameObject().SetActive(false);
    StepSeconds(1);
    EXPECT_EQ(counter->countGem, 1);
}

}  // namespace
}  // namespace mf::test
