#pragma once
// The placement of a scene object: local position, rotation and scale relative to its parent,
// and the world values derived from them. The hierarchy itself (parent, ordered children) is
// kept by the scene objects; Transform gives the usual ways to walk and change it.
#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/core/Matrix4x4.hpp"
#include "platform/core/Quaternion.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner), stamp_(NextStamp()), subtreeStamp_(stamp_) {}

    SceneObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        MarkChanged();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        MarkChanged();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        MarkChanged();
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        MarkChanged();
    }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // World placements are worked out once and kept until a transform on the chain up to the
    // root is written again (see the change stamps below), so asking often costs a walk up the
    // chain, not a matrix product per level. The values are the same either way, bit for bit.
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }

    void Translate(Vector3 delta) {  // in the parent's space
        localPosition_ += delta;
        MarkChanged();
    }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    Transform* parent() const { return parent_; }
    // Moves the object under `parent` (null: the scene root), at the end of its children.
    // With worldPositionStays the world placement is kept; otherwise the local one is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A descendant by a path of child names ("Panel/Button"), active or not; null if none.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    // Change stamps, so that code keeping derived data (world placements, layouts) can tell at a
    // glance that nothing moved. Every write of the local placement (even of the same values) and
    // every change of parent gives the transform a new stamp, larger than every stamp handed out
    // before, to any transform; the subtree stamp is the largest stamp of the transform and all
    // below it. Equal stamps on the same transform mean nothing was written in between.
    uint64_t changeStamp() const { return stamp_; }
    uint64_t subtreeChangeStamp() const { return subtreeStamp_; }
    // The largest stamp handed out so far: every later write gives a larger one.
    static uint64_t LatestStamp() { return stamps_.load(std::memory_order_relaxed); }
    // A new stamp without a change of placement, for components whose own data decides where the
    // object goes (a RectTransform's anchors, say).
    void MarkChanged();

private:
    friend class Scene;

    // The local values that place this transform at world position `p` or world rotation `q`
    // under its parent as it is now.
    Vector3 LocalPositionFor(Vector3 p) const;
    Quaternion LocalRotationFor(Quaternion q) const;

    // A world value worked out when the latest stamp was `at` (0: never); it holds while no
    // transform on the chain up to the root has a newer stamp.
    template <class T>
    struct Kept {
        T value;
        uint64_t at = 0;
    };
    template <class T, class Work>
    T Keep(Kept<T>& kept, Work work) const;
    bool UnchangedSince(uint64_t at) const;

    // A plain increment rather than a locked one, whose fence cost more than the rest of a write:
    // like the rest of a scene, transforms are made and written by one thread at a time.
    static uint64_t NextStamp() {
        const uint64_t next = stamps_.load(std::memory_order_relaxed) + 1;
        stamps_.store(next, std::memory_order_relaxed);
        return next;
    }
    static inline std::atomic<uint64_t> stamps_{0};

    SceneObject* owner_;
    // The parent object's transform, kept by the scene as it moves objects (Scene::Adopt and
    // Detach): the walks up the chain read it beside the stamps.
    Transform* parent_ = nullptr;
    uint64_t stamp_;
    uint64_t subtreeStamp_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    mutable Kept<Matrix4x4> world_;
    mutable Kept<Matrix4x4> worldInverse_;
    mutable Kept<Quaternion> worldRotation_;
};

}  // namespace mf
