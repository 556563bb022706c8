// World placements are kept between reads: every write anywhere on the chain up to the root
// must be seen by the next read, with the very values a fresh computation gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "support/EngineFixture.hpp"

namespace mf {

namespace {

// The world placement worked out from the local values alone, as the transform defines it.
Matrix4x4 WorldOf(const Transform& t) {
    Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    // The parent's matrix stands on the left, so the hand comes out as (root * arm) * hand. The
    // grouping matters: floating-point products grouped otherwise can differ in their last bits,
    // and the test compares bits.
    return t.parent() ? WorldOf(*t.parent()) * local : local;
}
// Normalized after each product, not once at the end, and a root's rotation is taken as it is.
// Both choices affect the last bits of the result.
Quaternion RotationOf(const Transform& t) {
    return t.parent() ? (RotationOf(*t.parent()) * t.localRotation()).Normalized() : t.localRotation();
}
// Stricter than ==: 0.0 and -0.0 count as different. T must be plain data without padding, whose
// bytes would be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

using TransformTest = test::EngineFixture;

TEST_F(TransformTest, WorldPlacementsFollowEveryWriteOnTheChainBitForBit) {
    SceneObject* root = scene().CreateObject("root");
    SceneObject* arm = scene().CreateObject("arm", root);
    SceneObject* hand = scene().CreateObject("hand", arm);
    SceneObject* elsewhere = scene().CreateObject("elsewhere");
    // Placed and turned away from the origin, so that moving the arm under it changes the arm's
    // world values.
    elsewhere->transform().SetLocalPosition({-3, 0, 7});
    elsewhere->transform().SetLocalEulerAngles({0, 90, 0});
    root->transform().SetLocalPosition({1, 0, 0});
    arm->transform().SetLocalPosition({0, 2, 0});
    arm->transform().SetLocalEulerAngles({0, 0, 30});
    hand->transform().SetLocalPosition({0, 0, 1.5f});

    struct Write {
        const char* what;
        std::function<void()> write;
    };
    Transform& r = root->transform();
    Transform& a = arm->transform();
    Transform& h = hand->transform();
    // The writes build on each other: each starts from the state the ones before it left, so their
    // order is part of the test. The lambdas only capture references here and run one at a time in
    // the loop below.
    const Write writes[] = {
        {"the hand's local position", [&] { h.SetLocalPosition({0.5f, 0, 1}); }},
        {"the arm's local rotation", [&] { a.SetLocalRotation(Quaternion::Euler(10, 20, 30)); }},
        {"the root's scale", [&] { r.SetLocalScale({2, 1, 0.5f}); }},
        {"the root's position", [&] { r.SetLocalPosition({4, 4, 4}); }},
        {"the root's turn", [&] { r.Rotate({0, 45, 0}); }},
        {"the hand's world position", [&] { h.SetPosition({9, 8, 7}); }},
        {"the arm's world rotation", [&] { a.SetRotation(Quaternion::Euler(0, 180, 0)); }},
        {"the arm's translation", [&] { a.Translate({0, -1, 0}); }},
        {"the arm under another parent", [&] { a.SetParent(&elsewhere->transform()); }},
        {"the arm's new parent moved", [&] { elsewhere->transform().SetLocalPosition({0, 5, 0}); }},
        {"the arm at the root", [&] { a.SetParent(nullptr, false); }},
        {"the arm back under the root", [&] { a.SetParent(&r, false); }},
    };
    for (const Write& w : writes) {
        for (Transform* t : {&r, &a, &h}) {  // read, so that the values are kept
            t->position();
            t->rotation();
            t->worldToLocalMatrix();
        }
        w.write();
        // All three are checked after each write, also those above the written object, whose
        // values must not have changed.
        for (Transform* t : {&r, &a, &h}) {
            const std::string who = w.what + std::string(", seen from ") + t->gameObject().name();
            EXPECT_TRUE(SameBits(t->localToWorldMatrix(), WorldOf(*t))) << who;
            // The expected value is the inverse of the whole world matrix. A product of the local
            // inverses would be equal on paper but not bit for bit.
            EXPECT_TRUE(SameBits(t->worldToLocalMatrix(), WorldOf(*t).Inverse())) << who;
            EXPECT_TRUE(SameBits(t->rotation(), RotationOf(*t))) << who;
            // A child's position is its local position put through the parent's matrix, which is
            // how the expected bits arise; a root's is its local position untouched.
            const Vector3 expected = t->parent() ? WorldOf(*t->parent()).MultiplyPoint3x4(t->localPosition())
                                                 : t->localPosition();
            EXPECT_TRUE(SameBits(t->position(), expected)) << who;
        }
    }
}

}  // namespace mf
