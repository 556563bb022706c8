/*
 * Owns the tree of scene objects: each is held by unique_ptr in roots_ or in its parent's
 * children_, and Adopt and Detach move it in and out. Every such move raises the structure
 * version, which makes remembered finds stale. Destroy only marks and queues; FlushDestroyed later
 * runs the closing call-ins and frees the memory. Objects built under construction need
 * FinishConstruction on their root before their components are collected.
 */
#include "platform/core/Scene.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/core/Engine.hpp"

namespace mf {

Scene::~Scene() { Clear(); }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    Adopt(std::move(obj), parent);
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return raw;
}

SceneObject* Scene::CreateObjectUnderConstruction(std::string name, SceneObject* parent) {
    SceneObject* o = CreateObject(std::move(name), parent);
    o->constructing_ = true;
    return o;
}

void Scene::FinishConstruction(SceneObject& root) {
    MarkStructureChanged();
    std::function<void(SceneObject&, bool)> finish = [&](SceneObject& o, bool parentActive) {
        o.constructing_ = false;
        o.activeInHierarchy_ = parentActive && o.activeSelf_;
        for (auto& child : o.children_) finish(*child, o.activeInHierarchy_);
    };
    // The first pass settles the flags of the whole tree. If a child has activeSelf_ false, its
    // own children become inactive in the hierarchy too, even with activeSelf_ true.
    finish(root, root.parent_ ? root.parent_->activeInHierarchy_ : true);
    // Call-ins run once the whole tree exists, object by object, parents first.
    std::function<void(SceneObject&)> awake = [&](SceneObject& o) {
        if (!o.activeInHierarchy_) return;
        o.RefreshComponents();
        // The size is read again on each turn, so children appended by a call-in are visited as
        // well.
        for (size_t i = 0; i < o.children_.size(); ++i) awake(*o.children_[i]);
    };
    awake(root);
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
    MarkStructureChanged();
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    // Ownership is moved out before the erase, which would otherwise delete the object. The search
    // relies on the object being in the list that parent_ points to.
    std::unique_ptr<SceneObject> out = std::move(*it);
    list.erase(it);
    object.parent_ = nullptr;
    object.transform_.parent_ = nullptr;
    return out;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent, int index) {
    MarkStructureChanged();
    object->parent_ = parent;
    Transform& placed = object->transform_;
    placed.parent_ = parent ? &parent->transform_ : nullptr;
    auto& list = parent ? parent->children_ : roots_;
    // A negative index, such as the default -1, or one past the size appends. In a list of three,
    // index 3 also lands at the end, through insert.
    if (index < 0 || index > static_cast<int>(list.size()))
        list.push_back(std::move(object));
    else
        list.insert(list.begin() + index, std::move(object));
    placed.MarkChanged();  // a new parent is a new placement, and the new ancestors hold it now
}

template <class Match>
static SceneObject* FindIn(const std::vector<std::unique_ptr<SceneObject>>& list, const Match& match) {
    for (const auto& o : list) {
        if (!o->activeInHierarchy()) continue;
        if (match(*o)) return o.get();
        if (SceneObject* f = FindIn(o->children(), match)) return f;
    }
    return nullptr;
}

SceneObject* Scene::Find(std::string_view name) const {
    // What a name or path finds changes only with the structure (names, parents, activity,
    // objects made or destroyed), so the answer is kept until the structure version moves on.
    for (const auto& r : recent_)
        if (r.version == structureVersion_ && r.name == name) return r.object;
    // Reached when no recent slot matched. Unused slots carry version 0 and the structure version
    // starts at 1, so they cannot match. A failed find is remembered as null in the same way, and
    // old pointers are never returned once the version has moved on.
    auto it = finds_.find(name);
    SceneObject* found = nullptr;
    if (it != finds_.end() && it->second.version == structureVersion_) {
        found = it->second.object;
    } else {
        found = LookUp(name);
        if (it != finds_.end()) {
            it->second = {structureVersion_, found};
        } else {
            // Outdated entries count towards the limit too. The 257th distinct name empties the
            // table, which costs one fresh look-up per name and keeps memory bounded.
            if (finds_.size() >= MAX_REMEMBERED_FINDS) finds_.clear();
            finds_.emplace(std::string(name), Found{structureVersion_, found});
        }
    }
    // The slots are filled in a ring: after eight answers, the ninth replaces the first.
    RecentFind& slot = recent_[nextRecent_];
    nextRecent_ = (nextRecent_ + 1) % RECENT_FINDS;
    slot.name.assign(name);
    slot.version = structureVersion_;
    slot.object = found;
    return found;
}

