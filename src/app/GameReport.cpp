/*
 * Writes race and sound events as lines of JSON put together by hand, with free text passed
 * through the JSON writer for quoting. The public methods build one line each and hand it to
 * WriteLine, the single place that touches the file.
 */
#include "app/GameReport.hpp"

#include <cerrno>
#include <cstring>

#include "platform/assets/FieldContext.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"

GameReport::GameReport(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) mf::Log::Error("report: cannot write " + path + ": " + std::strerror(errno));
}

GameReport::~GameReport() {
    // The check is needed because closing a null file is undefined.
    if (file_) std::fclose(file_);
}

void GameReport::LevelCreated(long long frame, int level, const std::string& templatePath, int skin) {
    // The path goes through the JSON writer so that any character in it stays valid JSON.
    WriteLine("{\"frame\": " + std::to_string(frame) + ", \"event\": \"level_created\", \"level\": " +
              std::to_string(level) + ", \"template\": " + mf::Json(templatePath).dump() +
              ", \"skin\": " + std::to_string(skin) + "}");
}

void GameReport::LevelComplete(long long frame, int level, bool lost, float seconds) {
    WriteLine("{\"frame\": " + std::to_string(frame) + ", \"event\": \"level_complete\", \"level\": " +
              std::to_string(level) + ", \"lost\": " + (lost ? "true" : "false") +
              ", \"time\": " + mf::FormatNumber(seconds) + "}");
}

void GameReport::SoundStarted(long long frame, const std::string& clip, bool device) {
    WriteLine("{\"frame\": " + std::to_string(frame) + ", \"event\": \"sound\", \"clip\": " + mf::Json(clip).dump() +
              ", \"device\": " + (device ? "true" : "false") + "}");
}

// After a failed open this does nothing, so the event methods can be called without asking IsOpen
// first. The newline is added here; callers pass the bare object.
void GameReport::WriteLine(const std::string& line) {
    if (!file_) return;
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}
