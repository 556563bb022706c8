/*
 * Turns the argument list into HostOptions, or into the first error found. Parse wraps ParseFlags,
 * which walks the arguments once, looks each name up in the built-in table and then among the
 * registered HostExtensions flags, and lets the matching entry judge its value. Built-in entries
 * write their own option field, while registered ones are stored by name in the values map. Rules
 * about a pair of flags are checked either by each of the two or after the walk. Usage prints from
 * the same two tables, so a flag added to either one appears there without further work.
 */
#include "platform/host/CommandLine.hpp"

#include <algorithm>
#include <cctype>
#include "platform/core/StdCompat.hpp"
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/core/PrintableText.hpp"
#include "platform/core/SystemLanguage.hpp"
#include "platform/host/HostExtensions.hpp"
#include "platform/host/HostSetup.hpp"

namespace mf {
namespace {

// One row of the table. The value pointer also decides the parsing: null makes a switch, which
// refuses a value, and anything else makes a value compulsory.
struct Flag {
    const char* name;
    const char* value;  // placeholder of its value, or nullptr for a switch
    const char* help;
    // Applies the value; returns an empty string or the reason it is wrong.
    std::function<std::string(HostOptions&, const std::string&)> apply;
};

// The longest run the frame counter can count; a longer one would be converted to a frame
// count that does not exist (zero frames, in practice).
constexpr long long MAX_FRAMES = std::numeric_limits<long long>::max();
// The bound is 2^63, one more than MAX_FRAMES, and is compared as a double because MAX_FRAMES
// itself has no exact double. At 60 frames per second, 10 seconds gives 600 and fits.
bool FitsTheFrameCounter(double seconds) { return seconds / HostSetup::FRAME_SECONDS < 0x1p63; }

// A whole number that does not fit its type.
bool OutOfRange(const std::string& s) {
    // Only the error code matters here. 9223372036854775808 is one above the limit and yields
    // true; a negative number yields false and is left to the caller's own sign check.
    long long out = 0;
    return !s.empty() && s.front() != '-' &&
           std::from_chars(s.data(), s.data() + s.size(), out).ec == std::errc::result_out_of_range;
}

// Succeeds only when the whole string is used up: "12" passes, while "12x" stops at the x and
// fails. An empty string is refused before conversion.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto res = compat::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// "WIDTHxHEIGHT" with both sides within [lo, hi].
std::optional<std::pair<int, int>> ParseSize(const std::string& v, int lo, int hi) {
    // "540x960" splits into 540 and 960. Only the first x separates, so "1x2x3" leaves "2x3" as
    // the height, which ParseNumber refuses.
    auto x = v.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < lo ||
        h < lo || w > hi || h > hi)
        return std::nullopt;
    return std::make_pair(w, h);
}

bool IsAlpha(const std::string& s) {
    // The unsigned char parameter matters: isalpha is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

const std::vector<Flag>& Flags() {
    // Built on the first call and unchanged afterwards, so iterators into it stay valid. The order
    // of the rows is the order in the usage text.
    static const std::vector<Flag> flags = {
        {"--headless", nullptr, "run on the virtual clock without a window",
         [](HostOptions& o, const std::string&) { o.headless = true; return std::string(); }},
        {"--data-dir", "DIR", "persistent-data folder (default $XDG_DATA_HOME/marrowfen)",
         [](HostOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--data-dir needs a folder");
             o.dataDir = v;
             return std::string();
         }},
        {"--assets", "DIR", "resources root (default: the assets/ folder of the source tree)",
         [](HostOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--assets needs a folder");
             o.assetsDir = v;
             return std::string();
         }},
        {"--seed", "N", "seed of every random draw (default: from the clock)",
         [](HostOptions& o, const std::string& v) {
             uint64_t s = 0;
             if (!ParseNumber(v, s)) return "--seed takes a non-negative integer, not '" + v + "'";
             o.seed = s;
             return std::string();
         }},
        {"--frames", "N", "stop after N frames",
         [](HostOptions& o, const std::string& v) {
             long long n = 0;
             // Asked before ParseNumber, which would fail on a too large number as well and give
             // the less helpful message about a non-negative integer.
             if (OutOfRange(v)) return "--frames " + v + " does not fit: at most " + std::to_string(MAX_FRAMES);
             if (!ParseNumber(v, n) || n < 0) return "--frames takes a non-negative integer, not '" + v + "'";
             // --frames and --seconds each look for the other, so the pair is refused in either
             // order. What counts is whether the other was given, so even --seconds 0 conflicts.
             if (o.seconds) return std::string("--frames and --seconds exclude each other");
             o.frames = n;
             return std::string();
         }},
        {"--seconds", "S", "headless: stop after S seconds of virtual time",
         [](HostOptions& o, const std::string& v) {
             double s = 0;
             // isfinite is needed for NaN, which is not less than 0 and would pass the sign test.
             if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0)
                 return "--seconds takes a non-negative number, not '" + v + "'";
             if (!FitsTheFrameCounter(s))
                 return "--seconds " + v + " does not fit: a run counts at most " + std::to_string(MAX_FRAMES) +
                        " frames of 1/60 s";
             if (o.frames) return std::string("--frames and --seconds exclude each other");
             o.seconds = s;
             return std::string();
         }},
        {"--log-file", "FILE", "also write the log to FILE",
         [](HostOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--log-file needs a file");
             o.logFile = v;
             return std::string();
         }},
        {"--quiet", nullptr, "no log lines on the terminal, only in --log-file (progress lines stay)",
         [](HostOptions& o, const std::string&) { o.quiet = true; return std::string(); }},
        {"--language", "CODE", "system language as a tag: en, ja, zh-Hans, zh-Hant, fr, ...",
         [](HostOptions& o, const std::string& v) {
             if (!SystemLanguageFromTag(v)) return "--language: '" + v + "' is not a language tag we know";
             o.language = v;
             return std::string();
         }},
        {"--region", "CODE", "device region as an ISO 3166 code of two or three letters",
         [](HostOptions& o, const std::string& v) {
             if (!IsAlpha(v) || (v.size() != 2 && v.size() != 3))
                 return "--region takes a code of two or three letters, not '" + v + "'";
             std::string up = v;
             // The region is stored in capitals, so "us" and "US" give the same option.
             for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             o.region = up;
             return std::string();
         }},
        {"--offline", nullptr, "the internet is unreachable",
         [](HostOptions& o, const std::string&) { o.offline = true; return std::string(); }},
        {"--screen", "WxH", "screen size in pixels (default 1080x1920 headless)",
         [](HostOptions& o, const std::string& v) {
             o.screen = ParseSize(v, 1, 16384);
             if (!o.screen) return "--screen takes WIDTHxHEIGHT in pixels, not '" + v + "'";
             return std::string();
         }},
        {"--input", "FILE", "play the input script FILE",
         [](HostOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--input needs a file");
             o.inputScript = v;
             return std::string();
         }},
        {"--screenshot", "FILE", "write a PNG of the picture at the end of each --screenshot-frame",
         [](HostOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--screenshot needs a file");
             o.screenshotFile = v;
             return std::string();
         }},
        {"--screenshot-frame", "N", "a frame to take a screenshot at (repeatable)",
         [](HostOptions& o, const std::string& v) {
             long long n = 0;
             if (!ParseNumber(v, n) || n < 1) return "--screenshot-frame takes a frame number from 1, not '" + v + "'";
             // Frames are appended in the order given, without sorting or removing repeats.
             o.screenshotFrames.push_back(n);
             return std::string();
         }},
        {"--window", "WxH", "window size in pixels (default 540x960)",
         [](HostOptions& o, const std::string& v) {
             o.window = ParseSize(v, 64, 8192);
             if (!o.window) return "--window takes WIDTHxHEIGHT from 64x64 to 8192x8192, not '" + v + "'";
             return std::string();
         }},
        {"--help", nullptr, "print this text",
         [](HostOptions& o, const std::string&) { o.help = true; return std::string(); }},
    };
    return flags;
}

}  // namespace