SceneObject* Scene::LookUp(std::string_view name) const {
    if (name.find('/') == std::string_view::npos)
        return FindIn(roots_, [&](const SceneObject& o) { return o.name() == name; });
    if (name.front() == '/') name.remove_prefix(1);
    size_t slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != first || !root->activeInHierarchy()) continue;
        // For "Main Canvas/Panel/Button" the root is "Main Canvas" and "Panel/Button" is searched
        // below it. If that fails, the next root of the same name is tried.
        Transform* t = root->transform().Find(name.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    return FindIn(roots_, [&](const SceneObject& o) { return o.tag() == tag; });
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    FindIn(roots_, [&](const SceneObject& o) {
        if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
        // Never reporting a match keeps FindIn walking, so it visits every active object and
        // collects the tagged ones in depth-first order.
        return false;
    });
    return out;
}

void Scene::Destroy(SceneObject* object) {
    // Marking covers the whole subtree, so a later Destroy on a descendant is ignored: it goes
    // with its ancestor, which alone is queued.
    if (!object || object->destroyPending_) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.destroyPending_ = true;
        for (auto& c : o.children_) mark(*c);
    };
    mark(*object);
    pendingObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    pendingComponents_.emplace_back(component);
}

void Scene::RetireComponents(SceneObject& o) {
    // OnDisable for the running ones, then OnDestroy, then routines and invokes end.
    for (auto& child : o.children_) RetireComponents(*child);
    for (size_t i = 0; i < o.components_.size(); ++i) RetireComponent(*o.components_[i]);
}

void Scene::RetireComponent(Component& c) {
    // A component can be reached both through its own queue entry and through its object, and this
    // flag keeps its call-ins from running twice.
    if (c.destroyed_) return;
    if (c.enableCalled_) {
        // Cleared before the call-in, so that OnDisable is not repeated if this component is
        // retired again from inside it.
        c.enableCalled_ = false;
        c.OnDisable();
    }
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    // Done after the call-ins, so routines that OnDisable or OnDestroy started for this component
    // end as well.
    engine_->routines().StopAll(&c);
    engine_->invokes().Cancel(c);
}

void Scene::DestroyNow(SceneObject& object) {
    // Call-ins run while the tree is still whole, so they can still reach parents and children.
    // Only then is the object detached and freed.
    RetireComponents(object);
    std::unique_ptr<SceneObject> owned = Detach(object);
    owned.reset();
}

void Scene::FlushDestroyed() {
    // A destroy call-in may destroy more; keep going until nothing is pending.
    // The lists being worked through trade places with spare ones, so that both keep their
    // room from frame to frame.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        std::vector<Ref<Component>> comps = std::exchange(spareComponents_, {});
        // New requests made by call-ins go into the emptied pending list, not the one being looped
        // over, and the outer loop picks them up on its next round.
        comps.swap(pendingComponents_);
        for (auto& ref : comps) {
            Component* c = ref.Get();
            // The Ref reads null if the component was freed earlier in this flush, for example
            // along with its object.
            if (!c || c->destroyed_) continue;
            RetireComponent(*c);
            SceneObject& owner = *c->owner_;
            owner.ForgetLookups();
            std::erase_if(owner.components_, [&](const auto& p) { return p.get() == c; });
            MarkStructureChanged();
        }
        comps.clear();
        spareComponents_ = std::move(comps);
        std::vector<Ref<SceneObject>> objs = std::exchange(spareObjects_, {});
        objs.swap(pendingObjects_);
        for (auto& ref : objs)
            if (SceneObject* o = ref.Get()) DestroyNow(*o);
        objs.clear();
        spareObjects_ = std::move(objs);
    }
}

void Scene::Clear() {
    // Queued requests can be dropped because every root is destroyed below. The final flush
    // handles what the call-ins queue meanwhile.
    pendingComponents_.clear();
    pendingObjects_.clear();
    while (!roots_.empty()) DestroyNow(*roots_.back());
    FlushDestroyed();
}

void Scene::CollectActiveComponents(std::vector<Component*>& out) const {
    out.clear();
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        // Skipping an object skips its subtree too, so nothing below an inactive or unfinished
        // object is collected.
        if (!o.activeInHierarchy() || o.constructing_) return;
        for (const auto& c : o.components()) out.push_back(c.get());
        for (const auto& child : o.children()) walk(*child);
    };
    for (const auto& root : roots_) walk(*root);
}

// Counts inactive objects and those under construction too, unlike the finds and
// CollectActiveComponents.
size_t Scene::ObjectCount() const {
    size_t n = 0;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        ++n;
        for (const auto& child : o.children()) walk(*child);
    };
    for (const auto& root : roots_) walk(*root);
    return n;
}

}  // namespace mf
