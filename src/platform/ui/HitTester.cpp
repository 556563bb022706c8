/*
 * Keeps a tester's registration with the event system in step with its enabled state; without an
 * event system, neither call does anything.
 */
#include "platform/ui/HitTester.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/EventSystem.hpp"

namespace mf {

void HitTester::OnEnable() {
    if (auto* events = engine().FindModule<EventSystem>()) events->RegisterHitTester(*this);
}

void HitTester::OnDisable() {
    if (auto* events = engine().FindModule<EventSystem>()) events->UnregisterHitTester(*this);
}

}  // namespace mf
