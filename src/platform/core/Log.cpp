/*
 * Writes log entries through one process-wide state guarded by a mutex. An entry goes to the sink
 * if one is set, otherwise to stderr and the open file as a formatted line. LogCapture swaps its
 * own sink in and puts the previous one back when destroyed, so captures can nest as long as they
 * end in reverse order.
 */
#include "platform/core/Log.hpp"

#include <mutex>

namespace mf {
namespace {

struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    bool toStderr = true;
    Log::Sink sink;
};

// Built on first use, so logging also works from the initializers of other static objects.
LogState& State() {
    static LogState s;
    return s;
}

}  // namespace

char Log::LevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return 'I';
        case LogLevel::Warning: return 'W';
        case LogLevel::Error: return 'E';
        case LogLevel::Exception: return 'X';
    }
    // Reached only by a value cast from outside the enumeration.
    return '?';
}

std::string Log::Format(LogLevel level, std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line += LevelLetter(level);
    line += ' ';
    line += text;
    return line;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The sink runs with the mutex held, so it must not log or call other Log methods that lock:
    // the mutex is not recursive.
    if (s.sink) {
        s.sink(LogEntry{level, std::string(text)});
        return;
    }
    std::string line = Format(level, text);
    line += '\n';
    if (s.toStderr) std::fwrite(line.data(), 1, line.size(), stderr);
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        // Flushed after every line, so that what was logged before a crash has already left the
        // process's buffer.
        std::fflush(s.file);
    }
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so a failed open leaves no log file at
    // all.
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "wb");
    if (!s.file) {
        std::fprintf(stderr, "cannot open log file %s\n", path.c_str());
        return false;
    }
    return true;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetStderr(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

Log::Sink Log::ExchangeSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The caller gets the former sink back, empty if there was none; passing an empty one returns
    // output to stderr and the file.
    std::swap(s.sink, sink);
    return sink;
}

LogCapture::LogCapture() {
    previous_ = Log::ExchangeSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { Log::ExchangeSink(std::move(previous_)); }

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(Log::Format(e.level, e.text));
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    for (const auto& e : entries_)
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace mf
