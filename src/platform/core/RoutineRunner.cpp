/*
 * Owns the states of started routines and drives them by resuming each state's leaf. Start runs
 * the first step at once, and the two tick methods later resume those whose wait is over. Ending
 * takes two stages: Destroy frees the coroutine frames, then Sweep removes the state from the
 * list. Neither happens to a routine with a step on the stack, and no state is removed during a
 * tick.
 */
#include "platform/core/RoutineRunner.hpp"

#include <algorithm>

#include "platform/core/Time.hpp"

namespace mf {

RoutineRunner::~RoutineRunner() {
    for (auto& s : states_) Destroy(*s);
}

RoutineHandle RoutineRunner::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto state = std::make_unique<RoutineState>();
    RoutineState& s = *state;
    s.runner = this;
    s.owner = owner;
    s.id = nextId_++;
    s.root = routine.Release();
    s.root.promise().state = &s;
    s.leaf = s.root;
    states_.push_back(std::move(state));
    Resume(s);
    // The handle is made before Sweep, which may free s if the first step already finished the
    // routine.
    RoutineHandle handle(this, s.id);
    if (!ticking_) Sweep();
    return handle;
}

void RoutineRunner::Resume(RoutineState& s) {
    // The old wait is cleared before resuming, because the step may set a new one that must
    // survive.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    ++s.executing;
    s.leaf.resume();
    --s.executing;
    if (s.root.done()) s.finished = true;
    // A routine that stops itself is only marked by Stop. Its frame is destroyed here, once its
    // step has returned.
    if ((s.finished || s.stopped) && s.executing == 0) Destroy(s);
}

void RoutineRunner::Destroy(RoutineState& s) {
    if (s.root) {
        // Destroying the root destroys the nested routines it holds in its frame.
        s.root.destroy();
        s.root = {};
        s.leaf = {};
    }
    s.finished = true;
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    // Ids start at 1, so a default handle with id 0 matches nothing.
    for (auto& s : states_)
        if (s->id == handle.id_) {
            s->stopped = true;
            if (s->executing == 0) Destroy(*s);
        }
    if (!ticking_) Sweep();
}

void RoutineRunner::StopAll(const void* owner) {
    for (auto& s : states_)
        if (s->owner == owner && !s->finished) {
            s->stopped = true;
            if (s->executing == 0) Destroy(*s);
        }
    if (!ticking_) Sweep();
}

bool RoutineRunner::IsRunning(uint64_t id) const {
    for (const auto& s : states_)
        if (s->id == id) return !s->finished && !s->stopped;
    return false;
}

size_t RoutineRunner::RunningCount() const {
    size_t n = 0;
    for (const auto& s : states_)
        if (!s->finished && !s->stopped) ++n;
    return n;
}

bool RoutineRunner::Due(const RoutineState& s) const {
    switch (s.wait) {
        case WaitKind::NextFrame: return time_.frameCount > s.waitFrame;
        case WaitKind::GameSeconds: return time_.frameCount > s.waitFrame && time_.time >= s.waitUntil;
        case WaitKind::RealSeconds:
            return time_.frameCount > s.waitFrame && time_.RealtimeSinceStartup() >= s.waitUntil;
        // The frame test comes first, so the predicate is not called in the frame where the wait
        // began. A wait begun in frame 10 is first asked in frame 11.
        case WaitKind::Until: return time_.frameCount > s.waitFrame && (!s.predicate || s.predicate());
        case WaitKind::None:
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void RoutineRunner::TickFrame() {
    ++ticking_;
    // Routines started during this pass are not resumed by it: their first step already ran.
    size_t count = states_.size();
    // Resumed steps may append to states_, so the loop uses indices. They stay valid because Sweep
    // is held off while ticking_ is above zero.
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *states_[i];
        if (s.finished || s.stopped || s.executing) continue;
        if (Due(s)) Resume(s);
    }
    --ticking_;
    Sweep();
}

void RoutineRunner::TickEndOfFrame() {
    ++ticking_;
    size_t count = states_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *states_[i];
        if (s.finished || s.stopped || s.executing) continue;
        if (s.wait == WaitKind::EndOfFrame) Resume(s);
    }
    --ticking_;
    Sweep();
}

void RoutineRunner::Sweep() {
    std::erase_if(states_, [](const std::unique_ptr<RoutineState>& s) {
        return (s->finished || s->stopped) && s->executing == 0 && !s->root;
    });
}

}  // namespace mf
