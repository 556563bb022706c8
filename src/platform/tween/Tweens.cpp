#include "platform/tween/Tweens.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Graphic.hpp"

namespace mf {

namespace {

// Exactly `from` at 0 and `to` at 1, so that a finished tween leaves the value it was given.
float LerpExact(float from, float to, float t) {
    if (t == 0.0f) return from;
    if (t == 1.0f) return to;
    return from + (to - from) * t;
}

Vector3 LerpExact(Vector3 from, Vector3 to, float t) {
    return {LerpExact(from.x, to.x, t), LerpExact(from.y, to.y, t), LerpExact(from.z, to.z, t)};
}

// Overshooting eases (back, elastic) need the rotation past its ends.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    float d = Quaternion::Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f)
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    float theta = std::acos(d);
    float sa = std::sin((1 - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}.Normalized();
}

Tweens* ModuleOf(SceneObject& target) {
    Tweens* tweens = target.scene().engine().FindModule<Tweens>();
    if (!tweens) Log::Error("Tweens: the engine has no tween module; a tween of '" + target.name() + "' does not run");
    return tweens;
}

// A tween of a value read with `get` and written with `set`, both valid while `target` lives.
template <class V, class Get, class Set>
TweenHandle Make(SceneObject& owner, Object& target, V to, float duration, Get get, Set set) {
    Tweens* tweens = ModuleOf(owner);
    if (!tweens) return {};
    auto from = std::make_shared<V>();
    auto tween = std::make_shared<Tween>(
        Ref<Object>(&target), Ref<SceneObject>(&owner), duration, Tweens::DEFAULT_EASE, [from, get] { *from = get(); },
        [from, to, set](float t) { set(LerpExact(*from, to, t)); });
    return tweens->Add(std::move(tween), owner.scene().engine().time().frameCount);
}

TweenHandle MoveAxis(Transform& t, int axis, float to, float duration, bool local) {
    auto component = [axis](Vector3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    auto with = [axis](Vector3 v, float a) {
        (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = a;
        return v;
    };
    SceneObject& o = t.gameObject();
    if (local)
        return Make(o, o, to, duration, [&t, component] { return component(t.localPosition()); },
                    [&t, with](float a) { t.SetLocalPosition(with(t.localPosition(), a)); });
    return Make(o, o, to, duration, [&t, component] { return component(t.position()); },
                [&t, with](float a) { t.SetPosition(with(t.position(), a)); });
}

TweenHandle RotateTo(Transform& t, Vector3 to, float duration, RotateMode mode, bool local) {
    SceneObject& o = t.gameObject();
    Tweens* tweens = ModuleOf(o);
    if (!tweens) return {};
    auto get = [&t, local] { return local ? t.localRotation() : t.rotation(); };
    auto set = [&t, local](Quaternion q) { local ? t.SetLocalRotation(q) : t.SetRotation(q); };
    std::shared_ptr<Tween> tween;
    if (mode == RotateMode::FastBeyond360) {
        auto from = std::make_shared<Vector3>();
        tween = std::make_shared<Tween>(
            Ref<Object>(&o), Ref<SceneObject>(&o), duration, Tweens::DEFAULT_EASE,
            [from, get] { *from = get().EulerAngles(); },
            [from, to, set](float k) { set(Quaternion::Euler(LerpExact(*from, to, k))); });
    } else {
        auto from = std::make_shared<Quaternion>();
        Quaternion end = Quaternion::Euler(to);
        tween = std::make_shared<Tween>(Ref<Object>(&o), Ref<SceneObject>(&o), duration, Tweens::DEFAULT_EASE,
                                        [from, get] { *from = get(); },
                                        [from, end, set](float k) { set(SlerpUnclamped(*from, end, k)); });
    }
    return tweens->Add(std::move(tween), o.scene().engine().time().frameCount);
}

}  // namespace

TweenHandle Tweens::Scale(Transform& t, Vector3 to, float duration) {
    SceneObject& o = t.gameObject();
    return Make(o, o, to, duration, [&t] { return t.localScale(); }, [&t](Vector3 v) { t.SetLocalScale(v); });
}

TweenHandle Tweens::Scale(Transform& t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }

TweenHandle Tweens::Move(Transform& t, Vector3 to, float duration) {
    SceneObject& o = t.gameObject();
    return Make(o, o, to, duration, [&t] { return t.position(); }, [&t](Vector3 v) { t.SetPosition(v); });
}

TweenHandle Tweens::MoveX(Transform& t, float to, float d) { return MoveAxis(t, 0, to, d, false); }
TweenHandle Tweens::MoveY(Transform& t, float to, float d) { return MoveAxis(t, 1, to, d, false); }
TweenHandle Tweens::MoveZ(Transform& t, float to, float d) { return MoveAxis(t, 2, to, d, false); }

TweenHandle Tweens::LocalMove(Transform& t, Vector3 to, float duration) {
    SceneObject& o = t.gameObject();
    return Make(o, o, to, duration, [&t] { return t.localPosition(); }, [&t](Vector3 v) { t.SetLocalPosition(v); });
}

TweenHandle Tweens::LocalMoveX(Transform& t, float to, float d) { return MoveAxis(t, 0, to, d, true); }
TweenHandle Tweens::LocalMoveY(Transform& t, float to, float d) { return MoveAxis(t, 1, to, d, true); }
TweenHandle Tweens::LocalMoveZ(Transform& t, float to, float d) { return MoveAxis(t, 2, to, d, true); }

TweenHandle Tweens::Rotate(Transform& t, Vector3 to, float d, RotateMode mode) { return RotateTo(t, to, d, mode, false); }
TweenHandle Tweens::LocalRotate(Transform& t, Vector3 to, float d, RotateMode mode) {
    return RotateTo(t, to, d, mode, true);
}

TweenHandle Tweens::Fade(Graphic& g, float alpha, float duration) {
    return Make(g.gameObject(), g, alpha, duration, [&g] { return g.alpha(); }, [&g](float a) { g.SetAlpha(a); });
}

int Tweens::KillTweensOf(SceneObject& target, bool complete) {
    Tweens* tweens = target.scene().engine().FindModule<Tweens>();
    if (!tweens) return 0;
    int n = 0;
    auto list = tweens->tweens_;  // completing may start new tweens
    for (const auto& t : list) {
        if (!t->IsActive() || t->owner() != &target) continue;
        ++n;
        if (complete)
            t->Complete();
        else
            t->Kill();
    }
    return n;
}

TweenHandle Tweens::Add(std::shared_ptr<Tween> tween, long long frame) {
    tween->createdFrame = frame;
    TweenHandle handle{tween};
    tweens_.push_back(std::move(tween));
    return handle;
}

void Tweens::KillAll() {
    for (const auto& t : tweens_) t->Kill();
    // A tween's callback may kill them all: the walk still holds the tweens it has yet to visit.
    if (walkingNow_) retired_.insert(retired_.end(), tweens_.begin(), tweens_.end());
    tweens_.clear();
}

size_t Tweens::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive(); }));
}

void Tweens::OnAfterUpdate(Engine& engine) {
    const Time& time = engine.time();
    // Callbacks may start, kill or complete tweens: walk a copy, and let new ones wait a frame.
    if (tweens_.empty()) return;
    walking_.clear();  // keeps its room: no allocation in most frames
    for (const auto& t : tweens_) walking_.push_back(t.get());
    walkingNow_ = true;
    for (Tween* t : walking_)
        if (t->IsActive() && t->createdFrame < time.frameCount)
            t->Advance(t->unscaled() ? time.unscaledDeltaTime : time.deltaTime);
    walkingNow_ = false;
    walking_.clear();
    retired_.clear();
    std::erase_if(tweens_, [](const auto& t) { return !t->IsActive(); });
}

}  // namespace mf
