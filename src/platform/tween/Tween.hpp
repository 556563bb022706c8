#pragma once
// One running animation of a value of some target, as the Tweens module keeps it. Code holds a
// TweenHandle to it instead (TweenHandle.hpp), which is safe to keep after the tween has ended.
//
// The start value is read when the tween starts (after its delay, at its first tick), so a tween
// made and then restarted at once, or made before the target is placed, starts from where the
// target is then. Each loop runs the eased curve over `duration`; a yoyo loop after a forward one
// runs it backwards, so an even number of yoyo loops ends where it began. The completion callback
// runs once, after the last loop; endless loops (-1) never complete. A tween whose target has
// been destroyed ends without touching it and without its callback.
#include <functional>
#include <memory>

#include "platform/core/Object.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/tween/Ease.hpp"

namespace mf {

enum class LoopType { Restart, Yoyo };

template <>
struct EnumNames<LoopType> {
    static constexpr std::pair<LoopType, const char*> values[] = {{LoopType::Restart, "Restart"},
                                                                  {LoopType::Yoyo, "Yoyo"}};
};

class Tween {
public:
    // `capture` reads the start value; `apply` sets the value at an eased fraction, exactly the
    // start at 0 and exactly the end at 1. `target` must outlive both or the tween stops.
    Tween(Ref<Object> target, Ref<SceneObject> owner, float duration, Ease ease, std::function<void()> capture,
          std::function<void(float)> apply);

    void SetEase(Ease ease) { ease_ = ease; }
    void SetLoops(int loops, LoopType type);
    void SetDelay(float seconds);
    void SetUnscaledTime(bool on) { unscaled_ = on; }
    void SetOnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); }

    // Moves the tween on by `dt` seconds: applies the value, finishes the loops.
    void Advance(double dt);
    // Back to the start value and the first loop, delay included, playing; it runs for its whole
    // length again and completes once at its end.
    void Restart();
    // Ends the tween where it is; the callback is not called.
    void Kill();
    // Jumps to the final value and completes (the callback runs).
    void Complete();
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_; }
    bool unscaled() const { return unscaled_; }
    bool TargetAlive() const { return !target_.IsNull(); }
    SceneObject* owner() const { return owner_.Get(); }
    long long createdFrame = 0;  // the frame it was made in: it first moves in the next one

private:
    void Begin();
    void ApplyLoop(int loop, double fraction);
    void Finish();

    Ref<Object> target_;
    Ref<SceneObject> owner_;
    double duration_;
    Ease ease_;
    std::function<void()> capture_;
    std::function<void(float)> apply_;
    std::function<void()> onComplete_;
    int loops_ = 1;  // -1: endless
    LoopType loopType_ = LoopType::Restart;
    double delay_ = 0;
    double delayLeft_ = 0;
    double elapsed_ = 0;
    int completedLoops_ = 0;
    bool unscaled_ = false;
    bool started_ = false;
    bool paused_ = false;
    bool killed_ = false;
};

}  // namespace mf
