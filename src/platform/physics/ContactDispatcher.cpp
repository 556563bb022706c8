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

// Calls `call` on every component of the side that is active and enabled. When a pair ends
// because something left the world, components being destroyed are left out as well: their
// object is going away in this very flush.
template <class Call>
void Tell(const Side& side, bool leaving, Call call) {
    for (int i = 0; i < side.count; ++i) {
        SceneObject& o = *side.objects[i];
        // By index: a call-in may add components to the object.
        for (size_t k = 0; k < o.components().size(); ++k) {
            Component* c = o.components()[k].get();
            if (!c->IsActiveAndEnabled()) continue;
            if (leaving && (c->IsDestroyPending() || o.IsDestroyPending())) continue;
            call(*c);
        }
    }
}

RigidBody* BodyOf(const PhysicsActor& a) { return a.IsBody() ? a.body : nullptr; }

}  // namespace

ContactDispatcher::Ended ContactDispatcher::EndedOf(const Overlap& o) {
    Collider* other = o.otherCollider ? o.otherCollider : o.lastCollider.Get();
    return {o.trigger->collider, o.trigger->triggerBody, other, BodyOf(*o.other)};
}

void ContactDispatcher::TellExit(const Ended& e, bool leaving) {
    if (e.other) Tell(Side(e.trigger, e.triggerBody), leaving, [&](Component& c) { c.OnTriggerExit(*e.other); });
    Tell(Side(e.other, e.otherBody), leaving, [&](Component& c) { c.OnTriggerExit(*e.trigger); });
}

void ContactDispatcher::Update(std::vector<Overlap> overlaps, std::vector<Touch> touches) {
    // Pairs are delivered in the order the world objects were made, so that two runs of the
    // same scene deliver the same call-ins in the same order.
    std::map<Key, Overlap> now;
    for (const Overlap& o : overlaps) now.emplace(Key{o.trigger->serial, o.other->serial}, o);
    std::vector<Key> entered, stayed;
    std::vector<Ended> exited;
    for (const auto& [key, o] : now) {
        if (!triggerPairs_.contains(key)) entered.push_back(key);
        stayed.push_back(key);
    }
    for (const auto& [key, o] : triggerPairs_)
        if (!now.contains(key)) exited.push_back(EndedOf(o));
    triggerPairs_ = std::move(now);

    std::map<Key, Touch*> touchNow;
    for (Touch& t : touches) {
        if (t.a->serial > t.b->serial) {
            std::swap(t.a, t.b);
            std::swap(t.forA, t.forB);
        }
        touchNow.emplace(Key{t.a->serial, t.b->serial}, &t);
    }
    std::vector<Touch*> began;
    std::set<Key> touching;
    for (const auto& [key, t] : touchNow) {
        if (!touching_.contains(key)) began.push_back(t);
        touching.insert(key);
    }
    touching_ = std::move(touching);

    // 1. collision enters
    for (Touch* t : began) {
        Key key{t->a->serial, t->b->serial};
        auto still = [&] {
            return touching_.contains(key) && t->forB.collider && t->forB.collider->IsInWorld() && t->forA.collider &&
                   t->forA.collider->IsInWorld();
        };
        if (!still()) continue;
        Tell(Side(t->forB.collider, BodyOf(*t->a)), false, [&](Component& c) { c.OnCollisionEnter(t->forA); });
        if (!still()) continue;
        Tell(Side(t->forA.collider, BodyOf(*t->b)), false, [&](Component& c) { c.OnCollisionEnter(t->forB); });
    }
    // 2. trigger enters, 3. stays (the step of the enter included), 4. exits
    auto deliver = [&](const std::vector<Key>& keys, bool enter) {
        for (const Key& key : keys) {
            for (int side = 0; side < 2; ++side) {
                auto it = triggerPairs_.find(key);
                if (it == triggerPairs_.end()) break;  // ended by an earlier call-in
                Overlap o = it->second;
                Collider& trigger = *o.trigger->collider;
                if (side == 0)
                    Tell(Side(&trigger, o.trigger->triggerBody), false, [&](Component& c) {
                        enter ? c.OnTriggerEnter(*o.otherCollider) : c.OnTriggerStay(*o.otherCollider);
                    });
                else
                    Tell(Side(o.otherCollider, BodyOf(*o.other)), false, [&](Component& c) {
                        enter ? c.OnTriggerEnter(trigger) : c.OnTriggerStay(trigger);
                    });
            }
        }
    };
    deliver(entered, true);
    deliver(stayed, false);
    for (const Ended& e : exited) TellExit(e, false);
}

std::vector<ContactDispatcher::Ended> ContactDispatcher::EndPairsOf(const PhysicsActor& actor) {
    std::vector<Ended> ended;
    for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
        if (it->second.trigger == &actor || it->second.other == &actor) {
            ended.push_back(EndedOf(it->second));
            it = triggerPairs_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(touching_, [&](const Key& k) { return k.first == actor.serial || k.second == actor.serial; });
    return ended;
}

void ContactDispatcher::MemberLeaving(const PhysicsActor& body, Collider& member, Collider* replacement) {
    for (auto& [key, o] : triggerPairs_) {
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
