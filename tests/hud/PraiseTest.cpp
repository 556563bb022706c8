// Praise: the level-complete line of the racer's last letter, and the swap pop-ups that rise,
// grow and fade for a second and then remove themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <set>

#include "hud/PraiseImage.hpp"
#include "hud/PraiseText.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/storage/FileSystem.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiModules.hpp"
#include "race/PlayerObj.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

// Gives each test a canvas and the shipped assets, with helpers that build a label, a racer and a
// count of the visible pop-ups.
class PraiseTest : public EngineFixture {
protected:
    PraiseTest() {
        // Instantiate reads the shipped prefabs through Resources, so these tests check the real
        // content as well as the code.
        engine.AddModule<Resources>(MARROWFEN_SOURCE_DIR "/assets");
        AddUiModules(engine);
        engine.AddModule<Tweens>();
        canvas = scene().CreateObject("Main Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The scene is emptied here, while the engine of the base fixture still exists; the base is
    // destroyed only after this body.
    ~PraiseTest() override { scene().Clear(); }

    // The label starts with a known text, so a test can tell "left alone" from "written".
    PraiseText* Label(std::vector<std::string> lines, std::string text = "before") {
        SceneObject* o = scene().CreateObject("PraiseText", canvas);
        o->AddComponent<Text>()->text = std::move(text);
        auto* p = o->AddComponent<PraiseText>();
        p->_compTextList = std::move(lines);
        return p;
    }
    // A racer named "Player" showing `letter` (its own call-ins never run: no frame is stepped).
    void Racer(const std::string& letter) {
        SceneObject* player = scene().CreateObject("Player");
        // The finishing letter is carried by the name of the currentAlphabet object, so an object
        // named "R" stands for the letter R.
        player->AddComponent<PlayerObj>()->currentAlphabet = scene().CreateObject(letter, player);
    }
    // Counts active direct children of the canvas only. The inactive template sits under the same
    // canvas and must not be taken for a pop-up.
    size_t Popups(const std::string& name) const {
        size_t n = 0;
        for (const auto& child : canvas->children())
            if (child->name() == name && child->activeSelf()) ++n;
        return n;
    }

    SceneObject* canvas;
};

TEST_F(PraiseTest, TheCompleteLineStartsWithTheFinishingLetterInQuotes) {
    PraiseText* label = Label({"Awesome", "Rad", "Amazing"});
    Racer("R");
    label->PraiseTextUpdate();
    // "Rad" is split after its first letter: the R goes into quotes, "ad" follows, and "!!" closes
    // the line.
    EXPECT_EQ(label->GetComponent<Text>()->text, "'R'ad!!");
}

TEST_F(PraiseTest, TheFirstLineOfTheLetterIsUsedAndTheMatchIsCaseSensitive) {
    // "Amazing" stands before "Awesome", so A must give the earlier one. The empty line is there
    // to show that an empty letter does not match it.
    PraiseText* label = Label({"awesome", "Amazing", "Awesome", ""});
    EXPECT_EQ(label->CompleteLine("A"), "'A'mazing!!");
    EXPECT_EQ(label->CompleteLine("a"), "'a'wesome!!");
    EXPECT_EQ(label->CompleteLine("Z"), std::nullopt);
    EXPECT_EQ(label->CompleteLine(""), std::nullopt);
}

TEST_F(PraiseTest, NoMatchingLineLeavesTheLabelAsItWas) {
    PraiseText* label = Label({"awesome"});
    Racer("A");
    label->PraiseTextUpdate();
    EXPECT_EQ(label->GetComponent<Text>()->text, "before");
    // With a racer present but no lines at all, the call only has to return without failing.
    Label({})->PraiseTextUpdate();
}

TEST_F(PraiseTest, ATextPopUpShowsALineRisesFadesAndIsGoneAfterASecond) {
    SceneObject* templ = Instantiate(engine, "Prefabs/Hud/PraiseText", canvas);
    ASSERT_NE(templ, nullptr);
    EXPECT_FALSE(templ->activeSelf());
    const auto& lines = templ->GetComponent<PraiseText>()->_gameCompTextList;
    ASSERT_FALSE(lines.empty());
    StepFrames(1);
    SceneObject* popup = PraiseText::SpawnPopup(*templ->GetComponent<Text>());
    ASSERT_NE(popup, nullptr);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show; the
    // checks after the pop-up's end rely on that.
    Ref<SceneObject> first(popup);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(popup->transform().parent(), &canvas->transform());
    EXPECT_THAT(lines, ::testing::Contains(popup->GetComponent<Text>()->text));
    float startY = popup->transform().localPosition().y;
    StepSeconds(0.2);
    // The second pop-up starts 0.2 s after the first, so both are visible together and each must
    // run on its own clock.
    Ref<SceneObject> second(PraiseText::SpawnPopup(*templ->GetComponent<Text>()));
    EXPECT_EQ(Popups("PraiseText"), 2u);
    StepSeconds(0.5);
    // The first pop-up is now 0.7 s old: nearly transparent, more than 75 units higher and over
    // 1.1 times its size, but not yet removed.
    EXPECT_GT(first->transform().localPosition().y, startY + 75);
    EXPECT_LT(first->GetComponent<Text>()->alpha(), 0.05f);
    EXPECT_GT(first->transform().localScale().x, 1.1f);
    StepSeconds(0.35);
    // At 1.05 s the first is gone while the second, at 0.85 s, remains; the next 0.2 s takes the
    // second to 1.05 s too.
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    StepSeconds(0.2);
    EXPECT_FALSE(second);
    // The fade must act on the copy alone, or later pop-ups made from this template would start
    // out transparent.
    EXPECT_TRUE(templ->GetComponent<Text>()->alpha() > 0.99f);
}

TEST_F(PraiseTest, AnEmojiPopUpTakesAPictureAndTheTextTemplatesPlace) {
    SceneObject* textTempl = Instantiate(engine, "Prefabs/Hud/PraiseText", canvas);
    SceneObject* imageTempl = Instantiate(engine, "Prefabs/Hud/PraiseImage", canvas);
    ASSERT_NE(textTempl, nullptr);
    ASSERT_NE(imageTempl, nullptr);
    // Moves the text template off its default place, so that a pop-up left at the picture
    // template's own position would fail the comparison below.
    textTempl->GetComponent<RectTransform>()->SetAnchoredPosition({120, -40});
    StepFrames(1);
    SceneObject* popup = PraiseImage::SpawnPopup(*imageTempl->GetComponent<Image>(), *textTempl->GetComponent<Text>());
    ASSERT_NE(popup, nullptr);
    const auto& pictures = imageTempl->GetComponent<PraiseImage>()->_emojiList;
    EXPECT_THAT(pictures, ::testing::Contains(popup->GetComponent<Image>()->sprite));
    Vector3 at = textTempl->GetComponent<RectTransform>()->position();
    EXPECT_NEAR(popup->transform().position().x, at.x, 1e-3f);
    EXPECT_NEAR(popup->transform().position().y, at.y, 1e-3f);
    StepSeconds(1.1);
    EXPECT_EQ(Popups("PraiseImage"), 0u);
}

// The JSON of the first component of `type` in a template's tree, or null.
const Json* FindComponent(const Json& node, const std::string& type) {
    // Searches depth first and tests an object before its children, so an outer match wins over a
    // nested one. The result points into the given document and is valid only as long as that is.
    if (node.is_object()) {
        // The key is checked first, so that a const object is never indexed by a key it lacks.
        if (node.contains("type") && node["type"] == type) return &node;
        for (const auto& [key, value] : node.items())
            if (const Json* found = FindComponent(value, type)) return found;
    } else if (node.is_array()) {
        for (const auto& value : node)
            if (const Json* found = FindComponent(value, type)) return found;
    }
    return nullptr;
}

// The shipped praise: the complete panel's label has a line for every letter a racer can finish
// with, and the swap pop-up has lines enough not to repeat itself at once.
TEST_F(PraiseTest, TheShippedLinesCoverEveryLetterAndTheSwapsHaveTenOrMore) {
    auto& resources = *engine.FindModule<Resources>();
    const Template* scene = resources.LoadTemplate("Scenes/Main");
    ASSERT_NE(scene, nullptr);
    const Json* complete = FindComponent(scene->doc, "PraiseText");
    ASSERT_NE(complete, nullptr);
    // The lines are taken straight from the scene's JSON, so the main scene need not be built for
    // this check.
    PraiseText* label = Label((*complete)["fields"]["_compTextList"].get<std::vector<std::string>>());
    for (char c = 'A'; c <= 'Z'; ++c) {
        auto line = label->CompleteLine(std::string(1, c));
        ASSERT_TRUE(line) << "no complete line for " << c;
        // The quotes and "!!" add four characters: a bare letter gives 5, "Rad" gives 7. More than
        // 6 therefore asks for a word of at least three characters.
        EXPECT_GT(line->size(), 6u) << *line << ": a word after the letter";
    }

    SceneObject* popup = Instantiate(engine, "Prefabs/Hud/PraiseText", canvas);
    ASSERT_NE(popup, nullptr);
    const auto& swaps = popup->GetComponent<PraiseText>()->_gameCompTextList;
    // The set drops duplicates, so the same line entered twice counts once towards the ten.
    EXPECT_GE(std::set<std::string>(swaps.begin(), swaps.end()).size(), 10u);
    for (const std::string& line : swaps) EXPECT_FALSE(line.empty());
}

// Every picture the HUD names is a PNG under assets/ of the drawn size, with a shape on a
// see-through ground (a picture that decoded to one flat square would pass a size check alone).
TEST_F(PraiseTest, EveryShippedPictureIsAPngOfItsSizeWithASeeThroughGround) {
    constexpr int SIZE = 128;
    SceneObject* emoji = Instantiate(engine, "Prefabs/Hud/PraiseImage", canvas);
    SceneObject* gem = Instantiate(engine, "Prefabs/Hud/GemIcon", canvas);
    ASSERT_NE(emoji, nullptr);
    ASSERT_NE(gem, nullptr);
    // This is a copy, so adding the two templates' own pictures below leaves the component's list
    // unchanged.
    std::vector<SpriteRef> sprites = emoji->GetComponent<PraiseImage>()->_emojiList;
    std::set<std::string> distinct;
    for (const SpriteRef& sprite : sprites) distinct.insert(sprite.path);
    // Counted before those two are added, so the eight different pictures must come from the emoji
    // list itself.
    EXPECT_GE(distinct.size(), 8u);
    sprites.push_back(emoji->GetComponent<Image>()->sprite);
    sprites.push_back(gem->GetComponent<Image>()->sprite);
    auto& resources = *engine.FindModule<Resources>();
    for (const SpriteRef& sprite : sprites) {
        SCOPED_TRACE(sprite.path);
        auto file = resources.FindFile(sprite.path);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->ends_with(".png")) << *file;
        auto bytes = FileSystem::ReadAllBytes(*file);
        ASSERT_TRUE(bytes);
        int w = 0, h = 0, n = 0;
        // The last argument makes the decoded pixels four bytes each whatever the file holds,
        // while n reports the file's own channels; n == 4 thus shows that the PNG itself has
        // alpha.
        unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                                  static_cast<int>(bytes->size()), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << stbi_failure_reason();
        EXPECT_EQ(w, SIZE);
        EXPECT_EQ(h, SIZE);
        EXPECT_EQ(n, 4);
        int opaque = 0;
        // Byte 3 of each pixel is its alpha, and only 255 counts as opaque. At 128 by 128 there
        // are 16384 pixels, so more than 1638 must be solid.
        for (int i = 0; i < w * h; ++i) opaque += px[i * 4 + 3] == 255;
        EXPECT_GT(opaque, w * h / 10) << "too little of a picture";
        EXPECT_EQ(px[3], 0) << "the top-left corner shows through";
        EXPECT_EQ(px[(w * h - 1) * 4 + 3], 0) << "the bottom-right corner shows through";
        // The checks since the null test are EXPECTs, which carry on after a failure, so the
        // buffer is freed even for a bad picture.
        stbi_image_free(px);
    }
}

}  // namespace
}  // namespace mf::test
