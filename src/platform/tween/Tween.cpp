/*
 * Drives one tween through delay, start, loops and completion. Advance is the per-tick path: it
 * uses up the delay, calls Begin once to capture the start value, then applies the value for the
 * current loop. Finish and Kill both set killed_, which is final: Advance, Restart and Complete do
 * nothing afterwards.
 */
#include "platform/tween/Tween.hpp"

#include <algorithm>

namespace mf {

Tween::Tween(Ref<Object> target, Ref<SceneObject> owner, float duration, Ease ease, std::function<void()> capture,
             std::function<void(float)> apply)
    : target_(std::move(target)),
      owner_(std::move(owner)),
      duration_(std::max(0.0f, duration)),
      ease_(ease),
      capture_(std::move(capture)),
      apply_(std::move(apply)) {}

void Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
}

void Tween::SetDelay(float seconds) {
    if (started_) return;
    delay_ = std::max(0.0f, seconds);
    delayLeft_ = delay_;
}

void Tween::Begin() {
    started_ = true;
    capture_();
}

// Loops count from 0, so odd ones run backwards under Yoyo. A finished loop passes exactly 0 or 1,
// bypassing the rounding of the ease formula.
void Tween::ApplyLoop(int loop, double fraction) {
    bool backwards = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    if (fraction >= 1.0) {
        apply_(backwards ? 0.0f : 1.0f);
        return;
    }
    float t = static_cast<float>(backwards ? 1.0 - fraction : fraction);
    apply_(EaseValue(ease_, t));
}

void Tween::Advance(double dt) {
    if (killed_ || paused_) return;
    if (!TargetAlive()) return Kill();
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time left over from the delay counts towards the first loop: 0.1 s of delay and a 0.25 s
        // tick leave 0.15 s.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    if (!started_) Begin();
    elapsed_ += dt;
    for (;;) {
        if (duration_ > 0 && elapsed_ < duration_) return ApplyLoop(completedLoops_, elapsed_ / duration_);
        ++completedLoops_;
        if (loops_ >= 0 && completedLoops_ >= loops_) {
            ApplyLoop(completedLoops_ - 1, 1.0);
            return Finish();
        }
        if (duration_ <= 0) {
            // An endless loop of no length shows its end once a frame rather than spin forever.
            elapsed_ = 0;
            return ApplyLoop(completedLoops_ - 1, 1.0);
        }
        // One long tick can cross several loops: 2.5 s at duration 1 completes two and leaves 0.5
        // s in the third.
        elapsed_ -= duration_;
    }
}

void Tween::Restart() {
    if (killed_) return;
    if (!TargetAlive()) return Kill();
    // The start value must be captured before apply_(0.0f) below can return to it.
    if (!started_) Begin();
    elapsed_ = 0;
    completedLoops_ = 0;
    delayLeft_ = delay_;
    paused_ = false;
    apply_(0.0f);
}

void Tween::Kill() {
    killed_ = true;
    onComplete_ = nullptr;
}

void Tween::Complete() {
    if (killed_) return;
    if (!TargetAlive()) return Kill();
    if (!started_) Begin();
    // Two yoyo loops end on loop 1, which runs backwards, so the start value is applied. An
    // endless tween takes the end of a forward loop.
    ApplyLoop(loops_ < 0 ? 0 : loops_ - 1, 1.0);
    Finish();
}

void Tween::Finish() {
    killed_ = true;
    // The callback is moved out before it runs, so a Kill made from inside it does not destroy the
    // function being executed.
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    if (callback) callback();
}

}  // namespace mf
