#pragma once
// Remembers which trigger volumes overlap which bodies and colliders, and which bodies touch
// what, from one step to the next, and turns the differences into call-ins. Pairs are counted
// per world object: a body's whole compound is one side of a pair, so a letter made of many
// boxes enters a volume once, and swapping the letter's boxes inside a volume is no exit.
// Internal to the physics layer; the rules it follows are written down in Physics.hpp.
#include <cstdint>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/physics/Collision.hpp"

namespace mf {

class Collider;
class RigidBody;
struct PhysicsActor;

class ContactDispatcher {
public:
    // A trigger volume and what overlaps it now; `otherCollider` is the other side's collider
    // that was found overlapping (for a body, the first of its compound to do so).
    struct Overlap {
        PhysicsActor* trigger;
        PhysicsActor* other;
        Collider* otherCollider;     // null while a body has no collider left (see MemberLeaving)
        Ref<Collider> lastCollider;  // the one that stood for the body before, for its exit
    };
    // Two world objects in contact now, with what each side is told if the contact is new.
    struct Touch {
        PhysicsActor* a;
        PhysicsActor* b;
        Collision forA;  // describes b
        Collision forB;  // describes a
    };
    // A pair that ended; when one side left the world the call-ins are delivered once the
    // world's own bookkeeping is done. `other` is null when the body side has no collider left
    // to name: then only the body side hears the exit.
    struct Ended {
        Collider* trigger;
        RigidBody* triggerBody;
        Collider* other;
        RigidBody* otherBody;
    };

    // After a step: every overlap and touch found in it. Works out the enters, stays and exits
    // against the previous step and delivers them (see Physics.hpp for the order). Both lists
    // are reordered; `overlaps` is left holding the previous step's pairs, to be cleared and
    // filled again (so that no step needs new memory for them).
    void Update(std::vector<Overlap>& overlaps, std::vector<Touch>& touches);

    // `actor` leaves the world: its pairs end now (added to `ended`).
    void EndPairsOf(const PhysicsActor& actor, std::vector<Ended>& ended);
    std::vector<Ended> EndPairsOf(const PhysicsActor& actor) {
        std::vector<Ended> ended;
        EndPairsOf(actor, ended);
        return ended;
    }
    // A collider of `body`'s compound leaves. The pairs it stood for continue with
    // `replacement` (another collider of the body); without one they wait for the next step,
    // which either finds the body's new colliders still overlapping (a letter swapped for
    // another) or ends them with an exit.
    void MemberLeaving(const PhysicsActor& body, Collider& member, Collider* replacement);
    // The exits for pairs that ended, to every receiver still active, enabled and not being
    // destroyed.
    static void DeliverEnded(const std::vector<Ended>& ended);

    // Whether two world objects touched at the end of the last step: a touch that carries on
    // needs no description, as nobody is told about it.
    bool WasTouching(uint64_t a, uint64_t b) const {
        return std::binary_search(touching_.begin(), touching_.end(), Key(std::minmax(a, b)));
    }
    size_t TriggerPairCount() const { return triggerPairs_.size(); }
    size_t TouchCount() const { return touching_.size(); }
    void Clear();

private:
    using Key = std::pair<uint64_t, uint64_t>;
    static Key KeyOf(const Overlap& o);
    static Ended EndedOf(const Overlap& o);
    static void TellExit(const Ended& e, bool leaving);
    // The pair in force with this key, or null.
    const Overlap* FindPair(const Key& key) const;
    bool IsTouching(const Key& key) const { return std::binary_search(touching_.begin(), touching_.end(), key); }

    // Both sorted by key (trigger's serial, other's serial; the two serials of a touch, lower
    // first), so a step compares them with the last in one pass.
    std::vector<Overlap> triggerPairs_;
    std::vector<Key> touching_;
    // Scratch lists of Update, kept for their memory.
    std::vector<Key> entered_, stayed_;
    std::vector<Ended> exited_;
    std::vector<Touch*> began_;
};

}  // namespace mf
