#pragma once
// A behaviour attached to one scene object. The engine calls its call-ins at fixed moments of
// the frame (see Engine.hpp for the order):
//   Awake          once, the first time its object is active (after all fields are set)
//   OnEnable       whenever it becomes active and enabled; OnDisable when it stops being so
//   Start          once, before its first Update; a component added during a frame starts in
//                  the next frame
//   Update, LateUpdate, FixedUpdate (every physics step)
//   OnTriggerEnter/Stay/Exit, OnCollisionEnter   from the physics world, with the other collider
//   OnApplicationPause(paused)                   when the application is paused or resumed
//   OnDestroy      at the end of the frame in which it (or its object) was destroyed
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ComponentType.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Routine.hpp"

namespace mf {

class SceneObject;
class Transform;
class Engine;
class Collider;
struct Collision;
struct Time;
class Random;
struct Application;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const Time& time() const;
    Random& random() const;
    Application& application() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    inline bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    bool IsDestroyPending() const { return destroyPending_; }

    // The registered type; components that never registered report a nameless type.
    virtual const ComponentType& Type() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines run until they end, are stopped, or this component is destroyed or deactivated.
    // Starting one on an inactive object logs a warning and starts nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed and repeating calls of a method registered by name, on game time.
    void Invoke(std::string method, double delay);
    void InvokeRepeating(std::string method, double delay, double repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The frame calls these only on components whose type has its own: one left as it is here
    // tells so the first time it runs, and is passed over from then on.
    virtual void Update() { LeaveCallIn(CALLS_UPDATE); }
    virtual void LateUpdate() { LeaveCallIn(CALLS_LATE_UPDATE); }
    virtual void FixedUpdate() { LeaveCallIn(CALLS_FIXED_UPDATE); }
    // The same for the contact call-ins: the physics world tells only components that hear them.
    virtual void OnTriggerEnter(Collider& /*other*/) { LeaveContactCallIn(HEARS_TRIGGER_ENTER); }
    virtual void OnTriggerStay(Collider& /*other*/) { LeaveContactCallIn(HEARS_TRIGGER_STAY); }
    virtual void OnTriggerExit(Collider& /*other*/) { LeaveContactCallIn(HEARS_TRIGGER_EXIT); }
    virtual void OnCollisionEnter(const Collision& /*collision*/) { LeaveContactCallIn(HEARS_COLLISION_ENTER); }
    static constexpr uint8_t HEARS_TRIGGER_ENTER = 8, HEARS_TRIGGER_STAY = 16, HEARS_TRIGGER_EXIT = 32,
                             HEARS_COLLISION_ENTER = 64;
    // False once the call-in was found to be this class's empty one.
    bool Hears(uint8_t contactCallIn) const { return (callIns_ & contactCallIn) != 0; }
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

    // Brings Awake/OnEnable/OnDisable up to date with the object's activity and `enabled`.
    void RefreshActivity();
    void RunStart();

    static constexpr uint8_t CALLS_UPDATE = 1, CALLS_LATE_UPDATE = 2, CALLS_FIXED_UPDATE = 4;
    bool Calls(uint8_t callIn) const { return (callIns_ & callIn) != 0; }
    void LeaveCallIn(uint8_t callIn) {
        callIns_ = static_cast<uint8_t>(callIns_ & ~callIn);
        ++callInsChanges_;
    }
    // Contact call-ins play no part in the frame's order, so they leave the count alone.
    void LeaveContactCallIn(uint8_t callIn) { callIns_ = static_cast<uint8_t>(callIns_ & ~callIn); }
    // Counts call-ins found empty, in every engine: a frame whose count moved sorts again.
    static inline uint64_t callInsChanges_ = 0;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    uint8_t callIns_ = CALLS_UPDATE | CALLS_LATE_UPDATE | CALLS_FIXED_UPDATE | HEARS_TRIGGER_ENTER |
                       HEARS_TRIGGER_STAY | HEARS_TRIGGER_EXIT | HEARS_COLLISION_ENTER;
    bool enableCalled_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

}  // namespace mf

// SceneObject.hpp defines the templates above once SceneObject is complete.
#include "platform/core/SceneObject.hpp"
