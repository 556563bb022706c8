#include "race/SpinAxisLock.hpp"

#include <cmath>

#include "platform/core/Mathf.hpp"
#include "platform/physics/RigidBody.hpp"

MF_REGISTER_COMPONENT(SpinAxisLock)

float SpinAxisLock::SpinAngle(const mf::Quaternion& rotation) {
    // A turn of a about x takes forward (0, 0, 1) to (0, -sin a, cos a).
    mf::Vector3 f = rotation * mf::Vector3{0, 0, 1};
    mf::Vector3 u = rotation * mf::Vector3{0, 1, 0};
    // Near a quarter turn about y or z the forward axis has left the y-z plane; the up axis
    // (0, cos a, sin a) still tells the angle.
    float a = std::abs(f.x) < std::abs(u.x) ? std::atan2(-f.y, f.z) : std::atan2(u.z, u.y);
    return a * mf::RAD2DEG;
}

void SpinAxisLock::FixedUpdate() {
    auto* body = GetComponent<mf::RigidBody>();
    if (!body || body->isKinematic()) return;
    mf::Vector3 w = body->angularVelocity();
    if (w.y != 0 || w.z != 0) body->SetAngularVelocity({w.x, 0, 0});
    mf::Quaternion q = transform().rotation();
    mf::Quaternion locked = mf::Quaternion::EulerX(SpinAngle(q));
    if (!(locked == q)) transform().SetRotation(locked);
}
