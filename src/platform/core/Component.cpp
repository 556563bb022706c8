/*
 * Turns changes in activity into Awake, OnEnable and OnDisable, and forwards the rest to the
 * engine. The engine is reached through the owning object and its scene, so the accessors,
 * routines and delayed calls need an owner to be set. Routines and delayed calls are held by the
 * engine's schedulers, which are given this component to tell whose they are.
 */
#include "platform/core/Component.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace mf {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }
Random& Component::random() const { return engine().random(); }
Application& Component::application() const { return engine().application(); }
const std::string& Component::name() const { return owner_->name(); }

// One shared fallback with no methods, so CallMethod finds nothing to call on it.
const ComponentType& Component::Type() const {
    static const ComponentType unregistered = [] {
        ComponentType t;
        t.name = "Component";
        return t;
    }();
    return unregistered;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshActivity();
}

void Component::RefreshActivity() {
    // While the owner is still constructing, no call-in runs; a later refresh has to catch up.
    if (!owner_ || owner_->constructing_ || destroyed_) return;
    bool objectActive = owner_->activeInHierarchy();
    // Awake ignores `enabled_`: a disabled component on an active object still gets it. The flag
    // is set first so that a nested refresh can't call it twice.
    if (objectActive && !awoken_) {
        awoken_ = true;
        Awake();
    }
    // Reads `enabled_` after Awake, so a component that disables itself there gets neither
    // OnEnable nor OnDisable.
    bool shouldRun = objectActive && enabled_ && !destroyed_;
    if (shouldRun && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
    } else if (!shouldRun && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::RunStart() {
    started_ = true;
    Start();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's activity counts here; a disabled component can still start routines.
    if (!owner_->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the game object '" + owner_->name() +
                     "' is inactive!");
        return {};
    }
    return engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { engine().routines().Stop(handle); }
void Component::StopAllRoutines() { engine().routines().StopAll(this); }

void Component::Invoke(std::string method, double delay) {
    engine().invokes().Invoke(*this, std::move(method), delay);
}
void Component::InvokeRepeating(std::string method, double delay, double repeatRate) {
    engine().invokes().InvokeRepeating(*this, std::move(method), delay, repeatRate);
}
void Component::CancelInvoke() { engine().invokes().Cancel(*this); }
void Component::CancelInvoke(std::string_view method) { engine().invokes().Cancel(*this, method); }
bool Component::IsInvoking() const { return engine().invokes().IsInvoking(*this); }
bool Component::IsInvoking(std::string_view method) const {
    return engine().invokes().IsInvoking(*this, method);
}

}  // namespace mf
