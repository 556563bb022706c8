#pragma once
// Whether a screen is laid out so that a player can see and work all of it, on the screen as it
// is now. Under the given roots:
//   - every control a finger may use (an active object that takes presses or clicks itself and
//     is interactable) lies wholly on the screen and inside the safe area, and taps at its centre
//     and near each of its corners reach it (or a control inside it, such as a card's close
//     button);
//   - every shown text lies inside the safe area, and no canvas sorted above its own takes a tap
//     at its centre (nothing of another screen is drawn over it).
// Hit tests go through the event system exactly as real taps do; nothing is sent.
#include <string>
#include <vector>

#include "platform/core/SceneObject.hpp"

namespace mf {

class Engine;
class EventSystem;

struct LayoutCheck {
    struct Fault {
        std::string path;  // the control or text
        std::string what;  // "is covered: a tap at (540, 120) reaches HouseAdCanvas/Banner"
    };

    static std::vector<Fault> Of(Engine& engine, EventSystem& events, const std::vector<SceneObject*>& roots);
    // One fault a line, "path what".
    static std::string Describe(const std::vector<Fault>& faults);
};

}  // namespace mf
