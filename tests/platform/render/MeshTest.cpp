// Built-in meshes, the letter grid and the renderers that refer to them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "platform/assets/Instantiate.hpp"
#include "platform/assets/Resources.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/LetterGrid.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "support/EngineFixture.hpp"
#include "support/TempDir.hpp"

namespace mf {

namespace {
// Every triangle faces outwards: its winding agrees with its vertices' normals.
void ExpectOutwardTriangles(const Mesh& m) {
    // Three indices make a triangle, and the cross product of two of its edges gives the side it
    // faces. That is compared with the normal of its first vertex. ASSERT needs a function
    // returning void, and a failure leaves this helper but not the calling test, which goes on to
    // its next shape.
    for (size_t t = 0; t < m.triangles.size(); t += 3) {
        Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        // Triangles with two corners in one point have no area, so their cross product is zero and
        // gives no direction to check.
        if (n.SqrMagnitude() < 1e-12f) continue;  // the sphere's poles
        ASSERT_GT(Vector3::Dot(n, m.normals[m.triangles[t]]), 0) << m.name << " triangle " << t / 3;
    }
}
}  // namespace

TEST(MeshTest, BuiltInShapesHaveTheirSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        Vector3 min, max;
    };
    const Case cases[] = {
        {"Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"Letter/I", {-1.5f * LetterGrid::CELL, -1, -0.5f * LetterGrid::CELL},
         {1.5f * LetterGrid::CELL, 1, 0.5f * LetterGrid::CELL}},
    };
    for (const Case& c : cases) {
        auto m = Mesh::Find(c.name);
        // The mesh is dereferenced below, so an unknown name has to end the test here.
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_NEAR(Vector3::Distance(m->BoundsMin(), c.min), 0, 1e-4f) << c.name;
        EXPECT_NEAR(Vector3::Distance(m->BoundsMax(), c.max), 0, 1e-4f) << c.name;
        ExpectOutwardTriangles(*m);
    }
    // Compares pointers, not contents: both calls must hand out the same mesh object.
    EXPECT_EQ(Mesh::Find("Box"), Mesh::Box());  // shared, not rebuilt
    // Letter names are case-sensitive, and an unknown name gives null instead of a substitute
    // shape.
    EXPECT_EQ(Mesh::Find("Letter/a"), nullptr);
    EXPECT_EQ(Mesh::Find("Pyramid"), nullptr);
}

TEST(MeshTest, LetterMeshesAreTheGridsCubesWithoutInnerFaces) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        auto m = Mesh::Letter(letter);
        ASSERT_NE(m, nullptr) << letter;
        // Count the faces a union of the cubes must show: front and back of every cube, and
        // every side that no neighbour covers.
        int faces = 0;
        for (int r = 0; r < LetterGrid::ROWS; ++r)
            for (int c = 0; c < LetterGrid::COLUMNS; ++c) {
                if (!LetterGrid::Filled(letter, c, r)) continue;
                // The grid is one cell deep, so no cube can hide another's front or back.
                faces += 2;
                // At the rim this asks for cells outside the grid, such as column -1, which must
                // count as empty for the outer sides to be included. A lone cube gives 2 + 4 = 6
                // faces; two side by side give 4 + 6 = 10, as the two sides where they touch are
                // left out.
                for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    faces += !LetterGrid::Filled(letter, c + dc, r + dr);
            }
        // A face is a square of two triangles, so a face left between neighbours or a missing
        // outer one shows as a wrong count.
        EXPECT_EQ(m->TriangleCount(), static_cast<size_t>(faces) * 2) << letter;
        EXPECT_NEAR(m->BoundsMax().y - m->BoundsMin().y, 2, 1e-4f) << letter;  // two units tall
        ExpectOutwardTriangles(*m);
    }
    EXPECT_EQ(Mesh::Letter('!'), nullptr);
}

