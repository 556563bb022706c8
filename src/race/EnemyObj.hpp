#pragma once
// The computer rival: a rigid body pushed down the course by a constant force whose forward
// part is chosen once a second from the player's lead (a rubber band). Touching the goal while
// this component exists loses the level; a rewarded ad can freeze it for 15 s.
#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

namespace mf {
class ConstantForce;
class RigidBody;
}  // namespace mf

class EnemyObj : public mf::Component {
    MF_COMPONENT(EnemyObj)
public:
    static constexpr float IN_WATER_DRAG = 3;
    static constexpr float DOWNWARD_PULL = -30;     // stands in for gravity while racing
    static constexpr float SUPPORT_OFFER_LEAD = -20; // the offer's own threshold, not advantageousDistance
    static constexpr float FROZEN_SECONDS = 15;

    // Defaults for a template that sets none. Every level sets nomalSpeed from its row in the
    // level generator (tools/content/make_levels.py, the one owner of level tuning); the force
    // itself is always the policy's, never a value the template carries.
    float highSpeed = 20;            // forward force when the player leads by unfavorableDistance or more
    float lowSpeed = 3;              // forward force when the rival leads by |advantageousDistance| or more
    float nomalSpeed = 7;            // forward force in between
    int unfavorableDistance = 30;
    int advantageousDistance = -20;

    // Releases the rival and runs SpeedChange at once and then every second.
    void StartMove();
    // One step of the speed policy and the falling-behind offer.
    void SpeedChange();
    // The forward force for a player lead of `d` units along z.
    float ChooseSpeed(float d) const;
    // The player's lead along z (positive: the player is ahead); needs _player.
    float PlayerLead() const;
    // Freezes the rival for 15 s of game time. The routine is run by the level flow and may
    // outlive this component and even the level: it touches the rival's parts only through
    // checked references.
    mf::Routine Frozen();

    bool adCalled() const { return _adCalled; }
    float inWaterBeforeDrag() const { return _inWaterBeforeDrag; }

    void Start() override;
    void OnTriggerEnter(mf::Collider& other) override;
    void OnTriggerStay(mf::Collider& other) override;
    void OnTriggerExit(mf::Collider& other) override;

    template <class V>
    void Fields(V& v) {
        v("_rigidBody", _rigidBody);
        v("_constantForce", _constantForce);
        v("_ice", _ice);
        v("_player", _player);
        v("highSpeed", highSpeed);
        v("lowSpeed", lowSpeed);
        v("nomalSpeed", nomalSpeed);
        v("unfavorableDistance", unfavorableDistance);
        v("advantageousDistance", advantageousDistance);
    }
    static void Methods(mf::MethodTable<EnemyObj>& m) {
        m.Add("SpeedChange", &EnemyObj::SpeedChange);
        m.Add("StartMove", &EnemyObj::StartMove);
    }

private:
    void OnGoal();

    mf::Ref<mf::RigidBody> _rigidBody;
    mf::Ref<mf::ConstantForce> _constantForce;
    mf::Ref<mf::SceneObject> _ice;
    mf::Ref<mf::SceneObject> _player;
    bool _adCalled = false;
    float _inWaterBeforeDrag = 0;
};
