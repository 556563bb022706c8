/*
 * Drives on-screen keyboards through SDL events, direct calls and script commands, and reads the
 * outcome from the handle that Open returns. Input goes to the focused keyboard while it is
 * active, and opening another takes the focus away. Confirming or cancelling ends the input, but
 * the handle still gives the text and status afterwards. HandleEvent returns whether the event was
 * used.
 */
#include "platform/device/OnScreenKeyboard.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace mf {
namespace {

// With multiline set, Return adds a line break where it would otherwise confirm.
KeyboardSettings Multiline() {
    KeyboardSettings s;
    s.multiline = true;
    return s;
}

SDL_Event Key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the field holds; the last byte is still zero from e{}, so
    // the text is terminated even when it is cut.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

TEST(OnScreenKeyboard, WindowEventsTypeEraseAndCancel) {
    OnScreenKeyboard keyboard(true);
    auto k = keyboard.Open("", Multiline());
    EXPECT_TRUE(keyboard.HandleEvent(Typed("日本")));
    // Each of these characters takes three bytes in UTF-8, so erasing a single byte would leave
    // broken text.
    EXPECT_TRUE(keyboard.HandleEvent(Key(SDLK_BACKSPACE)));  // one whole character
    EXPECT_EQ(k->text(), "日");
    EXPECT_TRUE(keyboard.HandleEvent(Key(SDLK_RETURN)));
    EXPECT_EQ(k->text(), "日\n");
    // Using the key press as well would type the letter twice.
    EXPECT_FALSE(keyboard.HandleEvent(Key(SDLK_a)));  // letters come as text input
    EXPECT_TRUE(keyboard.HandleEvent(Key(SDLK_ESCAPE)));
    EXPECT_EQ(k->status(), KeyboardStatus::Canceled);
    EXPECT_FALSE(keyboard.HandleEvent(Typed("x")));  // nothing focused any more
    // Cancelling keeps what was typed, and the late "x" was not added.
    EXPECT_EQ(k->text(), "日\n");
}

TEST(OnScreenKeyboard, ReturnConfirmsASingleLineKeyboard) {
    OnScreenKeyboard keyboard(false);
    auto k = keyboard.Open("", KeyboardSettings{});
    // The line break acts as Return: it confirms "ok", and the rest finds no keyboard to go to.
    keyboard.TypeText("ok\nignored");
    EXPECT_EQ(k->status(), KeyboardStatus::Done);
    EXPECT_EQ(k->text(), "ok");
}

TEST(OnScreenKeyboard, OpeningAnotherTakesTheFocusAndHiddenOnesTakeNoInput) {
    OnScreenKeyboard keyboard(false);
    auto first = keyboard.Open("a", Multiline());
    auto second = keyboard.Open("b", Multiline());
    EXPECT_EQ(first->status(), KeyboardStatus::LostFocus);
    EXPECT_EQ(keyboard.Focused(), second.get());
    second->SetActive(false);
    keyboard.TypeText("zz");
    EXPECT_EQ(second->text(), "b");
    // Done is ignored while the keyboard is hidden, so the status stays Visible until it is shown
    // again and confirmed.
    keyboard.PressDone();
    EXPECT_EQ(second->status(), KeyboardStatus::Visible);
    second->SetActive(true);
    keyboard.PressDone();
    EXPECT_EQ(second->status(), KeyboardStatus::Done);
    second->SetActive(true);  // shown again, as an iOS keyboard is
    EXPECT_EQ(second->status(), KeyboardStatus::Visible);
}

TEST(OnScreenKeyboard, ScriptCommands) {
    // An empty optional means the command is accepted; otherwise it holds the reason. The doubled
    // backslash puts a backslash and an n into the command, not a line break.
    EXPECT_EQ(OnScreenKeyboard::CheckScriptCommand("text", "hello world\\n"), std::nullopt);
    EXPECT_EQ(OnScreenKeyboard::CheckScriptCommand("keyboard", "done"), std::nullopt);
    EXPECT_EQ(OnScreenKeyboard::CheckScriptCommand("keyboard", "cancel"), std::nullopt);
    EXPECT_EQ(OnScreenKeyboard::CheckScriptCommand("keyboard", "close"), "keyboard takes done or cancel, not 'close'");
    EXPECT_EQ(OnScreenKeyboard::CheckScriptCommand("text", ""), "text needs the characters to type");

    OnScreenKeyboard keyboard(false);
    auto k = keyboard.Open("", Multiline());
    // Performing the command turns those two characters into one real line break.
    keyboard.PerformScriptCommand("text", "hello world\\n");
    EXPECT_EQ(k->text(), "hello world\n");
    keyboard.PerformScriptCommand("keyboard", "done");
    EXPECT_EQ(k->status(), KeyboardStatus::Done);
}

}  // namespace
}  // namespace mf
