#pragma once
// A part of the engine layer outside core (user interface, tweens, physics, rendering, audio,
// devices) that takes part in the frame at fixed points. Modules run in the order they were
// added; see Engine.hpp for where each hook falls.
// A hook a module does not override is called once: its empty body tells the engine, which
// leaves the module out of that hook from then on.
#include <cstdint>

namespace mf {

class Engine;

class EngineModule {
public:
    enum Hook : uint8_t { FRAME_START, AFTER_UPDATE, LATE_FRAME, RENDER, FRAME_END, HOOK_COUNT };

    virtual ~EngineModule() = default;
    virtual void OnFrameStart(Engine& e) { Leave(e, FRAME_START); }    // after time, before posted work and Start
    virtual void OnAfterUpdate(Engine& e) { Leave(e, AFTER_UPDATE); }  // after Update, routines and invokes (tweens)
    virtual void OnLateFrame(Engine& e) { Leave(e, LATE_FRAME); }      // after LateUpdate (camera selection)
    virtual void OnRender(Engine& e) { Leave(e, RENDER); }             // drawing
    virtual void OnFrameEnd(Engine& e) { Leave(e, FRAME_END); }        // after deferred destruction

    // False once the module's hook turned out to be the empty one.
    bool Takes(Hook hook) const { return (left_ & (1u << hook)) == 0; }

private:
    void Leave(Engine& engine, Hook hook);
    uint8_t left_ = 0;
};

}  // namespace mf
