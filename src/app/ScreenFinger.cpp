/*
 * Checks whether a tap would work an object and, if it would, sends the tap to the very point that
 * was checked.
 */
#include "app/ScreenFinger.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/EventSystem.hpp"

mf::TapCheck ScreenFinger::Look(mf::Engine& engine, mf::SceneObject& object) {
    mf::EventSystem* events = engine.FindModule<mf::EventSystem>();
    if (!events) return mf::TapCheck{};
    return mf::TapCheck::Of(engine, *events, object);
}

mf::TapCheck ScreenFinger::Tap(mf::Engine& engine, mf::SceneObject& object) {
    mf::TapCheck check = Look(engine, object);
    // A passed check means Look found the event system.
    if (check.ok()) engine.FindModule<mf::EventSystem>()->Tap(check.point);
    return check;
}
