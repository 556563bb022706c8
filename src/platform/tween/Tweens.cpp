#include "platform/tween/Tweens.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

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

// Tweens come and go by the dozen in a race (a bounce, a letter swap, a praise): the blocks
// they lived in are kept and handed out again, so that starting one makes no allocation once
// as many have run at the same time before. Blocks are sorted by size, in steps of 16 bytes.
class TweenBlocks {
public:
    static void* Take(size_t bytes) {
        const size_t step = StepOf(bytes);
        if (step >= STEPS) return ::operator new(bytes);
        TweenBlocks& blocks = Shared();
        std::lock_guard lock(blocks.mutex_);
        std::vector<void*>& free = blocks.free_[step];
        if (free.empty()) return ::operator new((step + 1) * STEP);
        void* p = free.back();
        free.pop_back();
        return p;
    }
    static void Give(void* p, size_t bytes) {
        const size_t step = StepOf(bytes);
        if (step >= STEPS) return ::operator delete(p);
        TweenBlocks& blocks = Shared();
        std::lock_guard lock(blocks.mutex_);
        blocks.free_[step].push_back(p);
    }

private:
    static constexpr size_t STEP = 16, STEPS = 32;  // blocks of up to 512 bytes are kept
    static size_t StepOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / STEP; }
    // Never destroyed: a handle may let go of its tween while the program ends.
    static TweenBlocks& Shared() {
        static TweenBlocks* blocks = new TweenBlocks;
        return *blocks;
    }

    std::mutex mutex_;
    std::array<std::vector<void*>, STEPS> free_;
};

template <class T>
struct TweenAllocator {
    using value_type = T;
    TweenAllocator() = default;
    template <class U>
    TweenAllocator(const TweenAllocator<U>&) {}
    T* allocate(size_t n) {
        if constexpr (alignof(T) > alignof(std::max_align_t)) return std::allocator<T>().allocate(n);
        return static_cast<T*>(TweenBlocks::Take(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if constexpr (alignof(T) > alignof(std::max_align_t)) return std::allocator<T>().deallocate(p, n);
        TweenBlocks::Give(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const TweenAllocator<U>&) const { return true; }
};

// A tween of a value read with `get` and written with `set`, both valid while its target lives,
// holding its start value, its end and both of them itself: the tween's calls capture only it.
template <class V, class Get, class Set, class Lerp>
class ValueTween : public Tween {
public:
    ValueTween(Ref<Object> target, Ref<SceneObject> owner, float duration, V to, Get get, Set set, Lerp lerp)
        : Tween(std::move(target), std::move(owner), duration, Tweens::DEFAULT_EASE, [this] { from_ = get_(); },
                [this](float t) { set_(lerp_(from_, to_, t)); }),
          to_(to), get_(std::move(get)), set_(std::move(set)), lerp_(std::move(lerp)) {}
    ValueTween(const ValueTween&) = delete;
    ValueTween& operator=(const ValueTween&) = delete;

private:
    V from_{};
    V to_;
    Get get_;
    Set set_;
    Lerp lerp_;
};

template <class V, class Get, class Set, class Lerp>
std::shared_ptr<Tween> MakeTween(SceneObject& owner, Object& target, V to, float duration, Get get, Set set, Lerp lerp) {
    using T = ValueTween<V, Get, Set, Lerp>;
    return std::allocate_shared<T>(TweenAllocator<T>(), Ref<Object>(&target), Ref<SceneObject>(&owner), duration, to,
                                   std::move(get), std::move(set), std::move(lerp));
}

template <class V, class Get, class Set>
TweenHandle Make(SceneObject& owner, Object& target, V to, float duration, Get get, Set set) {
    Tweens* tweens = ModuleOf(owner);
    if (!tweens) return {};
    auto lerp = [](V from, V end, float t) { return LerpExact(from, end, t); };
    return tweens->Add(MakeTween(owner, target, to, duration, std::move(get), std::move(set), lerp),
                       owner.scene().engine().time().frameCount);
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
        tween = MakeTween(
            o, o, to, duration, [get] { return get().EulerAngles(); }, set,
            [](Vector3 from, Vector3 end, float k) { return Quaternion::Euler(LerpExact(from, end, k)); });
    } else {
        tween = MakeTween(o, o, Quaternion::Euler(to), duration, get, set,
                          [](Quaternion from, Quaternion end, float k) { return SlerpUnclamped(from, end, k); });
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
    // Completing may start new tweens: walk a copy, made in room kept from the last call (a
    // call from a completion makes a copy of its own).
    std::vector<std::shared_ptr<Tween>> list = std::exchange(tweens->spareList_, {});
    list.assign(tweens->tweens_.begin(), tweens->tweens_.end());
    for (const auto& t : list) {
        if (!t->IsActive() || t->owner() != &target) continue;
        ++n;
        if (complete)
            t->Complete();
        else
            t->Kill();
    }
    list.clear();
    tweens->spareList_ = std::move(list);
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
