// The game's own command-line flag (--report FILE) and what every run of the game needs on its
// engine before the main scene loads.
#include "app/GameReport.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/VirtualCamera.hpp"
#include "platform/render/VirtualCameraSelector.hpp"
#include "platform/ui/Canvas.hpp"

namespace {

const bool flagRegistered = mf::HostExtensions::AddFlag(
    {"--report", "FILE", "write the game's events (levels created and completed) to FILE, one JSON object a line",
     [](const std::string& v) { return v.empty() ? std::string("--report needs a file") : std::string(); }});

// Late, so that the engine layer's own modules are already there.
const bool stepRegistered = mf::HostExtensions::AddSetupStep(900, [](mf::Engine& engine, const mf::HostOptions& o) {
    // The levels step the physics world by hand; a run without it could not race at all.
    if (!engine.FindModule<mf::Physics>()) engine.AddModule<mf::Physics>();
    // The game is made for a portrait phone: on any other window it keeps that shape.
    engine.application().safeAreaAspect =
        mf::Canvas::DEFAULT_REFERENCE_RESOLUTION.x / mf::Canvas::DEFAULT_REFERENCE_RESOLUTION.y;
    // The racers' cameras are virtual cameras; without a selector the main camera never follows.
    if (!engine.FindModule<mf::VirtualCameraSelector>()) engine.AddModule<mf::VirtualCameraSelector>();
    if (auto path = o.Value("--report")) engine.AddModule<GameReport>(*path);
});

}  // namespace
