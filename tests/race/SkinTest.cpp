#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RaceFixture.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/LetterGrid.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace race_test {

// What a skin draws with: every (colour, shading) pair of its renderers, colours rounded to
// bytes so that near-equal floats read as one colour.
using Palette = std::set<std::tuple<int, int, int, int, int>>;

Palette PaletteOf(const mf::SceneObject& root) {
    Palette out;
    for (auto* r : root.GetComponentsInChildren<mf::MeshRenderer>(true)) {
        const mf::Material& m = r->material();
        auto byte = [](float c) { return static_cast<int>(std::lround(c * 255)); };
        out.insert({byte(m.color.r), byte(m.color.g), byte(m.color.b), byte(m.color.a), static_cast<int>(m.shading)});
    }
    return out;
}

// True when the point of the letter's own space lies on one of its filled cells.
bool OnLetterCell(char letter, mf::Vector3 p) {
    for (int r = 0; r < mf::LetterGrid::ROWS; ++r)
        for (int c = 0; c < mf::LetterGrid::COLUMNS; ++c) {
            if (!mf::LetterGrid::Filled(letter, c, r)) continue;
            mf::Vector3 cell = mf::LetterGrid::CellCenter(c, r);
            float h = mf::LetterGrid::CELL / 2 + 1e-4f;
            if (std::abs(p.x - cell.x) <= h && std::abs(p.y - cell.y) <= h) return true;
        }
    return false;
}

class SkinTest : public RaceFixture {
protected:
    int SkinCount() {
        auto& resources = *engine.FindModule<mf::Resources>();
        int n = 0;
        while (resources.Exists("Prefabs/Skins/Skin-" + std::to_string(n))) ++n;
        return n;
    }
};

// Every skin holds the 26 letters in order, shows only "A", and each letter's colliders are the
// boxes of the grid its mesh is drawn from, so the racer's shape is the one on screen. A
// pattern's paint lies on the letter's own cells and carries no collider, so it changes the
// look and never the ride.
TEST_F(SkinTest, EverySkinHasTheGridLettersWithOnlyAActive) {
    const int skins = SkinCount();
    for (int n = 0; n < skins; ++n) {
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
            for (const auto& paint : letter.children()) {
                EXPECT_TRUE(paint->activeSelf());
                EXPECT_EQ(paint->GetComponentsInChildren<mf::Collider>(true).size(), 0u);
                ASSERT_NE(paint->GetComponent<mf::MeshRenderer>(), nullptr);
                // Both ends of the paint box on filled cells: a box over a run of cells.
                mf::Vector3 at = paint->transform().localPosition();
                float half = paint->transform().localScale().x / 2 - mf::LetterGrid::CELL / 2;
                EXPECT_TRUE(OnLetterCell(c, {at.x - half, at.y, 0})) << "paint at " << at.x << ", " << at.y;
                EXPECT_TRUE(OnLetterCell(c, {at.x + half, at.y, 0})) << "paint at " << at.x << ", " << at.y;
            }
        }
        scene().Destroy(skin);
        StepFrames(1);
    }
    EXPECT_GE(skins, 6);
}

// Each skin looks like no other, and every one of its letters wears all of the skin's colours,
// so a pattern is not lost on some letters.
TEST_F(SkinTest, EachSkinHasItsOwnColoursOnEveryLetter) {
    const int skins = SkinCount();
    std::map<Palette, int> seen;
    for (int n = 0; n < skins; ++n) {
        SCOPED_TRACE("skin " + std::to_string(n));
        mf::SceneObject* skin = mf::Instantiate(engine, "Prefabs/Skins/Skin-" + std::to_string(n));
        ASSERT_NE(skin, nullptr);
        Palette palette = PaletteOf(*skin);
        for (const auto& letter : skin->children())
            EXPECT_EQ(PaletteOf(*letter), palette) << "letter " << letter->name();
        auto [at, fresh] = seen.emplace(palette, n);
        EXPECT_TRUE(fresh) << "skin " << n << " looks like skin " << at->second;
        scene().Destroy(skin);
        StepFrames(1);
    }
    EXPECT_GE(skins, 6);
}

}  // namespace race_test
