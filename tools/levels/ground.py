"""Shared pieces of the level generators: the road profile, and the ground objects made from it.

A road profile is a list of (x, y) points left to right, one or two units apart, with a
repeated x where the road drops or rises straight (a ledge, a pit wall). From it come the
ground's edge collider (run right to left, so it collides on top), the grass-topped strip
that follows it (the title's ground sprite, repeated), the earth below it, and a drawn edge
at every straight drop, so no bare vertical cut shows.
"""
import json
import math
import re

EARTH_TOP = 1.2    # the earth mesh starts this far under the road, inside the strip's earth
EARTH_BOTTOM = -14.0


def smooth(x0, y0, x1, y1, step=1.0):
    """Points from (x0, y0) to (x1, y1) along a cosine ease, x0 excluded."""
    n = max(1, int(round((x1 - x0) / step)))
    out = []
    for i in range(1, n + 1):
        t = i / n
        out.append((round(x0 + (x1 - x0) * t, 3), round(y0 + (y1 - y0) * (1 - math.cos(math.pi * t)) / 2, 3)))
    return out


class Road:
    def __init__(self, x, y):
        self.points = [(x, y)]
        self.crests = []  # (x, half width) of each hill, in order

    @property
    def end(self):
        return self.points[-1]

    def to(self, x, y, step=1.0):
        """Eases from the last point to (x, y)."""
        x0, y0 = self.end
        self.points += smooth(x0, y0, x, y, step)
        return self

    def flat(self, x, step=1.0):
        x0, y0 = self.end
        n = max(1, int(round((x - x0) / step)))
        self.points += [(round(x0 + (x - x0) * i / n, 3), y0) for i in range(1, n + 1)]
        return self

    def hill(self, x, top, step=1.0):
        """A round hill from here to x, peaking at `top` above the start."""
        x0, y0 = self.end
        mid = (x0 + x) / 2
        self.crests.append((mid, (x - x0) / 2))
        self.to(mid, y0 + top, step)
        self.to(x, y0, step)
        return self

    def step(self, y):
        """A straight rise or drop at the current x."""
        x0, _ = self.end
        self.points.append((x0, y))
        return self

    def height(self, x):
        pts = self.points
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            if ax <= x <= bx and bx > ax:
                return ay + (by - ay) * (x - ax) / (bx - ax)
        return pts[-1][1]


def ground_objects(road, name="Ground"):
    pts = road.points
    edge = [[x, y] for x, y in reversed(pts)]
    verts, colors, tris = [], [], []
    for x, y in pts:
        verts += [[x, round(y - EARTH_TOP, 3)], [x, EARTH_BOTTOM]]
        colors += ["#C0834C", "#A06A3A"]
    for i in range(len(pts) - 1):
        a = 2 * i
        tris += [a, a + 1, a + 2, a + 2, a + 1, a + 3]
    objs = [{
        "name": name, "tag": "Floor",
        "components": [
            {"type": "EdgeCollider2D", "points": edge, "friction": 1.0},
            {"type": "SpriteStrip", "sprite": "ground", "points": [[x, y] for x, y in pts], "sortingOrder": -9},
            {"type": "MeshRenderer", "sortingOrder": -10, "vertices": verts, "colors": colors, "triangles": tris}]}]
    # A drawn edge at each straight drop or rise: the face of the higher side.
    n = 0
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        if bx - ax < 0.1 and abs(by - ay) > 0.3:
            n += 1
            top = max(ay, by)
            facing_right = ay > by  # higher on the left: the face looks right
            objs.append({"name": f"Edge{n:02d}", "position": [ax, top, 0],
                         "scale": [1 if facing_right else -1, 1],
                         "components": [{"type": "SpriteRenderer", "sprite": "ground_edge", "sortingOrder": -8}]})
    return objs


def dump(scene, path, header):
    txt = json.dumps(scene, ensure_ascii=False, indent=2)
    # Keep number pairs and short number lists on one line, and wrap long lists of pairs.
    txt = re.sub(r'\[\s+(-?[\d.e-]+),\s+(-?[\d.e-]+)\s+\]', r'[\1, \2]', txt)
    txt = re.sub(r'\[\s+(-?[\d.e-]+),\s+(-?[\d.e-]+),\s+(-?[\d.e-]+)\s+\]', r'[\1, \2, \3]', txt)
    txt = re.sub(r'\[\s+((?:\[-?[\d.e-]+, -?[\d.e-]+\],\s+)+\[-?[\d.e-]+, -?[\d.e-]+\])\s+\]',
                 lambda m: "[" + wrap(re.split(r',\s+(?=\[)', m.group(1))) + "]", txt)
    txt = re.sub(r'\[\s+((?:(?:-?\d+|"#[0-9A-F]{6}"),\s+)+(?:-?\d+|"#[0-9A-F]{6}"))\s+\]',
                 lambda m: "[" + wrap(re.split(r',\s+', m.group(1))) + "]", txt)
    with open(path, "w") as f:
        f.write("".join("// " + l + "\n" for l in header.strip().split("\n")))
        f.write(txt + "\n")


def wrap(items, width=110, indent=" " * 16):
    lines, line = [], ""
    for it in items:
        piece = it + ", "
        if len(line) + len(piece) > width:
            lines.append(line.rstrip())
            line = ""
        line += piece
    lines.append(line.rstrip().rstrip(","))
    return ("\n" + indent).join(lines)
