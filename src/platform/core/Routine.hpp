#pragma once
// Resumable routines: C++20 coroutines started on a component with StartRoutine. The first step
// runs inside the starting call. A routine waits with
//   co_await NextFrame();          resumes in the next frame, after the every-frame call-ins
//   co_await Seconds(t);           after t seconds of game (scaled) time; at least one frame
//   co_await RealSeconds(t);       after t seconds of real time since start-up; at least one frame
//   co_await Until(pred);          in the first later frame in which pred() is true
//   co_await EndOfFrame();         after rendering in this frame
//   co_await OtherRoutine();       runs the other routine to its end first; its first step runs
//                                  at once, so one that finishes without waiting costs no frame
// Routines stop when their component is destroyed or its object is deactivated; a stopped
// routine's frame (and every nested routine's) is destroyed without resuming it.
#include "platform/core/StdCompat.hpp"
#include <functional>
#include <memory>

namespace mf {

class RoutineRunner;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine from inside another one runs it to its end.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame };

// The state shared by a started routine and every routine nested inside it.
struct RoutineState {
    RoutineRunner* runner = nullptr;
    const void* owner = nullptr;                   // the component that started it
    uint64_t id = 0;
    Routine::Handle root;
    Routine::Handle leaf;                           // the innermost routine, the one to resume
    WaitKind wait = WaitKind::None;
    double waitUntil = 0;
    long long waitFrame = 0;                        // frame in which the wait began
    std::function<bool()> predicate;
    bool finished = false;
    bool stopped = false;
    int executing = 0;                              // >0 while one of its steps is on the stack
};

// A handle to a started routine, for StopRoutine and for asking whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineRunner* runner, uint64_t id) : runner_(runner), id_(id) {}
    bool IsRunning() const;
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    friend class RoutineRunner;
    RoutineRunner* runner_ = nullptr;
    uint64_t id_ = 0;
};

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter Seconds(double t) { return {WaitKind::GameSeconds, t, {}}; }
inline WaitAwaiter RealSeconds(double t) { return {WaitKind::RealSeconds, t, {}}; }
inline WaitAwaiter Until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }

}  // namespace mf
