#pragma once
// A named, tagged object of the scene with a placement, components and ordered children.
// Only active objects whose parents are all active take part in the frame. A scene object is
// always owned by a Scene (at its root) or by its parent.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"

namespace mf {

class Scene;

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name);  // finds by name see the new name at once
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // The names from the root down to this object, joined with '/'.
    std::string Path() const;
    bool IsDestroyPending() const { return destroyPending_; }

    // Adds a component; Awake and OnEnable run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(const ComponentType& type);
    // Room for `count` components in all, for a builder that knows how many it will add.
    void ReserveComponents(size_t count) { components_.reserve(count); }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(std::string_view typeName) const;

private:
    // Answers of GetComponent<T> (null included) for the few types asked for most, forgotten
    // whenever the component list changes: the game asks the same objects for the same types
    // every frame, and each miss of a dynamic_cast compares type names. Kept in the object
    // itself, so that the first questions to a new object make no allocation.
    struct Lookup {
        const void* type;
        void* component;
    };
    static constexpr size_t LOOKUP_SIZE = 6;
    void ForgetLookups() { lookupCount_ = 0; }

    friend class Scene;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    void RefreshComponents();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructing_ = false;   // true while a template is being built: call-ins wait
    bool destroyPending_ = false;
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::array<Lookup, LOOKUP_SIZE> lookups_{};
    mutable uint8_t lookupCount_ = 0;  // the first lookupCount_ of lookups_, oldest first
};

// One address per component type, the key of the lookups.
template <class T>
inline constexpr char kComponentTypeKey = 0;

template <class T>
T* SceneObject::GetComponent() const {
    const void* key = &kComponentTypeKey<T>;
    for (size_t i = 0; i < lookupCount_; ++i)
        if (lookups_[i].type == key) return static_cast<T*>(lookups_[i].component);
    T* found = nullptr;
    for (const auto& c : components_)
        if ((found = dynamic_cast<T*>(c.get()))) break;
    if (lookupCount_ == LOOKUP_SIZE) {
        std::copy(lookups_.begin() + 1, lookups_.end(), lookups_.begin());
        --lookupCount_;
    }
    lookups_[lookupCount_++] = {key, found};
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_)
        for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

inline bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy_;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace mf
