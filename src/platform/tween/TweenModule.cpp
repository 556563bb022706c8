// Hosts get the tween module before the scene is built.
#include "platform/core/Engine.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/tween/Tweens.hpp"

namespace mf {

static const bool registered = HostExtensions::AddSetupStep(10, [](Engine& engine, const HostOptions&) {
    if (!engine.FindModule<Tweens>()) engine.AddModule<Tweens>();
});

}  // namespace mf
