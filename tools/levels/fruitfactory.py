#!/usr/bin/env python3
"""Writes content/scenes/fruitfactory.scene.json, the fruit delivery level.

The ground is described below as a list of features along x; the script samples it into
the ground's edge collider and its two mesh strips (earth and grass, mud where a pond's bed
is), and places the soil patches, the rain area, the two ponds, the floating crates and
fruit, the stars, the bubbles and birds, and the finish. Run it after changing the layout:

    python3 tools/levels/fruitfactory.py
"""
import json
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "content", "scenes", "fruitfactory.scene.json")

X0, X1 = -14.0, 430.0

# Ponds: centre x, width, water top, depth. The bed is the water's bottom ellipse; the
# banks are ramps no steeper than 0.9 that meet it.
PONDS = [
    {"name": "Pond", "x": 142.0, "w": 20.0, "top": -0.1, "h": 1.5, "edges": 40,
     "color": "#4FB3E8A6", "waves": 1, "no_reverse": True},
    {"name": "FloatPond", "x": 200.0, "w": 28.0, "top": -0.1, "h": 2.3, "edges": 56,
     "color": "#3FA9DCA6", "waves": 2, "no_reverse": False},
]
BANK = 0.0  # ground level on both sides of a pond

SOIL = [(42.0, 54.0), (158.0, 172.0), (292.0, 302.0)]  # mud patches (x from, x to) on flat ground
RAIN = (86.0, 124.0)


def smooth(t):
    t = max(0.0, min(1.0, t))
    return 0.5 - 0.5 * math.cos(math.pi * t)


def crest(x, at, rise, up, down, base_before, base_after):
    """A ramp up over `up` units to a crest `rise` above base_before, then a steep smooth
    drop over `down` units to base_after. None outside."""
    if at - up <= x <= at:
        return base_before + rise * (x - (at - up)) / up
    if at < x <= at + down:
        return base_after + (base_before + rise - base_after) * (1 - smooth((x - at) / down))
    return None


def hill(x, at, half, height, base=0.0):
    if abs(x - at) <= half:
        return base + height * (0.5 + 0.5 * math.cos(math.pi * (x - at) / half))
    return None


def pond_bed(x, p):
    u = (x - p["x"]) / (p["w"] / 2)
    if abs(u) > 1:
        return None
    ellipse = p["top"] - p["h"] * math.sqrt(max(0.0, 1 - u * u))
    d = p["w"] / 2 - abs(x - p["x"])  # distance from the nearer edge
    ramp = BANK - 0.9 * d
    return min(BANK, max(ellipse, ramp))


def ground(x):
    for p in PONDS:
        y = pond_bed(x, p)
        if y is not None:
            return y
    for f in FEATURES:
        y = f(x)
        if y is not None:
            return y
    if x > 410:
        return min(6.0, 6.0 * smooth((x - 410) / 14))
    return 0.0


FEATURES = [
    lambda x: hill(x, 27, 7, 1.4),
    lambda x: crest(x, 64, 2.0, 7, 5, 0.0, 0.0),          # stars after it for a slow truck only
    lambda x: hill(x, 96, 5, 0.5),                         # in the rain
    lambda x: hill(x, 112, 6, 0.8),
    lambda x: crest(x, 236, 2.0, 7, 5, 0.0, 0.0),
    lambda x: hill(x, 256, 6, 1.2),
    lambda x: crest(x, 278, 2.0, 7, 5, 0.0, 0.0),
    lambda x: crest(x, 312, 2.0, 7, 5, 0.0, 0.0),
    lambda x: hill(x, 326, 7, 1.4),
    lambda x: crest(x, 344, 2.0, 7, 5, 0.0, 0.0),
    lambda x: crest(x, 80, 1.6, 6, 4, 0.0, 0.0),
    lambda x: crest(x, 222, 1.6, 6, 4, 0.0, 0.0),
]


