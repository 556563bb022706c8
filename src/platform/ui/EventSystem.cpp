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
    // Handlers may add components; the ones present now receive the event.
    std::vector<Component*> comps;
    for (const auto& c : o->components()) comps.push_back(c.get());
    for (Component* c : comps)
        if (auto* h = dynamic_cast<H*>(c); h && c->IsActiveAndEnabled()) call(*h);
}

// Sibling indices from the root down: a later key is later in the hierarchy.
std::vector<size_t> HierarchyKey(const SceneObject& o) {
    std::vector<size_t> key;
    for (const SceneObject* p = &o; p; p = p->parent()) {
        const auto& siblings = p->parent() ? p->parent()->children() : p->scene().roots();
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == p) key.push_back(i);
    }
    std::reverse(key.begin(), key.end());
    return key;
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
    std::erase_if(testers_, [](const Ref<HitTester>& t) { return t.IsNull(); });
    struct Ranked {
        HitTester* tester;
        int order;
        std::vector<size_t> key;
    };
    std::vector<Ranked> ranked;
    for (const auto& ref : testers_) {
        HitTester* t = ref.Get();
        if (t && t->IsActiveAndEnabled()) ranked.push_back({t, t->SortingOrder(), HierarchyKey(t->gameObject())});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.order != b.order) return a.order > b.order;
        return a.key > b.key;
    });
    std::vector<PointerHit> all;
    std::vector<PointerHit> mine;
    for (const Ranked& r : ranked) {
        // Watchers see every query even when something above them has been hit.
        mine.clear();
        r.tester->Raycast(pointer, mine);
        std::stable_sort(mine.begin(), mine.end(), [](const PointerHit& a, const PointerHit& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.distance < b.distance;
        });
        for (PointerHit& h : mine) {
            h.tester = r.tester;
            if (h.object) all.push_back(h);
        }
    }
    return all;
}

TapTarget EventSystem::WhatTakesTap(Vector2 position) {
    PointerEventData probe;
    probe.position = probe.pressPosition = position;
    probe.probe = true;
    auto hits = RaycastAll(probe);
    TapTarget target;
    if (hits.empty()) return target;
    target.top = hits.front().object;
    target.receiver = Receiver(target.top.Get());
    return target;
}

SceneObject* EventSystem::Receiver(SceneObject* object) {
    if (SceneObject* down = HandlerObject<PointerDownHandler>(object)) return down;
    return HandlerObject<PointerClickHandler>(object);
}

SceneObject* EventSystem::Query() {
    lastQueryFrame_ = engine_->time().frameCount;
    auto hits = RaycastAll(pointer_);
    SceneObject* top = hits.empty() ? nullptr : hits.front().object.Get();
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
