// The skin reward panel on the real skin templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hud/SurprisePanel.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Physics.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf::test {
namespace {

class SurprisePanelTest : public EngineFixture {
protected:
    explicit SurprisePanelTest(std::string assets = MARROWFEN_SOURCE_DIR "/assets") {
        engine.AddModule<Resources>(std::move(assets));
        engine.AddModule<Physics>();  // the letter bodies carry colliders
        SceneObject* root = scene().CreateObject("SurprisePanel");
        camera = scene().CreateObject("PanelCam", root);
        camera->SetActive(false);
        parent = scene().CreateObject("RewardParent", root);
        panel = root->AddComponent<SurprisePanel>();
        panel->cameraObj = camera;
        panel->_rewardObjParent = parent;
    }
    std::vector<std::string> Shown() {
        StepFrames(1);  // removals land at the end of the frame
        std::vector<std::string> names;
        for (const auto& c : parent->children()) names.push_back(c->name());
        return names;
    }

    SurprisePanel* panel = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* parent = nullptr;
};

TEST_F(SurprisePanelTest, ASkinIsShownWithItsCameraAndASecondCallReplacesIt) {
    panel->SetSkin(2);
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(panel->skinNumber, 2);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Skin-2"});
    EXPECT_EQ(parent->children()[0]->transform().localPosition(), Vector3(0, 0, 0));
    panel->SetSkin(1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Skin-1"});
    // Twice within one frame: still only the second.
    panel->SetSkin(3);
    panel->SetSkin(2);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Skin-2"});
}

// The level flow offers skin 1, 2, ... one after another; past the last template the panel
// offers skin 0 without a word, and so does a number no skin can have.
TEST_F(SurprisePanelTest, OffersWalkThroughEverySkinAndPastTheLastFallBackToSkinZeroSilently) {
    LogCapture log;
    std::vector<std::string> offered;
    for (int no = 1; no < 100; ++no) {
        panel->SetSkin(no);
        offered.push_back(Shown().at(0));
        if (panel->skinNumber == 0) break;
        EXPECT_EQ(panel->skinNumber, no);
    }
    ASSERT_GE(offered.size(), 6u) << "fewer skins than the panel should cycle through";
    for (size_t i = 0; i + 1 < offered.size(); ++i) EXPECT_EQ(offered[i], "Skin-" + std::to_string(i + 1));
    EXPECT_EQ(offered.back(), "Skin-0");
    panel->SetSkin(-1);
    EXPECT_EQ(panel->skinNumber, 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Skin-0"});
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SurprisePanelTest, OnlyTheFirstOfSeveralEarlierChildrenIsRemoved) {
    scene().CreateObject("Stand", parent);
    scene().CreateObject("Light", parent);
    panel->SetSkin(1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Light", "Skin-1"}));
}

TEST_F(SurprisePanelTest, ClosingHidesThePanelAndItsCamera) {
    panel->SetSkin(1);
    panel->ClosePanel();
    EXPECT_FALSE(camera->activeSelf());
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

// Skins of their own in a folder of their own, so that a file can change after it was read.
struct SkinFolder {
    SkinFolder() {
        for (const char* no : {"0", "1"}) Write(no, R"({ "name": "Skin-)" + std::string(no) + R"(" })");
        Write("2", "{ \"name\": ");
    }
    void Write(const std::string& no, const std::string& text) {
        std::filesystem::create_directories(dir / "Prefabs/Skins");
        WriteFile(dir / ("Prefabs/Skins/Skin-" + no + ".json"), text);
    }
    TempDir dir;
};

// The folder is made before the panel's resources are pointed at it.
class SurprisePanelReadAheadTest : protected SkinFolder, public SurprisePanelTest {
protected:
    SurprisePanelReadAheadTest() : SurprisePanelTest(dir.str()) {}
};

TEST_F(SurprisePanelReadAheadTest, ASkinReadAheadIsShownFromMemoryAndADamagedOneIsReportedWhenShown) {
    LogCapture log;
    panel->ReadAhead(1);
    panel->ReadAhead(7);  // no such skin: skin 0 is the one to read
    panel->ReadAhead(2);
    EXPECT_TRUE(log.Entries().empty()) << "reading ahead reports nothing";
    Write("1", "damaged");
    std::filesystem::remove(dir / "Prefabs/Skins/Skin-0.json");
    panel->SetSkin(1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Skin-1"});
    panel->SetSkin(7);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Skin-0"});
    EXPECT_TRUE(log.Entries().empty());
    panel->SetSkin(2);
    EXPECT_TRUE(log.ContainsSubstring("Skin-2.json")) << "the damaged skin is reported when it is to be shown";
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace mf::test
