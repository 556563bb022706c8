#pragma once
// Runs the game in an SDL window with OpenGL: real time at the target frame rate, the mouse as
// the pointer, letter keys pressing the letter buttons, focus loss pausing the game, closing
// the window pausing and then ending it. With a virtual clock (headless screenshots) the
// window is hidden and frames run on the headless host's clock as fast as they can.
#include <functional>
#include <string>

#include "platform/host/HostOptions.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/render/gl/DrawCounts.hpp"

namespace mf {

// Where the CPU time of one windowed frame went, in seconds.
struct FrameTiming {
    double logic;  // the engine's frame without drawing: call-ins, physics, routines, layout
    double draw;   // building and submitting the draw calls
    double rest;   // input, presenting the picture, screenshots, pacing excluded
    long long drawCalls = 0;  // of the picture drawn in the frame
    long long triangles = 0;
    gl::DrawCounts counts;  // the draw calls by what they draw
};

class WindowedHost {
public:
    // Called after every frame when set (benchmarks).
    static inline std::function<void(const FrameTiming&)> onFrameTiming;

    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;

    static int Run(const HostOptions& options, ModuleTable modules, bool virtualClock = false);
    // The file a screenshot of `frame` goes to: the file as given when only one frame is asked
    // for, otherwise with "-<frame>" before its extension.
    static std::string ScreenshotPath(const HostOptions& options, long long frame);
};

}  // namespace mf
