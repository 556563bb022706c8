/*
 * Checks that taps on the letter keys change the racer's letter while it is racing and do nothing
 * once it has finished. The fixture builds a short course with a goal, then the canvas from an
 * inline template, and the racers last. A tap runs from a button through its stored call to the
 * canvas, which passes the letter on to the racer; the tests read the result from the letter
 * object the racer shows.
 */
#include <gtest/gtest.h>

#include "RaceFixture.hpp"
#include "platform/ui/Button.hpp"
#include "race/KeyCanvas.hpp"

namespace race_test {

// The play screen's key canvas, which outlives the levels and so knows no racer of its own.
class KeyCanvasTest : public RaceFixture {
protected:
    void SetUp() override {
        AddGameManager();
        AddLevelManager();
        AddPiece("Prefabs/Course/Slope-40", -10);
        goal = AddPiece("Prefabs/Course/Goal", 25);
        // The two "ref" fields are tied to the children by their "id", so an id has to change in
        // both places.
        mf::Template keys{"KeyResetCanvas", "KeyCanvasTest", mf::Json::parse(R"({
            "name": "KeyResetCanvas",
            "components": [ { "type": "KeyCanvas", "fields": { "_osKeyButton": { "ref": "os" }, "_uiKeyPanel": { "ref": "panel" } } } ],
            "children": [ { "name": "OSKeyButton", "id": "os" }, { "name": "UIKeyPanel", "id": "panel" } ] })")};
        canvasObject = mf::Instantiate(engine, keys);
        ASSERT_NE(canvasObject, nullptr);
        canvas = canvasObject->GetComponent<KeyCanvas>();
        osKey = &canvasObject->transform().Find("OSKeyButton")->gameObject();
        panel = &canvasObject->transform().Find("UIKeyPanel")->gameObject();
        AddRacers(0);
        StepFrames(2);
    }
    mf::Button* AddKey(const std::string& letter) {
        mf::SceneObject* o = scene().CreateObject("Key-" + letter, panel);
        auto* b = o->AddComponent<mf::Button>();
        // The call is bound by text: target object, component type, method and argument. Renaming
        // the method would still compile and only show up when a key is pressed.
        b->onClick.persistentCalls.push_back({canvasObject, "KeyCanvas", "CallUpdateMesh", std::string(letter)});
        return b;
    }
    // Needs the racer's component, so the tests that finish the racer hold on to the letter object
    // instead.
    std::string Shown() const { return player->currentAlphabet->name(); }
    mf::SceneObject* goal = nullptr;
    mf::SceneObject* canvasObject = nullptr;
    KeyCanvas* canvas = nullptr;
    mf::SceneObject* osKey = nullptr;
    mf::SceneObject* panel = nullptr;
};

TEST_F(KeyCanvasTest, TapsReachTheRacerInTheOrderTheyCame) {
    mf::Button* b = AddKey("b");
    mf::Button* x = AddKey("X");
    // No frame is stepped between a press and its check: the letter changes within the call. The
    // key "b" shows "B", so case does not matter.
    ASSERT_TRUE(x->Press());
    EXPECT_EQ(Shown(), "X");
    EXPECT_FALSE(player->isAffectedWaterDrag());
    b->Press();
    canvas->CallUpdateMesh("?");  // no such letter: ignored
    EXPECT_EQ(Shown(), "B");
    EXPECT_TRUE(player->isAffectedWaterDrag());
}

TEST_F(KeyCanvasTest, TapAfterTheRacerFinishedDoesNothing) {
    mf::Button* o = AddKey("O");
    // Fetched while the component still exists, since it is reached through it.
    mf::SceneObject* shown = player->currentAlphabet.Get();
    // In the frame of the goal the racer's component is still there, on its way out.
    scene().Destroy(player);
    o->Press();
    EXPECT_TRUE(shown->activeSelf());
    StepFrames(1);
    // And afterwards the racer's object is left without it.
    o->Press();
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(playerObject->transform().Find("Body/Skin-0/O")->gameObject().activeSelf());
}

TEST_F(KeyCanvasTest, TapAfterAGoalArrivalDoesNothing) {
    mf::Button* o = AddKey("O");
    mf::SceneObject* shown = player->currentAlphabet.Get();
    Teleport(playerObject, {-2.5f, 1.2f, 25});
    StepFrames(3);
    // Makes sure that the goal itself has removed the component; otherwise the tap would rightly
    // change the letter.
    ASSERT_EQ(playerObject->GetComponent<PlayerObj>(), nullptr);
    o->Press();
    EXPECT_TRUE(shown->activeSelf());
}

TEST_F(KeyCanvasTest, ABTestShowsTheLetterPanelWhateverCameBefore) {
    for (bool before : {true, false}) {
        // One pass starts with the opposite state and one with the wanted state, so a mere toggle
        // would fail the second.
        osKey->SetActive(before);
        panel->SetActive(!before);
        canvas->ABTest();
        EXPECT_FALSE(osKey->activeSelf());
        EXPECT_TRUE(panel->activeSelf());
    }
}

}  // namespace race_test
