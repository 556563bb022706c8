/*
 * Looks capital letters up in a fixed table of seven strings each and turns them into single-cell
 * answers, cell positions or merged boxes. Every read of the table goes through Pattern, and
 * Filled adds the range check, so CellCount and Boxes can walk the grid without testing the letter
 * themselves. Nothing is kept between calls.
 */
#include "platform/render/LetterGrid.hpp"

namespace mf {

namespace {

using Rows = std::array<std::string_view, LetterGrid::ROWS>;

// clang-format off
const Rows PATTERNS[26] = {
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
};
// clang-format on

}  // namespace

// The table is indexed by distance from 'A', so its entries must stay in alphabetical order with
// none left out: 'C' reads entry 2. The returned pointer refers to static data and is not the
// caller's to free.
const Rows* LetterGrid::Pattern(char letter) {
    if (letter < 'A' || letter > 'Z') return nullptr;
    return &PATTERNS[letter - 'A'];
}

bool LetterGrid::Has(char letter) { return Pattern(letter) != nullptr; }

bool LetterGrid::Filled(char letter, int column, int row) {
    const Rows* p = Pattern(letter);
    // Callers may ask for neighbours beyond the edge, such as column -1 or row 7. This test must
    // stay ahead of the indexing below, which checks no bounds itself.
    if (!p || column < 0 || column >= COLUMNS || row < 0 || row >= ROWS) return false;
    return (*p)[row][column] == '#';
}

int LetterGrid::CellCount(char letter) {
    int n = 0;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) n += Filled(letter, c, r);
    return n;
}

// Column 2 of row 3 lands on the origin. The row is subtracted because rows count downwards while
// y grows upwards: with cells of 2/7, row 0 is centred at y = 6/7 and its top edge reaches 1.
Vector3 LetterGrid::CellCenter(int column, int row, float cell) {
    return {(column - (COLUMNS - 1) * 0.5f) * cell, ((ROWS - 1) * 0.5f - row) * cell, 0};
}

// Runs merge along a row, never down a column: 'A' has 18 filled cells and gives 12 boxes. A
// letter without a pattern gives an empty list.
std::vector<LetterGrid::Box> LetterGrid::Boxes(char letter, float cell) {
    std::vector<Box> boxes;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLUMNS;) {
            if (!Filled(letter, c, r)) {
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 < COLUMNS && Filled(letter, end + 1, r)) ++end;
            // Row 0 of 'A' fills columns 1 to 3, centred at x = -cell and +cell, so its box sits
            // at x = 0 and is 3 cells wide.
            Vector3 first = CellCenter(c, r, cell), last = CellCenter(end, r, cell);
            boxes.push_back({(first + last) * 0.5f, {(end - c + 1) * cell, cell, cell}});
            c = end + 1;
        }
    }
    return boxes;
}

}  // namespace mf
