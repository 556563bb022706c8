/*
 * Calls component methods by name once game time reaches their due time. Both public scheduling
 * methods go through one private step that checks the method and appends an entry to a single
 * unsorted list. Cancelling only marks entries; Tick picks the due ones in order, runs them and
 * then removes what is finished, so the pending count still includes cancelled entries until the
 * next Tick.
 */
#include "platform/core/InvokeScheduler.hpp"

#include <algorithm>

#include "platform/core/Component.hpp"
#include "platform/core/ComponentType.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"

namespace mf {

// Only methods without an argument qualify, because Tick passes an empty MethodArg. A rate above
// zero makes the call repeat; other values mean once.
bool InvokeScheduler::Schedule(Component& owner, std::string method, double delay, double rate) {
    const MethodBinding* m = owner.Type().FindMethod(method);
    if (!m || m->kind != MethodArgKind::None) {
        Log::Error("Trying to Invoke method: " + owner.Type().name + "." + method +
                   " couldn't be called.");
        return false;
    }
    // The Ref tells Tick whether the component still lives, while the raw pointer serves just as a
    // key for comparing owners. A negative delay counts as zero, so the call is due at the current
    // time.
    calls_.push_back(Call{Ref<Component>(&owner), &owner, std::move(method),
                          time_.time + std::max(0.0, delay), rate, nextSeq_++, false});
    return true;
}

bool InvokeScheduler::Invoke(Component& owner, std::string method, double delay) {
    return Schedule(owner, std::move(method), delay, -1);
}

bool InvokeScheduler::InvokeRepeating(Component& owner, std::string method, double delay,
                                      double rate) {
    // Tick takes a rate of zero or less to mean a single call, so such a rate must not get through
    // here as a repeating one.
    if (rate <= 0.00001) {
        Log::Error("InvokeRepeating: the repeat rate of " + method + " must be above zero");
        return false;
    }
    return Schedule(owner, std::move(method), delay, rate);
}

void InvokeScheduler::Cancel(const Component& owner) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner) c.cancelled = true;
}

void InvokeScheduler::Cancel(const Component& owner, std::string_view method) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner && c.method == method) c.cancelled = true;
}

bool InvokeScheduler::IsInvoking(const Component& owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.cancelled && c.ownerKey == &owner; });
}

bool InvokeScheduler::IsInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.ownerKey == &owner && c.method == method;
    });
}

// Each pass searches the whole list again for the earliest due entry, since the method just called
// may have added or cancelled entries.
void InvokeScheduler::Tick() {
    // Calls scheduled while this runs wait for the next frame, even with no delay.
    const uint64_t lastSeq = nextSeq_;
    for (;;) {
        Call* next = nullptr;
        for (auto& c : calls_) {
            if (c.cancelled || c.seq >= lastSeq || c.due > time_.time) continue;
            if (!next || c.due < next->due || (c.due == next->due && c.seq < next->seq)) next = &c;
        }
        if (!next) break;
        // The target and the name are copied out before the call: the method may schedule more
        // calls, which can reallocate the list and leave the entry pointer dangling.
        Component* target = next->owner.Get();
        std::string method = next->method;
        if (next->rate > 0) {
            // A call due at 1.0 with rate 0.5 that is first reached at time 3.0 runs once and is
            // next due at 3.5; the periods missed in between are dropped.
            next->due += next->rate;
            // A repeating call that fell far behind catches up one period per frame.
            if (next->due <= time_.time) next->due = time_.time + next->rate;
            // The fresh number is not below lastSeq, so a repeating call runs at most once per
            // Tick.
            next->seq = nextSeq_++;
        } else {
            next->cancelled = true;
        }
        // The component is gone; its entry is dropped by the erase after the loop.
        if (!target) continue;
        CallMethod(*target, method, MethodArg{});
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.owner; });
}

}  // namespace mf
