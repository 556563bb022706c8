/*
 * Turns the text of an input script into a list of events sorted by frame. Parse reads the file
 * and hands its bytes to ParseText, which cuts them into lines, drops blank ones and those
 * starting with '#', and gives each remaining line to a LineParser of its own. That parser takes
 * words off the front of the line, picks a handler by the verb and returns either a filled event
 * or an error with file and line. The first error ends the parsing, so a caller gets a whole
 * script or none.
 */
#include "platform/input/InputScript.hpp"

#include <algorithm>
#include <cctype>
#include "platform/core/StdCompat.hpp"
#include <cmath>
#include <optional>

#include "platform/core/PrintableText.hpp"
#include "platform/device/OnScreenKeyboard.hpp"
#include "platform/storage/FileSystem.hpp"

namespace mf {

namespace {

constexpr const char* ERROR_TYPE = "FormatException";
constexpr const char* VERBS = "key, click, tap, press, release, pause, resume, quit, text or keyboard";

// '\r' counts as blank, so lines ending in "\r\n" parse like those ending in "\n". '\n' itself is
// not needed here because ParseText has already split on it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The next word of `s`, which is left after it.
std::string_view NextWord(std::string_view& s) {
    s = Trim(s);
    size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    // Trimming what is left lets the handlers use rest.empty() to mean that nothing follows.
    s = Trim(s);
    return word;
}

std::optional<long long> ParseFrame(std::string_view w) {
    // The digit test comes first because from_chars alone would take a minus sign. "0" passes here
    // and gets its own message in Parse; a number too big for long long fails below through ec.
    if (w.empty() || !std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    long long v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

std::optional<float> ParseCoordinate(std::string_view w) {
    float v = 0;
    auto [end, ec] = compat::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be used up, so "12px" is refused, and so are infinities and NaN.
    // Negative and fractional values pass.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

class LineParser {
public:
    LineParser(const std::string& file, int line) : file_(file), line_(line) {}

    // The event of one line that is neither blank nor a comment, or the reason it is wrong.
    Result<InputEvent> Parse(std::string_view text) {
        InputEvent e;
        e.line = line_;
        // NextWord advances the local view: "12 tap 270 480" gives the frame word "12", then the
        // verb "tap", and leaves "270 480" for Point.
        std::string_view frameWord = NextWord(text);
        auto frame = ParseFrame(frameWord);
        if (!frame) return Fail("the frame " + Quoted(frameWord) + " is not a whole number");
        if (*frame < 1) return Fail("frame numbers start at 1, the first frame");
        e.frame = *frame;
        std::string_view verb = NextWord(text);
        if (verb.empty()) return Fail("an event is missing after the frame; expected " + std::string(VERBS));
        if (verb == "key") return Key(e, text);
        if (verb == "click") return Click(e, text);
        if (verb == "tap") return Point(e, InputEventKind::Tap, "tap", text);
        if (verb == "press") return Point(e, InputEventKind::Press, "press", text);
        if (verb == "release") return Bare(e, InputEventKind::Release, "release", text);
        if (verb == "pause") return Bare(e, InputEventKind::Pause, "pause", text);
        if (verb == "resume") return Bare(e, InputEventKind::Resume, "resume", text);
        if (verb == "quit") return Bare(e, InputEventKind::Quit, "quit", text);
        if (verb == "text" || verb == "keyboard") {
            // Checked while loading, so that a bad command is reported with its line before the
            // run starts. The text is stored as written; escapes in it are not resolved here.
            if (auto why = OnScreenKeyboard::CheckScriptCommand(verb, text)) return Fail(*why);
            e.kind = InputEventKind::Keyboard;
            e.verb = std::string(verb);
            e.text = std::string(text);
            return e;
        }
        // Verbs are compared exactly, so "Tap" ends up here too.
        return Fail("unknown event " + Quoted(verb) + "; expected " + std::string(VERBS));
    }

private:
    // The message quotes the script's own bytes; it reaches a terminal, so controls are escaped.
    Error Fail(const std::string& what) const {
        return {ERROR_TYPE, PrintableText::Escape(file_ + ":" + std::to_string(line_) + ": " + what)};
    }

    Result<InputEvent> Key(InputEvent e, std::string_view rest) {
        std::string_view arg = Trim(rest);
        if (arg.empty()) return Fail("key needs a letter from A to Z");
        unsigned char c = static_cast<unsigned char>(arg[0]);
        // Testing for 0x80 before isalpha keeps the locale from letting in other letters; a letter
        // of several UTF-8 bytes already fails the size test.
        if (arg.size() != 1 || c >= 0x80 || !std::isalpha(c))
            return Fail("key needs one letter from A to Z, got " + Quoted(arg));
        e.kind = InputEventKind::Key;
        e.key = static_cast<char>(std::toupper(c));
        return e;
    }

    Result<InputEvent> Click(InputEvent e, std::string_view rest) {
        // The rest of the line is one path, inner spaces included. Whether it names an object is
        // only known when the player performs the click.
        std::string_view path = Trim(rest);
        if (path.empty()) return Fail("click needs the path of a scene object, such as Main Canvas/Panel/Button");
        e.kind = InputEventKind::Click;
        e.path = std::string(path);
        return e;
    }

    Result<InputEvent> Point(InputEvent e, InputEventKind kind, const char* verb, std::string_view rest) {
        std::string_view xw = NextWord(rest);
        std::string_view yw = NextWord(rest);
        if (xw.empty() || yw.empty())
            return Fail(std::string(verb) + " needs two pixel coordinates, x and y");
        // With "tap 270 480 9" the rest is "9", which is refused rather than ignored.
        if (!rest.empty()) return Fail(std::string(verb) + " takes two coordinates, and then " + Quoted(rest) + " follows");
        auto x = ParseCoordinate(xw);
        if (!x) return Fail("the x coordinate " + Quoted(xw) + " is not a number");
        auto y = ParseCoordinate(yw);
        if (!y) return Fail("the y coordinate " + Quoted(yw) + " is not a number");
        e.kind = kind;
        e.point = {*x, *y};
        return e;
    }

    Result<InputEvent> Bare(InputEvent e, InputEventKind kind, const char* verb, std::string_view rest) {
        // A trailing remark counts as something too: "5 quit # end" is an error, since '#' only
        // starts a comment at the beginning of a line.
        if (!rest.empty()) return Fail(std::string(verb) + " takes nothing after it, got " + Quoted(rest));
        e.kind = kind;
        return e;
    }

    // A reference, so the string must outlive the parser; ParseText uses each parser within one
    // statement.
    const std::string& file_;
    int line_;
};

}  // namespace

Result<InputScript> InputScript::Parse(const std::string& path) {
    auto bytes = FileSystem::ReadAllBytes(path);
    if (!bytes)
        return Error{bytes.error().typeName,
                     PrintableText::Escape(path + ": cannot read the input script: " + bytes.error().message)};
    return ParseText(*bytes, path);
}

Result<InputScript> InputScript::ParseText(std::string_view text, const std::string& file) {
    InputScript script;
    script.file_ = file;
    // Left in place, the mark would stick to the first word and make its frame number unreadable.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark some editors write
    int line = 0;
    while (!text.empty()) {
        // Counted before any line is skipped, so that the numbers in messages match those in an
        // editor.
        ++line;
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // The last line may lack a newline; then nl is npos, substr takes everything and the view
        // becomes empty, which ends the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        std::string_view content = Trim(raw);
        if (content.empty() || content.front() == '#') continue;
        auto event = LineParser(file, line).Parse(content);
        if (!event) return event.error();
        script.events_.push_back(std::move(*event));
    }
    // The player only moves forward, so it needs ascending frames. The sort must be stable to keep
    // the written order within a frame: frames 5, 2, 5 become 2, first 5, second 5.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return script;
}

std::string InputScript::Where(const InputEvent& event) const { return file_ + ":" + std::to_string(event.line); }

}  // namespace mf