Result<HostOptions> CommandLine::Parse(const std::vector<std::string>& args) {
    // The reason quotes the flag or value as given; it is printed on a terminal.
    Result<HostOptions> parsed = ParseFlags(args);
    // Escaping here covers every error ParseFlags can return, so the messages there may quote raw
    // input.
    if (!parsed) return Error{parsed.error().typeName, PrintableText::Escape(parsed.error().message)};
    return parsed;
}

Result<HostOptions> CommandLine::ParseFlags(const std::vector<std::string>& args) {
    HostOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // "--seed=7" becomes the name "--seed" and the value "7". Only the first equals sign
        // splits, so "--assets=a=b" keeps "a=b" as the folder.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // The built-in table is searched first, so a registered flag with the same name as a
        // built-in one is not reached.
        auto it = std::find_if(Flags().begin(), Flags().end(), [&](const Flag& f) { return arg == f.name; });
        if (it == Flags().end()) {
            const auto& extra = HostExtensions::Flags();
            auto ext = std::find_if(extra.begin(), extra.end(), [&](const HostFlag& f) { return arg == f.name; });
            if (ext == extra.end()) return Error{"UsageError", "unknown flag '" + args[i] + "'"};
            bool takesValue = !ext->value.empty();
            if (takesValue && !inlineValue) {
                if (i + 1 >= args.size()) return Error{"UsageError", arg + " needs a value (" + ext->value + ")"};
                value = args[++i];
            } else if (!takesValue && inlineValue) {
                return Error{"UsageError", arg + " takes no value"};
            }
            // The check is optional. For a switch it receives the empty string.
            if (ext->check)
                if (std::string why = ext->check(value); !why.empty()) return Error{"UsageError", why};
            // The key is the name without any inline value. Repeating the flag overwrites the
            // earlier value.
            o.values[arg] = value;
            continue;
        }
        if (it->value && !inlineValue) {
            if (i + 1 >= args.size()) return Error{"UsageError", arg + " needs a value (" + it->value + ")"};
            // The next argument is taken whatever it looks like, so in "--frames -5" the -5
            // reaches apply and gets the message about non-negative integers.
            value = args[++i];
        } else if (!it->value && inlineValue) {
            return Error{"UsageError", arg + " takes no value"};
        }
        if (std::string why = it->apply(o, value); !why.empty()) return Error{"UsageError", why};
    }
    // This waits until the walk is over because the two flags may come in either order. It fails
    // when exactly one side is present: a file without frames, or frames without a file.
    if (o.screenshotFile.has_value() != !o.screenshotFrames.empty())
        return Error{"UsageError", "--screenshot and --screenshot-frame go together"};
    return o;
}

std::string CommandLine::Usage() {
    std::ostringstream s;
    s << "usage: marrowfen [flags]\n";
    for (const auto& f : Flags()) {
        std::string head = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Help starts after 22 characters: "  --seed N" has 10, so 12 spaces follow. A head of 22
        // or more gets a single space, which keeps the count from wrapping below zero.
        s << head << std::string(head.size() < 22 ? 22 - head.size() : 1, ' ') << f.help << "\n";
    }
    for (const auto& f : HostExtensions::Flags()) {
        std::string head = "  " + f.name + (f.value.empty() ? "" : " " + f.value);
        s << head << std::string(head.size() < 22 ? 22 - head.size() : 1, ' ') << f.help << "\n";
    }
    return s.str();
}

}  // namespace mf