def xs():
    out, x = [], X0
    while x <= X1 + 1e-9:
        out.append(round(x, 3))
        near_pond = any(abs(x - p["x"]) <= p["w"] / 2 + 1 for p in PONDS)
        x += 0.5 if near_pond else 1.0
    return out


def in_pond(x):
    return any(abs(x - p["x"]) < p["w"] / 2 - 0.2 for p in PONDS)


def r3(v):
    return round(v, 3)


def ground_object():
    samples = [(x, r3(ground(x))) for x in xs()]
    points = [[x, y] for x, y in reversed(samples)]  # right to left: the chain's solid side is up
    verts, colors, tris = [], [], []
    # Earth strip.
    for x, y in samples:
        verts += [[x, r3(y - 0.24)], [x, -14.0]]
        colors += ["#C0834C", "#A06A3A"]
    for i in range(len(samples) - 1):
        a = 2 * i
        tris += [a, a + 1, a + 3, a, a + 3, a + 2]
    base = len(verts)
    # Grass strip; the bed of a pond is mud.
    for x, y in samples:
        top, low = ("#7A5230", "#5C3B1F") if in_pond(x) else ("#5CBF3E", "#43A02D")
        verts += [[x, y], [x, r3(y - 0.26)]]
        colors += [top, low]
    for i in range(len(samples) - 1):
        a = base + 2 * i
        tris += [a, a + 1, a + 3, a, a + 3, a + 2]
    return {
        "name": "Ground",
        "tag": "Floor",
        "components": [
            {"type": "EdgeCollider2D", "points": points},
            {"type": "MeshRenderer", "sortingOrder": -10, "vertices": verts, "colors": colors, "triangles": tris},
        ],
    }


def sprite(name, spr, pos, order, scale=None, layer=None, color=None):
    c = {"type": "SpriteRenderer", "sprite": spr, "sortingOrder": order}
    if layer:
        c["sortingLayerName"] = layer
    if color:
        c["color"] = color
    o = {"name": name, "position": pos, "components": [c]}
    if scale is not None:
        o["scale"] = scale
    return o


def soil_objects():
    out = []
    for i, (a, b) in enumerate(SOIL, 1):
        w = b - a
        out.append({
            "name": "Soil%02d" % i,
            "tag": "Soil",
            "position": [r3((a + b) / 2), 0.15],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [w, 0.5]}],
            "children": [sprite("Mud", "soil_patch", [-w / 2, -0.15], -5, [r3(w / 5.12), 1.0])],
        })
    return out


def rain_objects():
    a, b = RAIN
    out = [{
        "name": "RainArea",
        "position": [r3((a + b) / 2), 4],
        "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [b - a, 12]},
                       {"type": "RainEvent", "_RainArea": "Level/Rain/RainArea"}],
    }]
    n = 5
    for i in range(n):
        x = a + 3 + (b - a - 6) * i / (n - 1)
        y = 7.2 + (0.5 if i % 2 else 0)
        out.append({
            "name": "RainCloud%d" % (i + 1),
            "position": [r3(x), y, 5],
            "components": [{"type": "SpriteRenderer", "sprite": "rain_cloud", "sortingOrder": -8}],
            "children": [{
                "name": "Drops",
                "position": [0, -0.5, 0],
                "components": [{
                    "type": "ParticleSystem", "sprite": "rain_drop", "rateOverTime": 45, "startSpeed": 9,
                    "startLifetime": 0.62, "startSize": 0.22, "direction": -96, "spread": 4,
                    "shapeSize": [2.8, 0], "gravity": [0, -4], "startColor": "#FFFFFFD8", "endAlpha": 0.6,
                    "maxParticles": 60, "randomSeed": i + 1},
                    # Drops fall in front of the truck.
                    {"type": "WaterParticleDepth", "m_SortingLayer": "Foreground", "m_OrderInLayer": 0}],
            }],
        })
    return out


