#include "platform/ui/UiModules.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/CanvasUpdater.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Screen.hpp"

namespace mf {

void AddUiModules(Engine& engine) {
    if (!engine.FindModule<Screen>()) engine.AddModule<Screen>(engine.application());
    // Layout runs before the event system in each frame, so hit tests see this frame's layout.
    if (!engine.FindModule<CanvasUpdater>()) engine.AddModule<CanvasUpdater>(engine);
    if (!engine.FindModule<EventSystem>()) engine.AddModule<EventSystem>(engine);
}

}  // namespace mf
