/*
 * Runs the engine inside a browser page, where nothing may block, so the start is a chain of
 * callbacks. Run creates the one Page and asks for the data folder to be mounted; when that is
 * done the page's script calls mf_web_data_ready, and Start opens WebGL, prepares the engine,
 * registers the listeners and hands Frame to the browser's main loop. Listeners queue input or set
 * flags on the Page, and Frame picks them up. The folder lives in memory, so it is copied to
 * IndexedDB at intervals, when the page is hidden and when the game quits. The exported functions
 * at the end read the same Page and answer in JSON.
 */
#include "platform/host/WebHost.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/device/OnScreenKeyboard.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/input/KeyboardInput.hpp"
#include "platform/render/TextureReadback.hpp"
#include "platform/render/gl/GlRenderer.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapCheck.hpp"

// --- the page's side -----------------------------------------------------------------------------

// Takes the data folder for this page alone (another tab of the game would overwrite its
// save), mounts IndexedDB at `dir` and reads what it holds; then calls mf_web_data_ready(ok).
// When another tab has the folder, the page says so and the game does not start.
EM_JS(void, mf_js_mount_data, (const char* dir, const char* lockName), {
    var path = UTF8ToString(dir);
    var mount = function() {
        // mkdir throws when the folder already exists, which is no reason to stop.
        try { FS.mkdir(path); } catch (e) {}
        FS.mount(IDBFS, {}, path);
        // With true, syncfs copies from IndexedDB into the in-memory folder. It finishes later, so
        // the start of the game has to hang on its callback; reading a save before that would find
        // an empty folder. A read error still calls on, and the game then starts without saved
        // data.
        FS.syncfs(true, function(err) {
            if (err) console.warn("data folder: cannot read IndexedDB (" + err + "); starting without saved data");
            Module._mf_web_data_ready(err ? 0 : 1);
        });
    };
    if (!navigator.locks) { mount(); return; }  // no Web Locks: one tab is all it can check
    navigator.locks.request(UTF8ToString(lockName), {ifAvailable: true}, function(lock) {
        // With ifAvailable the request does not queue behind the other tab: the callback runs at
        // once with a null lock.
        if (!lock) {
            console.error("data folder: the game is already open in another tab of this browser");
            if (typeof Module.onDataBusy === "function") Module.onDataBusy();
            return;
        }
        mount();
        // The browser releases a Web Lock when the returned promise settles. This one never does,
        // so the lock goes only with the page.
        return new Promise(function() {});  // held while the page lives
    });
});

// Copies the data folder into IndexedDB; a copy asked for while one runs follows it.
EM_JS(void, mf_js_sync_data, (), {
    var s = Module.mfSync || (Module.mfSync = {running: false, again: false, done: 0});
    if (s.running) { s.again = true; return; }
    s.running = true;
    FS.syncfs(false, function(err) {
        // The flag is cleared before the repeat is started, otherwise the new call would see a
        // running copy and only mark itself again. However many requests arrive during one copy, a
        // single further copy follows, and it begins after all of them.
        s.running = false;
        if (err) console.error("data folder: cannot write IndexedDB: " + err);
        else s.done++;
        if (s.again) { s.again = false; _mf_js_sync_again(); }
    });
});

EM_JS(int, mf_js_online, (), { return navigator.onLine ? 1 : 0; });

// The page's language (its lang attribute, which the page sets from the browser's languages).
EM_JS(char*, mf_js_language, (), {
    var lang = document.documentElement.lang || navigator.language || "";
    return allocateUTF8(lang);
});

