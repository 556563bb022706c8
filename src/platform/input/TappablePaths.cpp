/*
 * Registers a command-line flag and, when it is given, adds a module that prints the controls a
 * tap can work at the end of one frame. FrameNumber serves both the flag's check and AddIfAsked,
 * so the two accept the same values.
 */
#include "platform/input/TappablePaths.hpp"

#include <cstdio>
#include <limits>

#include "platform/core/Engine.hpp"
#include "platform/core/NumberText.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/TapCheck.hpp"

namespace mf {

namespace {

std::optional<long long> FrameNumber(const std::string& v) {
    return ParseNumberText(v, 1LL, std::numeric_limits<long long>::max());
}

// Initialising this constant is what registers the flag, before anything asks for the options. The
// checker returns an empty string for a good value, otherwise the message.
const bool flagRegistered = HostExtensions::AddFlag(
    {TappablePaths::FLAG, "FRAME", "print the paths of the controls a tap can work at the end of frame FRAME",
     [](const std::string& v) {
         return FrameNumber(v) ? std::string()
                               : std::string(TappablePaths::FLAG) + " takes a frame number from 1, not '" + v + "'";
     }});

}  // namespace

void TappablePaths::AddIfAsked(Engine& engine, const HostOptions& options) {
    if (auto v = options.Value(FLAG))
        if (auto frame = FrameNumber(*v)) engine.AddModule<TappablePaths>(*frame);
}

std::string TappablePaths::Report(Engine& engine) {
    EventSystem* events = engine.FindModule<EventSystem>();
    if (!events) return "";
    std::string out;
    for (const std::string& path : TapCheck::TappablePaths(engine, *events)) {
        SceneObject* o = engine.scene().Find(path);
        TapCheck check = o ? TapCheck::Of(engine, *events, *o) : TapCheck{};
        char at[64];
        // Rounded to whole pixels: 270.4 prints as 270.
        std::snprintf(at, sizeof at, " at %.0f %.0f", check.point.x, check.point.y);
        out += "tappable: " + path + at + "\n";
    }
    return out;
}

void TappablePaths::OnFrameEnd(Engine& engine) {
    // Only an exact match prints, so a run that ends earlier prints no report.
    if (engine.time().frameCount != frame_) return;
    std::string report = Report(engine);
    if (report.empty()) report = "tappable: nothing at frame " + std::to_string(frame_) + "\n";
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace mf
