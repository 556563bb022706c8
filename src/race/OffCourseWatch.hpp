#pragma once
// Ends the race of a racer that has left the course, on the racer ("Player") of every racer set.
// Nothing else could end it: the level ends only when the racer reaches a goal, and a racer
// below every floor or outside the course's bounds never will. Once it has been off the course
// for OFF_COURSE_SECONDS of game time, the level ends as lost through the ordinary lost path
// (LevelLose, then ShowLevelComplete: the level is played again). A racer that had already won
// at a jump goal (the rival's component removed, the level not lost) and then comes down off
// the landing field keeps its win: its level ends as it stands. So does such a winner that comes
// to rest on the course outside every cup (on a rim, or wedged beside the field): once it has
// moved less than REST_DISTANCE for REST_SECONDS, nothing will carry it into a cup.
//
// The course is every solid collider of the scene that is not a body, as boxes around them:
// on the course means within OFF_COURSE_MARGIN of a box's sides and no further below its bottom.
// The boxes are read once and again whenever the racer seems to be off the course (a lane
// duplicator lays a copy of the course when the level starts).
#include <cstdint>
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {
class Collider;
}
class PlayerObj;

class OffCourseWatch : public mf::Component {
    MF_COMPONENT(OffCourseWatch)
public:
    static constexpr float OFF_COURSE_SECONDS = 2.0f;
    static constexpr float OFF_COURSE_MARGIN = 2.0f;
    static constexpr float REST_SECONDS = 3.0f;
    static constexpr float REST_DISTANCE = 0.05f;

    template <class V>
    void Fields(V&) {}

    void Start() override;
    void Update() override;

    // Whether `at` lies on the course as last read.
    bool OnCourse(mf::Vector3 at) const;
    float offCourseSeconds() const { return offSeconds_; }

private:
    struct Bounds {
        mf::Vector3 min, max;
    };
    void ReadCourse();
    bool WonAtJumpGoal(const PlayerObj* racer);
    // Whether a winner outside every cup has stayed where it is for REST_SECONDS.
    bool RestsAfterItsWin(const PlayerObj* racer, mf::Vector3 at);
    void EndRace(const char* where);

    std::vector<Bounds> course_;
    // The scene's colliders as of structure version collidersAt_ (a destroyed one changes it).
    std::vector<mf::Collider*> colliders_;
    uint64_t collidersAt_ = 0;
    mutable size_t lastOver_ = 0;  // the piece of course_ the racer was last found over
    float offSeconds_ = 0;
    mf::Vector3 restAt_{};
    float restSeconds_ = 0;
    bool hadRival_ = false;
    bool ended_ = false;
};
