/*
 * Finds what a racer reports to, trying its racer set first and the scene second; null comes back
 * when neither has one.
 */
#include "race/RaceOutcomes.hpp"

#include "platform/core/Scene.hpp"
#include "platform/core/SceneObject.hpp"
#include "race/PlayerSet.hpp"

RaceOutcomes* RaceOutcomes::Of(const mf::Component& racer) {
    if (PlayerSet* set = racer.gameObject().GetComponentInParent<PlayerSet>())
        if (RaceOutcomes* handed = set->outcomes.Get()) return handed;
    // Reached without a racer set above the racer, and also when the set's outcomes are empty.
    return InScene(racer.gameObject().scene());
}

RaceOutcomes* RaceOutcomes::InScene(const mf::Scene& scene) {
    mf::SceneObject* o = scene.Find(SCENE_OBJECT_NAME);
    return o ? o->GetComponent<RaceOutcomes>() : nullptr;
}
