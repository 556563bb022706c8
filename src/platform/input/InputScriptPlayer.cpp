#include "platform/input/InputScriptPlayer.hpp"

#include "platform/device/OnScreenKeyboard.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/KeyboardInput.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/UiModules.hpp"

namespace mf {

Result<InputScriptPlayer*> InputScriptPlayer::Install(Engine& engine, const std::string& path) {
    auto script = InputScript::Parse(path);
    if (!script) return script.error();
    AddUiModules(engine);
    return &engine.AddModule<InputScriptPlayer>(std::move(*script));
}

void InputScriptPlayer::OnFrameStart(Engine& engine) {
    const auto& events = script_.events();
    const long long frame = engine.time().frameCount;
    while (next_ < events.size() && events[next_].frame <= frame) Perform(engine, events[next_++]);
}

void InputScriptPlayer::Perform(Engine& engine, const InputEvent& e) {
    EventSystem* events = engine.FindModule<EventSystem>();
    auto needEvents = [&] {
        if (!events) Log::Error("input " + script_.Where(e) + ": the engine has no event system; the event is skipped");
        return events != nullptr;
    };
    switch (e.kind) {
        case InputEventKind::Key:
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

void InputScriptPlayer::Click(Engine& engine, const InputEvent& e) {
    SceneObject* target = engine.scene().Find(e.path);
    if (!target) {
        Log::Warning("input " + script_.Where(e) + ": no active scene object at \"" + e.path + "\" in frame " +
                     std::to_string(engine.time().frameCount) + "; skipped");
        return;
    }
    if (!EventSystem::Click(*target))
        Log::Warning("input " + script_.Where(e) + ": \"" + e.path +
                     "\" has no button, toggle or click receiver; skipped");
}

}  // namespace mf
