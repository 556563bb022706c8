#pragma once
// One line of an input script: what happens at which frame.
#include <string>

#include "platform/core/Vector2.hpp"

namespace mf {

enum class InputEventKind { Key, Click, Tap, Press, Release, Pause, Resume, Quit, Keyboard };

struct InputEvent {
    long long frame = 0;  // the engine's frame count during that frame; the first frame is 1
    InputEventKind kind = InputEventKind::Quit;
    char key = 0;         // Key: the letter, upper case
    std::string path;     // Click: a scene path, "Main Canvas/LevelCompletePanel/NextButton"
    Vector2 point;        // Tap, Press: screen pixels from the bottom-left corner
    std::string verb;     // Keyboard: "text" or "keyboard"
    std::string text;     // Keyboard: what follows the verb
    int line = 0;         // where it was written
};

}  // namespace mf
