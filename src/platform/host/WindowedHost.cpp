/*
 * Runs the engine in an SDL window with OpenGL, either in real time or, with the window hidden, on
 * a virtual clock that advances by a fixed step per frame. Run opens the window, builds the engine
 * around its context, prepares it through HostSetup and then loops: pending events go to the
 * engine's modules, the engine runs one frame, a requested screenshot is written, the buffers are
 * swapped and the rest of the frame is slept away. WindowedRun carries what the helper functions
 * share during that loop. On the way out the game hears a pause and storage is flushed.
 */
#include "platform/host/WindowedHost.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/device/OnScreenKeyboard.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/input/InputScriptPlayer.hpp"
#include "platform/input/KeyboardInput.hpp"
#include "platform/render/TextureReadback.hpp"
#include "platform/render/gl/GlRenderer.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Screen.hpp"

namespace mf {
namespace {

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Tears down in reverse order of creation: the context needs its window, and the window needs
    // the video subsystem. The null checks cover an OpenWindow that stopped halfway.
    ~SdlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

bool OpenWindow(SdlWindow& w, int width, int height, bool hidden) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error(std::string("SDL cannot start its video: ") + SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the drawable can have more pixels than the window has units, for
    // example 2560x1440 for a 1280x720 window. Sizes for drawing therefore come from
    // SDL_GL_GetDrawableSize, and mouse positions are scaled by SDL_GetWindowSize.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    w.window = SDL_CreateWindow("Marrow Fen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w.window) {
        Log::Error(std::string("SDL cannot open a window: ") + SDL_GetError());
        return false;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        Log::Error(std::string("SDL cannot make an OpenGL 3.3 context: ") + SDL_GetError());
        return false;
    }
    // A hidden run does not wait for the display and goes as fast as it can; a visible one swaps
    // in step with the refresh.
    SDL_GL_SetSwapInterval(hidden ? 0 : 1);
    return true;
}

char LetterOf(SDL_Keycode key) {
    // SDL's letter keycodes are consecutive, so SDLK_c is 2 past SDLK_a and gives 'C'. Other keys
    // give 0, which the caller takes as no letter.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<char>('A' + (key - SDLK_a));
    return 0;
}

}  // namespace

std::string WindowedHost::ScreenshotPath(const HostOptions& o, long long frame) {
    // With several frames asked for, each needs its own name: "out/shot.png" at frame 20 becomes
    // "out/shot-20.png". With a single one the name is used as given, and without a file the path
    // is empty.
    if (!o.screenshotFile) return "";
    if (o.screenshotFrames.size() <= 1) return *o.screenshotFile;
    std::filesystem::path p(*o.screenshotFile);
    std::string stem = p.stem().string() + "-" + std::to_string(frame);
    return (p.parent_path() / (stem + p.extension().string())).string();
}

