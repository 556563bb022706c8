#pragma once
// Runs the started routines of one engine: resumes each whose wait is over, in the order they
// were started, and destroys those that finished or were stopped.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Routine.hpp"

namespace mf {

struct Time;

class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time) : time_(time) {}
    ~RoutineRunner();

    RoutineHandle Start(const void* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const void* owner);
    bool IsRunning(uint64_t id) const;
    size_t RunningCount() const;

    // Resumes routines waiting on frames, times and predicates (after the every-frame call-ins).
    void TickFrame();
    // Resumes routines waiting for the end of the frame.
    void TickEndOfFrame();

    const Time& time() const { return time_; }

private:
    void Resume(RoutineState& s);
    void Sweep();
    bool Due(const RoutineState& s) const;
    void Destroy(RoutineState& s);

    const Time& time_;
    std::vector<std::unique_ptr<RoutineState>> states_;
    uint64_t nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace mf
