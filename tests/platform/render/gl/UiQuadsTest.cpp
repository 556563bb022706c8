/*
 * Checks how quads gather into one vertex list and a list of draw runs. Add takes four corners and
 * Append takes ready-made vertices; both lengthen the last run when its texture and mode match,
 * and otherwise start a new one. Clear drops the vertices and the runs.
 */
#include <gtest/gtest.h>

#include "platform/render/gl/UiQuads.hpp"

namespace mf::gl {

namespace {
UiVertex Corner(float x, float y) {
    // The last four values are zero, so a colour read back in the test must come from Add.
    return {x, y, x / 10, y / 10, 0, 0, 0, 0};
}
}  // namespace

TEST(UiQuadsTest, AQuadIsTwoTrianglesInItsOwnColour) {
    UiQuads quads;
    const UiVertex c[4] = {Corner(0, 0), Corner(0, 1), Corner(1, 1), Corner(1, 0)};
    quads.Add(c, {0.1f, 0.2f, 0.3f, 0.4f}, 7, 1);
    ASSERT_EQ(quads.vertices().size(), 6u);
    // The triangles share the diagonal from corner 0 to corner 2, so four corners become six
    // vertices.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const UiVertex& v = quads.vertices()[static_cast<size_t>(i)];
        EXPECT_EQ(v.x, c[order[i]].x);
        EXPECT_EQ(v.y, c[order[i]].y);
        EXPECT_EQ(v.u, c[order[i]].u);
        EXPECT_EQ(v.v, c[order[i]].v);
        EXPECT_EQ(v.r, 0.1f);
        EXPECT_EQ(v.a, 0.4f);
    }
}

// Only neighbours join: a quad with another texture between two of the atlas keeps its place.
TEST(UiQuadsTest, NeighboursWithTheSameTextureAndModeShareARunAndTheOrderIsKept) {
    struct Case {
        unsigned texture;
        int mode;
    };
    const Case stream[] = {{1, 1}, {1, 1}, {2, 0}, {1, 1}, {1, 0}, {1, 0}, {1, 1}};
    UiQuads quads;
    const UiVertex c[4] = {Corner(0, 0), Corner(0, 1), Corner(1, 1), Corner(1, 0)};
    for (const Case& q : stream) quads.Add(c, {1, 1, 1, 1}, q.texture, q.mode);
    std::vector<UiVertex> label(12, Corner(5, 5));
    quads.Append(label, 1, 1);
    quads.Append({}, 3, 0);  // nothing to draw: no run
    // Each first is the sum of the counts before it. The last run is one quad and the 12 appended
    // vertices: 6 + 12 = 18, ending at 54.
    const std::vector<UiBatch> expected = {
        {1, 1, 0, 12}, {2, 0, 12, 6}, {1, 1, 18, 6}, {1, 0, 24, 12}, {1, 1, 36, 18}};
    ASSERT_EQ(quads.batches().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const UiBatch& b = quads.batches()[i];
        EXPECT_EQ(b.texture, expected[i].texture) << i;
        EXPECT_EQ(b.mode, expected[i].mode) << i;
        EXPECT_EQ(b.first, expected[i].first) << i;
        EXPECT_EQ(b.count, expected[i].count) << i;
    }
    EXPECT_EQ(quads.vertices().size(), 54u);
    quads.Clear();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(quads.batches().empty());
}

}  // namespace mf::gl
