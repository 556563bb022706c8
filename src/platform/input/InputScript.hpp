#pragma once
// A script of input for headless runs (--input FILE), one event a line:
//   <frame> key <letter>        presses the letter button bound to that key
//   <frame> click <path>        a tap at the centre of the screen rectangle of the scene object
//                               at that path (the rest of the line, spaces included), which must
//                               reach that object's button, toggle or click receiver
//   <frame> tap <x> <y>         a press and a release at that screen point
//   <frame> press <x> <y>       a press that stays down
//   <frame> release             the release of the pointer where it is
//   <frame> pause | resume      the application's pause call-in
//   <frame> quit                ends the run after that frame
//   <frame> text <string>       types into the open on-screen keyboard ("\n" is Return)
//   <frame> keyboard done|cancel  confirms or cancels the open on-screen keyboard
// Frames are the engine's frame count, the first frame being 1; screen points are pixels of the
// rendering resolution from the bottom-left corner, y growing upwards. Blank lines and lines
// starting with '#' are skipped. Events run in frame order, and those of one frame in the order
// they are written.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.hpp"
#include "platform/input/InputEvent.hpp"

namespace mf {

class InputScript {
public:
    // The script in a file. Errors read "FILE:LINE: what is wrong" (or "FILE: ..." when the file
    // cannot be read) and name the first bad line.
    static Result<InputScript> Parse(const std::string& path);
    // The script in `text`, with `file` as its name in messages.
    static Result<InputScript> ParseText(std::string_view text, const std::string& file);

    const std::string& file() const { return file_; }
    const std::vector<InputEvent>& events() const { return events_; }
    // "FILE:LINE" of an event, for log lines.
    std::string Where(const InputEvent& event) const;

private:
    std::string file_;
    std::vector<InputEvent> events_;
};

}  // namespace mf
