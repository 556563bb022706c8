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
    co_await mf::Seconds(CAMERA_DELAY_SECONDS);
    if (camera) camera->SetActive(true);
    if (wall) wall->SetActive(true);
}

GoalAB* GoalAB::OfRampTrigger(const mf::SceneObject& trigger) {
    mf::SceneObject* parent = trigger.parent();
    mf::SceneObject* grandparent = parent ? parent->parent() : nullptr;
    return grandparent ? grandparent->GetComponent<GoalAB>() : nullptr;
}
