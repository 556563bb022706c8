#pragma once
// Adds the user-interface modules to an engine, each once and in the order of the game's module
// table: the screen, the canvas layout and the event system. For engines of the engine layer's
// own tests; a running game gets them from that table.
namespace mf {

class Engine;

void AddUiModules(Engine& engine);

}  // namespace mf
