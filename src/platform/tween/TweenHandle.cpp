/*
 * Each call goes through Live() once and reaches the tween only if that finds it active; the
 * setters return this handle either way, so a chain carries on over an empty or ended one.
 */
#include "platform/tween/TweenHandle.hpp"

namespace mf {

// The shared pointer returned keeps the tween in being until the caller's statement is over, even
// if the call made on it drops its last other owner.
std::shared_ptr<Tween> TweenHandle::Live() const {
    auto t = tween_.lock();
    return t && t->IsActive() ? t : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto t = Live()) t->SetEase(ease);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (auto t = Live()) t->SetLoops(count, type);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto t = Live()) t->SetDelay(seconds);
    return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool on) {
    if (auto t = Live()) t->SetUnscaledTime(on);
    return *this;
}

// On an ended tween the callback is dropped without being called.
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto t = Live()) t->SetOnComplete(std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::Restart() {
    if (auto t = Live()) t->Restart();
    return *this;
}

TweenHandle& TweenHandle::Pause() {
    if (auto t = Live()) t->Pause();
    return *this;
}

TweenHandle& TweenHandle::Play() {
    if (auto t = Live()) t->Play();
    return *this;
}

void TweenHandle::Kill() {
    if (auto t = Live()) t->Kill();
}

void TweenHandle::Complete() {
    if (auto t = Live()) t->Complete();
}

bool TweenHandle::IsActive() const { return Live() != nullptr; }

bool TweenHandle::IsPlaying() const {
    auto t = Live();
    return t && t->IsPlaying();
}

}  // namespace mf
