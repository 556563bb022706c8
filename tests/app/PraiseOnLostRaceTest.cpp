// Praise pop-ups belong to a race that can still be won: once the rival has won, a letter swap
// brings none, so that no praise stands beside the failed panel's "Try again!".
#include <gtest/gtest.h>

#include "app/GameFixture.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Text.hpp"
#include "race/PlayerObj.hpp"

namespace mf::test {
namespace {

class PraiseOnLostRaceTest : public GameFixture {
protected:
    PraiseOnLostRaceTest() {
        namespace fs = std::filesystem;
        const fs::path real = MARROWFEN_SOURCE_DIR "/assets";
        for (const char* path : {"Prefabs/Skins/Skin-0.json", "Prefabs/Hud/PraiseText.json"}) {
            fs::create_directories((assets / path).parent_path());
            fs::copy_file(real / path, assets / path);
        }
        // A level whose racer is a real one, with the letters of skin 0.
        WriteFile(assets / "Prefabs/Levels/T/L0.json", R"({ "name": "L0", "children": [
            { "name": "PlayerSet", "id": "set",
              "components": [ { "type": "PlayerSet", "fields": { "playerObj": {"ref": "player"}, "enemyObj": {"ref": "enemy"} } } ],
              "children": [ { "name": "Player", "id": "player", "tag": "Player",
                              "components": [ { "type": "PlayerObj", "fields": { "_alphabetMeshsPalent": {"ref": "body"} } } ],
                              "children": [ { "name": "Body", "id": "body" } ] },
                            { "name": "Rival", "id": "enemy" } ] },
            { "name": "LevelManager", "components": [ { "type": "LevelManager" } ] },
            { "name": "Goal", "tag": "Goal", "position": [0, 0, 100] } ] })");
        setup.remote = {{"TestGroup2", "Prasise-Text"}};
    }
    void SetUp() override {
        AddModules();
        canvas = scene().CreateObject("Main Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* templ = Instantiate(engine, "Prefabs/Hud/PraiseText", canvas);
        ASSERT_NE(templ, nullptr);
        templ->SetName("PraisePopupText");
        BuildGameManager();
        StepFrames(1);
        SdkReady();
        ASSERT_TRUE(StepUntil([this] { return gm->levelObj() != nullptr; }));
        StepFrames(2);
        SceneObject* o = scene().Find("Player");
        racer = o ? o->GetComponent<PlayerObj>() : nullptr;
        ASSERT_NE(racer, nullptr);
    }
    size_t Popups() const {
        size_t n = 0;
        for (const auto& child : canvas->children()) n += child->activeSelf();  // the template stays hidden
        return n;
    }
    SceneObject* canvas = nullptr;
    PlayerObj* racer = nullptr;
};

TEST_F(PraiseOnLostRaceTest, ASwapPraisesWhileTheRaceIsOpenAndNotOnceItIsLost) {
    racer->UpdateMesh("B");
    StepFrames(1);
    EXPECT_EQ(Popups(), 1u);
    StepSeconds(1.5);  // the pop-up has gone
    ASSERT_EQ(Popups(), 0u);
    levelManager()->LevelLose();
    racer->UpdateMesh("C");
    StepFrames(1);
    EXPECT_EQ(racer->currentAlphabet->name(), "C") << "the swap itself still happens";
    EXPECT_EQ(Popups(), 0u);
}

}  // namespace
}  // namespace mf::test
