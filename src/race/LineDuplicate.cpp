/*
 * Lays the second lane when the level starts, in one pass: gems off, clone placed and named,
 * clone's duplicator removed.
 */
#include "race/LineDuplicate.hpp"

#include "platform/assets/Instantiate.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/SceneObject.hpp"
#include "race/GoalAB.hpp"

MF_REGISTER_COMPONENT(LineDuplicate)

void LineDuplicate::Start() {
    mf::Scene& scene = gameObject().scene();
    if (mf::SceneObject* gems = scene.Find("GemParent")) gems->SetActive(false);
    // Only the position follows the original: x = 0 gives 25 here, while the rotation is always
    // identity.
    mf::SceneObject* copy = mf::Instantiate(gameObject(), gameObject().parent(),
                                            mf::Placement{transform().position() + LANE_OFFSET, mf::Quaternion::Identity()});
    if (!copy) return;
    copy->SetName(COPY_NAME);
    // Removed at the end of this frame, before the copy's first Start.
    if (auto* duplicator = copy->GetComponent<LineDuplicate>()) scene.Destroy(duplicator);
}
