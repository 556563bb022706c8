#pragma once
// What code keeps of a tween: a weak handle whose calls do nothing once the tween has ended, so
// it is safe to hold across frames. The setters chain:
//   Tweens::Scale(transform(), {1, 1, 1}, 0.2f).SetEase(Ease::InOutBounce).OnComplete([this] { ... });
#include <functional>
#include <memory>

#include "platform/tween/Tween.hpp"

namespace mf {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

    TweenHandle& SetEase(Ease ease);
    // `count` loops in all (1 plays once; -1 loops forever).
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    // Seconds before it starts; only before it has started.
    TweenHandle& SetDelay(float seconds);
    // Runs on unscaled frame time, so it keeps moving while the time scale is 0.
    TweenHandle& SetUnscaledTime(bool on = true);
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& Restart();
    TweenHandle& Pause();
    TweenHandle& Play();
    void Kill();
    void Complete();

    bool IsActive() const;
    bool IsPlaying() const;

private:
    std::shared_ptr<Tween> Live() const;

    std::weak_ptr<Tween> tween_;
};

}  // namespace mf
