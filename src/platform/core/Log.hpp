#pragma once
// The engine's debug log: four levels, one entry per line as "I text", "W text", "E text",
// "X text". A multi-line text keeps its line breaks. Output goes to stderr and, when opened,
// to a file; tests put a capture in place with LogCapture.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Error.hpp"

namespace mf {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string text;
    bool operator==(const LogEntry&) const = default;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
    // An exception carried as a value is printed as "TypeName: message".
    static void Exception(const mf::Error& e) { Write(LogLevel::Exception, e.typeName + ": " + e.message); }
    static void Write(LogLevel level, std::string_view text);

    static char LevelLetter(LogLevel level);
    static std::string Format(LogLevel level, std::string_view text);

    // Opens (truncating) a log file beside stderr; false with a message on stderr when it cannot.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    static void SetStderr(bool on);

    using Sink = std::function<void(const LogEntry&)>;
    // Replaces every output with `sink` until the returned token's owner restores them.
    static Sink ExchangeSink(Sink sink);
};

// Captures every log entry while alive, instead of printing it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    std::vector<std::string> Lines() const;             // formatted, "I text"
    bool Contains(LogLevel level, std::string_view text) const;
    bool ContainsSubstring(std::string_view part) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    Log::Sink previous_;
};

}  // namespace mf