def pond_objects():
    out = []
    for p in PONDS:
        cy = r3(p["top"] - p["h"] / 2)
        water = {
            "type": "Water",
            "_Shape": "BottomEllipse",
            "_Color": p["color"],
            "_Size": [p["w"], p["h"]],
            "_EdgeCount": p["edges"],
            "_MaxActiveNodes": 200,
            "_Tension": 0.03,
            "_Damping": 0.05,
            "_Spread": 0.05,
            "_IdleWaveNum": p["waves"],
            "_IdleWaveForce": 0.012,
            "_IdleWavesSpeed": 6,
            "_Splash": {"template": "Prefabs/WaterSplash"},
            "_SplashAudioName": "water_splash",
            "_SplashRate": 0.06,
            "_VelocityScale": [1.5, 1.5],
            "_MaxVelocity": [0.15, 0.2],
            "_UsePhysics": True,
            "_Drag": 0.4,
            "_AngularDrag": 0.1,
        }
        obj = {
            "name": p["name"],
            "tag": "Water",
            "layer": "Water",
            "position": [p["x"], cy, 0],
            "components": [{"type": "MeshRenderer", "sortingOrder": 0}, water],
        }
        out.append(obj)
        half = p["w"] / 2
        for side, x in (("L", p["x"] - half + 0.2), ("R", p["x"] + half - 0.2)):
            out.append(sprite(p["name"] + "Reeds" + side, "reeds", [r3(x), -0.35], 1, 1.0))
        if p["no_reverse"]:
            out.append({
                "name": p["name"] + "NoReverse",
                "position": [p["x"], cy + 0.5],
                "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [p["w"] - 1, 3]},
                               {"type": "Water_SlowDown"}],
            })
    return out


FLOATERS = [("FloatCrate", 192.0), ("FloatApple", 194.2), ("FloatCrate", 196.0), ("FloatOrange", 199.0),
            ("FloatCrate", 202.0), ("FloatApple", 205.0), ("FloatCrate", 208.5)]


def floater_objects():
    out = []
    p = PONDS[1]
    for i, (t, x) in enumerate(FLOATERS, 1):
        out.append({"template": "Prefabs/" + t, "name": "%s%02d" % (t, i), "position": [x, p["top"] + 0.1]})
    return out


# Bubbles (x, height over the ground): low ones drift into the truck's way, high ones are for
# a finger. They and the birds keep to the open road, clear of the mud, the rain and the ponds.
BUBBLES = [(15.0, 1.6), (18.5, 3.6), (264.0, 1.6), (266.5, 3.5), (268.5, 1.7)]
BIRDS = [179.0, 268.0, 354.0]  # each flies off when a wheel comes within 3 units


def prop_objects():
    out = []
    for i, (x, dy) in enumerate(BUBBLES, 1):
        out.append({"template": "Prefabs/Bubble", "name": "Bubble%d" % i, "position": [x, r3(ground(x) + dy)]})
    for i, x in enumerate(BIRDS, 1):
        out.append({"template": "Prefabs/Bird", "name": "Bird%d" % i, "position": [x, r3(ground(x))]})
    return out


def star_positions():
    stars = []
    def at(x, above=1.25):
        stars.append([r3(x), r3(ground(x) + above)])
    at(8)
    at(27, 1.2)
    for x in (44, 48, 52):       # on the first mud
        at(x, 1.3)
    # Just behind a crest: a truck that comes over it fast flies past these.
    for dx in (1.4, 2.6, 3.6):
        at(64 + dx, 0.6)
    at(80 + 1.6, 0.8)
    for dx in (2.2, 3.2):
        at(80 + dx, 0.6)
    for x in (92, 118):          # in the rain
        at(x)
    for x in (137, 142, 147):    # through the pond, low
        at(x, 1.1)
    for x in (194, 206):
        at(x, 1.6)
    for dx in (1.6, 2.6, 3.6):
        at(222 + dx, 0.8)
    for dx in (2.0, 2.8, 3.6):
        at(236 + dx, 0.7)
    for dx in (2.0, 3.2, 4.4):
        at(278 + dx, 0.8)
    for dx in (2.0, 3.2, 4.4):
        at(312 + dx, 0.8)
    at(324, 1.2)
    for dx in (2.0, 3.2, 4.4):
        at(344 + dx, 0.8)
    at(358)
    only = os.environ.get("LH_ONLY_STAR")  # for probing which stars a drive takes
    if only is not None:
        stars = [stars[int(only)]]
    return stars


