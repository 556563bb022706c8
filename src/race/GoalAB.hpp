#pragma once
// The variant holder on a goal's root object. Which variant objects show decides what a racer
// launched from the jump ramp lands on: noGem (shown on start), onGem (the cups with gems, as the
// template has it) and goalGame (hidden on start). The racer's winning jump opens the gate at
// once, and ChangeVcam brings in the goal camera (eased over from the racer's) and, a second
// later, the safety wall. The ramp's
// trigger (tagged "GoalJump") sits two levels below this object.
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

class GoalAB : public mf::Component {
    MF_COMPONENT(GoalAB)
public:
    static constexpr double CAMERA_DELAY_SECONDS = 1.0;

    mf::Ref<mf::SceneObject> noGem;
    mf::Ref<mf::SceneObject> onGem;
    mf::Ref<mf::SceneObject> goalGame;
    mf::Ref<mf::SceneObject> gate;
    mf::Ref<mf::SceneObject> goalcam;
    mf::Ref<mf::SceneObject> safeWall;

    template <class V>
    void Fields(V& v) {
        v("noGem", noGem);
        v("onGem", onGem);
        v("goalGame", goalGame);
        v("gate", gate);
        v("goalcam", goalcam);
        v("safeWall", safeWall);
    }

    void Start() override;
    // Run on the racer, so that it goes on if this goal's own routines stop: shows the goal
    // camera at once, and the safety wall after 1 s of game time.
    mf::Routine ChangeVcam();
    // The GoalAB of the goal whose ramp trigger this is (on the trigger's grandparent), or null.
    static GoalAB* OfRampTrigger(const mf::SceneObject& trigger);
};
