/*
 * Checks the scene tree: destruction at the end of the frame, component lookups, finds by name,
 * path and tag, activation, reparenting and the change stamps of transforms. Each test builds a
 * small hierarchy, changes it and asks again, stepping a frame where a destruction has to take
 * effect. Because answers are remembered between questions, the same question is put before and
 * after a change, so that a stale answer would show. The last test turns Euler angles into
 * quaternions and back and needs no engine.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/EngineFixture.hpp"

namespace mf {

// The count tells a destruction that was only asked for from one that was carried out.
struct Marker : Component {
    int destroyCalls = 0;
    void OnDestroy() override { ++destroyCalls; }
};

using SceneTest = test::EngineFixture;

TEST_F(SceneTest, DestructionTakesEffectAtTheEndOfTheFrameAndRefsReadNullAfter) {
    SceneObject* parent = scene().CreateObject("parent");
    SceneObject* child = scene().CreateObject("child", parent);
    Marker* m = child->AddComponent<Marker>();
    // The raw pointers must not be followed once the flush has run, so the refs are what the test
    // asks afterwards.
    Ref<SceneObject> parentRef(parent);
    Ref<Marker> markerRef(m);

    scene().Destroy(parent);
    EXPECT_TRUE(parentRef);
    EXPECT_EQ(scene().Find("child"), child);  // the rest of the frame still sees it
    EXPECT_EQ(m->destroyCalls, 0);
    StepFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(markerRef);
    EXPECT_EQ(markerRef.Get(), nullptr);
    EXPECT_EQ(scene().Find("child"), nullptr);
    // Only the parent was named in Destroy; its child and the child's component went with it.
    EXPECT_EQ(scene().ObjectCount(), 0u);
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
    SceneObject* o = scene().CreateObject("o");
    Marker* m = o->AddComponent<Marker>();
    Ref<Marker> ref(m);
    scene().Destroy(m);
    // A component waits for the end of the frame just as an object does, and lookups still return
    // it until then.
    EXPECT_EQ(o->GetComponent<Marker>(), m);
    StepFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(scene().Find("o"), o);
}

// A destroy call-in that destroys more: everything it names goes in the same flush, and the
// flush works the same in every later frame.
struct DestroysOnDestroy : Component {
    Ref<SceneObject> object;
    Ref<Component> component;
    void OnDestroy() override {
        // These requests arrive while the flush is already running, so it has to take up entries
        // added during its own work instead of leaving them for the next frame.
        gameObject().scene().Destroy(object.Get());
        gameObject().scene().Destroy(component.Get());
    }
};

TEST_F(SceneTest, WhatADestroyCallInDestroysGoesInTheSameFlushInEveryFrame) {
    // The rounds repeat the same steps in one scene, so anything a flush left behind would upset a
    // later round.
    for (int frame = 0; frame < 3; ++frame) {
        SceneObject* first = scene().CreateObject("first");
        SceneObject* second = scene().CreateObject("second");
        SceneObject* kept = scene().CreateObject("kept");
        Marker* keptMarker = kept->AddComponent<Marker>();
        auto* chain = first->AddComponent<DestroysOnDestroy>();
        chain->object = second;
        // Only the marker of this object is named, so the object itself has to survive the flush
        // that takes its component.
        chain->component = keptMarker;
        Ref<SceneObject> secondRef(second);
        Ref<Marker> markerRef(keptMarker);
        scene().Destroy(first);
        StepFrames(1);
        EXPECT_FALSE(secondRef) << "frame " << frame;
        EXPECT_FALSE(markerRef) << "frame " << frame;
        EXPECT_EQ(scene().Find("kept"), kept);
        // Removed separately so that the next round starts from an empty scene and the count below
        // can be zero.
        scene().Destroy(kept);
        StepFrames(1);
        EXPECT_EQ(scene().ObjectCount(), 0u);
    }
}

// Each N makes a distinct component type, which gives the lookup test as many types as it needs.
template <int N>
struct Tagged : Component {};
// A lookup for Marker has to find this one too, since a lookup by type also accepts derived
// components.
struct Special : Marker {};

// Answers are remembered per object; every change of its components must show at once.
TEST_F(SceneTest, ComponentLookupsFollowAddsDestroysAndBaseTypes) {
    SceneObject* o = scene().CreateObject("o");
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    Special* special = o->AddComponent<Special>();
    EXPECT_EQ(o->GetComponent<Marker>(), special) << "a miss is forgotten when a component is added";
    EXPECT_EQ(o->GetComponent<Special>(), special);
    // More types asked for than are remembered: the oldest answers go, all stay right.
    auto* t1 = o->AddComponent<Tagged<1>>();
    auto* t2 = o->AddComponent<Tagged<2>>();
    auto* t3 = o->AddComponent<Tagged<3>>();
    // Each round asks for seven types in the same order, three of them without a component.
    // Repeating the round asks again for answers that may have been pushed out by then, both hits
    // and misses.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(o->GetComponent<Tagged<1>>(), t1);
        EXPECT_EQ(o->GetComponent<Tagged<2>>(), t2);
        EXPECT_EQ(o->GetComponent<Tagged<3>>(), t3);
        EXPECT_EQ(o->GetComponent<Tagged<4>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Tagged<5>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Tagged<6>>(), nullptr);
        EXPECT_EQ(o->GetComponent<Marker>(), special);
    }
    // Takes the middle one of the tagged components, so the lookups after the flush check both
    // that its answer is forgotten and that the one added after it is still found.
    scene().Destroy(t2);
    StepFrames(1);
    EXPECT_EQ(o->GetComponent<Tagged<2>>(), nullptr);
    EXPECT_EQ(o->GetComponent<Tagged<3>>(), t3);
}

TEST_F(SceneTest, FindsSeeActiveObjectsOnly) {
    SceneObject* panel = scene().CreateObject("Panel");
    SceneObject* button = scene().CreateObject("Button", panel);
    button->SetTag("Goal");
    SceneObject* other = scene().CreateObject("Button");
    // Two active objects have this name. The panel was created first, and the search goes depth
    // first, so its child comes before the later root object.
    EXPECT_EQ(scene().Find("Button"), button);
    EXPECT_EQ(scene().Find("Panel/Button"), button);
    EXPECT_EQ(scene().FindWithTag("Goal"), button);

    panel->SetActive(false);
    // The button's own flag stays set; it is inactive only because its parent is. Finds go by the
    // state in the hierarchy, so the name now leads to the other button and the path to nothing.
    EXPECT_FALSE(button->activeInHierarchy());
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(scene().Find("Button"), other);
    EXPECT_EQ(scene().Find("Panel/Button"), nullptr);
    EXPECT_EQ(scene().FindWithTag("Goal"), nullptr);
    EXPECT_NE(panel->transform().Find("Button"), nullptr);  // a transform walk sees inactive children
}

TEST_F(SceneTest, ActivationDrivesEnableAndDisable) {
    struct Flags : Component {
        int awake = 0, enable = 0, disable = 0;
        void Awake() override { ++awake; }
        void OnEnable() override { ++enable; }
        void OnDisable() override { ++disable; }
    };
    SceneObject* parent = scene().CreateObject("p");
    // Deactivated before the child exists, so the component is added to an object whose own flag
    // is on but which is inactive in the hierarchy.
    parent->SetActive(false);
    SceneObject* child = scene().CreateObject("c", parent);
    auto* f = child->AddComponent<Flags>();
    EXPECT_EQ(f->awake, 0);  // Awake waits for the first time the object is active
    parent->SetActive(true);
    EXPECT_EQ(f->awake, 1);
    EXPECT_EQ(f->enable, 1);
    f->SetEnabled(false);
    EXPECT_EQ(f->disable, 1);
    // The component was disabled before this, so switching the parent off and on must call neither
    // OnEnable nor OnDisable; only SetEnabled brings it back.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(f->enable, 1);  // still disabled itself
    f->SetEnabled(true);
    EXPECT_EQ(f->enable, 2);
    // Two enables, but one Awake: it runs once in the life of the component.
    EXPECT_EQ(f->awake, 1);
}

TEST_F(SceneTest, ReparentingKeepsOrDropsTheWorldPlacement) {
    SceneObject* a = scene().CreateObject("a");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalEulerAngles({0, 90, 0});
    SceneObject* b = scene().CreateObject("b");
    b->transform().SetLocalPosition({0, 0, 5});

    // With true the world placement is kept and the local one is worked out anew; with false, as
    // for c below, the local values stay and the world placement moves.
    b->transform().SetParent(&a->transform(), true);
    Vector3 w = b->transform().position();
    EXPECT_NEAR(w.x, 0, 1e-4);
    EXPECT_NEAR(w.z, 5, 1e-4);
    // Seen from a at (10, 0, 0), b at (0, 0, 5) lies at a world offset of (-10, 0, 5). The 5 along
    // world z becomes -5 on a's x axis, and the -10 along world x becomes -10 on its z axis.
    Vector3 local = b->transform().localPosition();
    // After a quarter turn about y, a's +x is world -z and its +z is world +x.
    EXPECT_NEAR(local.x, -5, 1e-4);
    EXPECT_NEAR(local.z, -10, 1e-4);

    SceneObject* c = scene().CreateObject("c");
    c->transform().SetLocalPosition({0, 0, 5});
    // The local (0, 0, 5) is kept. It points along a's z axis, which is world x, so c ends up at
    // 10 + 5 = 15 on x.
    c->transform().SetParent(&a->transform(), false);
    Vector3 cw = c->transform().position();
    EXPECT_NEAR(cw.x, 15, 1e-4);
    EXPECT_NEAR(cw.z, 0, 1e-4);
    EXPECT_EQ(a->transform().childCount(), 2);
    // Children are numbered in the order they were attached, so b is 0 and c is 1.
    EXPECT_EQ(&a->transform().GetChild(1), &c->transform());
}

// Finds by name are remembered between changes; every kind of change is seen by the next find.
TEST_F(SceneTest, RepeatedFindsSeeEveryChangeAtOnce) {
    SceneObject* first = scene().CreateObject("Target");
    EXPECT_EQ(scene().Find("Target"), first);
    // Asked twice with no change between, so that the second answer can come from memory.
    EXPECT_EQ(scene().Find("Target"), first);
    EXPECT_EQ(scene().Find("Nobody"), nullptr);
    SceneObject* nobody = scene().CreateObject("Nobody");
    EXPECT_EQ(scene().Find("Nobody"), nobody) << "made after a find that missed";
    first->SetActive(false);
    EXPECT_EQ(scene().Find("Target"), nullptr) << "deactivated";
    SceneObject* holder = scene().CreateObject("Holder");
    SceneObject* second = scene().CreateObject("Other", holder);
    // The first Target is inactive here, so the renamed object is the only one that can answer,
    // although it lies deeper in the tree.
    second->SetName("Target");
    EXPECT_EQ(scene().Find("Target"), second) << "renamed to the name asked for";
    first->SetActive(true);
    // Both are active now. The first is a root made before Holder, so it is reached before
    // Holder's child.
    EXPECT_EQ(scene().Find("Target"), first) << "active again, and first in depth-first order";
    first->SetName("Renamed");
    EXPECT_EQ(scene().Find("Target"), second) << "renamed away";
    EXPECT_EQ(scene().Find("Renamed"), first);
    holder->SetActive(false);
    EXPECT_EQ(scene().Find("Target"), nullptr) << "its parent deactivated";
    holder->SetActive(true);
    scene().Destroy(holder);
    EXPECT_EQ(scene().Find("Target"), second) << "a destroyed object is found until the end of the frame";
    StepFrames(1);
    EXPECT_EQ(scene().Find("Target"), nullptr) << "destroyed";
    // Moving an object under another parent changes neither its name nor its active state, so the
    // find must still lead to it.
    first->transform().SetParent(&nobody->transform());
    EXPECT_EQ(scene().Find("Renamed"), first) << "moved under another parent";
}

// Paths are remembered the same way: a change at any step of the path is seen at once.
TEST_F(SceneTest, RepeatedPathFindsSeeEveryChangeAtOnce) {
    SceneObject* canvas = scene().CreateObject("Canvas");
    SceneObject* panel = scene().CreateObject("Panel", canvas);
    SceneObject* button = scene().CreateObject("Button", panel);
    EXPECT_EQ(scene().Find("Canvas/Panel/Button"), button);
    // A leading slash leads to the same object as the path without it.
    EXPECT_EQ(scene().Find("/Canvas/Panel/Button"), button);
    panel->SetActive(false);
    EXPECT_EQ(scene().Find("Canvas/Panel/Button"), nullptr) << "a step deactivated";
    panel->SetActive(true);
    EXPECT_EQ(scene().Find("Canvas/Panel/Button"), button) << "active again";
    panel->SetName("Sheet");
    EXPECT_EQ(scene().Find("Canvas/Panel/Button"), nullptr) << "a step renamed";
    EXPECT_EQ(scene().Find("Canvas/Sheet/Button"), button);
    SceneObject* twin = scene().CreateObject("Button", panel);
    // The twin was created after the button and would come second, so it is moved to the front to
    // make the answer change.
    twin->transform().SetSiblingIndex(0);
    EXPECT_EQ(scene().Find("Canvas/Sheet/Button"), twin) << "the first child of that name comes first";
    SceneObject* other = scene().CreateObject("Other");
    // This also leaves the twin as the only Button under the sheet, so that destroying it below
    // leaves the path with no match.
    button->transform().SetParent(&other->transform());
    EXPECT_EQ(scene().Find("Other/Button"), button) << "moved under another parent";
    scene().Destroy(twin);
    StepFrames(1);
    EXPECT_EQ(scene().Find("Canvas/Sheet/Button"), nullptr) << "destroyed";
}

// A stamp is a number that grows with each write to a transform. The subtree stamp of an ancestor
// takes the same number, so comparing one value at the top tells whether anything below has moved.
TEST_F(SceneTest, EveryWriteOfAPlacementGivesANewStampThatItsAncestorsCarry) {
    SceneObject* root = scene().CreateObject("root");
    SceneObject* arm = scene().CreateObject("arm", root);
    SceneObject* hand = scene().CreateObject("hand", arm);
    SceneObject* other = scene().CreateObject("other", root);
    SceneObject* elsewhere = scene().CreateObject("elsewhere");
    struct Write {
        const char* what;
        std::function<void(Transform&)> write;
    };
    // The writes are applied to the hand one after another and build on each other: the last two
    // move it under other and back, so their order matters.
    const Write writes[] = {
        {"local position", [](Transform& t) { t.SetLocalPosition({1, 2, 3}); }},
        {"the same local position again", [](Transform& t) { t.SetLocalPosition(t.localPosition()); }},
        {"local rotation", [](Transform& t) { t.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }},
        {"local euler angles", [](Transform& t) { t.SetLocalEulerAngles({10, 0, 0}); }},
        {"local scale", [](Transform& t) { t.SetLocalScale({2, 2, 2}); }},
        {"world position", [](Transform& t) { t.SetPosition({4, 5, 6}); }},
        {"world rotation", [](Transform& t) { t.SetRotation(Quaternion::Euler(0, 0, 45)); }},
        {"translate", [](Transform& t) { t.Translate({0, 1, 0}); }},
        {"rotate", [](Transform& t) { t.Rotate({0, 5, 0}); }},
        {"a new parent", [&](Transform& t) { t.SetParent(&other->transform()); }},
        {"back under the arm", [&](Transform& t) { t.SetParent(&arm->transform(), false); }},
    };
    for (const Write& w : writes) {
        Transform& t = hand->transform();
        // Read before the write, since the checks below compare against the values from just
        // before it.
        const uint64_t before = t.changeStamp(), otherBefore = other->transform().subtreeChangeStamp(),
                       elsewhereBefore = elsewhere->transform().subtreeChangeStamp();
        w.write(t);
        EXPECT_GT(t.changeStamp(), before) << w.what;
        // Stamps are comparable across separate trees: the new one also exceeds that of an object
        // that shares no parent with the hand.
        EXPECT_GT(t.changeStamp(), elsewhereBefore) << w.what << ": larger than any stamp before";
        EXPECT_EQ(t.subtreeChangeStamp(), t.changeStamp()) << w.what;
        // The parent is read after the write, so for a reparenting this walks the new ancestors:
        // other and then root for the first, arm and then root for the second.
        for (SceneObject* above = hand->parent(); above; above = above->parent())
            EXPECT_EQ(above->transform().subtreeChangeStamp(), t.changeStamp()) << w.what << ", seen at " << above->name();
        // While the hand is under other, that object is an ancestor and carries the new stamp.
        // After the last write it is the parent just left, and its stamp must stay as it was
        // before the move.
        if (hand->parent() != other) {
            EXPECT_EQ(other->transform().subtreeChangeStamp(), otherBefore) << w.what << ": a sibling is not touched";
        }
        EXPECT_EQ(elsewhere->transform().subtreeChangeStamp(), elsewhereBefore) << w.what;
    }
    // Reads leave every stamp as it is.
    const uint64_t still = root->transform().subtreeChangeStamp();
    (void)hand->transform().position();
    (void)hand->transform().rotation();
    (void)hand->transform().lossyScale();
    // The reads above may have to work out world values from the ancestors, but that must not
    // count as a change.
    EXPECT_EQ(root->transform().subtreeChangeStamp(), still);
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 200, 10}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        // The rotations are compared and not the angles, because different sets of Euler angles
        // can describe the same rotation.
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
    // The same quarter turn as in the reparenting test: it takes the forward direction to +x.
    Vector3 fwd = Quaternion::Euler(0, 90, 0) * Vector3::Forward();
    EXPECT_NEAR(fwd.x, 1, 1e-5);
}

}  // namespace mf