def scenery():
    out = []
    clouds = [(-6, 6.5), (18, 8.5), (44, 7.0), (70, 8.6), (140, 9.8), (168, 10.5), (200, 8.9), (232, 9.6),
              (262, 9.1), (292, 7.5), (322, 8.0), (352, 7.2), (380, 7.6), (408, 6.8)]
    for i, (x, y) in enumerate(clouds, 1):
        out.append(sprite("Cloud%02d" % i, "cloud%d" % (i % 3 + 1), [x, y, 15], -50, layer="Background"))
    return out


def camera():
    def bg(name, spr, pos, order):
        return sprite(name, spr, pos, order, layer="Background")
    # Wide enough for 21:9 screens.
    children = [{"name": "Sky", "position": [0, 0, 80], "scale": [20, 2.8],
                 "components": [{"type": "SpriteRenderer", "sprite": "sky", "sortingLayerName": "Background",
                                 "sortingOrder": -100}]}]
    for i, x in enumerate((-12.74, -2.5, 7.74)):
        children.append(bg("HillsFar%d" % i, "hills_far", [x, -3.0, 60], -60))
    for i, x in enumerate((-14.24, -4.0, 6.24)):
        children.append(bg("HillsNear%d" % i, "hills_near", [x, -3.9, 50], -40))
    children.append({"name": "HillsBase", "position": [0, 0, 50], "components": [{
        "type": "MeshRenderer", "sortingLayerName": "Background", "sortingOrder": -41,
        "vertices": [[-14, -7.5], [14, -7.5], [14, -3.6], [-14, -3.6]],
        "colors": ["#6BB84C", "#6BB84C", "#86CF62", "#86CF62"], "triangles": [0, 1, 2, 0, 2, 3]}]})
    # The pointing hand that shows where to hold a finger after a while without a touch.
    children.append({"name": "DriveHint", "position": [0, 0, 10],
             "components": [{"type": "DriveHint", "_Hand": "Main Camera/DriveHint/Hand", "_Ring": "Main Camera/DriveHint/Ring"}],
             "children": [
                 {"name": "Ring", "active": False, "scale": [1.4, 1.4],
                  "components": [{"type": "SpriteRenderer", "sprite": "hint_ring", "sortingLayerName": "Foreground", "sortingOrder": 300}]},
                 {"name": "Hand", "active": False, "scale": [1.4, 1.4],
                  "components": [{"type": "SpriteRenderer", "sprite": "hint_hand", "sortingLayerName": "Foreground", "sortingOrder": 301}]}]})
    return {
        "name": "Main Camera",
        "tag": "MainCamera",
        "position": [2.0, 3.55, -22.5],
        "components": [
            {"type": "Camera", "orthographicSize": 5, "backgroundColor": "#CDEFFF", "depth": 0},
            {"type": "UICamera", "eventReceiverMask": 32},
            {"type": "CameraFollowTrack", "_StartX": 2.0, "_EndX": 372.0, "disZ": -22.5},
        ],
        "children": children,
    }


