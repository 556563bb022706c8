#pragma once
// The on-screen keyboard as a line-input console: the system writes a message into the
// keyboard's text box, the player types a line and confirms it with the done key or a line
// break, and the trimmed line goes to the OnInputDone listeners. A line that is empty after
// trimming, or that equals the last message written, is never delivered.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/device/OnScreenKeyboardSession.hpp"

namespace Orbel {

class KeyboardUI : public mf::Component {
    MF_COMPONENT(KeyboardUI)
public:
    using Listener = std::function<void(const std::string&)>;
    static constexpr double REOPEN_DELAY = 0.5;

    static void Methods(mf::MethodTable<KeyboardUI>& m) { m.Add("ReOpen", &KeyboardUI::ReOpen); }

    // Shown by the keyboard while its text is empty.
    std::string PlaceHolder;

    // Opens the keyboard: with the placeholder as its text on the very first Open on iOS,
    // otherwise empty.
    void Open();
    // Forgets the last message, hides the keyboard and cancels a pending reopening.
    void Close();
    // Logs the message and shows it in the keyboard, opening one if none is open.
    void Output(const std::string& message);

    // A token for RemoveInputDoneListener.
    int AddInputDoneListener(Listener listener);
    void RemoveInputDoneListener(int token);

    bool isOpen() const { return _keyboard != nullptr; }
    const std::shared_ptr<mf::OnScreenKeyboardSession>& keyboard() const { return _keyboard; }

    void LateUpdate() override;
    // Internal; also run by the delayed call "ReOpen".
    void ReOpen();

private:
    void Open(const std::string& text);
    void OnInputDone(const std::string& line);

    std::shared_ptr<mf::OnScreenKeyboardSession> _keyboard;
    std::optional<std::string> _lastOutput;
    bool _first = true;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextToken_ = 1;
};

}  // namespace Orbel
