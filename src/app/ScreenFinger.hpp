#pragma once
// How the automated players touch the game: a tap at the centre of an object's rectangle on the
// screen, through the event system's hit testing, given only when that tap would work the object
// (TapCheck); otherwise nothing is pressed and the check says why.
#include "platform/ui/TapCheck.hpp"

namespace mf {
class Engine;
class SceneObject;
}  // namespace mf

class ScreenFinger {
public:
    // The check of `object`, and the tap when it passed. Without an event system nothing on the
    // screen takes taps: the verdict is NoReceiver.
    static mf::TapCheck Tap(mf::Engine& engine, mf::SceneObject& object);
    // Only the check.
    static mf::TapCheck Look(mf::Engine& engine, mf::SceneObject& object);
};
