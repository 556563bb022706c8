#include <gtest/gtest.h>

#include <string>

#include "RaceFixture.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/LetterGrid.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace race_test {

class SkinTest : public RaceFixture {};

// Every skin holds the 26 letters in order, shows only "A", and each letter's colliders are the
// boxes of the grid its mesh is drawn from, so the racer's shape is the one on screen.
TEST_F(SkinTest, EverySkinHasTheGridLettersWithOnlyAActive) {
    auto& resources = *engine.FindModule<mf::Resources>();
    int skins = 0;
    for (int n = 0; resources.Exists("Prefabs/Skins/Skin-" + std::to_string(n)); ++n, ++skins) {
        SCOPED_TRACE("skin " + std::to_string(n));
        mf::SceneObject* skin = mf::Instantiate(engine, "Prefabs/Skins/Skin-" + std::to_string(n));
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->children().size(), 26u);
        for (int i = 0; i < 26; ++i) {
            const mf::SceneObject& letter = *skin->children()[i];
            const char c = static_cast<char>('A' + i);
            SCOPED_TRACE(std::string(1, c));
            EXPECT_EQ(letter.name(), std::string(1, c));
            EXPECT_EQ(letter.activeSelf(), c == 'A');
            auto* renderer = letter.GetComponent<mf::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->meshName(), std::string("Letter/") + c);
            auto boxes = mf::LetterGrid::Boxes(c);
            auto colliders = letter.GetComponents<mf::BoxCollider>();
            ASSERT_EQ(colliders.size(), boxes.size());
            for (size_t b = 0; b < boxes.size(); ++b) {
                EXPECT_NEAR(colliders[b]->center().x, boxes[b].center.x, 1e-4f);
                EXPECT_NEAR(colliders[b]->center().y, boxes[b].center.y, 1e-4f);
                EXPECT_NEAR(colliders[b]->size().x, boxes[b].size.x, 1e-4f);
                EXPECT_NEAR(colliders[b]->size().y, boxes[b].size.y, 1e-4f);
                EXPECT_FALSE(colliders[b]->isTrigger());
            }
        }
        scene().Destroy(skin);
        StepFrames(1);
    }
    EXPECT_GE(skins, 3);
}

}  // namespace race_test
