#pragma once
// Under LeakSanitizer, keeps every library loaded now in memory until the process ends. The GL
// driver frees some of what it allocates only when it is unloaded at exit; once unloaded, those
// blocks look leaked to the leak check, which runs after the unload. Kept loaded, they stay
// reachable from the driver's data. Does nothing in other builds.
namespace mf::gl {

void PinLoadedLibrariesForLeakCheck();

}  // namespace mf::gl
