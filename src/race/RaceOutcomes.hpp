#pragma once
// What a race reports to the level it runs in, and the little it asks of it: the end of the race
// (the player's racer has finished), a race lost to the rival, whether it is lost, the
// falling-behind reward offer and the praise variant of a letter swap. The level's
// "LevelManager" answers it, passing on to the level flow what is the level flow's; the level
// flow hands it to the racer set when it creates the level. The race and the play screen know
// only this, never the level flow itself.
//
// A racer set raced without the level flow (tests and tools that build a course by hand) has
// none handed over: its racers find the component on the active scene object "LevelManager",
// as the racer always did on start.
#include <optional>
#include <string>

#include "platform/core/Component.hpp"

namespace mf {
class Scene;
}

class RaceOutcomes : public mf::Component {
public:
    static constexpr const char* SCENE_OBJECT_NAME = "LevelManager";

    // The player's racer has finished: the end of the level is reported, won or lost.
    virtual void ShowLevelComplete() = 0;
    // The rival has reached a goal first: the race is lost (the end comes with the player's).
    virtual void LevelLose() = 0;
    // The race has been lost to the rival.
    virtual bool lost() = 0;
    // The rival leads far: the falling-behind reward offer, where the test group has it.
    virtual void SupportGameRewardAB() = 0;
    // The praise pop-up kind for a letter swap; absent when there is none to show.
    virtual std::optional<std::string> PrasiseABTest() = 0;

    // What `racer` reports to: the outcomes handed to its racer set, else the scene's.
    static RaceOutcomes* Of(const mf::Component& racer);
    // The outcomes component on the active scene object "LevelManager"; null without one.
    static RaceOutcomes* InScene(const mf::Scene& scene);
};
