#include "race/EnemyObj.hpp"

#include "platform/core/Scene.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/ConstantForce.hpp"
#include "platform/physics/RigidBody.hpp"
#include "race/RaceOutcomes.hpp"

MF_REGISTER_COMPONENT(EnemyObj)

namespace {

// Runs on the level flow's component, so it may outlive the rival and its level: it holds the
// rival's parts only as checked references and skips whatever has gone.
mf::Routine FreezeRival(mf::Ref<mf::SceneObject> ice, mf::Ref<mf::ConstantForce> force, mf::Ref<mf::RigidBody> body,
                        float seconds) {
    if (ice) ice->SetActive(true);
    if (force) force->SetEnabled(false);
    if (body) body->SetUseGravity(true);
    co_await mf::Seconds(seconds);
    if (ice) ice->SetActive(false);
    if (force) force->SetEnabled(true);
    if (body) body->SetUseGravity(false);
}

}  // namespace

void EnemyObj::Start() {
    if (_rigidBody) _inWaterBeforeDrag = _rigidBody->drag();
}

void EnemyObj::StartMove() {
    if (_rigidBody) _rigidBody->SetIsKinematic(false);
    // The scheduled first choice runs after this frame's physics steps: the force is the
    // policy's from the first step on, not whatever the template left in it.
    if (_constantForce && _player) _constantForce->SetForce({0, DOWNWARD_PULL, ChooseSpeed(PlayerLead())});
    if (_constantForce) _constantForce->SetEnabled(true);
    InvokeRepeating("SpeedChange", 0, 1);
}

float EnemyObj::PlayerLead() const { return _player->transform().position().z - transform().position().z; }

float EnemyObj::ChooseSpeed(float d) const {
    if (d <= static_cast<float>(advantageousDistance)) return lowSpeed;
    if (d < static_cast<float>(unfavorableDistance)) return nomalSpeed;
    return highSpeed;
}

void EnemyObj::SpeedChange() {
    if (!_player) return;
    float d = PlayerLead();
    if (_constantForce) _constantForce->SetForce({0, DOWNWARD_PULL, ChooseSpeed(d)});
    if (d <= SUPPORT_OFFER_LEAD && !_adCalled) {
        _adCalled = true;
        if (RaceOutcomes* outcomes = RaceOutcomes::Of(*this)) outcomes->SupportGameRewardAB();
    }
}

mf::Routine EnemyObj::Frozen() { return FreezeRival(_ice, _constantForce, _rigidBody, FROZEN_SECONDS); }

void EnemyObj::OnGoal() {
    if (_constantForce) _constantForce->SetTorque({0, 0, 0});
    if (RaceOutcomes* outcomes = RaceOutcomes::Of(*this)) outcomes->LevelLose();
    gameObject().scene().Destroy(this);
}

void EnemyObj::OnTriggerEnter(mf::Collider& other) {
    // A rival that has already reached a goal (or been retired by the player) loses nothing more.
    if (IsDestroyPending()) return;
    const mf::SceneObject& o = other.gameObject();
    if (o.CompareTag("Goal")) OnGoal();
    if (o.CompareTag("GoalJump") && !IsDestroyPending()) OnGoal();
    if (o.CompareTag("Gem")) {
        mf::SceneObject* gem = o.parent() ? o.parent() : &other.gameObject();
        gameObject().scene().Destroy(gem);
    }
}

void EnemyObj::OnTriggerStay(mf::Collider& other) {
    if (other.gameObject().CompareTag("PoolWater") && _rigidBody) _rigidBody->SetDrag(IN_WATER_DRAG);
}

void EnemyObj::OnTriggerExit(mf::Collider& other) {
    if (other.gameObject().CompareTag("PoolWater") && _rigidBody) _rigidBody->SetDrag(_inWaterBeforeDrag);
}
