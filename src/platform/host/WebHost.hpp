#pragma once
// Runs the game in a web page (the WebAssembly build): the page's canvas with WebGL 2, frames
// from the browser's animation frames at the target frame rate, the mouse and the first finger
// of a touch as the pointer, letter keys pressing the letter buttons as in the window, the
// persistent-data folder kept in the browser's IndexedDB, the page's language as the system
// language and the browser's online flag as the internet reachability. A hidden page is a paused
// application.
//
// The page can ask the running game, through functions exported to JavaScript:
//   mf_web_stats()          frame count, load-to-first-frame and frame-time figures (JSON)
//   mf_web_tap_point(path)  where on the page a finger would tap the object at `path`, and
//                           whether that tap would reach it (JSON, CSS pixels of the page)
//   mf_web_tappable()       the paths of every control a tap can work now (JSON list)
//   mf_web_active_children(path_or_tag)  the names of the active children of an object (JSON)
#include "platform/host/HostOptions.hpp"
#include "platform/host/HostSetup.hpp"

namespace mf {

class WebHost {
public:
    static constexpr const char* DATA_DIR = "/data";
    static constexpr const char* CANVAS = "#canvas";
    // The Web Lock that gives one tab of the browser the data folder.
    static constexpr const char* DATA_LOCK = "marrowfen-data";
    // Seconds of real time between copies of the data folder into IndexedDB; the page also
    // copies it when it is hidden or closed.
    static constexpr double SYNC_INTERVAL = 1.0;

    // Mounts the data folder and returns at once; once its files are read from IndexedDB the
    // engine is set up with the module table and the browser runs the frames. Non-zero when the
    // page cannot start.
    static int Run(const HostOptions& options, ModuleTable modules);
};

}  // namespace mf
