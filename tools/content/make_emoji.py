#!/usr/bin/env python3
"""Writes the pictures of the emoji praise pop-up, assets/Sprites/Emoji/<Name>.png, and the gem
of the gem counter, assets/Sprites/Gem.png. Every picture is drawn here from circles, ellipses,
polygons and strokes, painted back to front and smoothed by sampling each pixel on a small grid;
the PNG files are written with zlib alone. Run this again after changing a picture; PraiseTest
checks that every picture the pop-up names exists at SIZE x SIZE."""
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets/Sprites"
SIZE = 128
SAMPLES = 4  # per pixel and axis


# --- shapes: inside(x, y) tests on the unit square (y runs down), with a bounding box ---------

class Shape:
    def __init__(self, inside, box):
        self.inside = inside
        self.box = box  # (x0, y0, x1, y1)

    def __and__(self, other):
        a, b = self.inside, other.inside
        box = (max(self.box[0], other.box[0]), max(self.box[1], other.box[1]),
               min(self.box[2], other.box[2]), min(self.box[3], other.box[3]))
        return Shape(lambda x, y: a(x, y) and b(x, y), box)

    def __sub__(self, other):
        a, b = self.inside, other.inside
        return Shape(lambda x, y: a(x, y) and not b(x, y), self.box)

    def __or__(self, other):
        a, b = self.inside, other.inside
        box = (min(self.box[0], other.box[0]), min(self.box[1], other.box[1]),
               max(self.box[2], other.box[2]), max(self.box[3], other.box[3]))
        return Shape(lambda x, y: a(x, y) or b(x, y), box)


def ellipse(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    return Shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1,
                 (cx - rx, cy - ry, cx + rx, cy + ry))


def circle(cx, cy, r):
    return ellipse(cx, cy, r)


def half_plane_below(y0):
    return Shape(lambda x, y: y >= y0, (0, y0, 1, 1))


def half_plane_above(y0):
    return Shape(lambda x, y: y <= y0, (0, 0, 1, y0))


def polygon(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return Shape(inside, (min(xs), min(ys), max(xs), max(ys)))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        qx = max(x0 + r - x, 0, x - (x1 - r))
        qy = max(y0 + r - y, 0, y - (y1 - r))
        return qx * qx + qy * qy <= r * r and x0 <= x <= x1 and y0 <= y <= y1
    return Shape(inside, (x0, y0, x1, y1))


def stroke(points, width):
    """A polyline drawn with a round pen of the given width."""
    h = width / 2
    segs = list(zip(points, points[1:])) or [(points[0], points[0])]

    def inside(x, y):
        for (ax, ay), (bx, by) in segs:
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy
            t = 0 if ll == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / ll))
            px, py = ax + t * dx - x, ay + t * dy - y
            if px * px + py * py <= h * h:
                return True
        return False
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(inside, (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h))


