#pragma once
// One keyboard opened on the screen: its text box, its status and whether it is shown. It stays
// readable after the device's keyboard has moved on (another one was opened: LostFocus).
#include <string>

namespace mf {

enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress };

struct KeyboardSettings {
    KeyboardType type = KeyboardType::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
};

class OnScreenKeyboardSession {
public:
    OnScreenKeyboardSession(std::string text, KeyboardSettings settings)
        : text_(std::move(text)), settings_(std::move(settings)) {}

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    KeyboardStatus status() const { return status_; }
    const KeyboardSettings& settings() const { return settings_; }
    // Shown and taking input. Making a done or cancelled keyboard active shows it again.
    bool active() const { return active_; }
    void SetActive(bool on);

private:
    friend class OnScreenKeyboard;
    std::string text_;
    KeyboardSettings settings_;
    KeyboardStatus status_ = KeyboardStatus::Visible;
    bool active_ = true;
};

}  // namespace mf
