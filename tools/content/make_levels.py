#!/usr/bin/env python3
"""Writes every level template and the course pieces the generator owns.

Run it from anywhere after changing a layout or a piece:

    python3 tools/content/make_levels.py

It rewrites assets/Prefabs/Levels/_level0.json, A/Level-NN.json and B/Level-NN.json from the
LEVELS table below, and the generated course pieces under assets/Prefabs/Course (the jump
goal, the letter wall, the gimmicks and the mechanic pieces: ice rink, steps, tunnel, ramp and
drop, bouncer field, sweeping bar). The hand-written pieces (Slope-*, Pool-*, RunOff, Goal, Ice,
Gem) are left alone (their floors are FLOOR_DEPTH deep too, by hand). Then it prints the level
lists for the scene's GameManager; pass --lists [SCENE] to write them into
assets/Scenes/Main.json or SCENE (only the two list entries are touched).

This generator is the only source of those files: each one it writes carries a "generated" note
at its root (a member the template reader accepts at the root of a file and ignores), and
tests/content/LevelGeneratorTest regenerates them with --out DIR (write under DIR instead of the
checkout) and fails on any difference. Change the tables here and run it again; never edit a
generated file by hand.

A layout is a list of course pieces laid end to end down the hill, each with its tilt in
degrees (positive runs downhill); ice blocks, gem rows, bouncers and bobbing gems are placed by
their distance along the course. tests/content/LevelTemplatesTest checks every level the game
lists, and tests/race/LevelTuningTest plays them headless: run both after a change.
"""
import json
import math
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
COURSE_DIR = ROOT / "assets/Prefabs/Course"
LEVEL_DIR = ROOT / "assets/Prefabs/Levels"
SCENE = ROOT / "assets/Scenes/Main.json"
GENERATED_NOTE = "written by tools/content/make_levels.py: change the generator and run it again"

START_BACK = 6      # floor behind the start line
SET_AT = 2          # distance of the racer set from the first piece's start
HALF_WIDTH = 6      # half width of every course piece's floor
# Depth of every floor slab below its top. A letter swap puts the new body where the old one
# was, so some of its voxels can start well inside the floor (the swap's punch scales it by 1.3
# as well); the solver pushes each out through the nearest face, and in a slab one unit deep
# that is the bottom face for a voxel past its middle, so the racer sank through. At four units
# the top is always the nearest face.
FLOOR_DEPTH = 4
FRICTION = 0.6      # turf

# Piece kind -> (template, length along its own z, drop over that length in its own frame).
PIECES = {
    "S20": ("Prefabs/Course/Slope-20", 20, 0),
    "S40": ("Prefabs/Course/Slope-40", 40, 0),
    "P20": ("Prefabs/Course/Pool-20", 20, 0),
    "P40": ("Prefabs/Course/Pool-40", 40, 0),
    "I40": ("Prefabs/Course/IceRink-40", 40, 0),
    "ST40": ("Prefabs/Course/Steps-40", 40, 5),
    "TN40": ("Prefabs/Course/Tunnel-40", 40, 0),
    "RD40": ("Prefabs/Course/RampDrop-40", 40, 4),
    "BO40": ("Prefabs/Course/Bouncers-40", 40, 0),
    "RO40": ("Prefabs/Course/SweepBar-40", 40, 0),
}
# What each generated piece teaches; the validation test counts these kinds.
MECHANIC = {"P20": "water", "P40": "water", "I40": "ice", "ST40": "steps", "TN40": "tunnel",
            "RD40": "ramp", "BO40": "bouncers", "RO40": "rotator"}

CUPS = [(-9, 10), (-3, 20), (3, 50), (9, 100)]  # x of each cup and the gems it pays
CUP_Z = 50           # cups' centre along the landing field (from the ramp trigger)
FINISH_Z = 66        # finish line beyond the cups
NO_CUP_FINISH_Z = 44 # finish line of goals without cups: where the racer comes down
FIELD_HALF = 12      # half width of the landing field
FIELD_START = 10     # the landing field's start beyond the ramp trigger
FIELD_LEN = 70       # and its length, up to the end wall
LANE_SHIFT = 25      # the lane duplicator's copy lies this far to the side


def r(v):
    return round(v, 3)


