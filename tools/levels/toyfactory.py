#!/usr/bin/env python3
"""Writes content/scenes/toyfactory.scene.json, the toy delivery level.

Run from anywhere: python3 tools/levels/toyfactory.py. The level is a drive of about two
minutes for a careful child, meeting every obstacle: stones, balloons and bubbles, a lift
bridge up to a high road with a bird, loose gravel at its lip, a tipping bridge, a scare spot,
a rock, gravel bridges on a countdown and one without, a boulder over a pit, more birds and
balloons on the hills, a second stone pile, and fireworks before the finish gate. Stars lie
in the dips after crests, where only a truck that keeps to the ground takes them.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ground import Road, dump, ground_objects  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")

road = Road(-14, 0.0)
road.flat(12)
road.hill(26, 1.4)
road.hill(38, 1.0)
road.flat(56)                      # the stone pile at 46, then bubbles over the road
road.hill(70, 1.2)
road.flat(80.5)
# Lift bridge: the platform spans 80.5 .. 87.5, over a shallow pit; the high road is 3 up.
LIFT_X = 84.0
road.step(-0.55).flat(87.55, 7.05).step(3.0)
road.flat(112)                     # the high road: a bird, stars; gravel at its lip
road.to(122, 0.0, 1.0)             # down the far side of the high road
road.flat(125.0)
# One-sided bridge: hinge at 125.55, a slot for the plank to 133.2.
UNI_X = 125.55
road.flat(125.1, 0.1).step(-0.6).flat(133.2, 8.1).step(0.0)
road.flat(148)                     # the scare spot at 141
road.hill(160, 1.3)
road.hill(170, 0.9)
road.flat(184)                     # the rock at 177, the countdown at 186
# Two gravel bridges on the countdown, then one without: each over a dip 1 deep.
GRAVEL = [190.0, 198.0, 214.0]
for gx in GRAVEL:
    road.flat(gx)
    road.to(gx + 2.0, -1.0, 0.5).flat(gx + 4.0).to(gx + 6.0, 0.0, 0.5)
road.flat(232.0)
# Boulder at 232.6 with its pit from 233.7: as deep as the boulder, so pushed in it lies flush
# with the road, and a kerb on the far side that stops it rolling across; the truck drives on
# over the boulder and the kerb.
BOULDER_X = 232.6
road.flat(233.7).step(-1.72).flat(235.7, 2.0).step(0.0).to(236.3, 0.4, 0.15).to(237.9, 0.0, 0.2)
road.flat(244)
road.hill(256, 1.5)
road.hill(266, 1.1)
road.flat(276)
road.hill(290, 1.8)
road.hill(300, 1.0)
road.flat(312)                     # the second stone pile at 306
road.hill(324, 1.4)
road.hill(334, 1.0)
road.hill(346, 1.6)
road.flat(420)
GATE_X, STOP_X = 380.0, 385.0


def star(i, x, dy=0.9):
    return {"template": "Prefabs/Star", "name": f"Star{i:02d}", "position": [x, round(road.height(x) + dy, 2)]}


def on_road(template, name, x, dy=0.0, **extra):
    o = {"template": template, "name": name, "position": [x, round(road.height(x) + dy, 3)]}
    o.update(extra)
    return o


# Stars on the flats for every driver, and three in the dip after each crest from the fourth
# hill on, low over the road, where a truck that flies off the crest passes over them.
star_x = [4, 54, 92, 136, 180, 240, 309, 356, 362]
dips = []
for cx, w in road.crests[3:]:
    dips += [round(cx + w * f, 2) for f in (0.35, 0.5, 0.65)]
stars = [star(i + 1, x) for i, x in enumerate(star_x)]
stars += [star(len(stars) + i + 1, x, 0.6) for i, x in enumerate(dips)]
stars.sort(key=lambda o: o["position"][0])
for i, o in enumerate(stars):
    o["name"] = f"Star{i + 1:02d}"

props = []
for i, (x, y, col) in enumerate([(60, 4.6, "Red"), (66, 5.4, "Yellow"), (100, 7.4, "Blue"), (150, 4.8, "Red"),
                                 (262, 5.6, "Yellow"), (292, 6.2, "Blue"), (326, 5.4, "Red"), (360, 4.8, "Yellow")]):
    props.append({"template": f"Prefabs/Balloon_{col}", "name": f"Balloon{i + 1}", "position": [x, round(road.height(x) + y, 2)]})
for i, (x, y) in enumerate([(58, 1.6), (61.5, 1.7), (64.5, 3.6), (152, 1.6), (270, 1.7), (280, 3.4), (316, 1.6)]):
    props.append({"template": "Prefabs/Bubble", "name": f"Bubble{i + 1}", "position": [x, round(road.height(x) + y, 2)]})
for i, x in enumerate([103.0, 246.0, 279.0, 338.0]):
    props.append(on_road("Prefabs/Bird", f"Bird{i + 1}", x))

clouds = []
for i, (x, y, s) in enumerate([(-4, 7.0, 1), (20, 8.2, 2), (46, 6.8, 3), (74, 8.4, 1), (102, 10.6, 2), (130, 8.2, 3),
                               (158, 7.2, 1), (188, 8.0, 2), (216, 6.9, 3), (246, 8.3, 1), (274, 7.5, 2),
                               (302, 8.6, 3), (330, 7.4, 1), (358, 8.1, 2), (386, 7.0, 3), (410, 7.6, 1)]):
    clouds.append({"name": f"Cloud{i + 1:02d}", "position": [x, y, 15], "components": [
        {"type": "SpriteRenderer", "sprite": f"cloud{s}", "sortingLayerName": "Background", "sortingOrder": -50},
        {"type": "CloudMoveScripts", "_StartPosX": x - 6, "_EndPosX": x + 6, "_Speed": 0.8}]})

camera = {
    "name": "Main Camera", "tag": "MainCamera", "position": [2.0, 3.55, -22.5],
    "components": [
        {"type": "Camera", "orthographicSize": 5, "backgroundColor": "#CDEFFF", "depth": 0},
        {"type": "UICamera", "eventReceiverMask": 32},
        {"type": "CameraFollowTrack", "_StartX": 2.0, "_EndX": STOP_X + 1, "disZ": -22.5}],
    "children": [
        {"name": "Sky", "position": [0, 0, 80], "scale": [20, 2.8],
         "components": [{"type": "SpriteRenderer", "sprite": "sky", "sortingLayerName": "Background", "sortingOrder": -100}]}]
    + [{"name": f"HillsFar{i}", "position": [-12.74 + 10.24 * i, -3.0, 60],
        "components": [{"type": "SpriteRenderer", "sprite": "hills_far", "sortingLayerName": "Background", "sortingOrder": -60}]}
       for i in range(3)]
    + [{"name": f"HillsNear{i}", "position": [-14.24 + 10.24 * i, -3.9, 50],
        "components": [{"type": "SpriteRenderer", "sprite": "hills_near", "sortingLayerName": "Background", "sortingOrder": -40}]}
       for i in range(3)]
    + [{"name": "HillsBase", "position": [0, 0, 50], "components": [{
        "type": "MeshRenderer", "sortingLayerName": "Background", "sortingOrder": -41,
        "vertices": [[-13, -7.5], [13, -7.5], [13, -3.6], [-13, -3.6]],
        "colors": ["#6BB84C", "#6BB84C", "#86CF62", "#86CF62"], "triangles": [0, 1, 2, 0, 2, 3]}]},
       # The pointing hand that shows where to hold a finger after a while without a touch.
       {"name": "DriveHint", "position": [0, 0, 10],
         "components": [{"type": "DriveHint", "_Hand": "Main Camera/DriveHint/Hand", "_Ring": "Main Camera/DriveHint/Ring"}],
         "children": [
             {"name": "Ring", "active": False, "scale": [1.4, 1.4],
              "components": [{"type": "SpriteRenderer", "sprite": "hint_ring", "sortingLayerName": "Foreground", "sortingOrder": 300}]},
             {"name": "Hand", "active": False, "scale": [1.4, 1.4],
              "components": [{"type": "SpriteRenderer", "sprite": "hint_hand", "sortingLayerName": "Foreground", "sortingOrder": 301}]}]}]}

level = {"name": "Level", "children": ground_objects(road) + [
    {"name": "BackWall", "tag": "Floor", "position": [-13.5, 3], "components": [{"type": "BoxCollider2D", "size": [1, 12]}]},
    {"name": "EndWall", "tag": "Floor", "position": [419.5, 3], "components": [{"type": "BoxCollider2D", "size": [1, 12]}]}]}

gravel_bridges = [on_road("Prefabs/GravelBridge", f"GravelBridge{i + 1}", gx) for i, gx in enumerate(GRAVEL)]
obstacles = {"name": "Obstacles", "children": [
    on_road("Prefabs/StonePile", "StonePile1", 46.0),
    {"template": "Prefabs/LiftBridge", "name": "LiftBridge", "position": [LIFT_X, 0.0]},
    on_road("Prefabs/GravelPatch", "GravelPatch", 112.6),
    {"template": "Prefabs/UnilateralBridge", "name": "UnilateralBridge", "position": [UNI_X, 0.0]},
    on_road("Prefabs/ScareSpot", "ScareSpot", 141.0),
    on_road("Prefabs/Rock", "Rock", 177.0),
    {"template": "Prefabs/GravelCountdown", "name": "GravelCountdown", "position": [186.0, 0.0],
     "components": [{"type": "EnterGravelBridge", "_Gravels": ["Obstacles/GravelBridge1", "Obstacles/GravelBridge2"]}]},
    ] + gravel_bridges + [
    {"template": "Prefabs/BigStone", "name": "BigStone", "position": [BOULDER_X, 0.0]},
    on_road("Prefabs/StonePile", "StonePile2", 306.0),
    on_road("Prefabs/Fireworks", "Fireworks", 368.0)]}

finish = {"name": "Finish", "children": [
    {"name": "Gate", "position": [GATE_X, 0.0], "components": [
        {"type": "SpriteRenderer", "sprite": "finish_gate", "sortingOrder": 2},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [1.0, 4.0], "offset": [0, 2.0]},
        {"type": "GameOver", "_Stop": "Finish/StopLine", "_Successful": {"template": "Prefabs/Successful"}}]},
    {"name": "StopLine", "position": [STOP_X, 1.5], "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.6, 3.0]}]},
    {"name": "StopLineArt", "position": [STOP_X, 0.02], "scale": [0.6, 0.6],
     "components": [{"type": "SpriteRenderer", "sprite": "stop_line", "sortingOrder": 3}]}]}

holder = {"name": "TruckHolder", "position": [0.0, 1.07], "components": [
    {"type": "InitTruck", "_model": "Experience",
     "G_Truck": [{"template": f"Prefabs/Truck{i}"} for i in range(1, 7)]}]}

# The back key (a confirmation before leaving the level), the home button and the analytics
# of every driving level.
shared = [{"template": "Prefabs/QuitApp_EXP"}, {"template": "Prefabs/Home"}, {"template": "Prefabs/SceneAnalyticLog"}]

scene = {"objects": shared + [camera, holder, level, obstacles,
                     {"name": "Stars", "children": stars},
                     {"name": "Props", "children": props},
                     finish,
                     {"name": "Scenery", "children": clouds}]}

dump(scene, os.path.join(ROOT, "content", "scenes", "toyfactory.scene.json"), f"""
The toy delivery level ("toyfactory"), written by tools/levels/toyfactory.py: edit that and
run it again rather than this file. The truck set up from the workshop's parts drives right:
a stone pile, bubbles and balloons, a lift bridge up to a high road with a bird and loose
gravel at its lip, a tipping bridge, a scare spot, a rock, two gravel bridges on a countdown
and one without, a boulder that plugs a pit, birds and balloons over the hills, a second
stone pile, fireworks, and the finish gate at {GATE_X:g} with its stop line at {STOP_X:g}.
{len(stars)} stars lie mostly in the dips after crests.
""")
print(f"{len(stars)} stars, ground {road.points[0][0]} .. {road.points[-1][0]}")