EM_JS(void, mf_js_open_url, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

// The page's hooks are optional: each is looked up at the moment of the call, and a page that does
// not define one simply is not told.
EM_JS(void, mf_js_first_frame, (), {
    if (typeof Module.onFirstFrame === "function") Module.onFirstFrame();
});

EM_JS(void, mf_js_cannot_start, (int status), {
    if (typeof Module.onAbort === "function") Module.onAbort("it could not start (status " + status + "); the console says why");
});

EM_JS(void, mf_js_no_webgl, (), {
    if (typeof Module.onNoWebGL === "function") Module.onNoWebGL();
});

namespace mf {
namespace {

// A frame's CPU time and the time between frames, kept for the page's figures.
struct FrameFigures {
    static constexpr size_t KEPT = 600;
    std::vector<double> cpu;       // seconds: logic + drawing + the host's own work
    std::vector<double> logic;     // seconds, as the windowed host counts them
    std::vector<double> draw;
    std::vector<double> interval;  // seconds between the frames
    size_t next = 0;

    // Keeps the last 600 frames. While the lists grow, next runs along with their size and is back
    // at 0 when they are full, which is where the oldest entry sits; from then on each frame
    // overwrites the oldest. The four lists grow and wrap together, so one index means the same
    // frame in all of them. The order of entries is not chronological after the wrap, which does
    // not matter to a mean or a maximum.
    void Add(double c, double l, double d, double i) {
        if (cpu.size() < KEPT) {
            cpu.push_back(c), logic.push_back(l), draw.push_back(d), interval.push_back(i);
        } else {
            cpu[next] = c, logic[next] = l, draw[next] = d, interval[next] = i;
        }
        next = (next + 1) % KEPT;
    }
};

// The state of the one run. The browser callbacks and the screen reader hold its address, so it
// must stay where it is for as long as they are registered. The renderer and keyboard pointers are
// null until Start fills them in.
struct Page {
    HostOptions options;
    ModuleTable modules = nullptr;
    Engine engine;
    gl::GlRenderer* renderer = nullptr;
    KeyboardInput* keyboard = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    double cssWidth = 1, cssHeight = 1;
    int drawWidth = 1, drawHeight = 1;
    bool resized = false;
    long long touchId = -1;  // the finger that works the pointer; -1 when none is down
    float touchX = 0, touchY = 0;
    double started = 0;  // ms, emscripten_get_now
    // Both this and lastFrame use -1 for "no frame yet".
    double firstFrameMs = -1;
    double lastFrame = -1;
    double lastSync = 0;
    long long frames = 0;
    FrameFigures figures;
};

std::unique_ptr<Page> page;

double NowSeconds() { return emscripten_get_now() / 1000.0; }

// The drawing buffer follows the canvas's CSS size times the device pixel ratio.
void MeasureCanvas(Page& p) {
    double w = 1, h = 1;
    emscripten_get_element_css_size(WebHost::CANVAS, &w, &h);
    double ratio = emscripten_get_device_pixel_ratio();
    p.cssWidth = std::max(1.0, w);
    p.cssHeight = std::max(1.0, h);
    // Adding 0.5 before the cast rounds to the nearest pixel: 411 CSS pixels at a ratio of 2.625
    // are 1078.875, which gives 1079. The lower bound of 1 keeps a collapsed canvas from yielding
    // a zero-sized buffer or a division by zero later.
    p.drawWidth = std::max(1, static_cast<int>(p.cssWidth * ratio + 0.5));
    p.drawHeight = std::max(1, static_cast<int>(p.cssHeight * ratio + 0.5));
    emscripten_set_canvas_element_size(WebHost::CANVAS, p.drawWidth, p.drawHeight);
}

void ApplyCanvasSize(Page& p) {
    MeasureCanvas(p);
    if (p.renderer) p.renderer->SetViewport(p.drawWidth, p.drawHeight);
    if (Screen* screen = p.engine.FindModule<Screen>()) {
        screen->SetDisplaySize(p.drawWidth, p.drawHeight);
        // A resolution given with --screen stays fixed; then only the viewport and the display
        // size follow the canvas.
        if (!p.options.screen) screen->SetResolution(p.drawWidth, p.drawHeight, false);
    }
}

// A point of the canvas in CSS pixels from its top-left corner, as a screen point.
Vector2 ToScreen(Page& p, double x, double y) {
    if (Screen* screen = p.engine.FindModule<Screen>())
        return screen->FromWindow(static_cast<float>(x), static_cast<float>(y), static_cast<int>(p.cssWidth),
                                  static_cast<int>(p.cssHeight));
    // Without a Screen module one CSS pixel is one screen unit, and y is turned over because the
    // page counts down from the top while the screen counts up from the bottom.
    return {static_cast<float>(x), static_cast<float>(p.cssHeight - y)};
}

// The inverse of ToScreen, found from two points of it (the mapping is linear).
void ToPage(Page& p, Vector2 s, double& x, double& y) {
    // The canvas's top-left and bottom-right corners give offset and scale for each axis. On a
    // 400x300 canvas with the plain flip, a is (0, 300) and b is (400, 0), so the screen point
    // (100, 75) becomes x = 100 and y = (75 - 300) / (0 - 300) * 300 = 225. An axis on which both
    // corners coincide yields 0 instead of dividing by zero.
    Vector2 a = ToScreen(p, 0, 0), b = ToScreen(p, p.cssWidth, p.cssHeight);
    x = b.x != a.x ? (s.x - a.x) / (b.x - a.x) * p.cssWidth : 0;
    y = b.y != a.y ? (s.y - a.y) / (b.y - a.y) * p.cssHeight : 0;
}

EventSystem* Events(Page& p) { return p.engine.FindModule<EventSystem>(); }

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    EventSystem* events = Events(p);
    // While a finger holds the pointer the mouse is left out, so that two devices cannot mix their
    // downs and ups.
    if (!events || p.touchId >= 0) return EM_FALSE;
    Vector2 at = ToScreen(p, e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) events->QueuePointerDown(at);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) events->QueuePointerUp(at);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) events->QueuePointerMove(at);
    return EM_TRUE;
}

