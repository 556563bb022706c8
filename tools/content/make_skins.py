#!/usr/bin/env python3
"""Writes assets/Prefabs/Skins/Skin-<n>.json: the 26 letter bodies of each skin, every one a
letter mesh with the box colliders of the same 5 x 7 grid (one box per run of filled cells in a
row), so that a racer's shape is what the player sees. SkinTest checks the result against the
engine's grid; run this again after changing the grid, the thickness or the colours."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
GRID_FILE = ROOT / "src/platform/render/LetterGrid.cpp"
OUT = ROOT / "assets/Prefabs/Skins"

ROWS, COLUMNS = 7, 5
CELL = 2.0 / ROWS
# Letters are extruded this many cells deep, so a body stands on its own while it spins.
THICKNESS = 3
SKINS = [
    ("Classic", "#F2F2EE"),
    ("Ember", "#E8553A"),
    ("Moss", "#5DAE4B"),
    ("Tide", "#3A8FE8"),
]


def patterns():
    text = GRID_FILE.read_text()
    out = {}
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("{\"") and "//" in line:
            rows = [r.strip().strip('"') for r in line.split("}")[0].strip("{").split(",")]
            letter = line.split("//")[1].strip()
            out[letter] = rows
    assert len(out) == 26, out.keys()
    return out


def boxes(rows):
    out = []
    for r, row in enumerate(rows):
        c = 0
        while c < COLUMNS:
            if row[c] != "#":
                c += 1
                continue
            end = c
            while end + 1 < COLUMNS and row[end + 1] == "#":
                end += 1
            x = ((c + end) / 2 - (COLUMNS - 1) / 2) * CELL
            y = ((ROWS - 1) / 2 - r) * CELL
            out.append(([round(x, 6), round(y, 6), 0], [round((end - c + 1) * CELL, 6), round(CELL, 6), round(CELL, 6)]))
            c = end + 1
    return out


def letter_node(letter, rows, skin_name, color):
    comps = [{"type": "MeshRenderer", "fields": {"mesh": "Letter/" + letter,
                                                 "material": {"name": skin_name, "color": color}}}]
    for center, size in boxes(rows):
        comps.append({"type": "BoxCollider", "fields": {"center": center, "size": size}})
    # The letter faces sideways (its face in the y-z plane), so the racer's spin about x turns
    # it in its own plane like a wheel, and the camera beside the course reads it.
    return {"name": letter, "active": letter == "A", "rotation": [0, 90, 0],
            "scale": [1, 1, THICKNESS], "components": comps}


def main():
    pats = patterns()
    OUT.mkdir(parents=True, exist_ok=True)
    for n, (name, color) in enumerate(SKINS):
        doc = {"name": "Skin-%d" % n,
               "children": [letter_node(l, pats[l], name, color) for l in sorted(pats)]}
        lines = ["{", '  "name": %s,' % json.dumps(doc["name"]), '  "children": [']
        for i, child in enumerate(doc["children"]):
            sep = "," if i + 1 < len(doc["children"]) else ""
            lines.append("    " + json.dumps(child, separators=(", ", ": ")) + sep)
        lines += ["  ]", "}"]
        (OUT / ("Skin-%d.json" % n)).write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
