#!/usr/bin/env python3
"""Writes assets/Prefabs/Skins/Skin-<n>.json: the 26 letter bodies of each skin, every one a
letter mesh with the box colliders of the same 5 x 7 grid (one box per run of filled cells in a
row), so that a racer's shape is what the player sees. SkinTest checks the result against the
engine's grid; run this again after changing the grid, the thickness, the colours or a pattern.

A patterned skin keeps the plain letter mesh in its base colour and lays "Paint" boxes over the
cells its pattern colours differently: one box per run of neighbouring cells of one colour in a
row, a hair larger than the cubes it covers so that its faces sit just in front of the letter's.
Paint carries no collider, so every skin handles the course the same way."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
GRID_FILE = ROOT / "src/platform/render/LetterGrid.cpp"
OUT = ROOT / "assets/Prefabs/Skins"

ROWS, COLUMNS = 7, 5
CELL = 2.0 / ROWS
# Letters are extruded this many cells deep, so a body stands on its own while it spins.
THICKNESS = 3
# How much a paint box outgrows the cubes under it: enough to win the depth test at any
# distance the cameras have, too little to change the letter's outline.
PAINT_GROWTH = 1.04


def plain(_row, _column):
    return None


def stripes(color, every=2):
    return lambda row, _column: color if row % every == 1 else None


def checker(color):
    return lambda row, column: color if (row + column) % 2 == 0 else None


def rows(colors):
    return lambda row, _column: colors[row]


def lower_half(color):
    return lambda row, _column: color if row >= ROWS // 2 + 1 else None


# (name, base colour, shading, pattern): the pattern gives a cell's paint colour, or None
# where the base shows. Skins 0 to 3 are the first plain ones and keep their looks.
SKINS = [
    ("Classic", "#F2F2EE", "Toon", plain),
    ("Ember", "#E8553A", "Toon", plain),
    ("Moss", "#5DAE4B", "Toon", plain),
    ("Tide", "#3A8FE8", "Toon", plain),
    # Candy stripes: white with red bands on every other row.
    ("Candy", "#FFF4EC", "Toon", stripes("#E0283F")),
    # Neon: drawn unlit, so the colour glows the same on every side, with a cyan band.
    ("Neon", "#FF2FD6", "Unlit", stripes("#2FF3FF", every=3)),
    # Gold: rows shaded bright to deep and back, the sheen of polished metal.
    ("Gold", "#E3AE2A", "Toon",
     rows(["#FFF0A8", "#FAD65A", "#E3AE2A", "#C08A16", "#E3AE2A", "#FAD65A", "#FFF0A8"])),
    # Race flag: black and white squares.
    ("Checker", "#24242B", "Toon", checker("#F7F7F7")),
    # Dusk: two-tone, orange over violet.
    ("Dusk", "#FF9A3C", "Toon", lower_half("#6B3CC9")),
]


def patterns():
    text = GRID_FILE.read_text()
    out = {}
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("{\"") and "//" in line:
            grid = [r.strip().strip('"') for r in line.split("}")[0].strip("{").split(",")]
            letter = line.split("//")[1].strip()
            out[letter] = grid
    assert len(out) == 26, out.keys()
    return out


def runs(row_cells, key):
    """Runs of neighbouring filled cells in one row that share key(column): (first, last, key)."""
    out = []
    c = 0
    while c < COLUMNS:
        if row_cells[c] != "#":
            c += 1
            continue
        end = c
        while end + 1 < COLUMNS and row_cells[end + 1] == "#" and key(end + 1) == key(c):
            end += 1
        out.append((c, end, key(c)))
        c = end + 1
    return out


def run_box(r, first, last):
    x = ((first + last) / 2 - (COLUMNS - 1) / 2) * CELL
    y = ((ROWS - 1) / 2 - r) * CELL
    return [round(x, 6), round(y, 6), 0], [round((last - first + 1) * CELL, 6), round(CELL, 6), round(CELL, 6)]


def boxes(grid):
    out = []
    for r, row_cells in enumerate(grid):
        for first, last, _ in runs(row_cells, lambda _c: None):
            out.append(run_box(r, first, last))
    return out


def material(name, color, shading):
    m = {"name": name, "color": color}
    if shading != "Toon":
        m["shading"] = shading
    return m


def paint_nodes(grid, skin_name, base, shading, pattern):
    out = []
    for r, row_cells in enumerate(grid):
        for first, last, color in runs(row_cells, lambda c, r=r: pattern(r, c)):
            if color is None or color == base:
                continue
            center, size = run_box(r, first, last)
            out.append({"name": "Paint", "position": center,
                        "scale": [round(s * PAINT_GROWTH, 6) for s in size],
                        "components": [{"type": "MeshRenderer", "fields": {
                            "mesh": "Box", "material": material(skin_name + "/Paint", color, shading)}}]})
    return out


def letter_node(letter, grid, skin):
    skin_name, base, shading, pattern = skin
    comps = [{"type": "MeshRenderer", "fields": {"mesh": "Letter/" + letter,
                                                 "material": material(skin_name, base, shading)}}]
    for center, size in boxes(grid):
        comps.append({"type": "BoxCollider", "fields": {"center": center, "size": size}})
    # The letter faces sideways (its face in the y-z plane), so the racer's spin about x turns
    # it in its own plane like a wheel, and the camera beside the course reads it.
    node = {"name": letter, "active": letter == "A", "rotation": [0, 90, 0],
            "scale": [1, 1, THICKNESS], "components": comps}
    paint = paint_nodes(grid, skin_name, base, shading, pattern)
    if paint:
        node["children"] = paint
    return node


def main():
    pats = patterns()
    OUT.mkdir(parents=True, exist_ok=True)
    for n, skin in enumerate(SKINS):
        doc = {"name": "Skin-%d" % n,
               "children": [letter_node(l, pats[l], skin) for l in sorted(pats)]}
        lines = ["{", '  "name": %s,' % json.dumps(doc["name"]), '  "children": [']
        for i, child in enumerate(doc["children"]):
            sep = "," if i + 1 < len(doc["children"]) else ""
            lines.append("    " + json.dumps(child, separators=(", ", ": ")) + sep)
        lines += ["  ]", "}"]
        (OUT / ("Skin-%d.json" % n)).write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
