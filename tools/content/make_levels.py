#!/usr/bin/env python3
"""Writes the level templates under assets/Prefabs/Levels from the course layouts below. A
layout is a list of course pieces laid end to end down the hill, each with its tilt in degrees
(positive runs downhill), plus ice blocks and gem rows placed by their distance along the
course. LevelTuningTest plays every level headless and checks the race times and that the
letter choice in the pools matters; run this again after changing a layout."""
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets/Prefabs/Levels"

LENGTH = {"S20": 20, "S40": 40, "P20": 20, "P40": 40}
PIECE = {"S20": "Prefabs/Course/Slope-20", "S40": "Prefabs/Course/Slope-40",
         "P20": "Prefabs/Course/Pool-20", "P40": "Prefabs/Course/Pool-40"}
START_BACK = 6      # floor behind the start line
SET_AT = 2          # distance of the racer set from the first piece's start


class Course:
    def __init__(self, pieces):
        self.pieces = []  # (kind, angle, start distance, (y, z))
        s, y, z = 0.0, 0.0, -START_BACK
        for kind, angle in pieces:
            self.pieces.append((kind, angle, s, (y, z)))
            a = math.radians(angle)
            y -= math.sin(a) * LENGTH[kind]
            z += math.cos(a) * LENGTH[kind]
            s += LENGTH[kind]
        self.length = s
        self.end = (y, z)

    def at(self, s):
        """Surface point and tilt at distance s from the first piece's start."""
        for kind, angle, start, (y, z) in self.pieces:
            if start <= s <= start + LENGTH[kind]:
                a = math.radians(angle)
                d = s - start
                return y - math.sin(a) * d, z + math.cos(a) * d, angle
        y, z = self.end
        return y, z, 0.0


def r(v):
    return round(v, 3)


def level(name, pieces, ice=(), gems=(), rival_speed=None, physics_speed=None):
    c = Course(pieces)
    children = []
    y, z, angle = c.at(START_BACK + SET_AT)
    racers = {"template": "Prefabs/Race/PlayerSet", "position": [0, r(y), r(z)], "rotation": [r(angle), 0, 0]}
    if rival_speed is not None:
        # Later levels give the rival a stronger normal pace, so that a player who never
        # changes letters is beaten more and more often.
        racers["overrides"] = [{"path": "Rival", "components": [{"type": "EnemyObj", "fields": {"nomalSpeed": rival_speed}}]}]
    children.append(racers)
    manager = {"type": "LevelManager"}
    if physics_speed is not None:
        manager["fields"] = {"_physicsSimulateSpeed": physics_speed}
    children.append({"name": "LevelManager", "components": [manager]})
    course = []
    for kind, angle, start, (py, pz) in c.pieces:
        course.append({"template": PIECE[kind], "position": [0, r(py), r(pz)], "rotation": [r(angle), 0, 0]})
    for s, x in ice:
        y, z, angle = c.at(START_BACK + s)
        course.append({"template": "Prefabs/Course/Ice", "position": [x, r(y + 0.25), r(z)], "rotation": [r(angle), 0, 0]})
    gy, gz = c.end
    course.append({"template": "Prefabs/Course/RunOff", "position": [0, r(gy), r(gz)]})
    children.append({"name": "Course", "children": course})
    gem_nodes = []
    for s, x, count in gems:
        for i in range(count):
            y, z, angle = c.at(START_BACK + s + i * 3)
            gem_nodes.append({"template": "Prefabs/Course/Gem", "position": [x, r(y + 1.0), r(z)]})
    children.append({"name": "GemParent", "children": gem_nodes})
    children.append({"template": "Prefabs/Course/Goal", "position": [0, r(gy), r(gz)]})
    return name, {"name": name, "children": children}


def write(relpath, doc):
    path = OUT / (relpath + ".json")
    path.parent.mkdir(parents=True, exist_ok=True)
    lines = ["{", '  "name": %s,' % json.dumps(doc["name"]), '  "children": [']
    for i, child in enumerate(doc["children"]):
        sep = "," if i + 1 < len(doc["children"]) else ""
        text = json.dumps(child, separators=(", ", ": "))
        if "children" in child and len(child["children"]) > 1:
            inner = ",\n      ".join(json.dumps(g, separators=(", ", ": ")) for g in child["children"])
            head = {k: v for k, v in child.items() if k != "children"}
            text = json.dumps(head, separators=(", ", ": "))[:-1] + ', "children": [\n      ' + inner + "\n    ]}"
        lines.append("    " + text + sep)
    lines += ["  ]", "}"]
    path.write_text("\n".join(lines) + "\n")


