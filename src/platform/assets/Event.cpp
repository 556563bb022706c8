/*
 * Carries out one editor-bound call by resolving its target object, then the component on it by
 * type name, then the method by name; a step that fails logs a warning naming the call and ends it
 * there.
 */
#include "platform/assets/Event.hpp"

#include "platform/core/Component.hpp"

namespace mf {

void InvokePersistentCall(const PersistentCall& call, const MethodArg& value) {
    SceneObject* target = call.target.Get();
    if (!target) {
        Log::Warning("event call " + call.component + "." + call.method + ": its target no longer exists");
        return;
    }
    Component* c = target->GetComponent(call.component);
    if (!c) {
        Log::Warning("event call " + call.component + "." + call.method + ": '" + target->name() +
                     "' has no " + call.component);
        return;
    }
    if (!CallMethod(*c, call.method, call.dynamic ? value : call.arg))
        Log::Warning("event call " + call.component + "." + call.method + " on '" + target->name() +
                     "' could not be made");
}

}  // namespace mf