def scene():
    trucks = [{"template": "Prefabs/Truck%d" % i} for i in range(1, 7)]
    level = [ground_object(),
             {"name": "BackWall", "tag": "Floor", "position": [-13.5, 3],
              "components": [{"type": "BoxCollider2D", "size": [1, 12]}]},
             {"name": "Mud", "children": soil_objects()},
             {"name": "Rain", "children": rain_objects()},
             {"name": "Water", "children": pond_objects()},
             {"name": "Floating", "children": floater_objects()}]
    stars = [{"template": "Prefabs/Star", "name": "Star%02d" % (i + 1), "position": p}
             for i, p in enumerate(star_positions())]
    finish = [
        {"name": "Gate", "position": [366.0, 0.0], "components": [
            {"type": "SpriteRenderer", "sprite": "finish_gate", "sortingOrder": 2},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [1.0, 4.0], "offset": [0, 2.0]},
            {"type": "GameOver", "_Stop": "Finish/StopLine", "_Successful": {"template": "Prefabs/Successful"}}]},
        {"name": "StopLine", "position": [371.0, 1.5],
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.6, 3.0]}]},
        {"name": "StopLineArt", "position": [371.0, 0.02], "scale": [0.6, 0.6],
         "components": [{"type": "SpriteRenderer", "sprite": "stop_line", "sortingOrder": 3}]},
    ]
    # The back key (a confirmation before leaving the level), the home button and the analytics
    # of every driving level.
    shared = [{"template": "Prefabs/QuitApp_EXP"}, {"template": "Prefabs/Home"},
              {"template": "Prefabs/SceneAnalyticLog"}]
    return {"objects": shared + [
        camera(),
        {"name": "TruckHolder", "position": [0.0, 1.07],
         "components": [{"type": "InitTruck", "_model": "Experience", "G_Truck": trucks}]},
        {"name": "Level", "children": level},
        {"name": "Stars", "children": stars},
        {"name": "Props", "children": prop_objects()},
        {"name": "Finish", "children": finish},
        {"name": "Scenery", "children": scenery()},
    ]}


def dump(obj, indent=0):
    """JSON laid out for people: objects one key a line, arrays of plain values (or of short
    arrays of them) on as few lines of about 110 columns as they need."""
    pad = " " * indent
    def flat(v):
        return not isinstance(v, (dict, list)) or (isinstance(v, list) and all(not isinstance(e, (dict, list)) for e in v))
    if isinstance(obj, dict):
        if not obj:
            return "{}"
        items = [pad + "  " + json.dumps(k, ensure_ascii=False) + ": " + dump(v, indent + 2) for k, v in obj.items()]
        one = "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + dump(v, 0) for k, v in obj.items()) + "}"
        if all(flat(v) for v in obj.values()) and len(pad) + len(one) <= 110:
            return one
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(obj, list):
        if all(flat(e) for e in obj):
            parts = [json.dumps(e, ensure_ascii=False) if not isinstance(e, list) else
                     "[" + ", ".join(json.dumps(x, ensure_ascii=False) for x in e) + "]" for e in obj]
            one = "[" + ", ".join(parts) + "]"
            if len(pad) + len(one) <= 110:
                return one
            lines, line = [], ""
            for part in parts:
                if line and len(pad) + 2 + len(line) + 2 + len(part) > 110:
                    lines.append(line + ",")
                    line = part
                else:
                    line = part if not line else line + ", " + part
            lines.append(line)
            return "[\n" + "\n".join(pad + "  " + l for l in lines) + "\n" + pad + "]"
        return "[\n" + ",\n".join(pad + "  " + dump(e, indent + 2) for e in obj) + "\n" + pad + "]"
    return json.dumps(obj, ensure_ascii=False)


HEADER = """// The fruit delivery level ("fruitfactory"), written by tools/levels/fruitfactory.py: edit
// the script and run it again rather than this file. The truck drives right through two mud
// patches that cake its wheels, a rain area with its clouds and sound, a pond it drives
// through (no reversing in it) where the mud washes off, a third patch of mud, a wider pond
// of floating crates and fruit it can push, hills whose crests throw a fast truck over the
// stars behind them, bubbles to pop and birds that fly off on the open road, and the finish
// gate and stop line.
"""

if __name__ == "__main__":
    if len(sys.argv) > 1:
        OUT = sys.argv[1]
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(HEADER + dump(scene()) + "\n")
    print("wrote", OUT, len(star_positions()), "stars")
