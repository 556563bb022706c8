#pragma once
// The device's on-screen keyboard, one open at a time. In a window it is SDL's text input: typed
// text goes into the open keyboard's text box, Return types a line break (or confirms a
// single-line keyboard), Backspace removes the last character and Escape cancels. Headless runs
// type through the same calls from an input script:
//   <frame> text <string>             types the rest of the line; \n in it stands for Return
//   <frame> keyboard done | cancel    the keyboard's done key, or dismissing it
// Opening a keyboard while another is open takes the focus from the first (LostFocus).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Error.hpp"
#include "platform/device/OnScreenKeyboardSession.hpp"

union SDL_Event;

namespace mf {

class Engine;

class OnScreenKeyboard : public EngineModule {
public:
    // `useSdlTextInput`: start and stop SDL's text input with the keyboard (windowed runs).
    explicit OnScreenKeyboard(bool useSdlTextInput) : sdl_(useSdlTextInput) {}

    // The engine's keyboard; one without SDL text input is added if there is none.
    static OnScreenKeyboard& Of(Engine& engine);

    std::shared_ptr<OnScreenKeyboardSession> Open(std::string text, KeyboardSettings settings);
    // The keyboard that takes input now: open, active and visible; null when there is none.
    OnScreenKeyboardSession* Focused() const;

    // What the player does on the keyboard. Input with no keyboard focused is ignored.
    void TypeText(std::string_view utf8);
    void Backspace();
    void PressDone();
    void PressCancel();

    // A windowed host's event: true when the keyboard took it.
    bool HandleEvent(const SDL_Event& event);
    // Starts or stops SDL's text input as the open keyboard was shown or hidden.
    void OnFrameStart(Engine&) override { SyncTextInput(); }

    // The input-script verbs "text" and "keyboard": the reason a line is wrong, or nothing.
    static std::optional<std::string> CheckScriptCommand(std::string_view verb, std::string_view rest);
    // Performs a checked script line; `rest` is everything after the verb and one space.
    void PerformScriptCommand(std::string_view verb, std::string_view rest);

private:
    void Finish(KeyboardStatus status);
    void SyncTextInput();

    bool sdl_;
    bool sdlTextInputOn_ = false;
    std::shared_ptr<OnScreenKeyboardSession> current_;
};

}  // namespace mf