namespace {

// What one windowed run holds while its frames go by.
struct WindowedRun {
    // The references point at objects owned by Run or its caller, so this must not outlive them.
    // drawW and drawH are the current drawable size in pixels, which Resized keeps up to date.
    SDL_Window* window;
    Engine& engine;
    gl::GlRenderer& renderer;
    const HostOptions& options;
    bool virtualClock;
    int drawW;
    int drawH;
};

// The mouse comes in window units from the top-left corner, so the window's size is passed along
// rather than the drawable's. Without a Screen module only y is turned over.
Vector2 ToScreen(const WindowedRun& run, Screen* screen, int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(run.window, &ww, &wh);
    return screen ? screen->FromWindow(static_cast<float>(x), static_cast<float>(y), ww, wh)
                  : Vector2{static_cast<float>(x), static_cast<float>(wh - y)};
}

void Resized(WindowedRun& run, Screen* screen) {
    SDL_GL_GetDrawableSize(run.window, &run.drawW, &run.drawH);
    run.renderer.SetViewport(run.drawW, run.drawH);
    if (!screen) return;
    screen->SetDisplaySize(run.drawW, run.drawH);
    // On the virtual clock the resolution stays what the run began with, so a size change cannot
    // alter its layout.
    if (!run.options.screen && !run.virtualClock) screen->SetResolution(run.drawW, run.drawH, false);
}

// Hands the window's pending events to the engine; false when the window was closed.
bool PumpEvents(WindowedRun& run) {
    Engine& engine = run.engine;
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // Typing into an open on-screen keyboard comes first: its keys are not letter taps.
        if (OnScreenKeyboard::Of(engine).HandleEvent(ev)) continue;
        // Looked up for each event; a module the engine does not have just means that its events
        // are dropped.
        EventSystem* events = engine.FindModule<EventSystem>();
        Screen* screen = engine.FindModule<Screen>();
        switch (ev.type) {
            // The queue is still emptied after this, and Run then leaves its loop without running
            // another frame.
            case SDL_QUIT: open = false; break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT && events)
                    events->QueuePointerDown(ToScreen(run, screen, ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && events)
                    events->QueuePointerUp(ToScreen(run, screen, ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (events) events->QueuePointerMove(ToScreen(run, screen, ev.motion.x, ev.motion.y));
                break;
            case SDL_KEYDOWN:
                if (auto* keyboard = engine.FindModule<KeyboardInput>(); keyboard && !ev.key.repeat)
                    if (char c = LetterOf(ev.key.keysym.sym)) keyboard->QueueKey(c);
                break;
            case SDL_WINDOWEVENT:
                // A virtual run ignores losing the focus, as a pause would make its result depend
                // on what the desktop does.
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !run.virtualClock) engine.SendApplicationPause(true);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && engine.paused()) engine.SendApplicationPause(false);
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized(run, screen);
                break;
            default: break;
        }
    }
    return open;
}

// Writes the picture of `frame` when the command line asks for it.
void TakeScreenshot(const WindowedRun& run, long long frame) {
    const auto& frames = run.options.screenshotFrames;
    // Frames are counted from 1, because Run raises the count before it calls this.
    if (std::find(frames.begin(), frames.end(), frame) == frames.end()) return;
    std::string path = WindowedHost::ScreenshotPath(run.options, frame);
    if (run.renderer.SavePng(path)) Log::Info("screenshot " + path);
}

// Real time: waits out the rest of the frame at the game's target frame rate.
void Pace(const WindowedRun& run, std::chrono::steady_clock::time_point frameBegan) {
    // Read each frame, so the game can change its rate while running. At a target of 30 a frame
    // lasts 33.3 ms; if 12 ms are used, about 21 ms are slept. A frame that took too long has its
    // deadline in the past, and sleep_until returns at once.
    int target = run.engine.application().targetFrameRate;
    if (run.virtualClock || target <= 0) return;
    std::this_thread::sleep_until(frameBegan + std::chrono::duration<double>(1.0 / target));
}

}  // namespace