// The first finger down works the pointer until it lifts; other fingers are ignored.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    EventSystem* events = Events(p);
    if (!events) return EM_TRUE;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists the other fingers on the page too; isChanged marks those this event is
        // about.
        if (!t.isChanged) continue;
        Vector2 at = ToScreen(p, t.targetX, t.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // touchId stays set from the first finger's start to its end or cancel, so a second
            // finger's start is skipped here and its moves and end fail the identifier test below.
            if (p.touchId >= 0) continue;
            p.touchId = t.identifier;
            events->QueuePointerDown(at);
        } else if (t.identifier == p.touchId) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                events->QueuePointerMove(at);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
                events->QueuePointerUp(at);
                p.touchId = -1;
            } else {  // cancelled: lifted off the screen, so that nothing is clicked
                events->QueuePointerMove({-1, -1});
                events->QueuePointerUp({-1, -1});
                p.touchId = -1;
            }
        }
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    // Combinations with a modifier belong to the browser, such as reload or copy; returning false
    // leaves their default action alone.
    if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
    std::string key = e->key, code = e->code;
    OnScreenKeyboard& osk = OnScreenKeyboard::Of(p.engine);
    // The key's name tells text from control keys: a single byte is an ASCII character, and a
    // first byte of 0x80 or more begins a UTF-8 character such as "é". Names like "Shift" or
    // "ArrowLeft" are longer ASCII words and go back to the browser.
    if (osk.Focused()) {
        // An open on-screen keyboard takes typing, as SDL's text input does in the window.
        if (key == "Enter") osk.TypeText("\n");
        else if (key == "Backspace") osk.Backspace();
        else if (key == "Escape") osk.PressCancel();
        else if (!key.empty() && (key.size() == 1 || static_cast<unsigned char>(key[0]) >= 0x80)) osk.TypeText(key);
        else return EM_FALSE;
        return EM_TRUE;
    }
    // The code names the key's position, not its label: "KeyQ" is four characters long and gives
    // 'Q'. Codes such as "Digit1" or "Enter" fail the length or the prefix, and a held key counts
    // once.
    if (e->repeat || code.size() != 4 || code.compare(0, 3, "Key") != 0) return EM_FALSE;
    char letter = code[3];
    if (letter < 'A' || letter > 'Z' || !p.keyboard) return EM_FALSE;
    p.keyboard->QueueKey(letter);
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* data) {
    // Only a flag is set here. Frame does the measuring, so a burst of resize events costs one
    // change of the drawing buffer.
    static_cast<Page*>(data)->resized = true;
    return EM_FALSE;
}

// A hidden page is the application going to the background: paused, and its data kept.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    Page& p = *static_cast<Page*>(data);
    bool hidden = e->hidden != 0;
    // Sent only on a change, so a repeated event does not pause a paused engine again.
    if (hidden != p.engine.paused()) p.engine.SendApplicationPause(hidden);
    if (hidden) {
        // The writer is flushed before the copy, since the copy can take only what has reached the
        // in-memory folder. The pause comes before both, so that whatever the game saves on
        // hearing it is included.
        if (Storage* storage = p.engine.FindModule<Storage>()) storage->writer().Flush();
        mf_js_sync_data();
    }
    return EM_FALSE;
}