# ---------------------------------------------------------------------------------------------
# Building blocks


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
    node = {"name": name, "position": [r(v) for v in pos], "scale": [r(v) for v in scale], "components": comps}
    if rotation:
        node["rotation"] = rotation
    node.update(extra)
    return node


def trigger(name, tag, center, size, pos=(0, 0, 0), extra=None):
    comps = [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": list(center), "size": list(size)}}]
    if extra:
        comps.append(extra)
    return {"name": name, "tag": tag, "position": list(pos), "components": comps}


def floor(length, z0=0.0, y=0.0, color="#7FB25A", friction=FRICTION, name="Floor", **extra):
    return box(name, [0, y - FLOOR_DEPTH / 2, z0 + length / 2], [2 * HALF_WIDTH, FLOOR_DEPTH, length], color,
               physics={"friction": friction, "bounciness": 0}, **extra)


def rails(length, z0=0.0, y=0.0, height=3):
    return [box(side, [x, y + height / 2 - 0.5, z0 + length / 2], [1, height, length], "#C9A66B",
                physics={"friction": 0, "bounciness": 0})
            for side, x in (("RailL", -HALF_WIDTH - 0.5), ("RailR", HALF_WIDTH + 0.5))]


# ---------------------------------------------------------------------------------------------
# Mechanic pieces. Each starts at its local origin on the floor's top and runs along +z.


def ice_rink():
    # A sheet of ice: rolling gives no grip, so what carries a letter over it is the push and
    # how little its corners knock on the surface while it spins.
    return {"name": "IceRink-40", "children": [
        floor(40, color=[0.8, 0.95, 1.0, 1.0], friction=0.0, name="Ice", tag="Ice"),
        *rails(40)]}


def steps():
    # Ten treads, each half a unit below the last: a letter drops off every edge and lands on
    # its next corner, which a round body takes in its stride and a flat-sided one does not.
    # The rails step down with the treads, so the camera beside the course sees over them.
    nodes = []
    for i in range(10):
        y = -0.5 * i
        nodes.append(box("Step-%d" % i, [0, y - FLOOR_DEPTH / 2, 4 * i + 2], [2 * HALF_WIDTH, FLOOR_DEPTH, 4],
                         "#8CC063" if i % 2 else "#7FB25A", physics={"friction": FRICTION, "bounciness": 0}))
        for side, x in (("RailL", -HALF_WIDTH - 0.5), ("RailR", HALF_WIDTH + 0.5)):
            nodes.append(box("%s-%d" % (side, i), [x, y + 1, 4 * i + 2], [1, 3.5, 4], "#C9A66B",
                             physics={"friction": 0, "bounciness": 0}))
    return {"name": "Steps-40", "children": nodes}


TUNNEL_CLEARANCE = 2.35


def tunnel():
    # A low roof: a letter with square corners top and bottom (E F H K L M N R S X Z) spins
    # wider than the roof is high and wedges itself under it until the player picks a slimmer
    # or rounder one; the others spin through as on open ground.
    h = TUNNEL_CLEARANCE
    return {"name": "Tunnel-40", "children": [
        floor(40),
        *rails(40, height=h + 1),
        # See-through, so that the camera beside the course keeps the racer in sight.
        box("Roof", [0, h + 0.5, 19], [2 * HALF_WIDTH + 2, 1, 26], [0.6, 0.45, 0.3, 0.35],
            physics={"friction": 1.0, "bounciness": 0}),
        # The mouth is see-through too: the racer's camera, behind and above it, passes over
        # and at times through the lintel.
        box("PortalL", [-HALF_WIDTH - 0.5, h + 1.5, 6], [1.6, 3, 1], [0.42, 0.31, 0.85, 0.3], collider=False),
        box("PortalR", [HALF_WIDTH + 0.5, h + 1.5, 6], [1.6, 3, 1], [0.42, 0.31, 0.85, 0.3], collider=False),
        box("Lintel", [0, h + 2.5, 6], [2 * HALF_WIDTH + 2, 1, 1], [0.42, 0.31, 0.85, 0.3], collider=False)]}


def ramp_drop():
    # A kicker, then the floor falls away four units: the racer flies, lands and has to get
    # rolling again on whatever corner it comes down on.
    lip = 14
    return {"name": "RampDrop-40", "children": [
        floor(lip),
        box("Kicker", [0, 0.35, lip - 2.6], [2 * HALF_WIDTH, 0.5, 5.2], "#E83A5F", rotation=[-14, 0, 0],
            physics={"friction": FRICTION, "bounciness": 0}),
        *rails(lip),
        floor(40 - lip, z0=lip, y=-4, name="Landing", color="#8CC063"),
        *[dict(rl, name=rl["name"] + "-Drop") for rl in rails(12, z0=lip, y=-4, height=5.5)],
        *[dict(rl, name=rl["name"] + "-Low") for rl in rails(40 - lip - 12, z0=lip + 12, y=-4)],
        box("DropFace", [0, -2, lip + 0.5], [2 * HALF_WIDTH, 4, 1], "#6B8E4E", collider=False)]}


def bouncer_field():
    # Springy humps across each lane, the bouncer laid on its side: a racer has to climb each
    # and is thrown up off it, and whether it comes down rolling or on a corner depends on its
    # letter. A racer moves sideways only by sliding against the floor's grip, so anything it
    # cannot get over stops it for good: the humps stand 0.3 above the floor (0.4 when punched)
    # and span each whole lane.
    nodes = [floor(40), *rails(40)]
    for i, (z, x) in enumerate([(8, -3), (8, 3), (20, -3), (20, 3), (32, -3), (32, 3)]):
        nodes.append({"template": "Prefabs/Course/Bouncer", "name": "Bouncer-%d" % i,
                      "position": [x, -0.2, z], "rotation": [0, 0, 90], "scale": [1, 6, 3]})
    return {"name": "Bouncers-40", "children": nodes}


def sweep_bar():
    # A bar turning about the upright at knee height across both lanes: it sweeps racers back
    # and aside unless they are past it.
    bar = {"name": "SweepBar", "position": [0, 0.9, 20], "components": [
        {"type": "RotateObj", "fields": {"rotate": [0, 360, 0], "time": 4}}], "children": [
        box("Bar", [0, 0, 0], [11, 0.6, 0.6], "#FFFFFF", physics={"friction": 0.2, "bounciness": 0.3}),
        box("Post", [0, 1.5, 0], [0.8, 3, 0.8], "#E83A5F", physics={"friction": 0.2, "bounciness": 0.3})]}
    return {"name": "SweepBar-40", "children": [floor(40), *rails(40), bar]}


# ---------------------------------------------------------------------------------------------
# Goals and gimmicks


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


def finish_line(z):
    """The finish trigger of a jump goal at z along the landing field, reaching back to the end
    wall: a racer launched over the line comes down behind it, and only the finish can end its
    level (a line two units deep left such a level running for good)."""
    depth = FIELD_START + FIELD_LEN - z + 1
    return {"center": [0, 6, r(depth / 2 - 1)], "size": [2 * FIELD_HALF, 20, r(depth)]}


def goal_jump():
    field_len = FIELD_LEN
    field_z = FIELD_START + field_len / 2
    wall = lambda name, x, h, color="#C9A66B": box(name, [x, -4 + h / 2, field_z], [1, h, field_len], color)
    no_gem = {"name": "NoGem", "id": "noGem", "children": [
        box("Floor", [0, -4 - FLOOR_DEPTH / 2, field_z], [2 * FIELD_HALF, FLOOR_DEPTH, field_len], "#E6D3A3",
            physics={"friction": 1.0}),
        wall("WallL", -FIELD_HALF - 0.5, 3), wall("WallR", FIELD_HALF + 0.5, 3),
        box("EndWall", [0, -1, 10 + field_len + 0.5], [2 * FIELD_HALF + 2, 6, 1], "#C9A66B"),
        trigger("FinishLine", "Goal", finish_line(FINISH_Z)["center"], finish_line(FINISH_Z)["size"],
                pos=(0, -4, FINISH_Z)),
        {"template": "Prefabs/Course/LetterWall", "position": [0, -4, 10 + field_len - 2]},
    ]}
    on_gem = {"name": "OnGem", "id": "onGem", "children": [cup(x, g) for x, g in CUPS]}
    safe_wall = {"name": "SafeWall", "id": "safeWall", "active": False, "children": [
        box("High-L", [-FIELD_HALF - 0.5, 11, field_z], [1, 30, field_len], [0.8, 0.9, 1.0, 0.3]),
        box("High-R", [FIELD_HALF + 0.5, 11, field_z], [1, 30, field_len], [0.8, 0.9, 1.0, 0.3]),
        box("High-End", [0, 11, 10 + field_len + 1.5], [2 * FIELD_HALF + 2, 30, 1], [0.8, 0.9, 1.0, 0.3]),
    ]}
    ramp = {"name": "Ramp", "children": [
        box("Deck", [0, -FLOOR_DEPTH / 2, 4], [12, FLOOR_DEPTH, 8], "#7FB25A", physics={"friction": 0.6, "bounciness": 0}),
        box("RailL", [-6.5, 1, 4], [1, 3, 8], "#C9A66B"),
        box("RailR", [6.5, 1, 4], [1, 3, 8], "#C9A66B"),
        box("Kicker", [0, 0.3, 3], [12, 0.4, 3], "#E83A5F", collider=False, rotation=[-12, 0, 0]),
        trigger("RampTrigger", "GoalJump", [0, 3, 0], [12, 8, 1], pos=(0, 0, 1)),
    ]}
    gate = box("Gate", [0, 1.5, 7.6], [12, 3, 0.6], "#6A4FD8", id="gate")
    # A fixed view over the landing field: the racer it comes down on is not part of the goal. The
    # main camera eases over to it from the racer's camera over the first second of the jump.
    cam = {"name": "GoalCam", "id": "goalCam", "active": False, "position": [0, 26, 0], "rotation": [28, 0, 0],
           "components": [{"type": "VirtualCamera", "fields": {"priority": 30, "fieldOfView": 60, "blendIn": 1.0}}]}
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
    # Scenery beside the course: a windmill outside the rails, with nothing to collide with.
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


GENERATED_PIECES = {
    "GoalJump": goal_jump, "LetterWall": letter_wall, "Bouncer": bouncer, "Rotator": rotator,
    "BobbingGem": bobbing_gem, "IceRink-40": ice_rink, "Steps-40": steps, "Tunnel-40": tunnel,
    "RampDrop-40": ramp_drop, "Bouncers-40": bouncer_field, "SweepBar-40": sweep_bar,
}


# ---------------------------------------------------------------------------------------------
# Courses and levels


class Course:
    def __init__(self, tokens):
        self.pieces = []  # (kind, tilt, start distance, (y, z))
        s, y, z = 0.0, 0.0, -START_BACK
        for kind, angle in tokens:
            self.pieces.append((kind, angle, s, (y, z)))
            _, length, drop = PIECES[kind]
            a = math.radians(angle)
            # The piece's end (0, -drop, length) in its own frame, tilted by `angle` about x.
            y += -drop * math.cos(a) - length * math.sin(a)
            z += -drop * math.sin(a) + length * math.cos(a)
            s += length
        self.length = s
        self.end = (y, z)

    def at(self, s):
        """Surface point and tilt at distance s from the first piece's start."""
        for kind, angle, start, (y, z) in self.pieces:
            _, length, drop = PIECES[kind]
            if start <= s <= start + length:
                a = math.radians(angle)
                d = s - start
                ly = -drop * d / length
                return y + ly * math.cos(a) - d * math.sin(a), z + ly * math.sin(a) + d * math.cos(a), angle
        y, z = self.end
        return y, z, 0.0

    def plain_run(self, s, length):
        """The first distance from s on where a run of `length` lies on plain slopes or pools
        only: gems float a unit above a straight floor, which steps, drops and roofs are not."""
        plain = ("S20", "S40", "P20", "P40")
        while s < self.length:
            kinds = {k for k, _, start, _ in self.pieces
                     if start <= START_BACK + s + length and START_BACK + s <= start + PIECES[k][1]}
            if kinds <= set(plain):
                return s
            s += 2
        raise SystemExit("no room for a gem row of %d units" % length)

    def mechanics(self):
        return sorted({MECHANIC[k] for k, _, _, _ in self.pieces if k in MECHANIC})


def parse(layout):
    """"S40 P20@2 ..." -> pieces; the tilt after '@' (default 3 degrees downhill)."""
    out = []
    for token in layout.split():
        kind, _, angle = token.partition("@")
        if kind not in PIECES:
            raise SystemExit("unknown course piece %r in %r" % (kind, layout))
        out.append((kind, float(angle) if angle else 3.0))
    # A player switches to a water letter just before a pool and back just after it; most
    # water letters jam under the tunnel roof, so a pool never meets a tunnel directly.
    for (a, _), (b, _) in zip(out, out[1:]):
        if {MECHANIC.get(a), MECHANIC.get(b)} == {"water", "tunnel"}:
            raise SystemExit("a pool next to a tunnel in %r: put a slope between them" % layout)
    return out


def level(name, layout, ice=(), gems=(), bobbing=(), scenery=(), rival=9.0, goal="plain", wall_word=None,
          duplicate=False):
    """goal: "plain" (a finish line), "cups" (a jump goal with gem cups) or "jump" (a jump goal
    whose finish line lies where the racer comes down)."""
    c = Course(parse(layout))
    y, z, angle = c.at(START_BACK + SET_AT)
    racers = {"template": "Prefabs/Race/PlayerSet", "position": [0, r(y), r(z)], "rotation": [r(angle), 0, 0]}
    # The rival's normal pace sets the level's difficulty: the faster it is, the more a player
    # who never changes letters falls behind for good.
    overrides = [{"path": "Rival", "components": [{"type": "EnemyObj", "fields": {"nomalSpeed": rival}}]}]
    if duplicate:
        # The player races on the copied lane beside the rival's.
        overrides.append({"path": "Player", "position": [LANE_SHIFT - 2.5, 1.2, 0]})
    racers["overrides"] = overrides
    children = [racers, {"name": "LevelManager", "components": [{"type": "LevelManager"}]}]
    course = []
    for kind, a, start, (py, pz) in c.pieces:
        course.append({"template": PIECES[kind][0], "position": [0, r(py), r(pz)], "rotation": [r(a), 0, 0]})
    for s, x in ice:
        py, pz, a = c.at(START_BACK + s)
        course.append({"template": "Prefabs/Course/Ice", "position": [x, r(py + 0.25), r(pz)], "rotation": [r(a), 0, 0]})
    for s, x in scenery:
        py, pz, a = c.at(START_BACK + s)
        course.append({"template": "Prefabs/Course/Rotator", "position": [x, r(py + 4), r(pz)]})
    gy, gz = c.end
    if goal == "plain":
        course.append({"template": "Prefabs/Course/RunOff", "position": [0, r(gy), r(gz)]})
        goal_node = {"template": "Prefabs/Course/Goal", "position": [0, r(gy), r(gz)]}
    else:
        goal_node = {"template": "Prefabs/Course/GoalJump", "position": [0, r(gy), r(gz)]}
        goal_overrides = []
        if goal == "jump":
            goal_overrides += [{"path": "OnGem", "active": False},
                               {"path": "NoGem/FinishLine", "position": [0, -4, NO_CUP_FINISH_Z],
                                "components": [{"type": "BoxCollider", "fields": finish_line(NO_CUP_FINISH_Z)}]}]
        if wall_word is not None:
            goal_overrides.append({"path": "NoGem/LetterWall",
                                   "components": [{"type": "GoalGameWall", "fields": {"_wallWord": wall_word}}]})
        if goal_overrides:
            goal_node["overrides"] = goal_overrides
    gem_nodes = []
    for s, x, count in gems:
        s = c.plain_run(s, count * 3)
        for i in range(count):
            py, pz, a = c.at(START_BACK + s + i * 3)
            gem_nodes.append({"template": "Prefabs/Course/Gem", "position": [x, r(py + 1.0), r(pz)]})
    for s, x in bobbing:
        py, pz, a = c.at(START_BACK + s)
        gem_nodes.append({"template": "Prefabs/Course/BobbingGem", "position": [x, r(py), r(pz)]})
    if duplicate:
        lane = {"name": "Lane", "id": "lane", "components": [
            {"type": "LineDuplicate", "fields": {"goal": {"ref": "laneGoal", "component": "GoalAB"}}}],
            "children": [{"name": "Course", "children": course}, dict(goal_node, id="laneGoal")]}
        children += [lane, {"name": "GemParent", "children": gem_nodes}]
    else:
        children += [{"name": "Course", "children": course}, {"name": "GemParent", "children": gem_nodes}, goal_node]
    return {"name": name, "children": children}, c


# Each list brings in one mechanic at a time, then mixes them while the rival gets faster.
# Names: water (pools), ice (rink), steps, tunnel, ramp (ramp and drop), bouncers, rotator
# (sweeping bar), and the lane duplicator.
LEVELS = {
    # A first race: two pools, the second close to the goal.
    "_level0": dict(layout="S20@0 S40 S40 S40 P40@2 S40@4 S40 S40 P20@2 S20",
                    ice=[(70, -4.5)], gems=[(30, -2.5, 4), (150, -2.5, 5)], rival=7),
    # List A: longer pools; ice, steps, bouncers, the tunnel, the duplicator, the bar, the drop.
    "A/Level-01": dict(layout="S20@0 S40 S40@4 P40@2 S40 S40 S40 S40@5 P40@2 S40 S20",
                       ice=[(100, 0), (230, -4.5)], gems=[(40, -2.5, 5), (190, 0, 5), (300, -2.5, 4)], rival=7),
    "A/Level-02": dict(layout="S20@0 S40@4 S40 S40 P40@2 P20@2 S40@5 S40 S40 S40 P40@2 S20",
                       ice=[(60, -4.5), (280, 0)], gems=[(50, -2.5, 6), (240, -2.5, 6)], rival=7),
    "A/Level-03": dict(layout="S20@0 S40 P40@2 S40@4 I40@4 S40 S40 P40@2 S40 I40@4 S40 S20",
                       gems=[(30, -2.5, 4), (130, 0, 6), (300, -2.5, 5)], rival=7.5),
    "A/Level-04": dict(layout="S20@0 S40@4 P40@2 S40 ST40@2 S40@4 S40 P40@2 S40 ST40@2 S40 S20",
                       gems=[(60, -2.5, 6), (210, -2.5, 5)], rival=8),
    "A/Level-05": dict(layout="S20@0 S40 S40@4 P40@2 S40 BO40@4 S40 P40@2 S40 BO40@4 S20",
                       gems=[(40, -2.5, 5), (250, 0, 4)], bobbing=[(180, -2.5), (190, 2.5)],
                       scenery=[(60, -9), (220, 9)], rival=8, goal="cups"),
    "A/Level-06": dict(layout="S20@0 S40@4 S40 P40@2 S40@5 TN40@3 S40 P40@2 P20@2 S40 S40@4 S20",
                       gems=[(50, -2.5, 6), (230, -2.5, 5)], bobbing=[(160, 0)],
                       rival=8.5, goal="jump", wall_word="k"),
    "A/Level-07": dict(layout="S20@0 S40 P40@2 S40@5 I40@4 S40 P40@2 S40@4 ST40@2 P20@2 S20",
                       gems=[(30, -2.5, 4), (140, 0, 6)], rival=9, goal="cups", duplicate=True),
    "A/Level-08": dict(layout="S20@0 S40@5 S40 P40@2 S40 RO40@5 S40 P40@2 P20@2 S40 RO40@5 S40 S20",
                       gems=[(60, -2.5, 6), (210, -2.5, 5)], bobbing=[(380, 0)], rival=9, goal="cups",
                       wall_word="z"),
    "A/Level-09": dict(layout="S20@0 S40@4 P40@2 S40 RD40@3 S40 P40@2 S40@5 RD40@3 S40 S20",
                       gems=[(50, -2.5, 5), (250, 0, 5)], rival=9.5),
    "A/Level-10": dict(layout="S20@0 S40@4 P40@2 I40@4 S40 TN40@3 S40 P40@2 ST40@2 S40 S20",
                       gems=[(30, -2.5, 5), (260, -2.5, 5)], rival=10, goal="cups"),
    "A/Level-11": dict(layout="S20@0 S40@5 BO40@4 P40@2 S40 RO40@5 P40@2 S40 RD40@3 S40 S20",
                       gems=[(30, -2.5, 5), (160, 0, 5)], rival=10, goal="cups"),
    "A/Level-12": dict(layout="S20@0 S40@4 TN40@3 S40 P40@2 ST40@2 S40 P20@2 I40@4 P40@2 S20",
                       gems=[(30, -2.5, 4), (220, 0, 5)], rival=10.5, goal="cups"),
    "A/Level-13": dict(layout="S20@0 S40@5 P40@2 S40 TN40@3 RD40@3 S40 BO40@4 P40@2 S40 P20@2 S20",
                       gems=[(30, -2.5, 5), (200, -2.5, 4)], rival=11, goal="cups"),
    "A/Level-14": dict(layout="S20@0 S40@4 TN40@3 S40 RO40@5 P40@2 I40@4 ST40@2 P40@2 S40 S20",
                       gems=[(30, -2.5, 5), (290, 0, 5)], rival=11, goal="jump", wall_word="t"),
    "A/Level-15": dict(layout="S20@0 S40@5 P40@2 BO40@4 P20@2 RD40@3 S40 P40@2 RO40@5 S40 S20",
                       gems=[(30, -2.5, 5), (250, 0, 4)], rival=11.5, goal="cups"),
    "A/Level-16": dict(layout="S20@0 S40@5 P40@2 S40 TN40@3 ST40@2 P40@2 I40@4 RD40@3 P20@2 BO40@4 S20",
                       gems=[(30, -2.5, 5), (330, 0, 4)], rival=12, goal="cups"),
    # List B: more and shorter pools; the mechanics come in another order.
    "B/Level-01": dict(layout="S20@0 S40 P20@2 S40 S40@4 P20@2 S40 S40 S40 P20@2 S40 S20",
                       ice=[(80, -4.5), (140, 0), (220, -4.5)], gems=[(30, -2.5, 5), (170, -2.5, 5)], rival=7),
    "B/Level-02": dict(layout="S20@0 S40@4 P20@2 S40 P20@2 S40@5 ST40@2 P20@2 S40 P20@2 S40 S20",
                       gems=[(40, 0, 5), (300, -2.5, 4)], rival=7),
    "B/Level-03": dict(layout="S20@0 S40 S40@5 P20@2 S40 TN40@3 S40 P20@2 S40@4 P20@2 S40 S40@4 S20",
                       gems=[(30, -2.5, 4), (160, -2.5, 6)], rival=7.5),
    "B/Level-04": dict(layout="S20@0 S40@5 P20@2 S40 RD40@3 P20@2 S40@6 S40 P20@2 S40 P20@2 RD40@3 S20",
                       gems=[(50, -2.5, 6), (230, -2.5, 6)], rival=8),
    "B/Level-05": dict(layout="S20@0 S40 P20@2 S40 S40@4 P20@2 RO40@5 S40 P20@2 S40 S20",
                       gems=[(30, -2.5, 5), (170, -2.5, 5)], bobbing=[(120, 0), (125, -2.5)],
                       scenery=[(60, 9)], rival=8, goal="cups"),
    "B/Level-06": dict(layout="S20@0 S40@4 P20@2 S40 P20@2 I40@4 S40 P20@2 S40 P20@2 I40@4 S20",
                       gems=[(40, 0, 5), (200, -2.5, 6)], bobbing=[(300, -2.5)], rival=8.5, goal="cups",
                       wall_word="q"),
    "B/Level-07": dict(layout="S20@0 S40 S40@5 P20@2 BO40@4 P20@2 P20@2 S40@4 S40 P20@2 BO40@4 S20",
                       gems=[(30, -2.5, 4), (160, -2.5, 6)], bobbing=[(290, 0)], rival=9, goal="jump"),
    "B/Level-08": dict(layout="S20@0 S40@5 P20@2 S40 TN40@3 S40 P20@2 S40@6 P20@2 ST40@2 P20@2 S40 S20",
                       gems=[(50, -2.5, 6), (230, -2.5, 6)], rival=9, goal="cups", duplicate=True),
    "B/Level-09": dict(layout="S20@0 S40@4 P20@2 ST40@2 P20@2 S40 RD40@3 P20@2 S40 I40@4 P20@2 S40 S20",
                       gems=[(30, -2.5, 5), (250, 0, 5)], rival=9.5, goal="cups"),
    "B/Level-10": dict(layout="S20@0 S40@5 P20@2 S40 TN40@3 S40 P20@2 RO40@5 P20@2 BO40@4 P20@2 S20",
                       gems=[(30, -2.5, 5), (170, 0, 5)], rival=10),
    "B/Level-11": dict(layout="S20@0 S40@4 P20@2 I40@4 P20@2 ST40@2 S40 P20@2 RD40@3 P20@2 S40 S20",
                       gems=[(30, -2.5, 5), (280, 0, 4)], rival=10, goal="cups"),
    "B/Level-12": dict(layout="S20@0 S40@5 P20@2 S40 TN40@3 S40 P20@2 BO40@4 P20@2 RO40@5 P20@2 S20",
                       gems=[(30, -2.5, 5), (200, 0, 5)], rival=10.5, goal="jump", wall_word="w"),
    "B/Level-13": dict(layout="S20@0 S40@4 P20@2 S40 TN40@3 RD40@3 P20@2 I40@4 S40 P20@2 ST40@2 S20",
                       gems=[(30, -2.5, 5), (290, 0, 4)], rival=11, goal="cups"),
    "B/Level-14": dict(layout="S20@0 S40@5 P20@2 BO40@4 P20@2 RO40@5 P20@2 S40 RD40@3 P20@2 S40 S20",
                       gems=[(30, -2.5, 5), (250, 0, 4)], rival=11, goal="cups"),
    "B/Level-15": dict(layout="S20@0 S40@4 P20@2 S40 TN40@3 ST40@2 P20@2 I40@4 P20@2 BO40@4 S20",
                       gems=[(30, -2.5, 5), (310, 0, 4)], rival=11.5, goal="cups"),
    "B/Level-16": dict(layout="S20@0 S40@5 P20@2 RO40@5 P20@2 RD40@3 TN40@3 S40 P20@2 ST40@2 I40@4 P20@2 S20",
                       gems=[(30, -2.5, 5), (330, 0, 4)], rival=12, goal="cups"),
}


def write(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(dict({"generated": GENERATED_NOTE}, **doc), indent=1) + "\n")


def level_lists():
    names = sorted(k for k in LEVELS if "/" in k)
    return {lst: ["Prefabs/Levels/" + k for k in names if k.startswith(lst + "/")] for lst in ("A", "B")}


def write_lists(scene=SCENE):
    """Rewrites only the _levelListA and _levelListB arrays of the scene's GameManager."""
    text = scene.read_text()
    for lst, paths in level_lists().items():
        pattern = re.compile(r'("_levelList%s"\s*:\s*\[)([^\]]*)(\])' % lst)
        m = pattern.search(text)
        if not m:
            raise SystemExit("no _levelList%s in %s" % (lst, SCENE))
        indent = re.search(r"\n(\s*)\"", m.group(2))
        pad = indent.group(1) if indent else "       "
        body = "\n" + ",\n".join(pad + json.dumps(p) for p in paths) + "\n" + pad[:-1]
        text = text[:m.start(2)] + body + text[m.end(2):]
    scene.write_text(text)


def main(argv):
    course_dir, level_dir = COURSE_DIR, LEVEL_DIR
    if "--out" in argv:
        out = pathlib.Path(argv[argv.index("--out") + 1])
        course_dir, level_dir = out / COURSE_DIR.relative_to(ROOT), out / LEVEL_DIR.relative_to(ROOT)
    for name, build in GENERATED_PIECES.items():
        write(course_dir / (name + ".json"), build())
    wanted = {p.relative_to(LEVEL_DIR).with_suffix("").as_posix() for p in LEVEL_DIR.rglob("*.json")}
    for rel, args in LEVELS.items():
        doc, course = level(rel.split("/")[-1], **args)
        write(level_dir / (rel + ".json"), doc)
        wanted.discard(rel)
        kinds = course.mechanics() + (["lane"] if args.get("duplicate") else [])
        goal = {"plain": "finish line", "cups": "jump with cups", "jump": "jump"}[args.get("goal", "plain")]
        print("%-12s %4d units  rival %-4g  %-14s  %s" % (rel, course.length, args.get("rival", 9.0), goal,
                                                      ", ".join(sorted(kinds))))
    for stale in sorted(wanted):
        print("note: %s.json is not in the table" % stale)
    if "--lists" in argv:
        write_lists(pathlib.Path(argv[argv.index("--lists") + 1]) if argv.index("--lists") + 1 < len(argv) else SCENE)
    else:
        for lst, paths in level_lists().items():
            print("list %s: %d levels" % (lst, len(paths)))


if __name__ == "__main__":
    main(sys.argv[1:])