int WindowedHost::Run(const HostOptions& o, ModuleTable modules, bool virtualClock) {
    // A hidden window for headless screenshots is the headless screen's size, so that the picture
    // and the layout are those of the same run without pictures; only --window sizes a window.
    const Application headlessDefault;
    const std::pair<int, int> hiddenSize =
        o.screen ? *o.screen : std::pair<int, int>{headlessDefault.screenWidth, headlessDefault.screenHeight};
    // An explicit --window wins in both modes; after that a virtual run takes the headless size
    // and a visible one the default.
    const std::pair<int, int> size = o.window ? *o.window : virtualClock ? hiddenSize : std::pair<int, int>{DEFAULT_WIDTH, DEFAULT_HEIGHT};
    int width = size.first;
    int height = size.second;
    // Declared before the engine, so it is destroyed after it: the renderer's module goes while
    // the GL context still exists, on the early returns too.
    SdlWindow sdl;
    if (!OpenWindow(sdl, width, height, virtualClock)) return 1;

    Engine engine;
    // In real time the engine's clock counts from here. In a virtual run it is the engine's own
    // unscaled time, so game code that asks for real time gets the same answers however fast the
    // machine is.
    const auto start = std::chrono::steady_clock::now();
    if (virtualClock)
        engine.time().realClock = [&engine] { return engine.time().unscaledTime; };
    else
        engine.time().realClock = [start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    InputScriptPlayer* script = nullptr;
    // Leaves script null when no --input was given; that pointer decides the exit status at the
    // end.
    if (!HostSetup::InstallInputScript(engine, o, &script)) return 2;
    int drawW = width, drawH = height;
    SDL_GL_GetDrawableSize(sdl.window, &drawW, &drawH);
    if (!o.screen && !virtualClock) {
        // The rendering resolution is the window's, so the layout scales from the reference.
        engine.application().screenWidth = drawW;
        engine.application().screenHeight = drawH;
    }
    // The window's own modules go ahead of the game's table: the renderer (the only drawing
    // hook) and the read-back of the picture it drew last, for screenshots and texture capture.
    auto& renderer = engine.AddModule<gl::GlRenderer>();
    // Needs a current GL context, which SDL_GL_CreateContext has already provided.
    if (!renderer.Init()) return 1;
    renderer.SetViewport(drawW, drawH);
    TextureReadback::Of(engine).SetScreenReader(
        [&renderer](int& w, int& h) { return renderer.ReadPixels(w, h); });
    engine.application().urlOpener = [](const std::string& url) {
        Log::Info("OpenURL " + url);
        SDL_OpenURL(url.c_str());
    };
    // A copy, because the headless flag has to follow the clock mode here and the caller's options
    // are const.
    HostOptions options = o;
    options.headless = virtualClock;
    if (!HostSetup::Prepare(engine, options, modules)) return 1;
    // The Screen module comes from the table, so it can be found only after Prepare.
    if (Screen* screen = engine.FindModule<Screen>()) screen->SetDisplaySize(drawW, drawH);
    engine.application().platform = RuntimePlatform::LinuxPlayer;
    Log::Info(std::string("window host: ") + std::to_string(drawW) + "x" + std::to_string(drawH) + ", data " +
              engine.application().persistentDataPath + ", seed " + std::to_string(engine.random().Seed()));

    WindowedRun run{sdl.window, engine, renderer, o, virtualClock, drawW, drawH};
    const long long limit = HostSetup::FrameLimit(o);
    Storage* storage = engine.FindModule<Storage>();
    // Taken after the set-up, so that loading time does not end up in the first frame's dt.
    auto last = std::chrono::steady_clock::now();
    long long frame = 0;
    while (frame < limit && !engine.quitRequested()) {
        auto frameStarted = std::chrono::steady_clock::now();
        if (!PumpEvents(run)) break;
        double dt = HostSetup::FRAME_SECONDS;
        if (!virtualClock) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        auto logicStarted = std::chrono::steady_clock::now();
        engine.Frame(dt);
        auto logicEnded = std::chrono::steady_clock::now();
        // A virtual run can go through many frames in a moment, so storage is flushed within the
        // frame that wrote to it instead of at some later point.
        if (virtualClock && storage) storage->writer().Flush();
        ++frame;
        // Must come before the swap: afterwards the contents of the back buffer are undefined.
        TakeScreenshot(run, frame);
        SDL_GL_SwapWindow(sdl.window);
        if (onFrameTiming) {
            // The third figure is the host's share: event handling before the engine's frame, and
            // after it the flush, the screenshot and the swap, including any wait for the display.
            // The sleep in Pace comes later and is not counted.
            auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
            double whole = secs(logicStarted, logicEnded);
            double draw = renderer.lastDrawSeconds();
            onFrameTiming({whole - draw, draw,
                           secs(frameStarted, logicStarted) + secs(logicEnded, std::chrono::steady_clock::now()),
                           renderer.drawCalls(), renderer.triangles(), renderer.counts()});
        }
        // Measured from last, the moment this frame's dt was taken, so that the time between two
        // such moments comes out at the target.
        Pace(run, last);
    }
    // Closing the window is the application going away: it hears the pause first.
    if (!engine.paused()) engine.SendApplicationPause(true);
    // Follows the pause, so that what the game saves on hearing it is written before the process
    // ends.
    if (storage) storage->writer().Flush();
    Log::Info("window host: ran " + std::to_string(frame) + " frames");
    return InputScriptPlayer::ExitStatus(script);
}

}  // namespace mf
