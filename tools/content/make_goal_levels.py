#!/usr/bin/env python3
"""Writes the jump goal, the letter wall and the course gimmicks under assets/Prefabs/Course, and
the level templates A/Level-05.. and B/Level-05.. that end in a jump goal. A jump goal's ramp
trigger launches the winner over a gate into a landing field with a row of cups (10, 20, 50 and
100 gems) and a finish line beyond them; levels without cups move the finish line into the
landing zone. LevelTuningTest plays every level headless; run this again after changing a layout."""
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
COURSE = ROOT / "assets/Prefabs/Course"
LEVELS = ROOT / "assets/Prefabs/Levels"

LENGTH = {"S20": 20, "S40": 40, "P20": 20, "P40": 40}
PIECE = {"S20": "Prefabs/Course/Slope-20", "S40": "Prefabs/Course/Slope-40",
         "P20": "Prefabs/Course/Pool-20", "P40": "Prefabs/Course/Pool-40"}
START_BACK = 6
SET_AT = 2
CUPS = [(-9, 10), (-3, 20), (3, 50), (9, 100)]  # x of each cup and the gems it pays
CUP_Z = 50           # cups' centre along the landing field (from the ramp trigger)
FINISH_Z = 66        # finish line beyond the cups
NO_CUP_FINISH_Z = 44 # finish line of goals without cups: where the racer comes down
FIELD_HALF = 12      # half width of the landing field


def r(v):
    return round(v, 3)


def mat(name, color, **extra):
    m = {"name": name, "color": color}
    m.update(extra)
    return m


