// The consent dialog on its own: the black screen, the privacy-policy page and the accept wait.
#include <gtest/gtest.h>

#include "app/GdprDialog.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiModules.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {
namespace {

// Shows the consent dialog from its real prefab without the rest of the game, and checks that its
// wait ends on acceptance and on nothing else. A bare component hosts the routine that awaits
// CoShow, and a flag set after the await tells when the wait is over. Opened links are collected
// in a list instead of reaching a browser.
class RoutineHost : public Component {};

class GdprDialogTest : public EngineFixture {
protected:
    GdprDialogTest() {
        engine.AddModule<Resources>(MARROWFEN_SOURCE_DIR "/assets");
        AddUiModules(engine);
        engine.application().urlOpener = [this](const std::string& url) { opened.push_back(url); };
        root = Instantiate(engine, "Prefabs/GdprDialog");
        dialog = root ? root->GetComponent<GdprDialog>() : nullptr;
    }
    // Runs before the members and the base fixture are destroyed, so the scene's objects go while
    // both still exist.
    ~GdprDialogTest() override { scene().Clear(); }

    Button* ButtonAt(const std::string& path) {
        Transform* t = root->transform().Find(path);
        return t ? t->gameObject().GetComponent<Button>() : nullptr;
    }

    std::vector<std::string> opened;
    SceneObject* root = nullptr;
    GdprDialog* dialog = nullptr;
};

TEST_F(GdprDialogTest, TheBlackScreenStaysOffUntilShown) {
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->blackScreen);
    EXPECT_FALSE(dialog->blackScreen->enabled());
    dialog->ShowBlackScreen();
    EXPECT_TRUE(dialog->blackScreen->enabled());
}

TEST_F(GdprDialogTest, ThePolicyButtonOpensThePageEveryTimeAndAcceptEndsTheWaitWithinAFrame) {
    ASSERT_NE(dialog, nullptr);
    auto* host = scene().CreateObject("Boot")->AddComponent<RoutineHost>();
    bool ended = false;
    // The dialog and the flag are passed as parameters because a coroutine copies those into its
    // frame. Captures would live in the temporary lambda, which is gone once this statement ends.
    host->StartRoutine([](GdprDialog* d, bool* flag) -> Routine {
        co_await d->CoShow();
        *flag = true;
    }(dialog, &ended));
    Button* policy = ButtonAt("Panel/PrivacyPolicyButton");
    Button* accept = ButtonAt("Panel/AcceptButton");
    ASSERT_NE(policy, nullptr);
    ASSERT_NE(accept, nullptr);
    StepFrames(1);
    policy->Press();
    policy->Press();
    StepFrames(3);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://marrowfen.example/privacy");
    EXPECT_FALSE(dialog->accepted);
    EXPECT_FALSE(ended);
    accept->Press();
    EXPECT_TRUE(dialog->accepted);
    // The press sets accepted at once, but the waiting routine only notices on the next frame.
    StepFrames(1);
    EXPECT_TRUE(ended);
}

TEST_F(GdprDialogTest, AnAcceptedDialogEndsItsWaitAtOnce) {
    ASSERT_NE(dialog, nullptr);
    dialog->OnClickGdprAccept();
    auto* host = scene().CreateObject("Boot")->AddComponent<RoutineHost>();
    bool ended = false;
    host->StartRoutine([](GdprDialog* d, bool* flag) -> Routine {
        co_await d->CoShow();
        *flag = true;
    }(dialog, &ended));
    // No frame has been stepped: the routine runs inside StartRoutine and never suspends when the
    // dialog is already accepted.
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace mf::test
