#pragma once
// The one scene: its root objects, finds by name, path and tag (active objects only), and
// deferred destruction, which takes effect at the end of the frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"

namespace mf {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(&engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }

    // A new active object at the root or under `parent`.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // For builders (templates, clones): an object whose call-ins wait until FinishConstruction
    // is called on the root of what was built.
    SceneObject* CreateObjectUnderConstruction(std::string name, SceneObject* parent);
    void FinishConstruction(SceneObject& root);
    // Throws away a tree that failed to build; none of its call-ins ever ran.
    void DiscardUnderConstruction(SceneObject& root) { DestroyNow(root); }

    // The first active object of that name, depth first in child order. A name with '/' is a
    // path from a root ("Main Canvas/Panel/Button"), every step active. Answers are remembered
    // until the structure changes (a rename or a change of activity counts), so asking every
    // frame for the same object costs a look-up, not a walk of the scene.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;

    // Takes effect at the end of the frame: OnDisable, OnDestroy, then the object is gone and
    // its Refs read null. Code after the call in the same frame still sees it.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void FlushDestroyed();
    // Destroys everything now, with OnDisable and OnDestroy (engine shutdown, test teardown).
    void Clear();

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Every component of every active object, depth first, in order.
    void CollectActiveComponents(std::vector<Component*>& out) const;
    size_t ObjectCount() const;
    // Grows whenever the set of active objects or their components may have changed (objects
    // made, moved, activated, deactivated, renamed or destroyed; components added or removed),
    // so that the frame can keep its list of components until then.
    uint64_t structureVersion() const { return structureVersion_; }
    void MarkStructureChanged() { ++structureVersion_; }

private:
    friend class SceneObject;
    friend class Transform;

    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent, int index = -1);
    void DestroyNow(SceneObject& object);
    void RetireComponents(SceneObject& object);
    // OnDisable if it was running, then OnDestroy; its routines and delayed calls end.
    void RetireComponent(Component& component);

    struct Found {
        uint64_t version = 0;
        SceneObject* object = nullptr;
    };
    static constexpr size_t MAX_REMEMBERED_FINDS = 256;
    SceneObject* LookUp(std::string_view name) const;  // Find without the remembered answers
    // The last few answers, searched before the table: a frame asks for the same handful of
    // names again and again, and a short search costs less than hashing the name.
    struct RecentFind {
        std::string name;
        uint64_t version = 0;
        SceneObject* object = nullptr;
    };
    static constexpr size_t RECENT_FINDS = 8;

    Engine* engine_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    mutable std::unordered_map<std::string, Found, NameHash, std::equal_to<>> finds_;  // names and paths asked for
    mutable std::array<RecentFind, RECENT_FINDS> recent_;
    mutable size_t nextRecent_ = 0;  // the slot the next table answer replaces
    std::vector<Ref<SceneObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    std::vector<Ref<SceneObject>> spareObjects_;  // FlushDestroyed's room, kept between frames
    std::vector<Ref<Component>> spareComponents_;
    uint64_t structureVersion_ = 1;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& root : roots_)
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace mf
