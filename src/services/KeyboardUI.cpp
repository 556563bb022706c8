/*
 * Text written by the game is remembered in _lastOutput, and LateUpdate polls the session and
 * takes confirmed text that differs from it as the player's input. A confirmed line clears the
 * box, is trimmed and goes to the listeners. Closing drops both the session and the remembered
 * text, while reopening starts a new session with that text.
 */
#include "services/KeyboardUI.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/device/OnScreenKeyboard.hpp"

namespace Orbel {

MF_REGISTER_COMPONENT(KeyboardUI)

namespace {

// For "  hi " the first kept index is 2 and the last is 3, so the length is 3 - 2 + 1 = 2. An
// all-space string needs the early return, as it has no first index.
std::string Trim(const std::string& s) {
    const char* space = " \t\n\r\f\v";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

void KeyboardUI::Open() {
    std::string text = _first && application().platform == mf::RuntimePlatform::IPhonePlayer ? PlaceHolder : "";
    // Used up by the first opening on any platform, not only on iOS.
    _first = false;
    Open(text);
}

void KeyboardUI::Open(const std::string& text) {
    mf::KeyboardSettings settings;
    settings.type = mf::KeyboardType::Default;
    settings.autocorrection = false;
    // Line breaks must be able to enter the text, because LateUpdate takes one as confirmation.
    settings.multiline = true;
    settings.secure = false;
    settings.alert = false;
    settings.placeholder = PlaceHolder;
    _keyboard = mf::OnScreenKeyboard::Of(engine()).Open(text, settings);
    // Without this, LateUpdate could take the opening text for something the player typed.
    _lastOutput = text;
}

void KeyboardUI::ReOpen() { Open(_lastOutput.value_or("")); }

void KeyboardUI::Close() {
    _lastOutput.reset();
    if (_keyboard) {
        _keyboard->SetActive(false);
        _keyboard.reset();
    }
    // A reopening still pending would bring the keyboard back after it was closed.
    CancelInvoke("ReOpen");
}

void KeyboardUI::Output(const std::string& message) {
    mf::Log::Info(message);
    if (_keyboard) {
        if (application().platform == mf::RuntimePlatform::IPhonePlayer) _keyboard->SetActive(true);
        _lastOutput = message;
        _keyboard->SetText(message);
        // On Android a session that is already Done is replaced after REOPEN_DELAY by a new one
        // holding the same message.
        if (application().platform == mf::RuntimePlatform::Android && _keyboard->status() == mf::KeyboardStatus::Done)
            Invoke("ReOpen", REOPEN_DELAY);
        return;
    }
    _lastOutput = message;
    Open(message);
}

void KeyboardUI::LateUpdate() {
    if (!_keyboard) return;
    auto status = _keyboard->status();
    if (status != mf::KeyboardStatus::Visible && status != mf::KeyboardStatus::Done) {
        Close();  // cancelled or lost focus
        return;
    }
    std::string text = _keyboard->text();
    // Unchanged text is the game's own message, so even a Done session delivers nothing here.
    if (_lastOutput && text == *_lastOutput) return;
    if (status != mf::KeyboardStatus::Done && text.find('\n') == std::string::npos) return;  // still typing
    // Cleared before the listeners run: the line is not delivered again at the next poll, and a
    // message that a listener writes through Output is not wiped.
    _keyboard->SetText("");
    std::string line = Trim(text);
    if (!line.empty()) OnInputDone(line);
}

int KeyboardUI::AddInputDoneListener(Listener listener) {
    // Tokens count up from 1 and are not reused after a removal.
    listeners_.emplace_back(nextToken_, std::move(listener));
    return nextToken_++;
}

void KeyboardUI::RemoveInputDoneListener(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void KeyboardUI::OnInputDone(const std::string& line) {
    auto listeners = listeners_;  // a listener may add or remove listeners
    // A listener removed during this round is still called in it, and one added waits for the next
    // line.
    for (const auto& [_, listener] : listeners) listener(line);
}

}  // namespace Orbel
