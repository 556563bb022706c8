/*
 * Exercises the text console built on the on-screen keyboard: what the user types comes out as
 * trimmed lines, and what the game outputs is put into the same box. Tests type into the simulated
 * keyboard module, step frames so the component can poll it, and read the delivered lines from a
 * listener added by the fixture. Because input and output share one box, the component must tell
 * the game's own text from the user's.
 */
#include "services/KeyboardUI.hpp"

#include <gtest/gtest.h>

#include "platform/device/OnScreenKeyboard.hpp"
#include "support/EngineFixture.hpp"

namespace Orbel {
namespace {

class KeyboardUITest : public mf::test::EngineFixture {
protected:
    KeyboardUITest() {
        keyboard = &engine.AddModule<mf::OnScreenKeyboard>(false);
        ui = scene().CreateObject("Console")->AddComponent<KeyboardUI>();
        ui->AddInputDoneListener([this](const std::string& line) { lines.push_back(line); });
    }
    mf::OnScreenKeyboard* keyboard = nullptr;
    KeyboardUI* ui = nullptr;
    std::vector<std::string> lines;
};

TEST_F(KeyboardUITest, AWordAndALineBreakDeliverTheWordOnceAndEmptyTheBox) {
    ui->Open();
    // The two leading spaces are there to show the trimming: the delivered line is "hello".
    keyboard->TypeText("  hello");
    StepFrames(2);
    EXPECT_TRUE(lines.empty());  // still typing
    keyboard->TypeText("\n");
    StepFrames(3);
    EXPECT_EQ(lines, std::vector<std::string>{"hello"});
    EXPECT_EQ(ui->keyboard()->text(), "");
}

TEST_F(KeyboardUITest, TheDoneKeyConfirmsToo) {
    ui->Open();
    // Here the space to trim is at the end, and no line break is typed.
    keyboard->TypeText("go left ");
    keyboard->PressDone();
    StepFrames(2);
    EXPECT_EQ(lines, std::vector<std::string>{"go left"});
}

TEST_F(KeyboardUITest, ALineOfSpacesDeliversNothing) {
    ui->Open();
    // Trimming leaves nothing of this line, so no listener is called, yet the box is still
    // emptied.
    keyboard->TypeText("   \t \n");
    StepFrames(2);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ui->keyboard()->text(), "");
}

TEST_F(KeyboardUITest, TheLastOutputIsNeverDeliveredEvenAfterDone) {
    // Output opens a closed keyboard by itself. The box then holds just what the game wrote, so
    // confirming it must not send that text back as input.
    ui->Output("Score: 12");
    ASSERT_TRUE(ui->isOpen());
    EXPECT_EQ(ui->keyboard()->text(), "Score: 12");
    keyboard->PressDone();
    StepFrames(3);
    EXPECT_TRUE(lines.empty());
}

TEST_F(KeyboardUITest, OutputIsLoggedAndShownInAnOpenKeyboard) {
    ui->Open();
    mf::LogCapture log;
    ui->Output("ready");
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "ready"));
    EXPECT_EQ(ui->keyboard()->text(), "ready");
    // Typing appends to the output in the box. The result differs from the last output, so it
    // counts as input and is delivered whole, the game's "ready" included.
    keyboard->TypeText(" set\n");
    StepFrames(1);
    EXPECT_EQ(lines, std::vector<std::string>{"ready set"});
}

TEST_F(KeyboardUITest, OnAndroidOutputAfterDoneReopensHalfASecondLaterAndCloseCancelsIt) {
    engine.application().platform = mf::RuntimePlatform::Android;
    ui->Open();
    keyboard->PressDone();
    StepFrames(1);
    auto first = ui->keyboard();
    ui->Output("again?");
    // After 0.4 seconds the old keyboard is still there; 0.2 more passes the half second, and a
    // new keyboard object has replaced it.
    StepSeconds(0.4);
    EXPECT_EQ(ui->keyboard(), first);
    StepSeconds(0.2);
    ASSERT_NE(ui->keyboard(), first);
    EXPECT_EQ(ui->keyboard()->text(), "again?");
    EXPECT_EQ(ui->keyboard()->status(), mf::KeyboardStatus::Visible);

    keyboard->PressDone();
    StepFrames(1);
    ui->Output("once more");
    // Closes 0.25 seconds into the wait. The 0.5 seconds that follow run past the moment of
    // reopening, so a reopening that was still pending would show.
    StepSeconds(0.25);
    ui->Close();
    EXPECT_FALSE(ui->isOpen());
    StepSeconds(0.5);
    EXPECT_FALSE(ui->isOpen());
    EXPECT_EQ(keyboard->Focused(), nullptr);
}

TEST_F(KeyboardUITest, ACancelledKeyboardIsClosed) {
    ui->Open();
    keyboard->TypeText("abc");
    keyboard->PressCancel();
    StepFrames(1);
    EXPECT_FALSE(ui->isOpen());
    EXPECT_TRUE(lines.empty());
}

TEST_F(KeyboardUITest, ThePlaceholderIsTheFirstTextOnlyOnIos) {
    ui->PlaceHolder = "type here";
    engine.application().platform = mf::RuntimePlatform::IPhonePlayer;
    ui->Open();
    EXPECT_EQ(ui->keyboard()->text(), "type here");
    EXPECT_EQ(ui->keyboard()->settings().placeholder, "type here");
    EXPECT_TRUE(ui->keyboard()->settings().multiline);
    EXPECT_FALSE(ui->keyboard()->settings().autocorrection);
    // The placeholder serves as text for the first opening alone; this second one starts empty.
    ui->Open();
    EXPECT_EQ(ui->keyboard()->text(), "");
}

TEST_F(KeyboardUITest, ARemovedListenerHearsNothing) {
    std::vector<std::string> other;
    int token = ui->AddInputDoneListener([&](const std::string& l) { other.push_back(l); });
    ui->Open();
    keyboard->TypeText("one\n");
    StepFrames(1);
    // Removal goes by the token, so the fixture's own listener stays and still receives "two".
    ui->RemoveInputDoneListener(token);
    keyboard->TypeText("two\n");
    StepFrames(1);
    EXPECT_EQ(other, std::vector<std::string>{"one"});
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace Orbel
