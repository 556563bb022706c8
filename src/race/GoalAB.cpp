#include "race/GoalAB.hpp"

#include "platform/core/SceneObject.hpp"

MF_REGISTER_COMPONENT(GoalAB)

void GoalAB::Start() {
    if (noGem) noGem->SetActive(true);
    if (goalGame) goalGame->SetActive(false);
}

mf::Routine GoalAB::ChangeVcam() {
    // References, not this component: the routine runs on the racer and may outlive the goal.
    mf::Ref<mf::SceneObject> camera = goalcam;
    mf::Ref<mf::SceneObject> wall = safeWall;
    // The goal camera goes live at once and the main camera eases over to it (its blendIn), so
    // that it is the goal's view by the time the wall comes up: a cut after the delay would
    // leave the racer's camera beside a body that grows to eight times its size.
    if (camera) camera->SetActive(true);
    co_await mf::Seconds(CAMERA_DELAY_SECONDS);
    if (wall) wall->SetActive(true);
}

GoalAB* GoalAB::OfRampTrigger(const mf::SceneObject& trigger) {
    mf::SceneObject* parent = trigger.parent();
    mf::SceneObject* grandparent = parent ? parent->parent() : nullptr;
    return grandparent ? grandparent->GetComponent<GoalAB>() : nullptr;
}
