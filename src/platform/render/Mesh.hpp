#pragma once
// Triangle data for a renderer: positions, normals and triangles (three indices each, counter-
// clockwise seen from outside). The built-in meshes are made once and shared; renderers refer
// to them by name: "Box" (a unit cube), "Sphere" (diameter 1), "Cylinder" (diameter 1, height
// 2, along y), and "Letter/A" to "Letter/Z" (the 5 x 7 cubes of LetterGrid, two units tall,
// inner faces left out).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector3.hpp"

namespace mf {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;   // one per vertex
    std::vector<uint32_t> triangles;

    size_t TriangleCount() const { return triangles.size() / 3; }
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    static std::shared_ptr<const Mesh> Box();
    static std::shared_ptr<const Mesh> Sphere();
    static std::shared_ptr<const Mesh> Cylinder();
    // Null for anything but 'A' to 'Z'.
    static std::shared_ptr<const Mesh> Letter(char letter);
    // A built-in mesh by its name; null when there is none of that name.
    static std::shared_ptr<const Mesh> Find(std::string_view name);

private:
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal);
    void AddCube(Vector3 center, float edge, const bool open[6]);
};

}  // namespace mf
