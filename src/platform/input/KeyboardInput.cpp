/*
 * Turns letter keys into clicks on the buttons bound to them, either at once through PressKey or
 * from the queue at the start of a frame.
 */
#include "platform/input/KeyboardInput.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/KeyBinding.hpp"
#include "platform/ui/EventSystem.hpp"

namespace mf {

int KeyboardInput::PressKey(Scene& scene, char letter) {
    // Collect first: a click may change the scene.
    std::vector<Ref<KeyBinding>> bindings;
    for (const auto& root : scene.roots())
        for (KeyBinding* b : root->GetComponentsInChildren<KeyBinding>())
            if (b->IsActiveAndEnabled() && b->Matches(letter)) bindings.emplace_back(b);
    int pressed = 0;
    for (const auto& ref : bindings) {
        KeyBinding* b = ref.Get();
        // An earlier click in this loop may have destroyed or disabled a later binding.
        if (!b || !b->IsActiveAndEnabled()) continue;
        EventSystem::Click(b->gameObject());
        ++pressed;
    }
    return pressed;
}

void KeyboardInput::OnFrameStart(Engine& engine) {
    // Emptied before any click runs, so a key queued meanwhile waits for the next frame.
    auto keys = std::move(queue_);
    queue_.clear();
    for (char k : keys) PressKey(engine.scene(), k);
}

}  // namespace mf