def box(name, pos, scale, color, collider=True, rotation=None, physics=None, **extra):
    comps = [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": mat(name, color)}}]
    if collider:
        c = {"type": "BoxCollider"}
        if physics:
            c["fields"] = {"material": physics}
        comps.append(c)
    node = {"name": name, "position": pos, "scale": scale, "components": comps}
    if rotation:
        node["rotation"] = rotation
    node.update(extra)
    return node


def trigger(name, tag, center, size, pos=(0, 0, 0), extra=None):
    comps = [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": list(center), "size": list(size)}}]
    if extra:
        comps.append(extra)
    return {"name": name, "tag": tag, "position": list(pos), "components": comps}


def cup(x, gems):
    base = -4
    return {"name": "Cup-%d" % gems, "position": [x, base, CUP_Z], "children": [
        box("Base", [0, 0.1, 0], [5.6, 0.2, 12], "#F2C14E", collider=False),
        box("RimL", [-2.9, 0.6, 0], [0.2, 1.2, 12], "#D99A2B"),
        box("RimR", [2.9, 0.6, 0], [0.2, 1.2, 12], "#D99A2B"),
        box("RimF", [0, 0.6, -6], [6, 1.2, 0.2], "#D99A2B"),
        box("RimB", [0, 0.6, 6], [6, 1.2, 0.2], "#D99A2B"),
        trigger("Trigger", "GoalGame", [0, 1.5, 0], [5.6, 3, 12],
                extra={"type": "GoalGameCup", "fields": {"gemAmount": gems}}),
    ]}


def goal_jump():
    field_len = 70
    field_z = 10 + field_len / 2
    wall = lambda name, x, h, color="#C9A66B": box(name, [x, -4 + h / 2, field_z], [1, h, field_len], color)
    no_gem = {"name": "NoGem", "id": "noGem", "children": [
        box("Floor", [0, -4.5, field_z], [2 * FIELD_HALF, 1, field_len], "#E6D3A3", physics={"friction": 1.0}),
        wall("WallL", -FIELD_HALF - 0.5, 3), wall("WallR", FIELD_HALF + 0.5, 3),
        box("EndWall", [0, -1, 10 + field_len + 0.5], [2 * FIELD_HALF + 2, 6, 1], "#C9A66B"),
        trigger("FinishLine", "Goal", [0, 6, 0], [2 * FIELD_HALF, 20, 2], pos=(0, -4, FINISH_Z)),
        {"template": "Prefabs/Course/LetterWall", "position": [0, -4, 10 + field_len - 2]},
    ]}
    on_gem = {"name": "OnGem", "id": "onGem", "children": [cup(x, g) for x, g in CUPS]}
    safe_wall = {"name": "SafeWall", "id": "safeWall", "active": False, "children": [
        box("High-L", [-FIELD_HALF - 0.5, 11, field_z], [1, 30, field_len], [0.8, 0.9, 1.0, 0.3]),
        box("High-R", [FIELD_HALF + 0.5, 11, field_z], [1, 30, field_len], [0.8, 0.9, 1.0, 0.3]),
        box("High-End", [0, 11, 10 + field_len + 1.5], [2 * FIELD_HALF + 2, 30, 1], [0.8, 0.9, 1.0, 0.3]),
    ]}
    ramp = {"name": "Ramp", "children": [
        box("Deck", [0, -0.5, 4], [12, 1, 8], "#7FB25A", physics={"friction": 0.6, "bounciness": 0}),
        box("RailL", [-6.5, 1, 4], [1, 3, 8], "#C9A66B"),
        box("RailR", [6.5, 1, 4], [1, 3, 8], "#C9A66B"),
        box("Kicker", [0, 0.3, 3], [12, 0.4, 3], "#E83A5F", collider=False, rotation=[-12, 0, 0]),
        trigger("RampTrigger", "GoalJump", [0, 3, 0], [12, 8, 1], pos=(0, 0, 1)),
    ]}
    gate = box("Gate", [0, 1.5, 7.6], [12, 3, 0.6], "#6A4FD8", id="gate")
    # A fixed view over the landing field: the racer it comes down on is not part of the goal.
    cam = {"name": "GoalCam", "id": "goalCam", "active": False, "position": [0, 26, 0], "rotation": [28, 0, 0],
           "components": [{"type": "VirtualCamera", "fields": {"priority": 30, "fieldOfView": 60}}]}
    goal_game = {"name": "GoalGame", "id": "goalGame", "children": [
        box("Podium", [0, -3, CUP_Z], [8, 2, 8], "#43E0A8", collider=False)]}
    return {"name": "Goal", "id": "goal",
            "components": [{"type": "GoalAB", "fields": {
                "noGem": {"ref": "noGem"}, "onGem": {"ref": "onGem"}, "goalGame": {"ref": "goalGame"},
                "gate": {"ref": "gate"}, "goalcam": {"ref": "goalCam"}, "safeWall": {"ref": "safeWall"}}}],
            "children": [ramp, gate, cam, safe_wall, no_gem, on_gem, goal_game]}


def letter_wall():
    letters = []
    for i in range(26):
        c = chr(ord("A") + i)
        letters.append({"name": c, "id": "letter" + c, "active": c == "A", "position": [0, 6, -0.8],
                        "scale": [6, 6, 6],
                        "components": [{"type": "MeshRenderer", "fields": {"mesh": "Letter/" + c,
                                                                          "material": mat("WallLetter", "#FFFFFF")}}]})
    cells = {"name": "Cells", "id": "cells", "children": [
        box("Cell-%d-%d" % (cx, cy), [cx * 4 - 10, cy * 4 + 2, -0.6], [3.6, 3.6, 0.2], "#B08B57", collider=False)
        for cx in range(6) for cy in range(3)]}
    return {"name": "LetterWall", "id": "letterWall",
            "components": [{"type": "GoalGameWall", "fields": {
                "_wallWord": "m", "currentAlphabet": {"ref": "letterA"}, "_wallObj": {"ref": "wall"},
                "_cellsObj": {"ref": "cells"},
                "_alphabetList": [{"ref": "letter" + chr(ord("A") + i)} for i in range(26)]}}],
            "children": [box("Wall", [0, 6, 0], [24, 12, 1], "#C9A66B", id="wall"), cells,
                         {"name": "Letters", "children": letters}]}


def bouncer():
    return {"name": "Bouncer", "scale": [1, 4, 4], "position": [0, 2, 0], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": mat("Bouncer", "#FF7A59")}},
        {"type": "BoxCollider", "fields": {"material": {"friction": 0.1, "bounciness": 0.9}}},
        {"type": "BounseGimic"}]}


def rotator():
    return {"name": "Rotator", "position": [0, 4, 0], "components": [
        {"type": "RotateObj", "fields": {"rotate": [0, 0, 360], "time": 3}}], "children": [
        box("BladeA", [0, 0, 0], [7, 0.6, 0.6], "#FFFFFF", collider=False),
        box("BladeB", [0, 0, 0], [0.6, 7, 0.6], "#FFFFFF", collider=False),
        box("Hub", [0, 0, 0.4], [1.2, 1.2, 0.4], "#E83A5F", collider=False)]}


def bobbing_gem():
    return {"name": "BobbingGem", "children": [
        {"name": "Gem", "position": [0, 1, 0], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": mat("Gem", "#43E0A8", shading="Unlit")}},
            {"type": "GemObj", "fields": {"_move": [0, 2.2, 0], "_time": 0.8}}],
         "children": [{"name": "Pickup", "tag": "Gem",
                       "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 1.0}}]}]}]}


class Course:
    def __init__(self, pieces):
        self.pieces = []
        s, y, z = 0.0, 0.0, -START_BACK
        for kind, angle in pieces:
            self.pieces.append((kind, angle, s, (y, z)))
            a = math.radians(angle)
            y -= math.sin(a) * LENGTH[kind]
            z += math.cos(a) * LENGTH[kind]
            s += LENGTH[kind]
        self.end = (y, z)

    def at(self, s):
        for kind, angle, start, (y, z) in self.pieces:
            if start <= s <= start + LENGTH[kind]:
                a = math.radians(angle)
                d = s - start
                return y - math.sin(a) * d, z + math.cos(a) * d, angle
        y, z = self.end
        return y, z, 0.0


def pieces(spec):
    out = []
    for token in spec.split():
        kind, _, angle = token.partition("@")
        out.append((kind, float(angle) if angle else 3.0))
    return out


def level(name, spec, ice=(), gems=(), bobbing=(), bouncers=(), rotators=(), rival_speed=None, cups=True,
          wall_word=None, duplicate=False):
    c = Course(pieces(spec))
    y, z, angle = c.at(START_BACK + SET_AT)
    racers = {"template": "Prefabs/Race/PlayerSet", "position": [0, r(y), r(z)], "rotation": [r(angle), 0, 0]}
    overrides = []
    if rival_speed is not None:
        overrides.append({"path": "Rival", "components": [{"type": "EnemyObj", "fields": {"nomalSpeed": rival_speed}}]})
    if duplicate:
        # The player races on the copied lane, 25 units to the side.
        overrides.append({"path": "Player", "position": [22.5, 1.2, 0]})
    if overrides:
        racers["overrides"] = overrides
    children = [racers, {"name": "LevelManager", "components": [{"type": "LevelManager"}]}]
    course = []
    for kind, a, start, (py, pz) in c.pieces:
        course.append({"template": PIECE[kind], "position": [0, r(py), r(pz)], "rotation": [r(a), 0, 0]})
    for s, x in ice:
        py, pz, a = c.at(START_BACK + s)
        course.append({"template": "Prefabs/Course/Ice", "position": [x, r(py + 0.25), r(pz)], "rotation": [r(a), 0, 0]})
    for s, x in bouncers:
        py, pz, a = c.at(START_BACK + s)
        course.append({"template": "Prefabs/Course/Bouncer", "position": [x, r(py + 2), r(pz)], "rotation": [r(a), 0, 0]})
    for s, x in rotators:
        py, pz, a = c.at(START_BACK + s)
        course.append({"template": "Prefabs/Course/Rotator", "position": [x, r(py + 4), r(pz)]})
    gy, gz = c.end
    goal = {"template": "Prefabs/Course/GoalJump", "position": [0, r(gy), r(gz)]}
    goal_overrides = []
    if not cups:
        goal_overrides += [{"path": "OnGem", "active": False},
                           {"path": "NoGem/FinishLine", "position": [0, -4, NO_CUP_FINISH_Z]}]
    if wall_word is not None:
        goal_overrides.append({"path": "NoGem/LetterWall",
                               "components": [{"type": "GoalGameWall", "fields": {"_wallWord": wall_word}}]})
    if goal_overrides:
        goal["overrides"] = goal_overrides
    gem_nodes = []
    for s, x, count in gems:
        for i in range(count):
            py, pz, a = c.at(START_BACK + s + i * 3)
            gem_nodes.append({"template": "Prefabs/Course/Gem", "position": [x, r(py + 1.0), r(pz)]})
    for s, x in bobbing:
        py, pz, a = c.at(START_BACK + s)
        gem_nodes.append({"template": "Prefabs/Course/BobbingGem", "position": [x, r(py), r(pz)]})
    if duplicate:
        lane = {"name": "Lane", "id": "lane", "components": [
            {"type": "LineDuplicate", "fields": {"goal": {"ref": "laneGoal", "component": "GoalAB"}}}],
            "children": [{"name": "Course", "children": course}, dict(goal, id="laneGoal")]}
        children.append(lane)
        children.append({"name": "GemParent", "children": gem_nodes})
    else:
        children.append({"name": "Course", "children": course})
        children.append({"name": "GemParent", "children": gem_nodes})
        children.append(goal)
    return {"name": name, "children": children}


LEVEL_TABLE = {
    "A/Level-05": level("Level-05", "S20@0 S40 S40@4 P40@2 S40 S40@5 S40 P40@2 S40 S20",
                        ice=[(100, 0)], gems=[(40, -2.5, 5), (250, 0, 4)], bobbing=[(180, -2.5), (190, 2.5)],
                        bouncers=[(140, -5.3)], rotators=[(60, -9), (220, 9)], rival_speed=9),
    "A/Level-06": level("Level-06", "S20@0 S40@4 S40 P40@2 S40@5 S40 S40 P40@2 P20@2 S40 S20",
                        ice=[(70, -4.5), (260, 0)], gems=[(50, -2.5, 6), (230, -2.5, 5)],
                        bobbing=[(160, 0)], bouncers=[(120, 5.3), (300, -5.3)], rotators=[(100, 9)],
                        rival_speed=10, cups=False, wall_word="k"),
    "A/Level-07": level("Level-07", "S20@0 S40 P40@2 S40@5 S40 S40 P40@2 S40@4 S40 P20@2 S20",
                        ice=[(90, 0), (300, -4.5)], gems=[(30, -2.5, 4), (140, 0, 6)],
                        bobbing=[(210, -2.5), (215, 2.5)], bouncers=[(180, -5.3)], rotators=[(40, -9), (260, 9)],
                        rival_speed=10, duplicate=True),
    "A/Level-08": level("Level-08", "S20@0 S40@5 S40 P40@2 S40 S40@6 S40 P40@2 P20@2 S40 S40 P40@2 S20",
                        ice=[(70, -4.5), (200, 0), (320, -4.5)], gems=[(60, -2.5, 6), (210, -2.5, 5)],
                        bobbing=[(380, 0)], bouncers=[(150, 5.3), (260, -5.3)], rotators=[(130, -9)],
                        rival_speed=10, wall_word="z"),
    "B/Level-05": level("Level-05", "S20@0 S40 P20@2 S40 S40@4 P20@2 S40 S40 P20@2 S40 S20",
                        ice=[(80, -4.5), (220, 0)], gems=[(30, -2.5, 5), (170, -2.5, 5)],
                        bobbing=[(120, 0), (125, -2.5)], bouncers=[(200, 5.3)], rotators=[(60, 9)], rival_speed=9),
    "B/Level-06": level("Level-06", "S20@0 S40@4 P20@2 S40 P20@2 S40@5 S40 P20@2 S40 P20@2 S40 S20",
                        ice=[(50, 0), (260, 0)], gems=[(40, 0, 5), (200, -2.5, 6)], bobbing=[(300, -2.5)],
                        bouncers=[(150, -5.3)], rotators=[(110, -9), (280, 9)], rival_speed=10, wall_word="q"),
    "B/Level-07": level("Level-07", "S20@0 S40 S40@5 P20@2 S40 P20@2 P20@2 S40@4 S40 P20@2 S40 S20",
                        ice=[(60, -4.5), (250, -4.5)], gems=[(30, -2.5, 4), (160, -2.5, 6)],
                        bobbing=[(290, 0)], bouncers=[(120, 5.3), (210, -5.3)], rotators=[(90, 9)],
                        rival_speed=10, cups=False),
    "B/Level-08": level("Level-08", "S20@0 S40@5 P20@2 S40 S40 P20@2 S40@6 S40 P20@2 S40 P20@2 S40 S40 P20@2 S20",
                        ice=[(90, 0), (180, -4.5), (380, -4.5)], gems=[(50, -2.5, 6), (230, -2.5, 6)],
                        bobbing=[(420, 0), (425, 2.5)], bouncers=[(130, -5.3), (330, 5.3)], rotators=[(270, -9)],
                        rival_speed=10),
}


def write(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(doc, indent=1) + "\n")


def main():
    write(COURSE / "GoalJump.json", goal_jump())
    write(COURSE / "LetterWall.json", letter_wall())
    write(COURSE / "Bouncer.json", bouncer())
    write(COURSE / "Rotator.json", rotator())
    write(COURSE / "BobbingGem.json", bobbing_gem())
    for rel, doc in LEVEL_TABLE.items():
        write(LEVELS / (rel + ".json"), doc)


if __name__ == "__main__":
    main()
