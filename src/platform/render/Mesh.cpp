/*
 * Builds triangle meshes from formulas and from the letter grid and hands them out as shared,
 * read-only objects. Find maps a name to a builder; each builder makes its mesh on the first
 * request and returns the same object afterwards. Box and Letter go through AddCube, which lays
 * its faces with AddQuad; Cylinder uses AddQuad for its side, and Sphere writes vertices and
 * indices directly. Vertices are repeated wherever adjoining faces need different normals.
 */
#include "platform/render/Mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Mathf.hpp"
#include "platform/render/LetterGrid.hpp"

namespace mf {

namespace {
constexpr int SPHERE_SEGMENTS = 24;
constexpr int SPHERE_RINGS = 16;
constexpr int CYLINDER_SEGMENTS = 24;

// The faces of a cube: +x, -x, +y, -y, +z, -z.
const Vector3 FACE_NORMALS[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
}  // namespace

Vector3 Mesh::BoundsMin() const {
    // Without this return an empty mesh would report the starting value, the largest float, as its
    // bounds.
    if (vertices.empty()) return {};
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    for (Vector3 v : vertices) lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    return lo;
}

Vector3 Mesh::BoundsMax() const {
    if (vertices.empty()) return {};
    // lowest() is the most negative float. min() is a tiny positive one, which would win over the
    // vertices of a mesh lying wholly below zero.
    Vector3 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
               std::numeric_limits<float>::lowest()};
    for (Vector3 v : vertices) hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    return hi;
}

void Mesh::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    // a b c d run counter-clockwise seen from the side the normal points to.
    auto base = static_cast<uint32_t>(vertices.size());
    // The four corners are never shared with other quads, so each face keeps its own flat normal
    // and edges stay sharp. The base index is read before these pushes so that it points at the
    // first of them.
    for (Vector3 v : {a, b, c, d}) {
        vertices.push_back(v);
        normals.push_back(normal);
    }
    // Both triangles share the diagonal a-c and keep the turning direction of the corners.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.push_back(base + i);
}

// The flags follow the order of FACE_NORMALS, and a false one leaves that face out.
void Mesh::AddCube(Vector3 center, float edge, const bool open[6]) {
    const float h = edge * 0.5f;
    for (int f = 0; f < 6; ++f) {
        if (!open[f]) continue;
        Vector3 n = FACE_NORMALS[f];
        // Two axes across the face, chosen so that u x v = n.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        // For n = +x, u is +y and v becomes +z, and y x z = x as needed. With the axes swapped,
        // the corners below would run clockwise and the face would point inwards.
        Vector3 v = Vector3::Cross(n, u);
        u = Vector3::Cross(v, n);
        Vector3 c = center + n * h;
        AddQuad(c + (-u - v) * h, c + (u - v) * h, c + (u + v) * h, c + (-u + v) * h, n);
    }
}

std::shared_ptr<const Mesh> Mesh::Box() {
    static const std::shared_ptr<const Mesh> box = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Box";
        const bool all[6] = {true, true, true, true, true, true};
        m->AddCube({}, 1, all);
        return m;
    }();
    return box;
}

std::shared_ptr<const Mesh> Mesh::Sphere() {
    static const std::shared_ptr<const Mesh> sphere = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Sphere";
        for (int r = 0; r <= SPHERE_RINGS; ++r) {
            float theta = PI * r / SPHERE_RINGS;
            // The last column repeats the positions of the first, so the index a + 1 never has to
            // wrap round. That makes 17 rows of 25 vertices.
            for (int s = 0; s <= SPHERE_SEGMENTS; ++s) {
                float phi = 2 * PI * s / SPHERE_SEGMENTS;
                Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
                m->vertices.push_back(n * 0.5f);
                m->normals.push_back(n);
            }
        }
        const uint32_t row = SPHERE_SEGMENTS + 1;
        // Each grid cell gives two triangles. In the first and last rings one of them collapses,
        // as a whole row of vertices meets at the pole.
        for (uint32_t r = 0; r < SPHERE_RINGS; ++r)
            for (uint32_t s = 0; s < SPHERE_SEGMENTS; ++s) {
                uint32_t a = r * row + s, b = a + row;
                for (uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m->triangles.push_back(i);
            }
        return m;
    }();
    return sphere;
}

