// The panel player on small screens of its own: the cards it must read before it taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PanelPlayer.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiTest.hpp"

namespace mf::test {
namespace {

class PanelPlayerTest : public UiTest {
protected:
    // A full-screen card on a canvas of its own, as the ad network and the review service draw.
    SceneObject* Card(const std::string& canvas) {
        SceneObject& card = MakeRect(&MakeCanvas(canvas, 100)->gameObject(), "Card", {0, 0}, {1, 1}, {0.5f, 0.5f},
                                     {0, 0}, {0, 0})
                                ->gameObject();
        card.AddComponent<Image>();
        card.AddComponent<Button>();
        return &card;
    }
    Button* Control(SceneObject* card, const std::string& name, Vector2 at) {
        Button* b = MakeButton(card, name, at, {300, 120});
        b->onClick.AddListener([this, name] { clicked.push_back(name); });
        return b;
    }
    // Plays the panel player for `seconds` of frames.
    void Play(PanelPlayer& player, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            player.Play(engine);
            StepFrames(1);
        }
    }
    std::vector<std::string> clicked;
};

TEST_F(PanelPlayerTest, ARewardedCardIsClosedOnlyOnceItReadsClose) {
    SceneObject* card = Card("HouseAdCanvas");
    Button* close = Control(card, "Close", {400, 100});
    Text* label = scene().CreateObject("Label", &close->gameObject())->AddComponent<Text>();
    label->text = "Skip";
    PanelPlayer player(PanelPlayer::Policy::Bot, PanelPlayer::Rewards::Help);
    Play(player, 3);
    EXPECT_TRUE(clicked.empty()) << "skipping would forfeit the reward";
    EXPECT_EQ(PanelPlayer::ScreenName(engine), "ad card");
    label->text = PanelPlayer::CloseWord();
    Play(player, 1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Close"}));
    EXPECT_EQ(player.counts().adCloses, 1);
}

TEST_F(PanelPlayerTest, TheReviewCardGetsOneOfItsAnswersAndACoveredOneIsNotForced) {
    SceneObject* card = Card("ReviewCanvas");
    Control(card, "Star5", {100, 800});
    Control(card, "NotNow", {600, 800});
    PanelPlayer player(PanelPlayer::Policy::Bot, PanelPlayer::Rewards::Help);
    Play(player, 1);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_TRUE(clicked[0] == "Star5" || clicked[0] == "NotNow") << clicked[0];
    EXPECT_EQ(player.counts().reviewAnswers, 1);

    // A sheet over the whole screen: the answer cannot be tapped, which is logged once.
    clicked.clear();
    MakeRect(&MakeCanvas("Sheet", 200)->gameObject(), "Cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
        ->gameObject()
        .AddComponent<Image>();
    LogCapture log;
    Play(player, 2);
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(player.counts().blocked, 1);
    EXPECT_TRUE(log.ContainsSubstring("is covered: a tap at")) << "the reason names the covering object";
}

TEST_F(PanelPlayerTest, ACardShownAfterQuietFramesIsReadAndACoverMovedOverItStartsTheReadingAgain) {
    // A sheet above every card, off screen until it slides over them: only placements change.
    RectTransform* sheet =
        MakeRect(&MakeCanvas("Sheet", 200)->gameObject(), "Cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5000, 0}, {0, 0});
    sheet->gameObject().AddComponent<Image>();
    PanelPlayer player(PanelPlayer::Policy::Bot, PanelPlayer::Rewards::Help);
    Play(player, 1);  // nothing to answer
    SceneObject* card = Card("ReviewCanvas");
    Control(card, "Star5", {100, 800});
    Control(card, "NotNow", {600, 800});
    Play(player, 0.2);  // shorter than any reading
    EXPECT_TRUE(clicked.empty());

    sheet->SetAnchoredPosition({0, 0});
    Play(player, 1);
    EXPECT_TRUE(clicked.empty()) << "covered mid-read";
    EXPECT_EQ(player.counts().blocked, 1);
    sheet->SetAnchoredPosition({5000, 0});
    Play(player, PanelPlayer::MIN_READ_SECONDS - 0.05);
    EXPECT_TRUE(clicked.empty()) << "uncovered, the card is read from the start";
    Play(player, PanelPlayer::MAX_READ_SECONDS);
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(player.counts().reviewAnswers, 1);
}

}  // namespace
}  // namespace mf::test
