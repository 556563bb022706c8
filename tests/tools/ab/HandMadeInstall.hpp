#pragma once
// An install folder with an analytics.db written by the game's own store, filled with the
// events a play session would leave: levels won and lost, ads completed, test-group properties.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/MainThreadQueue.hpp"
#include "platform/sdk/AnalyticsStore.hpp"

namespace Marrowfen::Ab::test {

class HandMadeInstall {
public:
    explicit HandMadeInstall(const std::filesystem::path& folder)
        : store_(queue_, (std::filesystem::create_directories(folder), folder / "analytics.db").string()) {}

    HandMadeInstall& Property(const std::string& name, std::optional<std::string> value) {
        store_.SetUserProperty(name, std::move(value));
        return *this;
    }
    HandMadeInstall& Event(const std::string& name, const nlohmann::json& params = nlohmann::json::object()) {
        store_.AddEvent(time_++, name, params.dump());
        return *this;
    }
    HandMadeInstall& LevelStart(int index, int playTime) { return Event("level_start", {{"index", index}, {"time", playTime}}); }
    HandMadeInstall& LevelEnd(int index, int raceSeconds) { return Event("level_end", {{"index", index}, {"time", raceSeconds}}); }
    HandMadeInstall& Ad(const std::string& placement) { return Event("ob_ad_complete", {{"placement", placement}}); }
    // Levels 0 .. won-1 each won in `raceSeconds`, with the start of the next level after them.
    HandMadeInstall& WinLevels(int won, int raceSeconds = 30) {
        int playTime = 0;
        for (int i = 0; i < won; ++i) {
            LevelStart(i, playTime);
            LevelEnd(i, raceSeconds);
            playTime += raceSeconds + 8;
        }
        return LevelStart(won, playTime);
    }
    // The clock of the next event (each event moves it on by a second).
    HandMadeInstall& At(double seconds) {
        time_ = seconds;
        return *this;
    }
    // Writes everything given so far.
    void Flush() { store_.Flush(); }

private:
    mf::MainThreadQueue queue_;
    mf::AnalyticsStore store_;
    double time_ = 0;
};

}  // namespace Marrowfen::Ab::test