std::shared_ptr<const Mesh> Mesh::Cylinder() {
    static const std::shared_ptr<const Mesh> cylinder = [] {
        auto m = std::make_shared<Mesh>();
        m->name = "Cylinder";
        auto at = [](int s) {
            float phi = 2 * PI * s / CYLINDER_SEGMENTS;
            return Vector3{std::cos(phi) * 0.5f, 0, std::sin(phi) * 0.5f};
        };
        // Each segment adds a side quad and two cap triangles, 10 vertices in all. The side has
        // one normal per segment, so it is shaded as 24 flat strips.
        for (int s = 0; s < CYLINDER_SEGMENTS; ++s) {
            Vector3 a = at(s), b = at(s + 1);
            Vector3 up{0, 1, 0};
            // side: counter-clockwise seen from outside
            m->AddQuad(b - up, a - up, a + up, b + up, ((a + b) * 0.5f).Normalized());
            // caps as fans around the centre
            for (float y : {1.0f, -1.0f}) {
                auto base = static_cast<uint32_t>(m->vertices.size());
                Vector3 n{0, y, 0};
                for (Vector3 v : {Vector3{0, y, 0}, a + n, b + n}) {
                    m->vertices.push_back(v);
                    m->normals.push_back(n);
                }
                // Going from a to b turns from +x towards +z, which is clockwise seen from above.
                // The top cap therefore takes b before a, while the bottom cap, seen from below,
                // keeps a before b.
                if (y > 0)
                    for (uint32_t i : {0u, 2u, 1u}) m->triangles.push_back(base + i);
                else
                    for (uint32_t i : {0u, 1u, 2u}) m->triangles.push_back(base + i);
            }
        }
        return m;
    }();
    return cylinder;
}

std::shared_ptr<const Mesh> Mesh::Letter(char letter) {
    // This check must precede the indexing below, which is valid for 'A' to 'Z' alone.
    if (!LetterGrid::Has(letter)) return nullptr;
    static std::array<std::shared_ptr<const Mesh>, 26> letters;
    auto& slot = letters[letter - 'A'];
    if (!slot) {
        auto m = std::make_shared<Mesh>();
        m->name = std::string("Letter/") + letter;
        for (int r = 0; r < LetterGrid::ROWS; ++r)
            for (int c = 0; c < LetterGrid::COLUMNS; ++c) {
                // Filled is false outside the grid, so cubes on the rim keep their outer faces.
                // Row r - 1 lies above and so decides the +y face; the letter is one cube deep, so
                // both z faces stay.
                if (!LetterGrid::Filled(letter, c, r)) continue;
                // A face is drawn only where no neighbouring cube hides it.
                const bool open[6] = {!LetterGrid::Filled(letter, c + 1, r), !LetterGrid::Filled(letter, c - 1, r),
                                      !LetterGrid::Filled(letter, c, r - 1), !LetterGrid::Filled(letter, c, r + 1),
                                      true, true};
                m->AddCube(LetterGrid::CellCenter(c, r), LetterGrid::CELL, open);
            }
        slot = std::move(m);
    }
    return slot;
}

std::shared_ptr<const Mesh> Mesh::Find(std::string_view name) {
    if (name == "Box") return Box();
    if (name == "Sphere") return Sphere();
    if (name == "Cylinder") return Cylinder();
    // "Letter/" has 7 characters, so name[7] is the letter itself. "Letter/a" passes this test but
    // still yields null from Letter.
    if (name.size() == 8 && name.starts_with("Letter/")) return Letter(name[7]);
    return nullptr;
}

}  // namespace mf