void UpdateReachability(Page& p) {
    // With --offline the browser's flag is not consulted, and the value that Prepare sets stands.
    if (p.options.offline) return;
    p.engine.application().internetReachability =
        mf_js_online() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Frame(void* data) {
    Page& p = *static_cast<Page*>(data);
    const double now = NowSeconds();
    // Animation frames come at the display's rate; a lower target skips some of them.
    int target = p.engine.application().targetFrameRate;
    // The 4 ms of slack keep timer jitter from dropping a frame that is due. At a target of 60 the
    // threshold is 16.7 - 4 = 12.7 ms: on a 120 Hz display the callback after 8.3 ms is skipped
    // and the one after 16.7 ms runs. A skipped callback leaves lastFrame alone, so the time adds
    // up and the next dt covers it. A target of 0 or less runs at the display's rate.
    if (p.lastFrame >= 0 && target > 0 && now - p.lastFrame < 1.0 / target - 0.004) return;
    // The first frame has no predecessor to measure from and is given a nominal sixtieth of a
    // second.
    double dt = p.lastFrame >= 0 ? now - p.lastFrame : HostSetup::FRAME_SECONDS;
    p.lastFrame = now;

    // Setting a canvas's size clears it, so this is done right before the engine draws the next
    // picture rather than between frames.
    if (p.resized) {
        p.resized = false;
        ApplyCanvasSize(p);
    }
    UpdateReachability(p);
    const double begun = NowSeconds();
    p.engine.Frame(dt);
    const double ended = NowSeconds();
    ++p.frames;
    // Drawing happens inside the engine's frame, so logic is what remains: 9 ms in all with 3 ms
    // of drawing count as 6 ms of logic.
    double draw = p.renderer->lastDrawSeconds();
    p.figures.Add(ended - begun, (ended - begun) - draw, draw, dt);
    if (p.frames == 1) {
        // Counted from the call of Run, so it includes mounting and reading the data folder as
        // well as loading the scene.
        p.firstFrameMs = emscripten_get_now() - p.started;
        mf_js_first_frame();
    }
    if (now - p.lastSync >= WebHost::SYNC_INTERVAL) {
        p.lastSync = now;
        mf_js_sync_data();
    }
    // Cancelling the loop stops further callbacks, but this one runs on to its end. The order
    // matters: the pause lets the game save, the flush puts that into the folder, and the copy
    // carries the folder to IndexedDB.
    if (p.engine.quitRequested()) {
        emscripten_cancel_main_loop();
        if (!p.engine.paused()) p.engine.SendApplicationPause(true);
        if (Storage* storage = p.engine.FindModule<Storage>()) storage->writer().Flush();
        mf_js_sync_data();
        Log::Info("web host: the game quit after " + std::to_string(p.frames) + " frames");
    }
}

bool OpenContext(Page& p) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    p.context = emscripten_webgl_create_context(WebHost::CANVAS, &attrs);
    // Zero or a negative number is Emscripten's failure result. It stays in p.context, where
    // mf_web_data_ready later uses it to tell a missing WebGL from other failures.
    if (p.context <= 0) {
        Log::Error("web host: this browser gives the page no WebGL 2 context (" + std::to_string(p.context) + ")");
        return false;
    }
    // GL calls go to the current context, so this must come before the renderer's Init.
    emscripten_webgl_make_context_current(p.context);
    return true;
}

