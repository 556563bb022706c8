// An input script of a headless run (--input FILE). The input is the script's text.
#include "FuzzSupport.hpp"
#include "platform/input/InputScript.hpp"

using namespace mf::fuzz;
using mf::InputScript;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (SilenceLog(), true);
    (void)quiet;
    auto script = InputScript::ParseText(AsText(data, size), "fuzz.txt");
    if (!script) {
        if (script.error().message.rfind("fuzz.txt:", 0) != 0) Violation("a script error does not name its file");
        return 0;
    }
    long long previous = 1;
    for (const auto& event : script->events()) {
        // Events run in frame order; the first frame is 1.
        if (event.frame < previous) Violation("events out of frame order");
        previous = event.frame;
        if (event.line < 1) Violation("an event without a line number");
        (void)script->Where(event);
    }
    return 0;
}
