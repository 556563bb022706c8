// The letter keys as a guide: the present letter's key is marked, and a racer wedged under the
// tunnel roof gets the keys of the letters that pass lit up, without a letter being chosen for it.
#include "race/KeyHint.hpp"

#include <gtest/gtest.h>

#include "RaceFixture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "race/KeyCanvas.hpp"

namespace race_test {

class KeyHintTest : public RaceFixture {
protected:
    static constexpr mf::Color KEY{0.97f, 0.97f, 0.97f, 1};

    void Build(const char* course, const char* letter) {
        AddGameManager();
        AddLevelManager();
        AddPiece("Prefabs/Course/Slope-20", -6);
        AddPiece(course, 14);
        AddPiece("Prefabs/Course/Slope-40", 54);
        mf::SceneObject* canvas = scene().CreateObject("KeyResetCanvas");
        canvas->AddComponent<KeyCanvas>();
        mf::SceneObject* panel = scene().CreateObject("UIKeyPanel", canvas);
        for (char c = 'A'; c <= 'Z'; ++c) {
            mf::SceneObject* key = scene().CreateObject(std::string("Key-") + c, panel);
            key->AddComponent<mf::Image>()->color = KEY;
            key->AddComponent<mf::Button>();
        }
        hint = canvas->AddComponent<KeyHint>();
        hint->_keyPanel = panel;
        AddRacers(0);
        player->UpdateMesh(letter);
        StepFrames(1);
    }
    mf::Color KeyColour(char c) {
        mf::SceneObject* panel = hint->_keyPanel.Get();
        return panel->transform().Find(std::string("Key-") + c)->gameObject().GetComponent<mf::Image>()->color;
    }
    // Steps until the hint shows, for at most `seconds`; whether it did.
    bool HintWithin(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i, StepFrames(1))
            if (hint->HintShowing()) return true;
        return false;
    }
    KeyHint* hint = nullptr;
};

TEST(KeyHintLetters, TheSquareCorneredLettersAreTheOnesThatWedge) {
    std::string passing;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (KeyHint::Passes(c)) passing += c;
    EXPECT_EQ(passing, "ABCDGIJOPQTUVWY");
    EXPECT_FALSE(KeyHint::Passes('a'));
}

TEST_F(KeyHintTest, AWedgedRacerSeesThePassingKeysLightUpWhileItsOwnStaysMarked) {
    Build("Prefabs/Course/Tunnel-40", "S");
    EXPECT_EQ(KeyColour('S'), hint->_currentColor);
    EXPECT_EQ(KeyColour('A'), KEY);
    ASSERT_TRUE(HintWithin(20)) << "an S wedges under the roof and should get the hint";
    // The hint blinks: find a lit frame.
    for (int i = 0; i < 30 && KeyColour('O') != hint->_hintColor; ++i) StepFrames(1);
    EXPECT_EQ(KeyColour('O'), hint->_hintColor);
    EXPECT_EQ(KeyColour('T'), hint->_hintColor);
    EXPECT_EQ(KeyColour('E'), KEY) << "E wedges too";
    EXPECT_EQ(KeyColour('S'), hint->_currentColor);
    EXPECT_EQ(player->currentAlphabet->name(), "S") << "the hint chooses nothing";

    // The player takes it: an O rolls on through, and the marks follow.
    player->UpdateMesh("O");
    StepSeconds(KeyHint::HINT_SECONDS + 0.1);
    EXPECT_FALSE(hint->HintShowing());
    EXPECT_EQ(KeyColour('O'), hint->_currentColor);
    EXPECT_EQ(KeyColour('S'), KEY);
    EXPECT_FALSE(HintWithin(4));
}

TEST_F(KeyHintTest, ARacerRollingFreelyGetsNoHint) {
    Build("Prefabs/Course/Slope-40", "O");
    EXPECT_FALSE(HintWithin(6));
}

}  // namespace race_test
