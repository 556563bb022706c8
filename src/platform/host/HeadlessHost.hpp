#pragma once
// Runs the game without a window on a virtual clock: 60 frames per second of virtual time, as
// fast as the machine allows. Background work (file writes) is waited for at the end of every
// frame, so that its completions land in the same frame on every run and a seed fixes the run.
#include "platform/core/Engine.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/host/HostSetup.hpp"

namespace mf {

class HeadlessHost {
public:
    static constexpr double FRAME_SECONDS = HostSetup::FRAME_SECONDS;

    // Sets up, runs until the run length is used up or the game asks to quit; the exit status.
    static int Run(const HostOptions& options, ModuleTable modules);
    // Runs frames on an engine that is already set up.
    static long long RunFrames(Engine& engine, const HostOptions& options);
};

}  // namespace mf
