#pragma once
// Adds the user-interface modules to an engine, each once: the screen, the canvas layout and the
// event system. Hosts call it before the scene is built (it is a host set-up step); tests call
// it themselves.
namespace mf {

class Engine;

void AddUiModules(Engine& engine);

}  // namespace mf