TEST(MeshTest, LetterBoxesCoverExactlyTheFilledCells) {
    EXPECT_EQ(LetterGrid::CellCount('L'), 11);
    // Cells next to each other in a row are merged into one box: the foot of five and six single
    // cells make the 11 cells in 7 boxes.
    EXPECT_EQ(LetterGrid::Boxes('L').size(), 7u);  // six single cells and the foot
    EXPECT_EQ(LetterGrid::Boxes('T').size(), 7u);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::set<std::pair<int, int>> covered;
        for (const auto& box : LetterGrid::Boxes(letter)) {
            // Rounded, since the division of floats may fall just short of a whole number and a
            // plain cast would lose a cell.
            int cells = static_cast<int>(std::lround(box.size.x / LetterGrid::CELL));
            for (int i = 0; i < cells; ++i) {
                // The centre of the box's i-th cell, counted from its left edge. For a box five
                // cells wide around 0, i = 0 gives -2 cells and i = 4 gives +2.
                float x = box.center.x - box.size.x * 0.5f + (i + 0.5f) * LetterGrid::CELL;
                // Back from position to grid: column 2 is centred on x = 0, so -2 cells is column
                // 0. Rows count downwards from the top while y grows upwards, with row 3 on y = 0,
                // hence the subtraction. A box's height is not walked, as a box stands for cells
                // of a single row.
                int c = static_cast<int>(std::lround(x / LetterGrid::CELL + 2));
                int r = static_cast<int>(std::lround(3 - box.center.y / LetterGrid::CELL));
                EXPECT_TRUE(LetterGrid::Filled(letter, c, r)) << letter << " " << c << "," << r;
                EXPECT_TRUE(covered.insert({c, r}).second) << letter << ": a cell covered twice";
            }
        }
        // The checks above rule out empty cells and cells covered twice; an equal count then means
        // that no filled cell was missed.
        EXPECT_EQ(static_cast<int>(covered.size()), LetterGrid::CellCount(letter)) << letter;
    }
}

class RendererTemplateTest : public test::EngineFixture {
protected:
    // dir is a member, so it exists by the time the constructor's body runs and can be given as
    // the resource root. The tests write their templates into it afterwards, before they
    // instantiate them.
    RendererTemplateTest() { engine.AddModule<Resources>(dir.str()); }
    test::TempDir dir;
};

TEST_F(RendererTemplateTest, TemplatesCarryRenderersCamerasAndTheirSettings) {
    // Covers both ways to write a colour, a hex string and an array of numbers with alpha, and
    // puts components on child objects as well as on the root.
    test::WriteFile(dir / "Prefabs/Letter.json", R"({
      "name": "A", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Letter/A", "material": {"name": "Skin-0", "color": "#ff8000"}}}],
      "children": [
        {"name": "Water", "components": [
          {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": {"color": [0.2, 0.5, 1, 0.6], "shading": "Water"}}}]},
        {"name": "Cam", "tag": "MainCamera", "components": [
          {"type": "Camera", "fields": {"clearFlags": "SolidColor", "fieldOfView": 45}}]}]})");
    SceneObject* letter = Instantiate(engine, "Prefabs/Letter");
    ASSERT_NE(letter, nullptr);
    auto* r = letter->GetComponent<MeshRenderer>();
    // The template's mesh name leads to the shared mesh, so comparing pointers is enough.
    EXPECT_EQ(r->mesh(), Mesh::Letter('A'));
    EXPECT_EQ(r->material().name, "Skin-0");
    EXPECT_TRUE(r->IsVisible());
    auto* water = letter->transform().Find("Water")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_TRUE(water->material().IsTransparent());
    EXPECT_EQ(water->material().shading, Shading::Water);
    // Found by the tag given in the template, although the camera sits on a child of the letter.
    Camera* cam = Camera::Main(scene());
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->fieldOfView(), 45);

    letter->SetActive(false);
    EXPECT_FALSE(r->IsVisible());
}

TEST_F(RendererTemplateTest, AnUnknownMeshIsReportedAndDrawsNothing) {
    // Has to exist before Instantiate, which is when the unknown mesh is reported.
    LogCapture log;
    test::WriteFile(dir / "Prefabs/Odd.json",
                    R"({"name": "Odd", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Letter/?"}}]})");
    SceneObject* odd = Instantiate(engine, "Prefabs/Odd");
    // A bad mesh name does not fail the template: the object and its renderer are still made,
    // without a mesh to draw.
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(log.ContainsSubstring("MeshRenderer on 'Odd': there is no mesh named \"Letter/?\""));
    auto* r = odd->GetComponent<MeshRenderer>();
    EXPECT_FALSE(r->IsVisible());
    // A valid mesh set later is enough to make the same renderer visible.
    r->SetMesh("Sphere");
    EXPECT_TRUE(r->IsVisible());
}

}  // namespace mf
