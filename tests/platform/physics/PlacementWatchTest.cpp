// The watch that tells the physics world which static colliders may have moved: every write on
// a watched transform's chain is seen at the next look, and nothing else is reported.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Scene.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/physics/PlacementWatch.hpp"
#include "support/EngineFixture.hpp"

namespace mf::test {

using Indices = std::vector<uint32_t>;

class PlacementWatchTest : public EngineFixture {};

TEST_F(PlacementWatchTest, AWriteIsSeenOnceAtTheNextLookByEverythingBelowIt) {
    // Course ── PieceA ── Floor (0), Wall (1)
    //        │         └─ Wall has a child Post (2)
    //        ├─ PieceB ── Pool (3)
    //        └─ Racer (not watched)
    // Gate (4) is a root of its own.
    SceneObject* course = scene().CreateObject("Course");
    SceneObject* pieceA = scene().CreateObject("PieceA", course);
    SceneObject* floor = scene().CreateObject("Floor", pieceA);
    SceneObject* wall = scene().CreateObject("Wall", pieceA);
    SceneObject* post = scene().CreateObject("Post", wall);
    SceneObject* pieceB = scene().CreateObject("PieceB", course);
    SceneObject* pool = scene().CreateObject("Pool", pieceB);
    SceneObject* racer = scene().CreateObject("Racer", course);
    SceneObject* gate = scene().CreateObject("Gate");

    PlacementWatch watch;
    watch.Reset({&floor->transform(), &wall->transform(), &post->transform(), &pool->transform(),
                 &gate->transform()});
    EXPECT_EQ(watch.Look(), (Indices{0, 1, 2, 3, 4})) << "the first look names everything";
    EXPECT_EQ(watch.Look(), Indices{});

    struct Write {
        const char* what;
        std::function<void()> write;
        Indices seen;
    };
    const Write writes[] = {
        {"a racer beside the course pieces",
         [&] {
             racer->transform().SetLocalPosition({0, 0, 1});
         },
         {}},
        {"a leaf",
         [&] {
             floor->transform().SetLocalPosition({0, 1, 0});
         },
         {0}},
        {"a watched transform with a watched child",
         [&] {
             wall->transform().SetLocalScale({2, 2, 2});
         },
         {1, 2}},
        {"the child alone",
         [&] {
             post->transform().SetLocalEulerAngles({0, 90, 0});
         },
         {2}},
        {"a piece",
         [&] {
             pieceA->transform().SetLocalPosition({1, 0, 0});
         },
         {0, 1, 2}},
        {"the same values again",
         [&] { pool->transform().SetLocalPosition(pool->transform().localPosition()); },
         {3}},
        {"the course root",
         [&] {
             course->transform().SetLocalEulerAngles({0, 10, 0});
         },
         {0, 1, 2, 3}},
        {"two roots",
         [&] {
             gate->transform().SetLocalPosition({5, 0, 0});
             pieceB->transform().SetLocalPosition({0, 0, 5});
         },
         {3, 4}},
    };
    for (const Write& w : writes) {
        w.write();
        EXPECT_EQ(watch.Look(), w.seen) << w.what;
        EXPECT_EQ(watch.Look(), Indices{}) << w.what << ": seen once";
    }
}

TEST_F(PlacementWatchTest, ItFitsTheSceneWhileEveryTransformOfItsTreeKeepsItsParent) {
    SceneObject* course = scene().CreateObject("Course");
    SceneObject* piece = scene().CreateObject("Piece", course);
    SceneObject* floor = scene().CreateObject("Floor", piece);
    SceneObject* elsewhere = scene().CreateObject("Elsewhere");
    PlacementWatch watch;
    watch.Reset({&floor->transform()});
    watch.Look();

    scene().CreateObject("Gem", course);  // new objects beside the tree
    elsewhere->transform().SetParent(&course->transform());
    EXPECT_TRUE(watch.Fits());
    EXPECT_EQ(watch.Look(), Indices{}) << "nothing above the floor was written";

    floor->transform().SetParent(&elsewhere->transform(), false);
    EXPECT_FALSE(watch.Fits());
    floor->transform().SetParent(&piece->transform(), false);
    EXPECT_TRUE(watch.Fits());
    EXPECT_EQ(watch.Look(), Indices{0}) << "brought back, it was written";

    piece->transform().SetParent(&elsewhere->transform());
    EXPECT_FALSE(watch.Fits()) << "a parent of a parent moved";
    // Watched anew along the chains as they are now, the floor counts as written since the last
    // look (its piece was, when it was put under its new parent), and only once.
    watch.Reset({&floor->transform()});
    EXPECT_TRUE(watch.Fits());
    EXPECT_EQ(watch.Look(), Indices{0});
    watch.Reset({&floor->transform()});
    EXPECT_EQ(watch.Look(), Indices{}) << "a new watch over an unmoved scene";
}

}  // namespace mf::test