void ListenToPage(Page& p) {
    // The Page's address is the user data each handler casts back. Pointer events are taken from
    // the canvas; keys come from the window, so the canvas does not need the focus.
    emscripten_set_mousedown_callback(WebHost::CANVAS, &p, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(WebHost::CANVAS, &p, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(WebHost::CANVAS, &p, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(WebHost::CANVAS, &p, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(WebHost::CANVAS, &p, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(WebHost::CANVAS, &p, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(WebHost::CANVAS, &p, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &p, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &p, EM_FALSE, OnResize);
    emscripten_set_visibilitychange_callback(&p, EM_FALSE, OnVisibility);
}

// "ja-JP" as the locale form the hosts read from the environment ("ja_JP").
void UsePageLanguage() {
    // The string was allocated on the JavaScript side and belongs to the caller, so it is copied
    // before it is freed.
    char* tag = mf_js_language();
    std::string locale = tag ? tag : "";
    std::free(tag);
    std::replace(locale.begin(), locale.end(), '-', '_');
    if (!locale.empty()) setenv("LANG", locale.c_str(), 1);
    // The host setup reads LC_ALL and LANGUAGE before LANG, so either one would hide the page's
    // language if it stayed set.
    unsetenv("LC_ALL");
    unsetenv("LANGUAGE");
}

// The rest of the start, once the data folder holds what IndexedDB kept.
int Start(Page& p) {
    // Returns 0 when the frames are running, 2 for a bad input script and 1 for any other failure.
    // A failure leaves before the listeners and the main loop are registered, so nothing calls
    // into a half-built engine.
    if (!OpenContext(p)) {
        mf_js_no_webgl();
        return 1;
    }
    Engine& engine = p.engine;
    engine.time().realClock = [] { return NowSeconds(); };
    if (!HostSetup::InstallInputScript(engine, p.options)) return 2;
    MeasureCanvas(p);
    // Set ahead of Prepare, which loads the main scene, so that the first layout already has the
    // canvas's size. With --screen, Prepare fills in the requested size itself.
    if (!p.options.screen) {
        engine.application().screenWidth = p.drawWidth;
        engine.application().screenHeight = p.drawHeight;
    }
    p.renderer = &engine.AddModule<gl::GlRenderer>();
    if (!p.renderer->Init()) return 1;
    p.renderer->SetViewport(p.drawWidth, p.drawHeight);
    TextureReadback::Of(engine).SetScreenReader([&p](int& w, int& h) { return p.renderer->ReadPixels(w, h); });
    engine.application().urlOpener = [](const std::string& url) {
        Log::Info("OpenURL " + url);
        mf_js_open_url(url.c_str());
    };
    // Has to come before Prepare, which reads the locale from the environment.
    UsePageLanguage();
    UpdateReachability(p);
    if (!HostSetup::Prepare(engine, p.options, p.modules)) return 1;
    // The module table runs inside Prepare, so the module cannot be found earlier. If the table
    // adds none, the pointer is null and OnKey passes letters by.
    p.keyboard = engine.FindModule<KeyboardInput>();
    UpdateReachability(p);  // Prepare applies --offline
    if (Screen* screen = engine.FindModule<Screen>()) screen->SetDisplaySize(p.drawWidth, p.drawHeight);
    engine.application().platform = RuntimePlatform::LinuxPlayer;
    Log::Info("web host: " + std::to_string(p.drawWidth) + "x" + std::to_string(p.drawHeight) + " (" +
              FormatNumber(p.cssWidth) + "x" + FormatNumber(p.cssHeight) + " CSS pixels), data " +
              engine.application().persistentDataPath + ", language " + engine.application().languageTag +
              ", seed " + std::to_string(engine.random().Seed()));
    ListenToPage(p);
    // A rate of 0 ties Frame to the browser's animation frames, and EM_FALSE makes the call return
    // here; the loop starts once control is back with the browser.
    emscripten_set_main_loop_arg(Frame, &p, 0, EM_FALSE);
    return 0;
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // A quote or backslash gets a backslash in front, so a"b becomes "a\"b". Control
        // characters, which JSON does not allow bare in a string, are left out; UTF-8 bytes pass
        // unchanged.
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// The page gets a bare pointer, so the text must outlive the call. It lasts until the next reply,
// from whichever exported function, and the page has to copy it before then.
const std::string& Reply(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept;
}

}  // namespace

int WebHost::Run(const HostOptions& options, ModuleTable modules) {
    // The Page must exist before the mount is asked for, because mf_web_data_ready does nothing
    // without it. The 0 returned below says only that the mount was requested; a failure of the
    // start itself shows up later, through mf_web_data_ready.
    page = std::make_unique<Page>();
    page->options = options;
    page->modules = modules;
    page->options.dataDir = DATA_DIR;
    page->options.headless = false;
    page->started = emscripten_get_now();
    mf_js_mount_data(DATA_DIR, DATA_LOCK);
    return 0;
}

}  // namespace mf

// --- what the page may call --------------------------------------------------------------------

using mf::page;

extern "C" {

// The flag is not looked at: when IndexedDB could not be read, the game starts all the same with
// an empty folder.
EMSCRIPTEN_KEEPALIVE void mf_web_data_ready(int) {
    if (!page) return;
    if (int status = mf::Start(*page); status != 0) {
        mf::Log::Error("web host: the game cannot start here (status " + std::to_string(status) + ")");
        if (page->context > 0) mf_js_cannot_start(status);  // without WebGL the page has said so
    }
}

EMSCRIPTEN_KEEPALIVE void mf_js_sync_again() { mf_js_sync_data(); }

// Means and maxima cover the kept samples only, while "frames" counts the whole run. Before the
// first frame the averages are 0 and firstFrameMs is -1. That figure is in milliseconds already
// and skips the conversion the others need.
EMSCRIPTEN_KEEPALIVE const char* mf_web_stats() {
    if (!page) return "{}";
    const auto& f = page->figures;
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return v.empty() ? 0.0 : s / static_cast<double>(v.size());
    };
    auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    auto ms = [](double s) { return mf::FormatNumber(s * 1000.0); };
    std::string json = "{\"frames\": " + std::to_string(page->frames) +
                       ", \"firstFrameMs\": " + mf::FormatNumber(page->firstFrameMs) +
                       ", \"sampledFrames\": " + std::to_string(f.cpu.size()) +
                       ", \"meanCpuMs\": " + ms(mean(f.cpu)) + ", \"worstCpuMs\": " + ms(worst(f.cpu)) +
                       ", \"meanLogicMs\": " + ms(mean(f.logic)) + ", \"meanDrawMs\": " + ms(mean(f.draw)) +
                       ", \"meanIntervalMs\": " + ms(mean(f.interval)) +
                       ", \"targetFrameRate\": " + std::to_string(page->engine.application().targetFrameRate) +
                       ", \"screen\": [" + std::to_string(page->engine.application().screenWidth) + ", " +
                       std::to_string(page->engine.application().screenHeight) + "]" +
                       ", \"online\": " +
                       (page->engine.application().internetReachability != mf::NetworkReachability::NotReachable
                            ? "true"
                            : "false") +
                       ", \"language\": " + mf::Quoted(page->engine.application().languageTag) + "}";
    return mf::Reply(std::move(json)).c_str();
}

// Answers "null" when there is no such object or no event system. An object that exists but cannot
// be tapped still gets a point, with "ok" false and the reason in "why".
EMSCRIPTEN_KEEPALIVE const char* mf_web_tap_point(const char* path) {
    if (!page || !path) return "null";
    mf::EventSystem* events = mf::Events(*page);
    mf::SceneObject* object = page->engine.scene().Find(path);
    if (!events || !object) return "null";
    mf::TapCheck check = mf::TapCheck::Of(page->engine, *events, *object);
    double x = 0, y = 0;
    mf::ToPage(*page, check.point, x, y);
    std::string json = "{\"ok\": " + std::string(check.ok() ? "true" : "false") + ", \"x\": " + mf::FormatNumber(x) +
                       ", \"y\": " + mf::FormatNumber(y) + ", \"why\": " + mf::Quoted(check.Describe()) + "}";
    return mf::Reply(std::move(json)).c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mf_web_tappable() {
    if (!page) return "[]";
    mf::EventSystem* events = mf::Events(*page);
    if (!events) return "[]";
    // The opening bracket is one character, so a size above 1 means an entry is already there and
    // a comma is due.
    std::string json = "[";
    for (const auto& path : mf::TapCheck::TappablePaths(page->engine, *events))
        json += (json.size() > 1 ? ", " : "") + mf::Quoted(path);
    return mf::Reply(json + "]").c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mf_web_active_children(const char* pathOrTag) {
    if (!page || !pathOrTag) return "null";
    mf::Scene& scene = page->engine.scene();
    mf::SceneObject* object = scene.Find(pathOrTag);
    if (!object) {
        // "Tag/Child/Grandchild": from the active object with that tag.
        std::string text = pathOrTag;
        // The text is tried as a scene path first, so a tag counts only if no object has that
        // path. Without a slash the whole text is the tag, since substr with npos takes
        // everything; otherwise the rest after the first slash is looked up below the tagged
        // object.
        size_t slash = text.find('/');
        mf::SceneObject* tagged = scene.FindWithTag(text.substr(0, slash));
        if (tagged && slash == std::string::npos) object = tagged;
        if (tagged && slash != std::string::npos)
            if (mf::Transform* t = tagged->transform().Find(text.substr(slash + 1))) object = &t->gameObject();
    }
    if (!object) return "null";
    std::string json = "[";
    for (const auto& child : object->children())
        if (child->activeSelf()) json += (json.size() > 1 ? ", " : "") + mf::Quoted(child->name());
    return mf::Reply(json + "]").c_str();
}

}  // extern "C"
