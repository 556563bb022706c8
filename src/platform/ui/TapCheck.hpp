#pragma once
// Whether a finger can work a user-interface object: a tap at the centre of its rectangle on the
// screen, hit tested as a real tap is, must reach it (or the button it is part of), and that
// control must take the tap. The automated players (the autoplay bot, input scripts) and the
// layout checks ask this before they tap, and name what took the tap when it is not the object.
#include <string>
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Vector2.hpp"

namespace mf {

class Engine;
class EventSystem;

struct TapCheck {
    enum class Verdict {
        Tappable,         // a tap at `point` works the object
        Inactive,         // the object or a parent of it is inactive
        NoReceiver,       // nothing at or above the object takes presses or clicks
        OffScreen,        // the centre of its rectangle is outside the screen, or it has none
        Covered,          // a tap at `point` reaches `taker` (or nothing) instead
        NotInteractable,  // a tap at `point` reaches its control, which is not interactable
    };

    Verdict verdict = Verdict::NoReceiver;
    Vector2 point;         // the screen point a finger would tap: the rectangle's centre
    Ref<SceneObject> taker;  // the topmost object a tap at `point` hits; null over nothing

    bool ok() const { return verdict == Verdict::Tappable; }
    // The reason in words, for log lines: "is covered by Main Canvas/LevelCompletePanel".
    std::string Describe() const;

    // Looks at `object` as it is placed now, on the engine's screen.
    static TapCheck Of(Engine& engine, EventSystem& events, SceneObject& object);
    // The paths of every control on the screen now that a tap can work, in hierarchy order.
    static std::vector<std::string> TappablePaths(Engine& engine, EventSystem& events);
};

}  // namespace mf
