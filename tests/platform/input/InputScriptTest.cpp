/*
 * Checks how script text becomes a list of events, and which error comes back when it cannot.
 * Parsing gives either a script, with its events sorted by frame and each keeping its source line,
 * or an error with a message and a type name. Text is handed over together with a file name, so
 * that messages can point at a line without a file on disk; the last test reads real paths
 * instead.
 */
#include <gtest/gtest.h>

#include "platform/input/InputScript.hpp"
#include "support/TempDir.hpp"

namespace mf {

TEST(InputScriptTest, ReadsEveryKindOfEventInFrameOrder) {
    // Mixes a byte order mark, both kinds of line end, a tab, indentation, trailing spaces and a
    // last line with no end. None of it may show in the events, yet comments and blank lines still
    // count as lines.
    auto script = InputScript::ParseText(
        "\xEF\xBB\xBF# a comment\r\n"
        "\n"
        "  10 click Main Canvas/LevelCompletePanel/NextButton  \r\n"
        "3 key a\n"
        "3\ttap 540 960.5\n"
        "   # an indented comment\n"
        "4 press 1 2\n"
        "5 release\n"
        "6 pause\n"
        "7 resume\n"
        "10 quit",
        "run.txt");
    ASSERT_TRUE(script.ok()) << script.error().message;
    const auto& e = script->events();
    // Eleven lines less two comments and a blank one. The indexing below needs all eight, so a
    // wrong count stops the test here.
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].kind, InputEventKind::Key);
    // Written as a small letter, stored as a capital.
    EXPECT_EQ(e[0].key, 'A');
    EXPECT_EQ(e[0].line, 4);
    EXPECT_EQ(e[1].kind, InputEventKind::Tap);
    EXPECT_EQ(e[1].point, (Vector2{540, 960.5f}));
    EXPECT_EQ(e[2].kind, InputEventKind::Press);
    EXPECT_EQ(e[3].kind, InputEventKind::Release);
    EXPECT_EQ(e[4].kind, InputEventKind::Pause);
    EXPECT_EQ(e[5].kind, InputEventKind::Resume);
    EXPECT_EQ(e[6].kind, InputEventKind::Click) << "frame 10, written before the quit of frame 10";
    EXPECT_EQ(e[6].path, "Main Canvas/LevelCompletePanel/NextButton");
    EXPECT_EQ(e[6].frame, 10);
    EXPECT_EQ(e[7].kind, InputEventKind::Quit);
    EXPECT_EQ(script->Where(e[6]), "run.txt:3");
}

TEST(InputScriptTest, ABadLineNamesTheFileTheLineAndTheFault) {
    struct Case {
        const char* text;
        // Only the start of the expected message, so a row may leave off a long tail, as the one
        // for "Quit" does with the list of events.
        const char* message;
    };
    // Event names are case sensitive, though key letters are not. A frame of 0 has a message of
    // its own, while a negative one, or one too large to hold, is reported as not a whole number.
    const Case cases[] = {
        {"# fine\n1 jump", "in.txt:2: unknown event \"jump\"; expected key, click, tap, press, release, pause, resume, quit, text or keyboard"},
        {"x key a", "in.txt:1: the frame \"x\" is not a whole number"},
        {"-3 key a", "in.txt:1: the frame \"-3\" is not a whole number"},
        {"2.5 key a", "in.txt:1: the frame \"2.5\" is not a whole number"},
        {"0 key a", "in.txt:1: frame numbers start at 1, the first frame"},
        {"99999999999999999999 quit", "in.txt:1: the frame \"99999999999999999999\" is not a whole number"},
        {"5", "in.txt:1: an event is missing after the frame"},
        {"5 key", "in.txt:1: key needs a letter from A to Z"},
        {"5 key ab", "in.txt:1: key needs one letter from A to Z, got \"ab\""},
        {"5 key 7", "in.txt:1: key needs one letter from A to Z, got \"7\""},
        {"5 key a b", "in.txt:1: key needs one letter from A to Z, got \"a b\""},
        {"5 click   ", "in.txt:1: click needs the path of a scene object"},
        {"5 tap 10", "in.txt:1: tap needs two pixel coordinates, x and y"},
        {"5 press 10 20 30", "in.txt:1: press takes two coordinates, and then \"30\" follows"},
        {"5 tap ten 20", "in.txt:1: the x coordinate \"ten\" is not a number"},
        {"5 tap 10 nan", "in.txt:1: the y coordinate \"nan\" is not a number"},
        {"5 release now", "in.txt:1: release takes nothing after it, got \"now\""},
        {"5 Quit", "in.txt:1: unknown event \"Quit\""},
        // The script's own bytes reach a terminal: its controls are escaped.
        {"5 key \x1b[2J", "in.txt:1: key needs one letter from A to Z, got \"\\u001b[2J\""},
        {"5\x1b]0;owned\x07 quit", "in.txt:1: the frame \"5\\u001b]0;owned\\u0007\" is not a whole number"},
    };
    for (const Case& c : cases) {
        auto script = InputScript::ParseText(c.text, "in.txt");
        ASSERT_FALSE(script.ok()) << c.text;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(script.error().message.rfind(c.message, 0), 0u) << script.error().message;
        EXPECT_EQ(script.error().typeName, "FormatException");
    }
}

TEST(InputScriptTest, ReadsAFileAndNamesOneThatCannotBeRead) {
    test::TempDir dir;
    test::WriteFile(dir / "ok.txt", "1 quit\n");
    auto ok = InputScript::Parse((dir / "ok.txt").string());
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok->events().size(), 1u);

    std::string missing = (dir / "missing.txt").string();
    auto bad = InputScript::Parse(missing);
    ASSERT_FALSE(bad.ok());
    // No line number follows the path, since no line was read; the type name also tells this
    // failure from a fault in the text.
    EXPECT_EQ(bad.error().message.rfind(missing + ": cannot read the input script", 0), 0u) << bad.error().message;
    EXPECT_EQ(bad.error().typeName, "FileNotFoundException");
}

}  // namespace mf