def arc_points(cx, cy, rx, ry, a0, a1, steps=24):
    """Points on an ellipse from angle a0 to a1 in degrees (0 = right, 90 = down)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def star_points(cx, cy, outer, inner, tips=5, turn=-90):
    pts = []
    for i in range(tips * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / tips)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart(cx, cy, size):
    # The classic heart curve, (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled to `size` wide.
    s = size / 2.3

    def inside(x, y):
        u = (x - cx) / s
        v = -(y - cy) / s + 0.15
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return Shape(inside, (cx - size / 2, cy - size / 2, cx + size / 2, cy + size / 2))


# --- painting ------------------------------------------------------------------------------

def rgba(hex_color, alpha=255):
    h = hex_color.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


def render(layers):
    """layers: (shape, colour) back to front. Returns SIZE x SIZE rows of premultiplied floats."""
    px = [[[0.0, 0.0, 0.0, 0.0] for _ in range(SIZE)] for _ in range(SIZE)]
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    n = SAMPLES * SAMPLES
    for shape, color in layers:
        r, g, b, a = (c / 255 for c in color)
        x0 = max(0, int(shape.box[0] * SIZE) - 1)
        y0 = max(0, int(shape.box[1] * SIZE) - 1)
        x1 = min(SIZE, int(math.ceil(shape.box[2] * SIZE)) + 1)
        y1 = min(SIZE, int(math.ceil(shape.box[3] * SIZE)) + 1)
        inside = shape.inside
        for py in range(y0, y1):
            row = px[py]
            for pxi in range(x0, x1):
                hits = 0
                for oy in offsets:
                    sy = (py + oy) / SIZE
                    for ox in offsets:
                        if inside((pxi + ox) / SIZE, sy):
                            hits += 1
                if not hits:
                    continue
                cover = a * hits / n
                p = row[pxi]
                keep = 1 - cover
                p[0] = r * cover + p[0] * keep
                p[1] = g * cover + p[1] * keep
                p[2] = b * cover + p[2] * keep
                p[3] = cover + p[3] * keep
    return px


def png_bytes(px):
    raw = bytearray()
    for row in px:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            if a <= 0:
                raw += b"\0\0\0\0"
                continue
            raw += bytes(min(255, round(c / a * 255)) for c in (r, g, b)) + bytes([min(255, round(a * 255))])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


# --- the pictures --------------------------------------------------------------------------

INK = rgba("#5A3210")
FACE = rgba("#FFCF3A")
FACE_RIM = rgba("#E89B12")
WHITE = rgba("#FFFFFF")
MOUTH = rgba("#7A2A16")
TONGUE = rgba("#F05A6A")
CHEEK = rgba("#FF7A6A", 110)


def face():
    return [(circle(0.5, 0.5, 0.46), FACE_RIM), (circle(0.5, 0.5, 0.43), FACE),
            (ellipse(0.42, 0.3, 0.2, 0.12) - ellipse(0.42, 0.34, 0.2, 0.12), rgba("#FFFFFF", 90))]


def eyes_open():
    return [(ellipse(0.36, 0.4, 0.05, 0.08), INK), (ellipse(0.64, 0.4, 0.05, 0.08), INK),
            (circle(0.375, 0.37, 0.018), WHITE), (circle(0.655, 0.37, 0.018), WHITE)]


def happy_eye(cx):
    return (stroke(arc_points(cx, 0.43, 0.075, 0.07, 200, 340), 0.045), INK)


def smile_line():
    return (stroke(arc_points(0.5, 0.56, 0.2, 0.15, 20, 160), 0.05), INK)


def open_mouth(top=0.6, depth=0.22):
    mouth = ellipse(0.5, top, 0.25, depth) & half_plane_below(top)
    teeth = mouth & half_plane_above(top + 0.06)
    tongue = circle(0.5, top + depth + 0.05, 0.14) & mouth
    return [(mouth, MOUTH), (teeth, WHITE), (tongue, TONGUE)]


def smile():
    return face() + eyes_open() + [smile_line(), (circle(0.24, 0.6, 0.06), CHEEK), (circle(0.76, 0.6, 0.06), CHEEK)]


def grin():
    return face() + [happy_eye(0.35), happy_eye(0.65)] + open_mouth()


def wink():
    return face() + [(ellipse(0.36, 0.4, 0.05, 0.08), INK), (circle(0.375, 0.37, 0.018), WHITE),
                     (stroke([(0.57, 0.42), (0.72, 0.4)], 0.05), INK),
                     smile_line(), (ellipse(0.6, 0.73, 0.07, 0.08) & half_plane_below(0.69), TONGUE)]


def cool():
    lens = rgba("#1C2230")
    shine = rgba("#6F86B0")
    return face() + [
        (stroke([(0.12, 0.37), (0.88, 0.37)], 0.04), lens),
        (rounded_rect(0.17, 0.34, 0.47, 0.52, 0.07), lens), (rounded_rect(0.53, 0.34, 0.83, 0.52, 0.07), lens),
        (stroke([(0.23, 0.45), (0.3, 0.38)], 0.025), shine), (stroke([(0.59, 0.45), (0.66, 0.38)], 0.025), shine),
        (stroke(arc_points(0.52, 0.6, 0.17, 0.12, 30, 150), 0.05), INK)]


def star_eyes():
    gold = rgba("#FF8A00")
    return face() + [(polygon(star_points(0.35, 0.41, 0.13, 0.055)), gold),
                     (polygon(star_points(0.65, 0.41, 0.13, 0.055)), gold)] + open_mouth(0.62, 0.18)


def heart_eyes():
    red = rgba("#E8243C")
    return face() + [(heart(0.34, 0.41, 0.24), red), (heart(0.66, 0.41, 0.24), red),
                     (circle(0.3, 0.38, 0.025), rgba("#FFFFFF", 200)), (circle(0.62, 0.38, 0.025), rgba("#FFFFFF", 200)),
                     smile_line()]


def star():
    return [(polygon(star_points(0.5, 0.53, 0.47, 0.2)), rgba("#E08A00")),
            (polygon(star_points(0.5, 0.53, 0.4, 0.17)), rgba("#FFD23A")),
            (polygon(star_points(0.5, 0.53, 0.4, 0.17)) & half_plane_above(0.42) & ellipse(0.42, 0.3, 0.3, 0.2),
             rgba("#FFF3A8", 170))]


def heart_picture():
    return [(heart(0.5, 0.52, 0.96), rgba("#B8102A")), (heart(0.5, 0.51, 0.86), rgba("#F0304A")),
            (ellipse(0.3, 0.33, 0.09, 0.06), rgba("#FFFFFF", 150))]


def fire():
    def flame(cx, bottom, w, h):
        # A drop: a round bottom and a point on top, bent a little to the right.
        return (circle(cx, bottom - w, w) |
                polygon([(cx - w, bottom - w), (cx - w * 0.7, bottom - w - h * 0.45), (cx + w * 0.1, bottom - w - h),
                         (cx + w * 0.55, bottom - w - h * 0.55), (cx + w, bottom - w)]))
    return [(flame(0.5, 0.96, 0.34, 0.6), rgba("#E2361C")), (flame(0.5, 0.96, 0.25, 0.42), rgba("#FF8A1C")),
            (flame(0.5, 0.96, 0.14, 0.24), rgba("#FFE04A"))]


def bolt():
    pts = [(0.62, 0.03), (0.2, 0.56), (0.46, 0.56), (0.36, 0.97), (0.8, 0.42), (0.54, 0.42), (0.66, 0.03)]
    return [(stroke(pts + [pts[0]], 0.06), rgba("#C77800")), (polygon(pts), rgba("#FFD400"))]


def trophy():
    gold, deep = rgba("#FFC42E"), rgba("#C98A0C")
    bowl = ellipse(0.5, 0.2, 0.3, 0.45) & half_plane_below(0.14)
    return [
        (stroke(arc_points(0.22, 0.34, 0.13, 0.14, 90, 270), 0.06), deep),
        (stroke(arc_points(0.78, 0.34, 0.13, 0.14, -90, 90), 0.06), deep),
        (bowl, gold), (rounded_rect(0.18, 0.1, 0.82, 0.18, 0.03), deep),
        (rounded_rect(0.44, 0.6, 0.56, 0.78, 0.02), deep),
        (rounded_rect(0.28, 0.76, 0.72, 0.86, 0.03), gold), (rounded_rect(0.22, 0.85, 0.78, 0.95, 0.03), deep),
        (polygon(star_points(0.5, 0.36, 0.12, 0.05)), rgba("#FFF3B0")),
        (ellipse(0.34, 0.3, 0.04, 0.12), rgba("#FFFFFF", 110))]


def flag():
    cloth = []
    # A waving chequered cloth: columns bent along a sine wave.
    x0, x1, y0, h = 0.2, 0.92, 0.1, 0.48
    cols, rows = 6, 4

    def wave(x):
        return 0.04 * math.sin((x - x0) / (x1 - x0) * math.pi * 2)
    for c in range(cols):
        for r in range(rows):
            xa = x0 + (x1 - x0) * c / cols
            xb = x0 + (x1 - x0) * (c + 1) / cols
            ya, yb = y0 + h * r / rows, y0 + h * (r + 1) / rows
            quad = polygon([(xa, ya + wave(xa)), (xb, ya + wave(xb)), (xb, yb + wave(xb)), (xa, yb + wave(xa))])
            cloth.append((quad, rgba("#1E1E24") if (r + c) % 2 == 0 else rgba("#FAFAFA")))
    outline = [(x0, y0 + wave(x0))] + [(x0 + (x1 - x0) * i / 24, y0 + wave(x0 + (x1 - x0) * i / 24)) for i in range(25)]
    outline += [(x0 + (x1 - x0) * i / 24, y0 + h + wave(x0 + (x1 - x0) * i / 24)) for i in range(24, -1, -1)]
    return [(stroke(outline, 0.04), rgba("#1E1E24"))] + cloth + [
        (rounded_rect(0.12, 0.05, 0.2, 0.97, 0.03), rgba("#8A5A2A")), (circle(0.16, 0.06, 0.05), rgba("#FFC42E"))]


def crown():
    gold, deep = rgba("#FFC42E"), rgba("#C98A0C")
    body = [(0.1, 0.8), (0.06, 0.3), (0.3, 0.52), (0.5, 0.18), (0.7, 0.52), (0.94, 0.3), (0.9, 0.8)]
    return [(stroke(body + [body[0]], 0.06), deep), (polygon(body), gold),
            (rounded_rect(0.1, 0.74, 0.9, 0.88, 0.03), deep),
            (circle(0.06, 0.28, 0.06), gold), (circle(0.5, 0.15, 0.07), gold), (circle(0.94, 0.28, 0.06), gold),
            (circle(0.5, 0.6, 0.07), rgba("#E8243C")), (circle(0.27, 0.64, 0.05), rgba("#2F8FEF")),
            (circle(0.73, 0.64, 0.05), rgba("#3FCF6A"))]


def sparkles():
    def sparkle(cx, cy, r):
        return polygon(star_points(cx, cy, r, r * 0.28, tips=4))
    return [(sparkle(0.42, 0.55, 0.4), rgba("#FFB81C")), (sparkle(0.42, 0.55, 0.3), rgba("#FFE45A")),
            (sparkle(0.8, 0.2, 0.16), rgba("#FFB81C")), (sparkle(0.8, 0.82, 0.11), rgba("#FFD23A"))]


def gem():
    outline = [(0.5, 0.95), (0.04, 0.4), (0.24, 0.12), (0.76, 0.12), (0.96, 0.4)]
    return [(stroke(outline + [outline[0]], 0.05), rgba("#1A6FA8")), (polygon(outline), rgba("#3FC6F2")),
            (polygon([(0.24, 0.12), (0.76, 0.12), (0.66, 0.4), (0.34, 0.4)]), rgba("#9FEBFF")),
            (polygon([(0.34, 0.4), (0.66, 0.4), (0.5, 0.95)]), rgba("#2AA6DE")),
            (polygon([(0.04, 0.4), (0.34, 0.4), (0.5, 0.95)]), rgba("#37B6E8")),
            (polygon([(0.3, 0.17), (0.42, 0.17), (0.36, 0.33)]), rgba("#FFFFFF", 200))]


EMOJI = {
    "Smile": smile, "Grin": grin, "Wink": wink, "Cool": cool, "StarEyes": star_eyes, "HeartEyes": heart_eyes,
    "Star": star, "Heart": heart_picture, "Fire": fire, "Bolt": bolt, "Trophy": trophy, "Flag": flag,
    "Crown": crown, "Sparkles": sparkles,
}


def write(path, layers):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png_bytes(render(layers)))


def main():
    for name, draw in EMOJI.items():
        write(OUT / "Emoji" / (name + ".png"), draw())
    write(OUT / "Gem.png", gem())


if __name__ == "__main__":
    main()
