#pragma once
// One headless engine with what a race needs and nothing of the boot: resources, tweens,
// cameras, physics, haptics and a level flow that never boots (the racers read its lose flag
// and the level reports its end to it). The balance tools play one course or level in it.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/Ref.hpp"

class GameManager;
class PlayerObj;

namespace mf {
class SceneObject;
struct Placement;
}  // namespace mf

namespace balance {

class HeadlessRace {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    HeadlessRace(const std::string& assetsDir, uint64_t seed);
    ~HeadlessRace();

    mf::Engine& engine() { return *engine_; }
    GameManager& gameManager() { return *gameManager_; }

    // A template at a world placement; null when it is missing or broken.
    mf::SceneObject* Place(const std::string& path, const mf::Placement& at);
    mf::SceneObject* Place(const std::string& path);
    // A level manager of the engine's default pacing, for courses that are not whole levels.
    void AddLevelManager();
    // Finds the racer set and dresses the racer in skin 0; null when the course has none.
    PlayerObj* PrepareRacer();
    mf::SceneObject* rival() const { return rival_.Get(); }

    void Step() { engine_->Frame(FRAME); }
    double time() { return engine_->time().time; }

private:
    std::unique_ptr<mf::Engine> engine_;
    GameManager* gameManager_ = nullptr;
    mf::Ref<mf::SceneObject> rival_;
};

// Keeps the game's information lines (pool exits, race times, ...) off the tools' output while
// alive; warnings and errors still reach stderr.
class QuietLog {
public:
    QuietLog();
    ~QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace balance
