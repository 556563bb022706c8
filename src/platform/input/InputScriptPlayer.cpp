/*
 * Plays a parsed script into the engine. OnFrameStart moves a cursor through the sorted events and
 * passes those that are due to Perform, which turns each into a call on the event system, the key
 * bindings, the on-screen keyboard or the engine. Clicks by path take a longer way through Click,
 * which checks the target before tapping and counts failures. ExitStatus turns that count into the
 * status of the run, so it belongs after the last frame.
 */
#include "platform/input/InputScriptPlayer.hpp"

#include "platform/device/OnScreenKeyboard.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/KeyboardInput.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/TapCheck.hpp"
#include "platform/ui/UiModules.hpp"

namespace mf {

Result<InputScriptPlayer*> InputScriptPlayer::Install(Engine& engine, const std::string& path) {
    // Parsed before the engine is touched, so a bad script adds no modules to it.
    auto script = InputScript::Parse(path);
    if (!script) return script.error();
    AddUiModules(engine);
    return &engine.AddModule<InputScriptPlayer>(std::move(*script));
}

int InputScriptPlayer::ExitStatus(const InputScriptPlayer* player) {
    if (!player || player->failedClicks() == 0) return 0;
    const int n = player->failedClicks();
    Log::Error("input " + player->script().file() + ": " + std::to_string(n) + (n == 1 ? " click" : " clicks") +
               " did not reach their object; the run ends with status " + std::to_string(FAILED_CLICK_STATUS));
    return FAILED_CLICK_STATUS;
}

void InputScriptPlayer::OnFrameStart(Engine& engine) {
    const auto& events = script_.events();
    // With events at frames 5, 7 and 9 and a frame count of 7, the first two run and next_ stops
    // at the third. The cursor advances before Perform is called, so PerformedCount already
    // includes the event being performed.
    const long long frame = engine.time().frameCount;
    while (next_ < events.size() && events[next_].frame <= frame) Perform(engine, events[next_++]);
}

void InputScriptPlayer::Perform(Engine& engine, const InputEvent& e) {
    EventSystem* events = engine.FindModule<EventSystem>();
    // Only the pointer events ask for this; keys, pauses and quitting go ahead without an event
    // system found here.
    auto needEvents = [&] {
        if (!events) Log::Error("input " + script_.Where(e) + ": the engine has no event system; the event is skipped");
        return events != nullptr;
    };
    switch (e.kind) {
        case InputEventKind::Key:
            // Pressed directly rather than queued in KeyboardInput, so the key takes effect in its
            // written place among the frame's events.
            if (KeyboardInput::PressKey(engine.scene(), e.key) == 0)
                Log::Warning("input " + script_.Where(e) + ": no active letter button is bound to the key " +
                             std::string(1, e.key) + "; skipped");
            break;
        case InputEventKind::Click: Click(engine, e); break;
        case InputEventKind::Tap:
            if (needEvents()) events->Tap(e.point);
            break;
        case InputEventKind::Press:
            if (needEvents()) events->PointerDown(e.point);
            break;
        case InputEventKind::Release:
            if (!needEvents()) break;
            if (!events->pointer().pressed)
                Log::Warning("input " + script_.Where(e) + ": release while the pointer is up; skipped");
            events->PointerUp();
            break;
        case InputEventKind::Pause: engine.SendApplicationPause(true); break;
        case InputEventKind::Resume: engine.SendApplicationPause(false); break;
        case InputEventKind::Quit: engine.RequestQuit(); break;
        case InputEventKind::Keyboard: OnScreenKeyboard::Of(engine).PerformScriptCommand(e.verb, e.text); break;
    }
}

namespace {

// The object at `path` whether it is active or not, so that a click on a hidden one can say so.
SceneObject* FindAny(Scene& scene, std::string_view path) {
    if (SceneObject* active = scene.Find(path)) return active;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "Main Canvas/Panel/Button" the slash is at 11: the root must be named "Main Canvas", and
    // "Panel/Button" is looked up below it. Without a slash the whole path is the root's name.
    const size_t slash = path.find('/');
    for (const auto& root : scene.roots()) {
        if (root->name() != path.substr(0, slash)) continue;
        if (slash == std::string_view::npos) return root.get();
        // When this root has no such child the loop goes on, since another root may bear the same
        // name.
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace

void InputScriptPlayer::Click(Engine& engine, const InputEvent& e) {
    const std::string where = "input " + script_.Where(e) + ": click \"" + e.path + "\" in frame " +
                              std::to_string(engine.time().frameCount) + ": ";
    EventSystem* events = engine.FindModule<EventSystem>();
    SceneObject* target = FindAny(engine.scene(), e.path);
    // TapCheck needs both, so either one missing already counts as a failed click.
    if (!events || !target) {
        ++failedClicks_;
        Log::Error(where + (events ? "no scene object at that path" : "the engine has no event system") +
                   "; a tap reaches nothing");
        return;
    }
    TapCheck check = TapCheck::Of(engine, *events, *target);
    if (check.ok()) {
        // The tap goes to the very point that was checked.
        events->Tap(check.point);
        return;
    }
    ++failedClicks_;
    // A finger still lands on what covers the object, or on the control that ignores it; an
    // object with no place on the screen gets no tap at all.
    const bool lands = check.verdict == TapCheck::Verdict::Covered || check.verdict == TapCheck::Verdict::NotInteractable;
    // Logged before the tap, which may change the scene the message describes.
    Log::Error(where + "the object " + check.Describe() + (lands ? "" : "; a tap reaches nothing"));
    if (lands) events->Tap(check.point);
}

}  // namespace mf
