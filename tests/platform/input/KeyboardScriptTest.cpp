/*
 * Checks that text and keyboard lines parse into events carrying their words, and that an unknown
 * keyboard word is refused with its line number.
 */
#include <gtest/gtest.h>

#include "platform/input/InputScript.hpp"

namespace mf {

TEST(KeyboardScriptTest, TextAndKeyboardLinesAreEventsAndABadOneNamesItsLine) {
    auto ok = InputScript::ParseText("3 text hello world\n4 keyboard done\n", "s.txt");
    ASSERT_TRUE(ok) << ok.error().message;
    ASSERT_EQ(ok->events().size(), 2u);
    EXPECT_EQ(ok->events()[0].kind, InputEventKind::Keyboard);
    EXPECT_EQ(ok->events()[0].verb, "text");
    // Everything after the verb is one text, inner space included.
    EXPECT_EQ(ok->events()[0].text, "hello world");
    EXPECT_EQ(ok->events()[1].text, "done");

    auto bad = InputScript::ParseText("1 keyboard maybe\n", "s.txt");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message.rfind("s.txt:1: ", 0), 0u) << bad.error().message;
}

}  // namespace mf
