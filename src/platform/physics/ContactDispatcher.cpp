#include "platform/physics/ContactDispatcher.hpp"

#include <algorithm>

#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsActor.hpp"
#include "platform/physics/RigidBody.hpp"

namespace mf {

namespace {

// The objects that hear about one side of a pair: the collider's own object, then its body's
// object when that is another one.
struct Side {
    SceneObject* objects[2] = {nullptr, nullptr};
    int count = 0;

    Side(const Collider* collider, const RigidBody* body) {
        if (collider) objects[count++] = &collider->gameObject();
        if (body && (count == 0 || &body->gameObject() != objects[0])) objects[count++] = &body->gameObject();
    }
};

// Calls `call` on every component of the side that is active and enabled and hears `callIn`
// (one whose class left it empty is passed over). When a pair ends because something left the
// world, components being destroyed are left out as well: their object is going away in this
// very flush.
template <class Call>
void Tell(const Side& side, uint8_t callIn, bool leaving, Call call) {
    for (int i = 0; i < side.count; ++i) {
        SceneObject& o = *side.objects[i];
        // By index: a call-in may add components to the object.
        for (size_t k = 0; k < o.components().size(); ++k) {
            Component* c = o.components()[k].get();
            if (!c->Hears(callIn) || !c->IsActiveAndEnabled()) continue;
            if (leaving && (c->IsDestroyPending() || o.IsDestroyPending())) continue;
            call(*c);
        }
    }
}

RigidBody* BodyOf(const PhysicsActor& a) { return a.IsBody() ? a.body : nullptr; }

// Sorts a short list by key in place, keeping the first of equal keys first; needs no memory.
template <class T, class KeyOf>
void SortByKey(std::vector<T>& list, KeyOf key) {
    for (size_t i = 1; i < list.size(); ++i) {
        for (size_t j = i; j > 0 && key(list[j]) < key(list[j - 1]); --j) std::swap(list[j], list[j - 1]);
    }
}

}  // namespace

ContactDispatcher::Key ContactDispatcher::KeyOf(const Overlap& o) { return {o.trigger->serial, o.other->serial}; }

ContactDispatcher::Ended ContactDispatcher::EndedOf(const Overlap& o) {
    Collider* other = o.otherCollider ? o.otherCollider : o.lastCollider.Get();
    return {o.trigger->collider, o.trigger->triggerBody, other, BodyOf(*o.other)};
}

const ContactDispatcher::Overlap* ContactDispatcher::FindPair(const Key& key) const {
    auto it = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), key,
                               [](const Overlap& o, const Key& k) { return KeyOf(o) < k; });
    return it != triggerPairs_.end() && KeyOf(*it) == key ? &*it : nullptr;
}

void ContactDispatcher::TellExit(const Ended& e, bool leaving) {
    const uint8_t callIn = Component::HEARS_TRIGGER_EXIT;
    if (e.other)
        Tell(Side(e.trigger, e.triggerBody), callIn, leaving, [&](Component& c) { c.OnTriggerExit(*e.other); });
    Tell(Side(e.other, e.otherBody), callIn, leaving, [&](Component& c) { c.OnTriggerExit(*e.trigger); });
}

