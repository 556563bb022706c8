#pragma once
// A steady push on the body of the same object: at every step, while enabled, `force` and
// `torque` (world axes) and `relativeForce` and `relativeTorque` (the body's own axes) are
// added in Force mode, before the step's velocity update (see RigidBody.hpp). Disabling the
// component stops the push from the next step on.
#include "platform/assets/Registration.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

class ConstantForce : public Component {
    MF_COMPONENT(ConstantForce)
public:
    Vector3 force() const { return force_; }
    void SetForce(Vector3 f) { force_ = f; }
    Vector3 torque() const { return torque_; }
    void SetTorque(Vector3 t) { torque_ = t; }
    Vector3 relativeForce() const { return relativeForce_; }
    void SetRelativeForce(Vector3 f) { relativeForce_ = f; }
    Vector3 relativeTorque() const { return relativeTorque_; }
    void SetRelativeTorque(Vector3 t) { relativeTorque_ = t; }

    template <class V>
    void Fields(V& v) {
        v("force", force_);
        v("relativeForce", relativeForce_);
        v("torque", torque_);
        v("relativeTorque", relativeTorque_);
    }

private:
    Vector3 force_, relativeForce_, torque_, relativeTorque_;
};

}  // namespace mf
