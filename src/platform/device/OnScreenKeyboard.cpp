/*
 * Routes typed text and keys, from SDL events or from script lines, into the one session that has
 * the focus. HandleEvent and PerformScriptCommand both end in TypeText, PressDone or PressCancel,
 * so both sources follow the same rules. The caller shares ownership of the session and can change
 * it directly, which is why SyncTextInput compares the wanted state with the last one applied
 * instead of relying on notifications.
 */
#include "platform/device/OnScreenKeyboard.hpp"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include "platform/core/Engine.hpp"

namespace mf {

OnScreenKeyboard& OnScreenKeyboard::Of(Engine& engine) {
    if (auto* keyboard = engine.FindModule<OnScreenKeyboard>()) return *keyboard;
    return engine.AddModule<OnScreenKeyboard>(false);
}

std::shared_ptr<OnScreenKeyboardSession> OnScreenKeyboard::Open(std::string text, KeyboardSettings settings) {
    // Only a session still Visible is marked: one already done or cancelled keeps its result.
    if (current_ && current_->status_ == KeyboardStatus::Visible) current_->status_ = KeyboardStatus::LostFocus;
    current_ = std::make_shared<OnScreenKeyboardSession>(std::move(text), std::move(settings));
    SyncTextInput();
    return current_;
}

OnScreenKeyboardSession* OnScreenKeyboard::Focused() const {
    // Both tests are needed: hiding a session clears active_ but leaves its status at Visible.
    if (!current_ || !current_->active_ || current_->status_ != KeyboardStatus::Visible) return nullptr;
    return current_.get();
}

void OnScreenKeyboard::TypeText(std::string_view utf8) {
    auto* k = Focused();
    if (!k) return;
    for (char c : utf8) {
        // On a single-line keyboard "ab\ncd" leaves "ab" and the status Done; "cd" is dropped.
        if (c == '\n' && !k->settings_.multiline) {
            PressDone();
            return;
        }
        k->text_ += c;
    }
}

void OnScreenKeyboard::Backspace() {
    auto* k = Focused();
    if (!k || k->text_.empty()) return;
    // Remove one whole UTF-8 character: continuation bytes are 10xxxxxx.
    size_t end = k->text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(k->text_[end]) & 0xC0) == 0x80) --end;
    // For a final two-byte character C3 A9, end moves from A9 back to C3 and both bytes go.
    k->text_.erase(end);
}

void OnScreenKeyboard::PressDone() { Finish(KeyboardStatus::Done); }
void OnScreenKeyboard::PressCancel() { Finish(KeyboardStatus::Canceled); }

void OnScreenKeyboard::Finish(KeyboardStatus status) {
    auto* k = Focused();
    if (!k) return;
    // The status changes first, because SyncTextInput reads it to decide whether to stop text
    // input.
    k->status_ = status;
    SyncTextInput();
}

// In the browser the page hands typed keys over itself (WebHost).
void OnScreenKeyboard::SyncTextInput() {
#ifndef __EMSCRIPTEN__
    if (!sdl_ || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    bool want = current_ && current_->active_ && current_->status_ == KeyboardStatus::Visible;
    if (want == sdlTextInputOn_) return;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    sdlTextInputOn_ = want;
#endif
}

#ifndef __EMSCRIPTEN__
bool OnScreenKeyboard::HandleEvent(const SDL_Event& event) {
    SyncTextInput();  // a session shown or hidden since the last event
    if (!Focused()) return false;
    if (event.type == SDL_TEXTINPUT) {
        TypeText(event.text.text);
        return true;
    }
    // Characters arrive as SDL_TEXTINPUT; key presses matter only for the editing keys below.
    if (event.type != SDL_KEYDOWN) return false;
    switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        // Goes through TypeText so that the multiline setting decides between a line break and
        // Done.
        case SDLK_KP_ENTER: TypeText("\n"); return true;
        case SDLK_BACKSPACE: Backspace(); return true;
        case SDLK_ESCAPE: PressCancel(); return true;
        default: return false;
    }
}
#endif

std::optional<std::string> OnScreenKeyboard::CheckScriptCommand(std::string_view verb, std::string_view rest) {
    if (verb == "text") {
        if (rest.empty()) return std::string("text needs the characters to type");
        return std::nullopt;
    }
    if (verb == "keyboard") {
        if (rest == "done" || rest == "cancel") return std::nullopt;
        return "keyboard takes done or cancel, not '" + std::string(rest) + "'";
    }
    return "'" + std::string(verb) + "' is not a keyboard command";
}

void OnScreenKeyboard::PerformScriptCommand(std::string_view verb, std::string_view rest) {
    if (verb == "keyboard") {
        if (rest == "done") PressDone();
        if (rest == "cancel") PressCancel();
        return;
    }
    std::string typed;
    for (size_t i = 0; i < rest.size(); ++i) {
        // A backslash before another character, or at the end of the line, is typed as it stands.
        if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
            typed += '\n';
            ++i;
        } else {
            typed += rest[i];
        }
    }
    TypeText(typed);
}

}  // namespace mf
