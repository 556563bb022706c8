#pragma once
// The 5 x 7 cube pattern of every capital letter: the letter meshes are built from it, and
// letter bodies take their box colliders from it, so a racer's shape is what the player sees.
// A letter stands in the x-y plane of its own space, centred on the origin, two units tall.
#include <array>
#include <string_view>
#include <vector>

#include "platform/core/Vector3.hpp"

namespace mf {

class LetterGrid {
public:
    static constexpr int COLUMNS = 5;
    static constexpr int ROWS = 7;
    static constexpr float CELL = 2.0f / ROWS;  // edge of one cube, in units

    struct Box {
        Vector3 center;
        Vector3 size;
    };

    // True for 'A' to 'Z'; lower-case letters and everything else have no pattern.
    static bool Has(char letter);
    // Row 0 is the top row, column 0 the left one; false outside the grid or for no letter.
    static bool Filled(char letter, int column, int row);
    static int CellCount(char letter);
    // The centre of a cell in the letter's own space, for cubes of edge `cell`.
    static Vector3 CellCenter(int column, int row, float cell = CELL);
    // The filled cells as boxes, each row's runs of neighbouring cells merged into one box:
    // few boxes for a compound collider, covering exactly the cubes of the mesh.
    static std::vector<Box> Boxes(char letter, float cell = CELL);

private:
    static const std::array<std::string_view, ROWS>* Pattern(char letter);
};

}  // namespace mf