void ContactDispatcher::Update(std::vector<Overlap>& overlaps, std::vector<Touch>& touches) {
    // Pairs are delivered in the order the world objects were made, so that two runs of the
    // same scene deliver the same call-ins in the same order.
    SortByKey(overlaps, KeyOf);
    overlaps.erase(std::unique(overlaps.begin(), overlaps.end(),
                               [](const Overlap& a, const Overlap& b) { return KeyOf(a) == KeyOf(b); }),
                   overlaps.end());
    entered_.clear();
    stayed_.clear();
    exited_.clear();
    size_t before = 0;
    for (const Overlap& o : overlaps) {
        const Key key = KeyOf(o);
        for (; before < triggerPairs_.size() && KeyOf(triggerPairs_[before]) < key; ++before)
            exited_.push_back(EndedOf(triggerPairs_[before]));
        if (before < triggerPairs_.size() && KeyOf(triggerPairs_[before]) == key)
            ++before;
        else
            entered_.push_back(key);
        stayed_.push_back(key);
    }
    for (; before < triggerPairs_.size(); ++before) exited_.push_back(EndedOf(triggerPairs_[before]));
    triggerPairs_.swap(overlaps);

    for (Touch& t : touches) {
        if (t.a->serial > t.b->serial) {
            std::swap(t.a, t.b);
            std::swap(t.forA, t.forB);
        }
    }
    auto touchKey = [](const Touch& t) { return Key{t.a->serial, t.b->serial}; };
    SortByKey(touches, touchKey);
    began_.clear();
    for (size_t i = 0; i < touches.size(); ++i) {
        if (i > 0 && touchKey(touches[i]) == touchKey(touches[i - 1])) continue;  // the first one counts
        if (!IsTouching(touchKey(touches[i]))) began_.push_back(&touches[i]);
    }
    touching_.clear();
    for (const Touch& t : touches)
        if (touching_.empty() || touching_.back() != touchKey(t)) touching_.push_back(touchKey(t));

    // 1. collision enters
    const uint8_t collisionEnter = Component::HEARS_COLLISION_ENTER;
    for (Touch* t : began_) {
        const Key key = touchKey(*t);
        auto still = [&] {
            return IsTouching(key) && t->forB.collider && t->forB.collider->IsInWorld() && t->forA.collider &&
                   t->forA.collider->IsInWorld();
        };
        if (!still()) continue;
        Tell(Side(t->forB.collider, BodyOf(*t->a)), collisionEnter, false,
             [&](Component& c) { c.OnCollisionEnter(t->forA); });
        if (!still()) continue;
        Tell(Side(t->forA.collider, BodyOf(*t->b)), collisionEnter, false,
             [&](Component& c) { c.OnCollisionEnter(t->forB); });
    }
    // 2. trigger enters, 3. stays (the step of the enter included), 4. exits
    auto deliver = [&](const std::vector<Key>& keys, bool enter) {
        const uint8_t callIn = enter ? Component::HEARS_TRIGGER_ENTER : Component::HEARS_TRIGGER_STAY;
        for (const Key& key : keys) {
            for (int side = 0; side < 2; ++side) {
                const Overlap* found = FindPair(key);
                if (!found) break;  // ended by an earlier call-in
                // What the call-ins need, copied: they may end pairs and so move the list.
                const PhysicsActor& volume = *found->trigger;
                const PhysicsActor& other = *found->other;
                Collider* otherCollider = found->otherCollider;  // null once a call-in took the body's last one
                Collider& trigger = *volume.collider;
                if (side == 0) {
                    if (otherCollider)
                        Tell(Side(&trigger, volume.triggerBody), callIn, false, [&](Component& c) {
                            enter ? c.OnTriggerEnter(*otherCollider) : c.OnTriggerStay(*otherCollider);
                        });
                } else {
                    Tell(Side(otherCollider, BodyOf(other)), callIn, false, [&](Component& c) {
                        enter ? c.OnTriggerEnter(trigger) : c.OnTriggerStay(trigger);
                    });
                }
            }
        }
    };
    deliver(entered_, true);
    deliver(stayed_, false);
    for (const Ended& e : exited_) TellExit(e, false);
}

void ContactDispatcher::EndPairsOf(const PhysicsActor& actor, std::vector<Ended>& ended) {
    std::erase_if(triggerPairs_, [&](const Overlap& o) {
        if (o.trigger != &actor && o.other != &actor) return false;
        ended.push_back(EndedOf(o));
        return true;
    });
    std::erase_if(touching_, [&](const Key& k) { return k.first == actor.serial || k.second == actor.serial; });
}

void ContactDispatcher::MemberLeaving(const PhysicsActor& body, Collider& member, Collider* replacement) {
    for (Overlap& o : triggerPairs_) {
        if (o.other != &body || o.otherCollider != &member) continue;
        o.otherCollider = replacement;
        if (!replacement) o.lastCollider = &member;
    }
}

void ContactDispatcher::DeliverEnded(const std::vector<Ended>& ended) {
    for (const Ended& e : ended) TellExit(e, true);
}

void ContactDispatcher::Clear() {
    triggerPairs_.clear();
    touching_.clear();
}

}  // namespace mf
