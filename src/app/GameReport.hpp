#pragma once
// The game's own events for automated play and testing (--report FILE): one JSON object a line,
//   {"frame": F, "event": "level_created", "level": N, "template": "<resource path>", "skin": K}
//   {"frame": F, "event": "level_complete", "level": N, "lost": true|false, "time": SECONDS}
//   {"frame": F, "event": "sound", "clip": "<name>", "device": true|false}  (a sound started;
//   device: an audio output was open to hear it)
// Each line is flushed as it is written, so a run that is cut short keeps what it reported.
#include <cstdio>
#include <string>

#include "platform/core/EngineModule.hpp"

class GameReport : public mf::EngineModule {
public:
    // Opens (truncating) `path`; check IsOpen, the reason is logged when it failed.
    explicit GameReport(const std::string& path);
    ~GameReport() override;
    GameReport(const GameReport&) = delete;
    GameReport& operator=(const GameReport&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    void LevelCreated(long long frame, int level, const std::string& templatePath, int skin);
    void LevelComplete(long long frame, int level, bool lost, float seconds);
    void SoundStarted(long long frame, const std::string& clip, bool device);

private:
    void WriteLine(const std::string& line);

    std::FILE* file_ = nullptr;
};
