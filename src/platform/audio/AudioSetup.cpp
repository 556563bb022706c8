// Puts the sound output and the asset loader on every engine a host starts: a device only in a
// window (a headless run is faster than real time, so its sound would be noise), and loads that
// settle each frame when headless, so that a seed fixes the run.
#include "platform/assets/Resources.hpp"
#include "platform/audio/AsyncResourceLoader.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostOptions.hpp"

namespace mf {
namespace {

const bool registered = HostExtensions::AddSetupStep(10, [](Engine& engine, const HostOptions& options) {
    auto* resources = engine.FindModule<Resources>();
    engine.AddModule<AsyncResourceLoader>(resources ? resources->root() : options.assetsDir, options.headless);
    engine.AddModule<AudioSystem>(!options.headless);
});

}  // namespace
}  // namespace mf
