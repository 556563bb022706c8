/*
 * Builds and tears down scene objects and pushes two kinds of change through them: which objects
 * are active, and which components they hold. Activity flows down from parent to child, each
 * object keeping the combined result. Renames, activity flips and new components are also reported
 * to the scene as structure changes.
 */
#include "platform/core/SceneObject.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

namespace mf {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then our components; Refs to all of them read null from here on.
    children_.clear();
    // The lookups hold raw component pointers, so they go before the components they point to.
    ForgetLookups();
    components_.clear();
}

std::string SceneObject::Path() const {
    std::string path = name_;
    for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::SetName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    scene_->MarkStructureChanged();
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // The children depend on this object only through this flag, so an unchanged value ends the
    // walk for the whole subtree.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_->MarkStructureChanged();
    RefreshComponents();
    if (!now && !constructing_) {
        // Deactivation ends the routines of the object's components.
        for (auto& c : components_) scene_->engine().routines().StopAll(c.get());
    }
    for (auto& child : children_) child->UpdateActiveInHierarchy(now);
}

void SceneObject::RefreshComponents() {
    // Index loop: a call-in may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshActivity();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // IsActiveAndEnabled is false without an owner, so this is set before RefreshActivity.
    raw->owner_ = this;
    components_.push_back(std::move(component));
    // A kept null answer for this type would otherwise hide the new component.
    ForgetLookups();
    scene_->MarkStructureChanged();
    raw->RefreshActivity();
}

Component* SceneObject::AddComponent(const ComponentType& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->Type().name == typeName) return c.get();
    return nullptr;
}

}  // namespace mf