def pieces(spec):
    """"S40 P20@3 ..." -> pieces; the tilt after '@' (default 3 degrees downhill)."""
    out = []
    for token in spec.split():
        kind, _, angle = token.partition("@")
        out.append((kind, float(angle) if angle else 3.0))
    return out


LEVELS = {
    # A first race: two pools, the second close to the goal.
    "_level0": level("_level0", pieces("S20@0 S40 S40 S40 P40@2 S40@4 S40 S40 P20@2 S20"),
                     ice=[(70, -4.5)], gems=[(30, -2.5, 4), (150, -2.5, 5)]),
    # List A: fewer, longer pools.
    "A/Level-01": level("Level-01", pieces("S20@0 S40 S40@4 P40@2 S40 S40 S40 S40@5 P40@2 S40 S20"),
                        ice=[(100, 0), (230, -4.5)], gems=[(40, -2.5, 5), (190, 0, 5), (300, -2.5, 4)], rival_speed=9),
    "A/Level-02": level("Level-02", pieces("S20@0 S40@4 S40 S40 P40@2 P20@2 S40@5 S40 S40 S40 P40@2 S20"),
                        ice=[(60, -4.5), (280, 0)], gems=[(50, -2.5, 6), (240, -2.5, 6)], rival_speed=10),
    "A/Level-03": level("Level-03", pieces("S20@0 S40 P40@2 S40@5 S40 S40 P40@2 P40@2 S40@4 S40 S40 P20@2 S20"),
                        ice=[(90, 0), (170, -4.5), (330, 0)], gems=[(30, -2.5, 4), (130, 0, 6), (360, -2.5, 5)], rival_speed=10),
    "A/Level-04": level("Level-04", pieces("S20@0 S40@5 S40@5 S40 P40@2 S40 S40@6 S40 P40@2 P20@2 S40 S40 P40@2 S20"),
                        ice=[(70, -4.5), (200, 0), (300, -4.5)], gems=[(60, -2.5, 6), (210, -2.5, 5), (400, 0, 6)], rival_speed=10),
    # List B: more and shorter pools, more ice on the way.
    "B/Level-01": level("Level-01", pieces("S20@0 S40 P20@2 S40 S40@4 P20@2 S40 S40 S40 P20@2 S40 S20"),
                        ice=[(80, -4.5), (140, 0), (220, -4.5)], gems=[(30, -2.5, 5), (170, -2.5, 5)], rival_speed=9),
    "B/Level-02": level("Level-02", pieces("S20@0 S40@4 P20@2 S40 P20@2 S40@5 S40 P20@2 S40 P20@2 S40 S20"),
                        ice=[(50, 0), (150, -4.5), (260, 0)], gems=[(40, 0, 5), (200, -2.5, 6), (300, -2.5, 4)], rival_speed=10),
    "B/Level-03": level("Level-03", pieces("S20@0 S40 S40@5 P20@2 S40 P20@2 P20@2 S40@4 S40 P20@2 S40 S40 P20@2 S20"),
                        ice=[(60, -4.5), (120, 0), (250, -4.5), (330, 0)],
                        gems=[(30, -2.5, 4), (160, -2.5, 6), (290, 0, 5)], rival_speed=10),
    "B/Level-04": level("Level-04", pieces("S20@0 S40@5 P20@2 S40 S40 P20@2 S40@6 S40 P20@2 S40 P20@2 S40 S40 P20@2 S20"),
                        ice=[(90, 0), (180, -4.5), (270, 0), (380, -4.5)],
                        gems=[(50, -2.5, 6), (230, -2.5, 6), (420, 0, 5)], rival_speed=10),
}


def main():
    for rel, (name, doc) in LEVELS.items():
        write(rel, doc)


if __name__ == "__main__":
    main()
