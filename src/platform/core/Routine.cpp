/*
 * Links coroutines into a chain that shares one RoutineState, whose leaf is the routine to resume
 * next. Awaiting a child moves leaf down and finishing it moves leaf back up, while a wait stores
 * its condition in the state and leaves resuming to the runner.
 */
#include "platform/core/Routine.hpp"

#include <exception>

#include "platform/core/Log.hpp"
#include "platform/core/RoutineRunner.hpp"
#include "platform/core/Time.hpp"

namespace mf {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    RoutineState* s = p.state;
    // A nested routine that ended normally hands control straight to its parent. After an
    // exception finished is already set, so control returns to whoever resumed the chain.
    if (p.continuation && s && !s->finished) {
        s->leaf = p.continuation;
        return p.continuation;
    }
    if (s) s->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Exception("routine failed with an unknown exception");
    }
    // The whole chain ends: the runner destroys it without resuming any awaiting parent.
    if (state) state->finished = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The old frame is destroyed before the new one is taken over, so the self-move test above
        // is needed to keep the handle alive.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.continuation = parent;
    child.state = parent.promise().state;
    if (child.state) child.state->leaf = handle_;
    return handle_;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    if (!s) {
        Log::Error("a routine waited without having been started by StartRoutine");
        return;
    }
    const Time& t = s->runner->time();
    s->wait = kind;
    // The starting frame is stored for every kind of wait, as the runner compares it to hold a
    // routine back until a later frame.
    s->waitFrame = t.frameCount;
    s->leaf = h;
    switch (kind) {
        case WaitKind::GameSeconds: s->waitUntil = t.time + amount; break;
        case WaitKind::RealSeconds: s->waitUntil = t.RealtimeSinceStartup() + amount; break;
        case WaitKind::Until: s->predicate = std::move(predicate); break;
        default: break;
    }
}

bool RoutineHandle::IsRunning() const { return runner_ && runner_->IsRunning(id_); }

}  // namespace mf
