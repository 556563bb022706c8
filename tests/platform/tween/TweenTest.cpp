/*
 * Checks how tweens move, loop, complete and die as the engine steps through frames. A static call
 * makes a tween on a target and returns a handle whose setters chain; the engine's tween module
 * then advances it frame by frame and runs its completion callback. Tests step time by hand and
 * compare positions with worked fractions of the run, so they rely on the fixture's fixed frame
 * length of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "support/EngineFixture.hpp"

namespace mf {

class TweenTest : public test::EngineFixture {
protected:
    // Member initialisers run before this body, so the pointer's null default is overwritten here
    // and not the other way round. The module must exist before a test makes its first tween.
    TweenTest() { tweens = &engine.AddModule<Tweens>(); }

    SceneObject* object = scene().CreateObject("Piece");
    // Bound through the object, so it has to stay declared after it.
    Transform& t = object->transform();
    Tweens* tweens = nullptr;
};

TEST_F(TweenTest, ATweenRunsItsLengthInFramesAfterTheOneItWasMadeInAndCompletesOnce) {
    int completed = 0;
    Tweens::LocalMove(t, {0, 120, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    StepFrames(30);
    EXPECT_NEAR(t.localPosition().y, 60, 1e-3);
    StepFrames(29);
    // After 59 of 60 frames the tween is still running; the frame in which it was made does not
    // count towards its length.
    EXPECT_EQ(completed, 0);
    StepFrames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.localPosition(), (Vector3{0, 120, 0})) << "exactly the end value";
    StepFrames(60);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuadAndTheStartIsReadWhenTheTweenStarts) {
    Tweens::MoveX(t, 100, 1.0f);
    // OutQuad at half time is 0.75, so x becomes 20 + 80 * 0.75 = 80. A start read when the tween
    // was made would give 75 instead.
    t.SetPosition({20, 5, 0});  // placed after the tween was made, before it first moves
    StepSeconds(0.5);
    EXPECT_NEAR(t.position().x, 20 + 80 * EaseValue(Ease::OutQuad, 0.5f), 1e-3);
    EXPECT_EQ(t.position().y, 5.0f) << "a single-axis move leaves the other axes";
}

TEST_F(TweenTest, ATwoLoopYoyoPunchEndsWhereItBegan) {
    // The racer's letter-swap punch: out to 1.3 and back in 0.16 s.
    int completed = 0;
    Tweens::Scale(t, 1.3f, 0.08f)
        .SetLoops(2, LoopType::Yoyo)
        .SetEase(Ease::InOutBounce)
        .OnComplete([&] { ++completed; })
        .Restart();
    StepFrames(5, 0.016);  // exactly the end of the outward loop
    EXPECT_NEAR(t.localScale().x, 1.3f, 1e-3);
    StepFrames(2, 0.016);
    EXPECT_GT(t.localScale().x, 1.0f);
    EXPECT_LT(t.localScale().x, 1.3f);
    // Ten frames of 0.016 s make 0.16 s, both loops together. The callback belongs to the whole
    // tween, so it has run once and not once per loop.
    StepFrames(3, 0.016);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.localScale(), Vector3::One());
}

TEST_F(TweenTest, RestartCutsARunningTweenShort) {
    int completed = 0;
    TweenHandle h = Tweens::LocalMove(t, {100, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    StepSeconds(0.5);
    EXPECT_NEAR(t.localPosition().x, 50, 1e-3);
    h.Restart();
    EXPECT_EQ(t.localPosition().x, 0.0f) << "back at the start at once";
    StepSeconds(0.75);
    EXPECT_NEAR(t.localPosition().x, 75, 1e-3);
    // By now 1.25 s have passed since the tween was made, more than its length, so a restart that
    // kept the old clock would have completed.
    EXPECT_EQ(completed, 0) << "the first run never completes";
    StepSeconds(0.25);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
    h.Restart();  // a finished tween stays finished
    EXPECT_EQ(t.localPosition().x, 100.0f);
}

TEST_F(TweenTest, AnEndlessRestartLoopTurnsBeyond360ForEver) {
    int completed = 0;
    TweenHandle h = Tweens::Rotate(t, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360)
                        .SetLoops(-1, LoopType::Restart)
                        .SetEase(Ease::Linear)
                        .OnComplete([&] { ++completed; });
    StepSeconds(0.5);
    // 0 and 360 degrees are the same orientation, so taking the shortest way would not turn at
    // all. At 10.25 turns the remainder is a quarter, hence the 90 degrees below.
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, 180, 0)), 0, 0.1) << "half a turn, not none";
    StepSeconds(9.75);  // ten and a quarter turns in all
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, 90, 0)), 0, 0.1);
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(completed, 0);
    h.Kill();
    StepFrames(1);
    EXPECT_EQ(completed, 0) << "killing does not complete";
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenTest, ACompletionCallbackRunsOnceWhateverItDoes) {
    int completed = 0;
    TweenHandle h;
    // The callback captures the handle by reference because the handle is assigned only after the
    // callback has been made. Completing, restarting and killing from inside must not run the
    // callback a second time.
    h = Tweens::Scale(t, 2.0f, 0.1f).OnComplete([&] {
        ++completed;
        h.Complete();
        h.Restart();
        Tweens::KillTweensOf(*object, true);
        // A pop-up destroys itself from its own callback; the next tween it starts waits a frame.
        Tweens::Scale(t, 3.0f, 0.1f);
    });
    h.Complete();
    EXPECT_EQ(completed, 1);
    // The tween started inside the callback has not moved yet, so the first tween's end value
    // still stands.
    EXPECT_EQ(t.localScale().x, 2.0f);
    StepSeconds(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.localScale().x, 3.0f);
}

// A level's end stops every tween from a completion callback, while the frame still has
// tweens to tick after the one that completed.
TEST_F(TweenTest, ACallbackThatKillsEveryTweenStopsTheRestOfTheFrame) {
    SceneObject* other = scene().CreateObject("Other");
    int completed = 0;
    Tweens::LocalMoveX(t, 10, 0.1f).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
        tweens->KillAll();
    });
    Tweens::LocalMoveX(other->transform(), 100, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // Tweens tick in the order they were made. In the sixth frame the first one completes and
    // kills the second before its turn, so the second has moved for five frames: 5 * 100 / 60.
    StepFrames(6);  // the first ends at its sixth frame; the second stops short of its 60th
    StepSeconds(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(t.localPosition().x, 10.0f);
    EXPECT_NEAR(other->transform().localPosition().x, 500.0f / 60, 1e-3) << "ticked up to the frame before";
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenOfADestroyedTargetEndsWithoutTouchingIt) {
    int completed = 0;
    Tweens::LocalMove(t, {100, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    auto* label = scene().CreateObject("Label")->AddComponent<Text>();
    Tweens::Fade(*label, 0.0f, 1.0f).OnComplete([&] { ++completed; });
    StepSeconds(0.5);
    scene().Destroy(object);
    scene().Destroy(label);  // the component alone; its object stays
    StepSeconds(1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenTest, FadesAndUnscaledTweensAndKillingByObject) {
    auto* image = object->AddComponent<Image>();
    Tweens::Fade(*image, 0.0f, 0.6f).SetEase(Ease::Linear);
    TweenHandle spin = Tweens::LocalMoveY(t, 10, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
    engine.time().timeScale = 0;  // a rewarded ad freezes the game
    StepSeconds(0.3);
    EXPECT_EQ(image->color.a, 1.0f) << "scaled time stands still";
    EXPECT_NEAR(t.localPosition().y, 3, 1e-3) << "unscaled time runs on";
    engine.time().timeScale = 1;
    StepSeconds(0.3);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-3);
    // The fade was made on a component, yet it counts as belonging to the object, so two tweens
    // are found. The true argument completes them, which is why both values jump to their ends.
    EXPECT_EQ(Tweens::KillTweensOf(*object, true), 2);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(t.localPosition().y, 10.0f);
    EXPECT_FALSE(spin.IsActive());
}

TEST(TweenWithoutModuleTest, MakingATweenWithoutTheModuleIsAnErrorNotACrash) {
    Engine engine;
    LogCapture log;
    // The setter is chained on a handle without a tween behind it, so setters have to accept an
    // inactive handle.
    TweenHandle h = Tweens::Scale(engine.scene().CreateObject("X")->transform(), 2.0f, 1.0f).SetEase(Ease::Linear);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(log.ContainsSubstring("the engine has no tween module"));
}

}  // namespace mf
