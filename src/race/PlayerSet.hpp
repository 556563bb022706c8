#pragma once
// The racer set of a level ("PlayerSet"): the player's racer, the rival, their cameras and the
// goal celebration. The level flow, the rewards and the progress bar read its fields.
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "race/RaceOutcomes.hpp"

namespace mf {
class ParticleSystem;
}

class PlayerSet : public mf::Component {
    MF_COMPONENT(PlayerSet)
public:
    mf::Ref<mf::SceneObject> playerObj;  // carries PlayerObj
    mf::Ref<mf::SceneObject> enemyObj;   // carries EnemyObj
    mf::Ref<mf::SceneObject> enemyVcam;  // virtual camera on the rival, shown during the freeze reward
    mf::Ref<mf::SceneObject> Vcam2;      // kept for the editor data; nothing reads it
    // What the racers report to, handed over by the level flow when it creates the level (not
    // editor data). Without it the racers use the scene's "LevelManager" (RaceOutcomes::Of).
    mf::Ref<RaceOutcomes> outcomes;

    // One Success haptic, then both celebration effects at the player's position.
    void GoalEffect();

    template <class V>
    void Fields(V& v) {
        v("_paricle1", _paricle1);
        v("_paricle2", _paricle2);
        v("playerObj", playerObj);
        v("enemyObj", enemyObj);
        v("enemyVcam", enemyVcam);
        v("Vcam2", Vcam2);
    }
    static void Methods(mf::MethodTable<PlayerSet>& m) { m.Add("GoalEffect", &PlayerSet::GoalEffect); }

private:
    mf::Ref<mf::ParticleSystem> _paricle1;
    mf::Ref<mf::ParticleSystem> _paricle2;
};
