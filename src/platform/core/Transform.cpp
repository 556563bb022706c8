/*
 * Computes world placement from local values up the parent chain, and edits the hierarchy that
 * chain follows. A write stamps the transform; world matrices and rotations are worked out on a
 * later read and kept until a stamp on the chain is newer. World setters convert to local values
 * through the current parent, so a move to a new parent must come before them. Sibling order and
 * child lookup work on the vectors held by the scene objects, or on the scene's roots.
 */
#include "platform/core/Transform.hpp"

#include <algorithm>

#include "platform/core/Scene.hpp"
#include "platform/core/SceneObject.hpp"

namespace mf {

// Descendants aren't touched; they find the newer stamp by walking up in UnchangedSince. The
// ancestors' subtree stamps can be overwritten without a comparison because a new stamp exceeds
// every earlier one.
void Transform::MarkChanged() {
    stamp_ = NextStamp();
    for (Transform* t = this; t; t = t->parent()) t->subtreeStamp_ = stamp_;
}

// Reads stamp_, not subtreeStamp_: a sibling's move raises the parent's subtree stamp but leaves
// this world value valid.
bool Transform::UnchangedSince(uint64_t at) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t->stamp_ > at) return false;
    return true;
}

template <class T, class Work>
T Transform::Keep(Kept<T>& kept, Work work) const {
    // A value kept at 9 survives stamp 10 on an unrelated object, but stamp 11 on an ancestor
    // makes it stale.
    if (kept.at != 0 && UnchangedSince(kept.at)) return kept.value;
    const uint64_t at = LatestStamp();  // nothing is written while the value is worked out
    kept.value = work();
    kept.at = at;
    return kept.value;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    return Keep(world_, [this] {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (Transform* p = parent()) return p->localToWorldMatrix() * local;
        return local;
    });
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return Keep(worldInverse_, [this] { return localToWorldMatrix().Inverse(); });
}

Vector3 Transform::position() const {
    if (Transform* p = parent()) return p->localToWorldMatrix().MultiplyPoint3x4(localPosition_);
    return localPosition_;
}

Vector3 Transform::LocalPositionFor(Vector3 p) const {
    if (Transform* par = parent()) return par->worldToLocalMatrix().MultiplyPoint3x4(p);
    return p;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = LocalPositionFor(p);
    MarkChanged();
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    if (!p) return localRotation_;
    return Keep(worldRotation_, [&] { return (p->rotation() * localRotation_).Normalized(); });
}

Quaternion Transform::LocalRotationFor(Quaternion q) const {
    if (Transform* p = parent()) return (Quaternion::Inverse(p->rotation()) * q).Normalized();
    return q.Normalized();
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = LocalRotationFor(q);
    MarkChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // As SetPosition and then SetRotation (neither reads what the other writes), with one stamp.
    localPosition_ = LocalPositionFor(p);
    localRotation_ = LocalRotationFor(q);
    MarkChanged();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject* target = newParent ? newParent->owner_ : nullptr;
    // With the same parent only the sibling order changes, whatever worldPositionStays says.
    if (target == owner_->parent_) {
        SetAsLastSibling();
        return;
    }
    // Refuse cycles: an object cannot go under one of its own descendants.
    for (SceneObject* p = target; p; p = p->parent_)
        if (p == owner_) return;
    // Taken before the move, because they derive from the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene& scene = owner_->scene();
    scene.Adopt(scene.Detach(*owner_), target);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis keeps the
        // world figure instead of dividing by zero.
        Vector3 ps = target ? target->transform_.lossyScale() : Vector3::One();
        localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                       ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    // Covers the scale written directly above, and the change of parent when the local values
    // stay.
    MarkChanged();
    owner_->UpdateActiveInHierarchy(target ? target->activeInHierarchy_ : true);
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

// at() throws std::out_of_range for a bad index, negative ones included.
Transform& Transform::GetChild(int index) const { return owner_->children_.at(index)->transform_; }

static std::vector<std::unique_ptr<SceneObject>>& Siblings(SceneObject& o) {
    return o.parent() ? const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.parent()->children())
                      : const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.scene().roots());
}

int Transform::GetSiblingIndex() const {
    auto& sib = Siblings(*owner_);
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == owner_) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& sib = Siblings(*owner_);
    int from = GetSiblingIndex();
    if (from < 0) return;
    // The index is the final place, counted with the object taken out: moving A to 2 in A B C D
    // first leaves B C D, then gives B C A D.
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    owner_->scene().MarkStructureChanged();  // the frame walks children in this order
    auto moving = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + index, std::move(moving));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(Siblings(*owner_).size()) - 1); }

Transform* Transform::Find(std::string_view path) const {
    const SceneObject* cur = owner_;
    // An empty path gives this transform itself. Among children of equal name the first is taken,
    // with no return to try the others.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : cur->children_)
            if (c->name_ == step) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(&cur->transform_);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at the object itself, so a transform counts as a child of itself.
    for (const SceneObject* p = owner_; p; p = p->parent_)
        if (p == other.owner_) return true;
    return false;
}

}  // namespace mf
