#include "platform/render/VirtualCamera.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/PlacementStamp.hpp"
#include "platform/core/StdCompat.hpp"
#include "platform/render/VirtualCameraSelector.hpp"

namespace mf {

MF_REGISTER_COMPONENT(VirtualCamera)

namespace {

// The rotation that turns +z towards `forward`, keeping +y as close to up as it can.
Quaternion LookRotation(Vector3 forward) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Quaternion::Identity();
    Vector3 up = std::fabs(f.y) > 0.999f ? Vector3{0, 0, f.y > 0 ? -1.0f : 1.0f} : Vector3::Up();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f of the rotation matrix to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

void VirtualCamera::OnEnable() {
    selector_ = engine().FindModule<VirtualCameraSelector>();
    if (!selector_) {
        Log::Warning("VirtualCamera on '" + gameObject().Path() +
                     "' has no camera selector: add the VirtualCameraSelector module to the engine");
        return;
    }
    selector_->Activated(*this);
}

void VirtualCamera::OnDisable() {
    if (selector_) selector_->Deactivated(*this);
    selector_ = nullptr;
}

bool VirtualCamera::IsLive() const { return selector_ && selector_->live() == this; }

bool VirtualCamera::Placed::Holds(const SceneObject* f, const SceneObject* t, Vector3 offset,
                                  const Transform& own) const {
    // The offset by its bits: a zero of the other sign, added to a zero, gives another result.
    using compat::FloatBits;
    return valid && f == followed && t == target && FloatBits(offset.x) == FloatBits(this->offset.x) &&
           FloatBits(offset.y) == FloatBits(this->offset.y) && FloatBits(offset.z) == FloatBits(this->offset.z) &&
           (!f || PlacementStamp(f->transform()) == followedStamp) &&
           (!t || PlacementStamp(t->transform()) == targetStamp) && PlacementStamp(own) == ownStamp;
}

void VirtualCamera::UpdatePlacement() {
    SceneObject* followed = follow.Get();
    SceneObject* target = lookAt.Get();
    // The placement depends only on where its targets and its own parents are: in a frame
    // without a physics step nothing of it moved, and the camera stays as it was placed.
    if (placed_.Holds(followed, target, followOffset, transform())) return;
    placed_.valid = true;
    placed_.followed = followed;
    placed_.target = target;
    placed_.offset = followOffset;
    // As read before the camera moves: a target that hangs below the camera moves with it, and
    // the next frame places the camera again.
    placed_.followedStamp = followed ? PlacementStamp(followed->transform()) : 0;
    placed_.targetStamp = target ? PlacementStamp(target->transform()) : 0;
    Vector3 followedAt;
    if (followed) {
        followedAt = followed->transform().position();
        transform().SetPosition(followedAt + followOffset);
    }
    if (target) {
        // Most cameras look at what they follow: its place was just read (moving the camera
        // does not move it, unless it hangs below the camera).
        const bool same = target == followed && !target->transform().IsChildOf(transform());
        Vector3 towards = (same ? followedAt : target->transform().position()) - transform().position();
        if (towards.SqrMagnitude() > 1e-10f) transform().SetRotation(LookRotation(towards));
    }
    placed_.ownStamp = PlacementStamp(transform());
}

}  // namespace mf
