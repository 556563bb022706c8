#include "platform/ui/EventSystem.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/ui/PointerHandlers.hpp"
#include "platform/ui/RectTransform.hpp"

namespace mf {

namespace {

// The nearest object at or above `o` with an active, enabled component that implements H.
template <class H>
SceneObject* HandlerObject(SceneObject* o) {
    for (; o; o = o->parent())
        for (const auto& c : o->components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return o;
    return nullptr;
}

// Calls `call` on every active, enabled component of `o` that implements H.
template <class H, class F>
void Execute(SceneObject* o, F call) {
    if (!o) return;
    // Handlers may add components; the ones present now receive the event. They are listed on
    // the stack: an object has a handful, and a handler may start another event.
    constexpr size_t ON_STACK = 16;
    Component* few[ON_STACK];
    std::vector<Component*> many;
    const size_t count = o->components().size();
    Component** comps = few;
    if (count > ON_STACK) {
        many.resize(count);
        comps = many.data();
    }
    for (size_t i = 0; i < count; ++i) comps[i] = o->components()[i].get();
    for (size_t i = 0; i < count; ++i)
        if (auto* h = dynamic_cast<H*>(comps[i]); h && comps[i]->IsActiveAndEnabled()) call(*h);
}

// Sibling indices from the root down, into `key`: a later key is later in the hierarchy.
void HierarchyKey(const SceneObject& o, std::vector<size_t>& key) {
    key.clear();
    for (const SceneObject* p = &o; p; p = p->parent()) {
        const auto& siblings = p->parent() ? p->parent()->children() : p->scene().roots();
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == p) key.push_back(i);
    }
    std::reverse(key.begin(), key.end());
}

// One tester's hits, topmost first, equal ones in the order found (a stable insertion sort:
// a tester has a handful of hits, and this needs no room of its own).
void SortHits(std::vector<PointerHit>& hits) {
    auto above = [](const PointerHit& a, const PointerHit& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.distance < b.distance;
    };
    for (size_t i = 1; i < hits.size(); ++i)
        for (size_t j = i; j > 0 && above(hits[j], hits[j - 1]); --j) std::swap(hits[j], hits[j - 1]);
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(&engine) {
    for (const auto& root : engine.scene().roots())
        for (HitTester* t : root->GetComponentsInChildren<HitTester>())
            if (t->IsActiveAndEnabled()) RegisterHitTester(*t);
}

void EventSystem::RegisterHitTester(HitTester& tester) {
    for (const auto& t : testers_)
        if (t.Get() == &tester) return;
    testers_.emplace_back(&tester);
}

void EventSystem::UnregisterHitTester(HitTester& tester) {
    std::erase_if(testers_, [&](const Ref<HitTester>& t) { return t.Get() == &tester || t.IsNull(); });
}

std::vector<PointerHit> EventSystem::RaycastAll(const PointerEventData& pointer) {
    std::vector<PointerHit> all;
    RaycastInto(pointer, all);
    return all;
}

void EventSystem::RaycastInto(const PointerEventData& pointer, std::vector<PointerHit>& all) {
    std::erase_if(testers_, [](const Ref<HitTester>& t) { return t.IsNull(); });
    // The lists are kept from query to query with their room: a query allocates nothing once
    // they have grown to the screen's size.
    size_t count = 0;
    for (const auto& ref : testers_) {
        HitTester* t = ref.Get();
        if (!t || !t->IsActiveAndEnabled()) continue;
        if (count == ranked_.size()) ranked_.emplace_back();
        Ranked& r = ranked_[count];
        r.tester = t;
        r.order = t->SortingOrder();
        HierarchyKey(t->gameObject(), r.key);
        r.index = count++;
    }
    // Equal testers keep their registration order, as a stable sort would.
    std::sort(ranked_.begin(), ranked_.begin() + static_cast<std::ptrdiff_t>(count), [](const Ranked& a, const Ranked& b) {
        if (a.order != b.order) return a.order > b.order;
        if (a.key != b.key) return a.key > b.key;
        return a.index < b.index;
    });
    all.clear();
    for (size_t i = 0; i < count; ++i) {
        const Ranked& r = ranked_[i];
        // Watchers see every query even when something above them has been hit.
        mine_.clear();
        r.tester->Raycast(pointer, mine_);
        SortHits(mine_);
        for (PointerHit& h : mine_) {
            h.tester = r.tester;
            if (h.object) all.push_back(h);
        }
    }
    mine_.clear();
}

TapTarget EventSystem::WhatTakesTap(Vector2 position) {
    PointerEventData probe;
    probe.position = probe.pressPosition = position;
    probe.probe = true;
    RaycastInto(probe, hits_);
    TapTarget target;
    if (!hits_.empty()) {
        target.top = hits_.front().object;
        target.receiver = Receiver(target.top.Get());
    }
    hits_.clear();
    return target;
}

SceneObject* EventSystem::Receiver(SceneObject* object) {
    if (SceneObject* down = HandlerObject<PointerDownHandler>(object)) return down;
    return HandlerObject<PointerClickHandler>(object);
}

SceneObject* EventSystem::Query() {
    lastQueryFrame_ = engine_->time().frameCount;
    RaycastInto(pointer_, hits_);
    SceneObject* top = hits_.empty() ? nullptr : hits_.front().object.Get();
    hits_.clear();
    pointer_.pointerCurrentRaycast = top;
    return top;
}

void EventSystem::PointerDown(Vector2 position) {
    if (pointer_.pressed) PointerUp();
    pointer_.position = position;
    pointer_.pressPosition = position;
    pointer_.pressed = true;
    pointer_.eligibleForClick = true;
    SceneObject* top = Query();
    SceneObject* down = HandlerObject<PointerDownHandler>(top);
    Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(pointer_); });
    SceneObject* press = down ? down : HandlerObject<PointerClickHandler>(top);
    pointer_.pointerPress = press;
}

void EventSystem::PointerUp() { PointerUp(pointer_.position); }

void EventSystem::PointerUp(Vector2 position) {
    if (!pointer_.pressed) return;
    pointer_.position = position;
    bool eligible = pointer_.eligibleForClick;
    pointer_.pressed = false;
    pointer_.eligibleForClick = false;
    SceneObject* top = Query();
    SceneObject* press = pointer_.pointerPress.Get();
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(pointer_); });
    SceneObject* clickTarget = HandlerObject<PointerClickHandler>(top);
    if (eligible && press && press == clickTarget) {
        ++pointer_.clickCount;
        Execute<PointerClickHandler>(clickTarget, [&](PointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    pointer_.pointerPress = nullptr;
}

void EventSystem::PointerMove(Vector2 position) {
    pointer_.position = position;
    Query();
}

void EventSystem::Tap(Vector2 position) {
    PointerDown(position);
    PointerUp(position);
}

bool EventSystem::Click(SceneObject& object) {
    SceneObject* down = HandlerObject<PointerDownHandler>(&object);
    SceneObject* click = HandlerObject<PointerClickHandler>(&object);
    if (!down && !click) return false;
    PointerEventData data;
    if (auto* rt = object.GetComponent<RectTransform>()) data.position = rt->ScreenRect().center();
    data.pressPosition = data.position;
    data.pointerCurrentRaycast = &object;
    data.pressed = true;
    data.eligibleForClick = true;
    data.pointerPress = down ? down : click;
    Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
    data.pressed = false;
    data.eligibleForClick = false;
    Execute<PointerUpHandler>(data.pointerPress.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    data.clickCount = 1;
    Execute<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    return true;
}

void EventSystem::QueuePointerDown(Vector2 position) { queue_.push_back({QueuedKind::Down, position}); }
void EventSystem::QueuePointerUp(Vector2 position) { queue_.push_back({QueuedKind::Up, position}); }
void EventSystem::QueuePointerMove(Vector2 position) { queue_.push_back({QueuedKind::Move, position}); }

void EventSystem::OnFrameStart(Engine& engine) {
    auto queued = std::move(queue_);
    queue_.clear();
    for (const Queued& q : queued) {
        switch (q.kind) {
            case QueuedKind::Down: PointerDown(q.position); break;
            case QueuedKind::Up: PointerUp(q.position); break;
            case QueuedKind::Move: PointerMove(q.position); break;
        }
    }
    // A held pointer is looked at every frame, so watchers see it still down.
    if (pointer_.pressed && lastQueryFrame_ != engine.time().frameCount) Query();
}

}  // namespace mf
