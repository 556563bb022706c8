#pragma once
// A part of the engine layer outside core (user interface, tweens, physics, rendering, audio,
// devices) that takes part in the frame at fixed points. Modules run in the order they were
// added; see Engine.hpp for where each hook falls.
namespace mf {

class Engine;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void OnFrameStart(Engine&) {}   // after time, before posted work and Start
    virtual void OnAfterUpdate(Engine&) {}  // after Update, routines and invokes (tweens)
    virtual void OnLateFrame(Engine&) {}    // after LateUpdate (camera selection)
    virtual void OnRender(Engine&) {}       // drawing
    virtual void OnFrameEnd(Engine&) {}     // after deferred destruction
};

}  // namespace mf
