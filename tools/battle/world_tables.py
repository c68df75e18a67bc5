"""Parameter tables of the battle world: palette, styles, prop and target shapes, group layouts.

A shape is (primitive, colour, position, scale[, euler rotation]) in the model's local space.
Models face their local -Z (the camera side); the primitives are the engine's: a unit cube, a
sphere of diameter 1, a cylinder of radius 0.5 and height 2 centred on its middle, a capsule of
diameter 1 and height 2, a cone of radius 0.5 standing from y 0 to 1, a 10 x 10 plane, a unit quad.
"""

import math
import os
import random
import subprocess

CAMERA_HEIGHT = 2.0
CAMERA_PITCH = 5.0  # degrees down, so the group 15 units ahead stands near the ground
# The ground in a group's frame (the group sits 15 units along the camera's forward).
GROUND_Y = -(CAMERA_HEIGHT - 15 * math.sin(math.radians(CAMERA_PITCH)))
PATH_NODES = 8

PALETTE = {
    "red": (0.94, 0.25, 0.22), "red_dark": (0.66, 0.12, 0.14), "orange": (1.0, 0.55, 0.12),
    "yellow": (1.0, 0.84, 0.18), "lime": (0.6, 0.9, 0.22), "green": (0.25, 0.75, 0.3),
    "green_dark": (0.14, 0.5, 0.22), "teal": (0.1, 0.7, 0.66), "cyan": (0.25, 0.85, 0.95),
    "blue": (0.2, 0.5, 0.95), "navy": (0.14, 0.2, 0.48), "purple": (0.58, 0.32, 0.88),
    "pink": (1.0, 0.5, 0.7), "white": (0.96, 0.96, 0.94), "cream": (1.0, 0.93, 0.78),
    "ink": (0.13, 0.13, 0.18), "grey": (0.62, 0.64, 0.68), "grey_dark": (0.36, 0.38, 0.42),
    "silver": (0.8, 0.83, 0.88), "gold": (1.0, 0.76, 0.15), "gold_light": (1.0, 0.9, 0.45),
    "wood": (0.76, 0.5, 0.26), "wood_dark": (0.5, 0.3, 0.16), "crack": (0.12, 0.09, 0.08),
    "skin": (1.0, 0.8, 0.62), "sand": (0.95, 0.8, 0.52), "sand_dark": (0.86, 0.62, 0.36),
    "grass": (0.42, 0.78, 0.32), "grass_light": (0.56, 0.86, 0.38), "snow": (0.93, 0.96, 1.0), "snow_shade": (0.84, 0.9, 0.99),
    "ice": (0.7, 0.88, 1.0), "water": (0.2, 0.62, 0.9), "asphalt": (0.44, 0.44, 0.56),
    "asphalt_light": (0.56, 0.56, 0.7), "concrete": (0.72, 0.72, 0.7), "moss": (0.3, 0.6, 0.3),
    "stone": (0.7, 0.66, 0.56), "stone_dark": (0.52, 0.48, 0.42), "rock_red": (0.86, 0.46, 0.3),
    "moon": (0.86, 0.84, 0.96), "moon_dark": (0.66, 0.64, 0.8), "neon_pink": (1.0, 0.3, 0.75),
    "neon_cyan": (0.2, 0.95, 1.0), "window": (1.0, 0.92, 0.55), "leaf": (0.22, 0.68, 0.28),
    "leaf_light": (0.46, 0.82, 0.3), "pine": (0.12, 0.5, 0.36), "hay": (0.98, 0.82, 0.4),
    "steel": (0.48, 0.55, 0.64), "stripe": (0.98, 0.8, 0.1), "mint": (0.6, 0.95, 0.8),
    "eye": (1.0, 1.0, 1.0), "pupil": (0.08, 0.08, 0.12), "lilac": (0.78, 0.66, 1.0),
}


# ----------------------------------------------------------------------------- props

def prop_tree(rng, st):
    h = rng.uniform(1.0, 1.6)
    leaf = rng.choice(st.get("leaves", ["leaf", "leaf_light", "green"]))
    out = [("Cylinder", "wood_dark", [0, h, 0], [0.45, h, 0.45]),
           ("Sphere", leaf, [0, 2 * h + 1.0, 0], [2.8, 2.4, 2.8])]
    if rng.random() < 0.5:
        out.append(("Sphere", leaf, [0.7, 2 * h + 0.4, 0.3], [1.8, 1.6, 1.8]))
    return out


def prop_pine(rng, st):
    c = rng.choice(["pine", "green_dark"])
    top = "snow" if st.get("snowy") else c
    return [("Cylinder", "wood_dark", [0, 0.6, 0], [0.4, 0.6, 0.4]),
            ("Cone", c, [0, 1.0, 0], [3.0, 2.4, 3.0]), ("Cone", c, [0, 2.4, 0], [2.3, 2.0, 2.3]),
            ("Cone", top, [0, 3.6, 0], [1.5, 1.6, 1.5])]


def prop_rock(rng, st):
    c = st.get("rock", "stone")
    s = rng.uniform(1.2, 2.6)
    return [("Sphere", c, [0, s * 0.25, 0], [s * 1.4, s * 0.9, s]),
            ("Sphere", st.get("rock2", "stone_dark"), [s * 0.5, s * 0.15, 0.3], [s * 0.7, s * 0.5, s * 0.6])]


def prop_house(rng, st):
    wall = rng.choice(["cream", "white", "pink", "yellow", "cyan"])
    roof = rng.choice(["red", "orange", "blue", "red_dark"])
    w, d = rng.uniform(3, 4.5), rng.uniform(3, 4)
    return [("Cube", wall, [0, 1.4, 0], [w, 2.8, d]),
            ("Cube", roof, [0, 3.1, 0], [w * 0.74, w * 0.74, d + 0.3], [0, 0, 45]),
            ("Cube", "wood_dark", [0, 0.8, -d / 2 - 0.02], [0.8, 1.6, 0.06]),
            ("Cube", "window", [w * 0.28, 1.8, -d / 2 - 0.02], [0.6, 0.6, 0.06])]


def prop_fence(rng, st):
    out = []
    for i in range(4):
        out.append(("Cube", "wood", [i * 1.2 - 1.8, 0.5, 0], [0.16, 1.0, 0.16]))
    out.append(("Cube", "wood", [0, 0.75, 0], [4.0, 0.14, 0.08]))
    out.append(("Cube", "wood", [0, 0.4, 0], [4.0, 0.14, 0.08]))
    return out


def prop_hay(rng, st):
    return [("Cylinder", "hay", [0, 0.6, 0], [1.2, 0.7, 1.2], [0, 0, 90]),
            ("Cylinder", "hay", [0.4, 1.6, 0], [1.1, 0.6, 1.1], [0, 0, 90])]


def prop_cactus(rng, st):
    h = rng.uniform(1.6, 2.6)
    return [("Capsule", "green", [0, h, 0], [0.7, h, 0.7]),
            ("Capsule", "green", [0.6, h * 0.9, 0], [0.4, 0.6, 0.4]),
            ("Capsule", "green", [-0.55, h * 1.1, 0], [0.4, 0.5, 0.4]),
            ("Sphere", "pink", [0, 2 * h, 0], [0.3, 0.3, 0.3])]


def prop_mesa(rng, st):
    w = rng.uniform(4, 8)
    h = rng.uniform(3, 7)
    return [("Cube", "rock_red", [0, h / 2, 0], [w, h, w * 0.8], [0, 10, 0]),
            ("Cube", "sand_dark", [0, h + 0.3, 0], [w * 0.8, 0.6, w * 0.65], [0, 10, 0]),
            ("Cube", "rock_red", [w * 0.5, h * 0.3, 0], [w * 0.5, h * 0.6, w * 0.5], [0, 35, 0])]


def prop_tent(rng, st):
    c = rng.choice(["orange", "red", "cream", "blue"])
    return [("Cone", c, [0, 0, 0], [3.0, 2.4, 3.0]), ("Cylinder", "wood_dark", [0, 1.4, 0], [0.08, 1.4, 0.08])]


def prop_snowman(rng, st):
    return [("Sphere", "snow", [0, 0.7, 0], [1.4, 1.4, 1.4]), ("Sphere", "snow", [0, 1.75, 0], [1.0, 1.0, 1.0]),
            ("Sphere", "snow", [0, 2.5, 0], [0.7, 0.7, 0.7]),
            ("Cone", "orange", [0, 2.5, -0.3], [0.14, 0.4, 0.14], [-90, 0, 0]),
            ("Cylinder", "red", [0, 2.12, 0], [0.72, 0.08, 0.72])]


def prop_ice(rng, st):
    s = rng.uniform(1.2, 2.4)
    return [("Cube", "ice", [0, s / 2, 0], [s, s, s], [0, 0, rng.uniform(-8, 8)]),
            ("Cube", "snow", [s * 0.6, s * 0.3, 0.2], [s * 0.6, s * 0.6, s * 0.6], [0, 30, 0])]


def prop_container(rng, st):
    c = rng.choice(["red", "blue", "orange", "teal", "yellow", "green"])
    out = [("Cube", c, [0, 1.3, 0], [6.0, 2.6, 2.6])]
    for i in range(5):
        out.append(("Cube", "grey_dark", [i * 1.2 - 2.4, 1.3, -1.31], [0.12, 2.4, 0.04]))
    if rng.random() < 0.5:
        c2 = rng.choice(["red", "blue", "orange", "teal", "yellow", "green"])
        out.append(("Cube", c2, [0.4, 3.9, 0], [6.0, 2.6, 2.6], [0, 6, 0]))
    return out


def prop_lighthouse(rng, st):
    out = []
    for i in range(5):
        out.append(("Cylinder", "red" if i % 2 == 0 else "white", [0, 1.0 + 2 * i, 0], [2.2 - i * 0.15, 1.0, 2.2 - i * 0.15]))
    out.append(("Sphere", "window", [0, 10.6, 0], [1.4, 1.4, 1.4]))
    out.append(("Cone", "red_dark", [0, 11.1, 0], [1.8, 1.2, 1.8]))
    return out


def prop_dock(rng, st):
    out = [("Cube", "wood", [0, 0.25, 0], [5.0, 0.2, 2.2])]
    for x in (-2.2, 0, 2.2):
        for z in (-0.9, 0.9):
            out.append(("Cylinder", "wood_dark", [x, 0, z], [0.3, 0.5, 0.3]))
    out.append(("Cube", "orange", [1.2, 0.7, 0.2], [0.8, 0.8, 0.8]))
    return out


def prop_building(rng, st):
    h = rng.uniform(8, 22)
    w = rng.uniform(5, 8)
    c = rng.choice(["navy", "purple", "asphalt_light", "blue", "teal"])
    out = [("Cube", c, [0, h / 2, 0], [w, h, w])]
    rows = int(h / 2.2)
    for r in range(rows):
        glow = rng.choice(["window", "neon_cyan", "neon_pink", "window"])
        out.append(("Cube", glow, [0, 1.6 + r * 2.2, 0], [w * 0.8, 0.5, w + 0.06]))
        out.append(("Cube", glow, [0, 1.6 + r * 2.2, 0], [w + 0.06, 0.5, w * 0.8]))
    out.append(("Cube", rng.choice(["neon_pink", "neon_cyan"]), [0, h + 0.4, 0], [w * 0.4, 0.8, 0.4]))
    return out


def prop_lamp(rng, st):
    return [("Cylinder", "grey_dark", [0, 2.0, 0], [0.18, 2.0, 0.18]),
            ("Cube", "grey_dark", [0.4, 4.0, 0], [1.0, 0.12, 0.2]),
            ("Sphere", rng.choice(["window", "neon_cyan", "neon_pink"]), [0.8, 3.85, 0], [0.45, 0.3, 0.45])]


def prop_temple(rng, st):
    out = []
    s = rng.uniform(5, 8)
    for i in range(4):
        w = s - i * 1.3
        out.append(("Cube", "stone" if i % 2 == 0 else "moss", [0, 0.6 + i * 1.2, 0], [w, 1.2, w]))
    out.append(("Cube", "stone_dark", [0, 5.4, 0], [1.4, 1.2, 1.4]))
    out.append(("Cube", "gold", [0, 6.2, 0], [0.5, 0.5, 0.5], [0, 45, 45]))
    return out


def prop_palm(rng, st):
    out = []
    lean = rng.uniform(-12, 12)
    for i in range(4):
        out.append(("Cylinder", "wood", [math.sin(math.radians(lean)) * i * 1.1, 0.55 + i * 1.1, 0],
                    [0.4 - i * 0.04, 0.55, 0.4 - i * 0.04], [0, 0, -lean]))
    top = [math.sin(math.radians(lean)) * 4.4, 4.5, 0]
    for k in range(6):
        a = k * 60
        out.append(("Cube", "leaf", [top[0] + math.sin(math.radians(a)) * 1.1, top[1], math.cos(math.radians(a)) * 1.1],
                    [0.7, 0.12, 2.4], [18, a, 0]))
    out.append(("Sphere", "wood_dark", top, [0.6, 0.6, 0.6]))
    return out


def prop_tank(rng, st):
    c = rng.choice(["white", "silver", "cyan", "yellow"])
    r = rng.uniform(2.4, 4)
    return [("Cylinder", c, [0, r * 0.8, 0], [r, r * 0.8, r]), ("Sphere", c, [0, r * 1.6, 0], [r, r * 0.5, r]),
            ("Cylinder", "stripe", [0, r * 0.5, 0], [r + 0.04, 0.2, r + 0.04])]


def prop_pipes(rng, st):
    c = rng.choice(["orange", "steel", "green", "red"])
    return [("Cylinder", c, [0, 1.0, 0], [0.7, 3.0, 0.7], [0, 0, 90]),
            ("Cylinder", c, [0, 2.0, 0.9], [0.5, 3.0, 0.5], [0, 0, 90]),
            ("Cube", "grey_dark", [-2.5, 1.0, 0.4], [0.3, 2.0, 2.2]),
            ("Cube", "grey_dark", [2.5, 1.0, 0.4], [0.3, 2.0, 2.2])]


def prop_crates(rng, st):
    out = [("Cube", "wood", [0, 0.6, 0], [1.2, 1.2, 1.2]), ("Cube", "wood", [1.3, 0.6, 0.2], [1.2, 1.2, 1.2], [0, 12, 0])]
    if rng.random() < 0.6:
        out.append(("Cube", "wood_dark", [0.6, 1.8, 0.1], [1.2, 1.2, 1.2], [0, 30, 0]))
    return out


def prop_dome(rng, st):
    r = rng.uniform(4, 8)
    c = rng.choice(["white", "silver", "lilac"])
    return [("Sphere", c, [0, 0, 0], [r, r * 0.9, r]), ("Cube", "neon_cyan", [0, r * 0.2, -r * 0.46], [r * 0.3, r * 0.14, 0.2]),
            ("Cylinder", "steel", [0, r * 0.1, 0], [r * 1.02, r * 0.1, r * 1.02])]


def prop_antenna(rng, st):
    return [("Cylinder", "steel", [0, 2.5, 0], [0.25, 2.5, 0.25]),
            ("Cone", "white", [0, 5.0, 0], [2.0, 0.7, 2.0], [180, 0, 0]),
            ("Sphere", "neon_pink", [0, 5.4, 0], [0.35, 0.35, 0.35])]


def prop_crater(rng, st):
    r = rng.uniform(3, 6)
    return [("Cylinder", "moon_dark", [0, 0.05, 0], [r * 2, 0.1, r * 2]),
            ("Sphere", "moon", [r * 0.95, 0.1, 0], [r * 0.6, 0.5, r * 2]),
            ("Sphere", "moon", [-r * 0.95, 0.1, 0], [r * 0.6, 0.5, r * 2])]


def prop_flag(rng, st):
    c = rng.choice(["red", "yellow", "blue", "green"])
    return [("Cylinder", "white", [0, 1.8, 0], [0.1, 1.8, 0.1]), ("Cube", c, [0.55, 3.2, 0], [1.0, 0.6, 0.05])]


STYLES = [
    {"name": "meadow", "track": "grass_light", "fog": (0.62, 0.84, 0.98), "fogStart": 30, "fogEnd": 120, "ambient": (0.52, 0.55, 0.6),
     "sun": (1.0, 0.96, 0.88), "sunRot": (50, -35, 0), "ground": "grass", "ground2": "grass_light",
     "backdrop": "green_dark", "backdropPrim": "Sphere", "propCount": 70,
     "props": [prop_tree, prop_tree, prop_house, prop_fence, prop_hay, prop_rock, prop_flag]},
    {"name": "canyon", "track": "sand_dark", "fog": (1.0, 0.86, 0.66), "fogStart": 30, "fogEnd": 120, "ambient": (0.56, 0.5, 0.46),
     "sun": (1.0, 0.92, 0.78), "sunRot": (55, 20, 0), "ground": "sand", "ground2": "sand_dark",
     "backdrop": "rock_red", "backdropPrim": "Cube", "propCount": 55, "rock": "rock_red", "rock2": "sand_dark",
     "props": [prop_cactus, prop_cactus, prop_mesa, prop_tent, prop_rock, prop_crates]},
    {"name": "snowfield", "track": "snow_shade", "fog": (0.82, 0.9, 1.0), "fogStart": 25, "fogEnd": 110, "ambient": (0.6, 0.64, 0.72),
     "sun": (0.95, 0.97, 1.0), "sunRot": (40, -60, 0), "ground": "snow", "ground2": "ice", "snowy": True,
     "backdrop": "white", "backdropPrim": "Cone", "propCount": 65, "rock": "grey", "rock2": "snow",
     "props": [prop_pine, prop_pine, prop_snowman, prop_ice, prop_rock, prop_house]},
    {"name": "harbour", "track": "wood", "backdropHeight": (5, 12), "fog": (0.6, 0.86, 0.96), "fogStart": 30, "fogEnd": 130, "ambient": (0.52, 0.56, 0.62),
     "sun": (1.0, 0.97, 0.9), "sunRot": (48, 30, 0), "ground": "concrete", "ground2": "water",
     "backdrop": "grey", "backdropPrim": "Cube", "propCount": 50, "patches": 10,
     "props": [prop_container, prop_container, prop_lighthouse, prop_dock, prop_crates, prop_flag]},
    {"name": "neon city", "track": "asphalt_light", "fog": (0.6, 0.58, 0.92), "fogStart": 30, "fogEnd": 120, "ambient": (0.52, 0.5, 0.62),
     "sun": (0.95, 0.85, 1.0), "sunRot": (45, -20, 0), "ground": "asphalt", "ground2": "asphalt_light",
     "backdrop": "navy", "backdropPrim": "Cube", "propCount": 60,
     "props": [prop_building, prop_building, prop_lamp, prop_lamp, prop_crates]},
    {"name": "jungle temple", "track": "grass", "fog": (0.68, 0.88, 0.7), "fogStart": 22, "fogEnd": 105, "ambient": (0.5, 0.56, 0.5),
     "sun": (1.0, 0.96, 0.82), "sunRot": (60, 10, 0), "ground": "moss", "ground2": "grass",
     "backdrop": "green_dark", "backdropPrim": "Sphere", "propCount": 70, "leaves": ["leaf", "green_dark", "lime"],
     "props": [prop_palm, prop_palm, prop_temple, prop_tree, prop_rock]},
    {"name": "factory", "track": "grey", "fog": (0.76, 0.85, 0.95), "fogStart": 30, "fogEnd": 120, "ambient": (0.54, 0.54, 0.56),
     "sun": (1.0, 0.95, 0.86), "sunRot": (52, -45, 0), "ground": "concrete", "ground2": "grey",
     "backdrop": "grey_dark", "backdropPrim": "Cube", "propCount": 55,
     "props": [prop_tank, prop_pipes, prop_crates, prop_container, prop_lamp]},
    {"name": "moon base", "track": "moon_dark", "backdropHeight": (8, 18), "fog": (0.38, 0.42, 0.74), "fogStart": 35, "fogEnd": 130, "ambient": (0.5, 0.5, 0.62),
     "sun": (1.0, 0.98, 0.95), "sunRot": (35, 40, 0), "ground": "moon", "ground2": "moon_dark",
     "backdrop": "moon_dark", "backdropPrim": "Sphere", "propCount": 50, "rock": "moon", "rock2": "moon_dark",
     "props": [prop_dome, prop_antenna, prop_crater, prop_rock, prop_crates]},
]


def camera_paths(index, rng):
    """Two paths of exactly eight nodes: (x, z, yaw in degrees), yaw 0 looking along +Z."""
    paths = []
    for k in range(2):
        if k == 0:
            x, z, heading = rng.uniform(-14, -6), rng.uniform(-6, 2), rng.uniform(-10, 10)
        else:
            x, z, heading = rng.uniform(8, 16), rng.uniform(80, 92), 180 + rng.uniform(-10, 10)
        base = heading
        nodes = []
        for i in range(PATH_NODES):
            nodes.append((x, z, (heading + rng.uniform(-14, 14)) % 360))
            heading = max(base - 35, min(base + 35, heading + rng.uniform(-25, 25)))
            step = rng.uniform(8, 10)
            x += step * math.sin(math.radians(heading))
            z += step * math.cos(math.radians(heading))
        paths.append(nodes)
    return paths


# ----------------------------------------------------------------------------- targets

KIND_SCALE = {"normal": 1.0, "boss": 1.7, "bonus": 0.9}
KIND_FORCE = {"normal": 350, "boss": 600, "bonus": 300}
TARGET_COUNTS = {"normal": 31, "boss": 20, "bonus": 16}

SCHEMES = [("red", "white"), ("blue", "yellow"), ("orange", "navy"), ("green", "cream"), ("purple", "lime"),
           ("teal", "orange"), ("pink", "blue"), ("yellow", "red"), ("cyan", "purple"), ("lime", "red")]


def target_palette(kind, n, rng):
    if kind == "bonus":
        return {"main": "gold", "accent": rng.choice(["gold_light", "white", "red", "green"]), "dark": "wood_dark"}
    main, accent = SCHEMES[(n * 3 + (7 if kind == "boss" else 0)) % len(SCHEMES)]
    if kind == "boss":
        return {"main": main, "accent": "gold", "dark": "red_dark"}
    return {"main": main, "accent": accent, "dark": "ink"}


def eyes(y, z, spread=0.16, size=0.2):
    return [("Sphere", "eye", [-spread, y, z], [size, size, size * 0.5]),
            ("Sphere", "eye", [spread, y, z], [size, size, size * 0.5]),
            ("Sphere", "pupil", [-spread, y, z - size * 0.2], [size * 0.5, size * 0.5, size * 0.3]),
            ("Sphere", "pupil", [spread, y, z - size * 0.2], [size * 0.5, size * 0.5, size * 0.3])]


def crown(y, w):
    out = [("Cylinder", "gold", [0, y, 0], [w, 0.08, w])]
    for k in range(5):
        a = k * 72
        out.append(("Cone", "gold", [math.sin(math.radians(a)) * w * 0.4, y + 0.06, math.cos(math.radians(a)) * w * 0.4],
                    [0.14, 0.28, 0.14]))
    return out


def fam_bullseye(rng, p, kind):
    rings = [p["main"], "white", p["main"], "white", p["accent"]]
    out = [("Cylinder", "wood_dark", [0, -0.75, 0.1], [0.12, 0.55, 0.12]),
           ("Cube", "wood_dark", [0, -1.28, 0.1], [0.6, 0.08, 0.3])]
    for i, c in enumerate(rings):
        r = 1.15 - i * 0.22
        out.append(("Cylinder", c, [0, 0.2, -0.01 * i], [r, 0.05 + 0.01 * i, r], [90, 0, 0]))
    return out


def fam_robot(rng, p, kind):
    out = [("Cube", p["main"], [0, -0.2, 0], [0.8, 0.8, 0.5]), ("Cube", p["accent"], [0, -0.15, -0.26], [0.45, 0.35, 0.04]),
           ("Cube", p["main"], [0, 0.5, 0], [0.62, 0.5, 0.48]), ("Cube", p["dark"], [0, 0.5, -0.245], [0.5, 0.28, 0.02]),
           ("Cylinder", "grey_dark", [0, 0.88, 0], [0.05, 0.14, 0.05]), ("Sphere", p["accent"], [0, 1.05, 0], [0.14, 0.14, 0.14]),
           ("Capsule", p["accent"], [-0.55, -0.2, 0], [0.22, 0.3, 0.22], [0, 0, -15]),
           ("Capsule", p["accent"], [0.55, -0.2, 0], [0.22, 0.3, 0.22], [0, 0, 15]),
           ("Cylinder", "grey_dark", [-0.2, -0.8, 0], [0.16, 0.2, 0.16]), ("Cylinder", "grey_dark", [0.2, -0.8, 0], [0.16, 0.2, 0.16])]
    out += [("Sphere", "neon_cyan", [-0.13, 0.52, -0.25], [0.12, 0.12, 0.04]), ("Sphere", "neon_cyan", [0.13, 0.52, -0.25], [0.12, 0.12, 0.04])]
    if kind == "boss":
        out += crown(0.78, 0.5)
    return out


def fam_duck(rng, p, kind):
    body = p["main"] if kind != "normal" else rng.choice(["yellow", "white", p["main"]])
    out = [("Sphere", body, [0, 0, 0], [1.1, 0.7, 0.6]), ("Sphere", body, [0.42, 0.5, 0], [0.5, 0.5, 0.48]),
           ("Cone", "orange", [0.66, 0.46, 0], [0.2, 0.32, 0.14], [0, 0, -90]),
           ("Sphere", "eye", [0.5, 0.58, -0.22], [0.14, 0.14, 0.06]), ("Sphere", "pupil", [0.52, 0.58, -0.25], [0.07, 0.07, 0.03]),
           ("Sphere", p["accent"], [-0.2, 0.1, -0.22], [0.5, 0.3, 0.2]),
           ("Cube", "wood", [0, -0.55, 0], [0.1, 0.5, 0.1]), ("Cube", "wood_dark", [0, -0.82, 0], [0.9, 0.1, 0.3])]
    if kind == "boss":
        out += crown(0.78, 0.4)
    return out


def fam_balloon(rng, p, kind):
    c = p["main"]
    out = [("Sphere", c, [0, 0.25, 0], [0.85, 1.0, 0.85]), ("Cone", c, [0, -0.3, 0], [0.16, 0.14, 0.16], [180, 0, 0]),
           ("Cylinder", "white", [0, -0.85, 0], [0.015, 0.5, 0.015]),
           ("Sphere", "white", [-0.18, 0.5, -0.34], [0.16, 0.22, 0.08])]
    out += eyes(0.32, -0.4, 0.14, 0.16)
    out.append(("Cube", p["dark"], [0, 0.05, -0.42], [0.22, 0.05, 0.04]))
    return out


def fam_drone(rng, p, kind):
    out = [("Cube", p["main"], [0, 0, 0], [0.9, 0.26, 0.6]), ("Sphere", p["dark"], [0, -0.05, -0.32], [0.26, 0.26, 0.2]),
           ("Sphere", "red", [0, -0.05, -0.4], [0.1, 0.1, 0.05])]
    for sx in (-1, 1):
        for sz in (-1, 1):
            out.append(("Cube", "grey_dark", [sx * 0.5, 0.05, sz * 0.3], [0.3, 0.06, 0.06], [0, sx * sz * 35, 0]))
            out.append(("Cylinder", p["accent"], [sx * 0.62, 0.12, sz * 0.38], [0.42, 0.02, 0.42]))
    out.append(("Cube", "grey_dark", [0, -0.22, 0], [0.5, 0.08, 0.08]))
    return out


def fam_cans(rng, p, kind):
    out = [("Cube", "wood", [0, -0.7, 0], [1.5, 0.12, 0.5])]
    cols = [p["main"], p["accent"], p["main"]]
    for i, x in enumerate((-0.42, 0, 0.42)):
        out.append(("Cylinder", cols[i], [x, -0.38, 0], [0.36, 0.26, 0.36]))
        out.append(("Cylinder", "white", [x, -0.38, -0.01], [0.37, 0.06, 0.37]))
    for i, x in enumerate((-0.21, 0.21)):
        out.append(("Cylinder", cols[1 - i], [x, 0.16, 0], [0.36, 0.26, 0.36]))
    out.append(("Cylinder", p["accent"], [0, 0.7, 0], [0.36, 0.26, 0.36]))
    return out


def fam_blob(rng, p, kind):
    out = [("Capsule", p["main"], [0, 0, 0], [1.0, 0.6, 0.8]), ("Sphere", "eye", [0, 0.2, -0.36], [0.42, 0.42, 0.18]),
           ("Sphere", "pupil", [0, 0.2, -0.44], [0.2, 0.2, 0.08]),
           ("Cube", p["dark"], [0, -0.25, -0.38], [0.42, 0.1, 0.05]),
           ("Cone", p["accent"], [-0.3, 0.55, 0], [0.2, 0.38, 0.2], [0, 0, 20]),
           ("Cone", p["accent"], [0.3, 0.55, 0], [0.2, 0.38, 0.2], [0, 0, -20]),
           ("Sphere", p["main"], [-0.5, -0.1, 0], [0.3, 0.4, 0.3]), ("Sphere", p["main"], [0.5, -0.1, 0], [0.3, 0.4, 0.3])]
    if kind == "boss":
        out += crown(0.85, 0.45)
    return out


def fam_barrel(rng, p, kind):
    return [("Cylinder", p["main"], [0, -0.1, 0], [0.9, 0.6, 0.9]),
            ("Cylinder", p["dark"], [0, 0.25, 0], [0.93, 0.05, 0.93]), ("Cylinder", p["dark"], [0, -0.45, 0], [0.93, 0.05, 0.93]),
            ("Cylinder", "white", [0, -0.1, -0.44], [0.5, 0.02, 0.5], [90, 0, 0]),
            ("Cylinder", "red", [0, -0.1, -0.46], [0.32, 0.02, 0.32], [90, 0, 0]),
            ("Cylinder", "white", [0, -0.1, -0.48], [0.14, 0.02, 0.14], [90, 0, 0]),
            ("Cylinder", p["accent"], [0, 0.52, 0], [0.8, 0.04, 0.8])]


def fam_totem(rng, p, kind):
    out = []
    cols = [p["main"], p["accent"], p["main"]]
    for i in range(3):
        y = -0.65 + i * 0.55
        out.append(("Cube", cols[i], [0, y, 0], [0.7, 0.5, 0.6]))
        out += eyes(y + 0.06, -0.31, 0.15, 0.14)
        out.append(("Cube", p["dark"], [0, y - 0.13, -0.31], [0.3, 0.06, 0.02]))
    out.append(("Cube", p["accent"], [-0.5, 0.45, 0], [0.4, 0.12, 0.3], [0, 0, 20]))
    out.append(("Cube", p["accent"], [0.5, 0.45, 0], [0.4, 0.12, 0.3], [0, 0, -20]))
    if kind == "boss":
        out += crown(1.0, 0.5)
    return out


def fam_ufo(rng, p, kind):
    out = [("Sphere", p["main"], [0, 0, 0], [1.4, 0.32, 1.0]), ("Sphere", "cyan", [0, 0.16, 0], [0.6, 0.5, 0.5]),
           ("Sphere", "lime", [0, 0.2, -0.05], [0.3, 0.3, 0.3])]
    out += eyes(0.26, -0.18, 0.06, 0.1)
    for k in range(5):
        x = -0.5 + k * 0.25
        out.append(("Sphere", "yellow" if k % 2 else p["accent"], [x, -0.05, -0.42], [0.1, 0.1, 0.06]))
    if kind == "boss":
        out += crown(0.48, 0.3)
    return out


def fam_coin(rng, p, kind):
    return [("Cylinder", "gold", [0, 0, 0], [1.0, 0.08, 1.0], [90, 0, 0]),
            ("Cylinder", "gold_light", [0, 0, -0.09], [0.74, 0.02, 0.74], [90, 0, 0]),
            ("Cube", "gold", [0, 0, -0.12], [0.14, 0.5, 0.04]), ("Cube", "gold", [0, 0.12, -0.12], [0.34, 0.1, 0.04]),
            ("Cube", "gold", [0, -0.12, -0.12], [0.34, 0.1, 0.04])]


def fam_piggy(rng, p, kind):
    return [("Sphere", "gold", [0, 0, 0], [1.1, 0.8, 0.8]), ("Cylinder", "gold_light", [0, 0, -0.42], [0.3, 0.06, 0.26], [90, 0, 0]),
            ("Sphere", "pupil", [-0.06, 0.02, -0.48], [0.05, 0.07, 0.03]), ("Sphere", "pupil", [0.06, 0.02, -0.48], [0.05, 0.07, 0.03]),
            ("Cone", "gold", [-0.24, 0.35, -0.1], [0.2, 0.22, 0.14]), ("Cone", "gold", [0.24, 0.35, -0.1], [0.2, 0.22, 0.14]),
            ("Sphere", "eye", [-0.2, 0.18, -0.33], [0.1, 0.1, 0.05]), ("Sphere", "eye", [0.2, 0.18, -0.33], [0.1, 0.1, 0.05]),
            ("Cube", "ink", [0, 0.41, 0], [0.3, 0.04, 0.06]),
            ("Cylinder", "gold", [-0.3, -0.45, 0], [0.16, 0.12, 0.16]), ("Cylinder", "gold", [0.3, -0.45, 0], [0.16, 0.12, 0.16])]


def fam_moneybag(rng, p, kind):
    return [("Sphere", "sand", [0, -0.1, 0], [0.95, 0.9, 0.8]), ("Cone", "sand", [0, 0.28, 0], [0.5, 0.4, 0.5]),
            ("Cylinder", p["accent"], [0, 0.4, 0], [0.28, 0.05, 0.28]),
            ("Cylinder", "gold", [0, -0.1, -0.39], [0.42, 0.03, 0.42], [90, 0, 0]),
            ("Cube", "gold_light", [0, -0.1, -0.42], [0.08, 0.26, 0.03])]


def fam_goldbars(rng, p, kind):
    out = []
    for i, (x, y) in enumerate([(-0.34, -0.3), (0.34, -0.3), (0, 0.02)]):
        out.append(("Cube", "gold", [x, y, 0], [0.62, 0.3, 0.4]))
        out.append(("Cube", "gold_light", [x, y + 0.16, 0], [0.5, 0.04, 0.3]))
    out.append(("Sphere", "white", [0.25, 0.35, -0.2], [0.12, 0.12, 0.05]))
    return out


NORMAL_FAMILIES = [fam_bullseye, fam_robot, fam_duck, fam_balloon, fam_drone, fam_cans, fam_blob, fam_barrel,
                   fam_totem, fam_ufo]
BOSS_FAMILIES = [fam_robot, fam_blob, fam_totem, fam_ufo, fam_duck]
BONUS_FAMILIES = [fam_coin, fam_piggy, fam_moneybag, fam_goldbars]


def target_family(kind, n):
    fams = {"normal": NORMAL_FAMILIES, "boss": BOSS_FAMILIES, "bonus": BONUS_FAMILIES}[kind]
    return fams[(n - 1) % len(fams)]


def death_sound(kind, n):
    if kind == "boss":
        return "sounds/battle/boss_break"
    if kind == "bonus":
        return "sounds/battle/coin_break"
    return "sounds/battle/target_break_%d" % ((n - 1) % 3 + 1)


# ----------------------------------------------------------------------------- obstacles

def stripes(w, h, z):
    out = []
    for i in range(4):
        out.append(("Cube", "stripe" if i % 2 == 0 else "ink", [-w / 2 + w / 8 + i * w / 4, h * 0.8, z], [w / 4, h * 0.16, 0.04]))
    return out


OBSTACLES = [
    {"hp": 25, "shapes": [("Cube", "wood", [0, 0, 0], [1.3, 1.1, 0.6]), ("Cube", "wood_dark", [0, 0, -0.31], [1.3, 0.14, 0.02]),
                          ("Cube", "wood_dark", [0, 0, -0.31], [0.14, 1.1, 0.02], [0, 0, 40])]},
    {"hp": 25, "shapes": [("Capsule", "sand", [x, y, 0], [0.5, 0.38, 0.5], [0, 0, 90])
                          for y, xs in ((-0.3, (-0.55, 0, 0.55)), (0.12, (-0.28, 0.28))) for x in xs]},
    {"hp": -1, "shapes": [("Cube", "steel", [0, 0, 0], [1.7, 1.2, 0.14]),
                          ("Cube", "grey_dark", [-0.7, -0.45, 0.2], [0.12, 0.4, 0.5]), ("Cube", "grey_dark", [0.7, -0.45, 0.2], [0.12, 0.4, 0.5])]
     + stripes(1.7, 0.5, -0.08)},
    {"hp": 25, "shapes": [("Cylinder", c, [x, 0, 0], [0.55, 0.5, 0.55]) for x, c in ((-0.32, "red"), (0.32, "blue"))]
     + [("Cylinder", "orange", [0, 0.98, 0], [0.55, 0.48, 0.55])]},
    {"hp": 25, "shapes": [("Cube", "wood", [x, 0, 0], [0.16, 1.1, 0.16]) for x in (-0.7, 0, 0.7)]
     + [("Cube", "wood", [0, y, -0.1], [1.7, 0.2, 0.06]) for y in (-0.25, 0.2)]},
    {"hp": -1, "shapes": [("Cube", "concrete", [0, 0, 0], [1.6, 1.0, 0.6]), ("Cube", "stone_dark", [0, 0.55, 0], [1.4, 0.1, 0.5]),
                          ("Cube", "red", [0, 0, -0.31], [1.6, 0.16, 0.02])]},
    {"hp": 25, "shapes": [("Cube", "ice", [0, 0.1, 0], [1.4, 1.2, 0.1]), ("Cube", "white", [0, -0.55, 0], [1.5, 0.12, 0.3]),
                          ("Cube", "white", [0.35, 0.35, -0.06], [0.08, 0.4, 0.02], [0, 0, 30])]},
    {"hp": 25, "shapes": [("Cylinder", "grey_dark", [0, -0.4 + i * 0.34, 0], [0.9, 0.15, 0.9]) for i in range(3)]
     + [("Cylinder", "yellow", [0, -0.4 + i * 0.34, 0], [0.92, 0.03, 0.92]) for i in range(3)]
     + [("Cylinder", "ink", [0, 0.3, 0], [0.45, 0.02, 0.45])]},
    {"hp": -1, "shapes": [("Cube", "blue", [0, 0, 0], [1.5, 1.3, 0.16]), ("Cube", "navy", [0, 0, -0.09], [1.2, 1.0, 0.04])]
     + [("Sphere", "silver", [x, y, -0.1], [0.1, 0.1, 0.05]) for x in (-0.65, 0.65) for y in (-0.55, 0.55)]},
    {"hp": 25, "shapes": [("Cube", "sand_dark", [-0.35, -0.2, 0], [0.8, 0.7, 0.6]), ("Cube", "sand", [0.4, -0.25, 0.05], [0.7, 0.6, 0.55]),
                          ("Cube", "sand", [0, 0.35, 0], [0.6, 0.5, 0.5], [0, 15, 0]), ("Cube", "white", [-0.35, -0.1, -0.31], [0.4, 0.06, 0.02])]},
]


# ----------------------------------------------------------------------------- fail targets

def x_sign(y, z):
    return [("Cylinder", "white", [0, y, z], [0.46, 0.03, 0.46], [90, 0, 0]),
            ("Cube", "red", [0, y, z - 0.04], [0.08, 0.36, 0.03], [0, 0, 45]),
            ("Cube", "red", [0, y, z - 0.04], [0.08, 0.36, 0.03], [0, 0, -45])]


def fail_target_shapes(kind, n, rng):
    alt = n > 4
    if kind == 1:  # a bystander with hands up
        shirt = "blue" if not alt else "green"
        s = [("Capsule", shirt, [0, -0.25, 0], [0.55, 0.5, 0.4]), ("Sphere", "skin", [0, 0.45, 0], [0.42, 0.42, 0.42]),
             ("Capsule", "skin", [-0.36, 0.2, 0], [0.14, 0.3, 0.14], [0, 0, 25]), ("Capsule", "skin", [0.36, 0.2, 0], [0.14, 0.3, 0.14], [0, 0, -25]),
             ("Sphere", "wood_dark" if not alt else "yellow", [0, 0.58, 0.03], [0.44, 0.22, 0.44])]
        s += eyes(0.47, -0.2, 0.08, 0.08)
        s += x_sign(-0.25, -0.24)
        fx = (0.4, 1.0, 0.5, 1.0)
    elif kind == 2:  # a bomb
        body = "ink" if not alt else "red_dark"
        s = [("Sphere", body, [0, -0.1, 0], [0.95, 0.95, 0.95]), ("Cylinder", "grey_dark", [0, 0.42, 0], [0.24, 0.1, 0.24]),
             ("Cylinder", "wood", [0.06, 0.6, 0], [0.04, 0.12, 0.04], [0, 0, -20]), ("Sphere", "orange", [0.11, 0.74, 0], [0.12, 0.12, 0.12]),
             ("Sphere", "white", [-0.2, 0.12, -0.38], [0.14, 0.14, 0.06])]
        s += x_sign(-0.15, -0.47)
        fx = (1.0, 0.5, 0.1, 1.0)
    elif kind == 3:  # a flash lamp
        glass = "gold_light" if not alt else "white"
        s = [("Sphere", glass, [0, 0.2, 0], [0.8, 0.9, 0.8]), ("Cylinder", "silver", [0, -0.35, 0], [0.42, 0.18, 0.42]),
             ("Cylinder", "grey_dark", [0, -0.6, 0], [0.3, 0.08, 0.3]), ("Cube", "stripe", [0, -0.8, 0], [0.7, 0.1, 0.4])]
        s += x_sign(0.2, -0.42)
        fx = (1.0, 1.0, 0.85, 1.0)
    else:  # an ink squid
        body = "purple" if not alt else "navy"
        s = [("Sphere", body, [0, 0.15, 0], [0.85, 0.9, 0.8])]
        for k in range(5):
            x = -0.36 + k * 0.18
            s.append(("Capsule", body, [x, -0.45, 0], [0.14, 0.28, 0.14], [0, 0, (k - 2) * 10]))
        s += eyes(0.2, -0.36, 0.15, 0.18)
        s += x_sign(0.52, -0.3)
        fx = (0.4, 0.1, 0.55, 1.0)
    return {"shapes": s, "fx": fx}


# ----------------------------------------------------------------------------- group layouts

def spread_x(count, width):
    if count == 1:
        return [0.0]
    return [-width / 2 + width * i / (count - 1) for i in range(count)]


def make_layout(targets, obstacles=(), xtargets=(), motion=None):
    slots = [("target_%d" % (i + 1), list(p)) for i, p in enumerate(targets)]
    slots += [("obstacle_%d" % (i + 1), list(p)) for i, p in enumerate(obstacles)]
    slots += [("Xtarget_%d" % (i + 1), list(p)) for i, p in enumerate(xtargets)]
    return {"slots": slots, "motion": motion or {"kind": "static"}}


GROUP_REACH = 2.5


def normal_layouts(rng):
    """24 groups in three tiers: 1-10 easy, 11-20 with fail targets and cover, 21-24 busy and fast."""
    out = []
    motions = ["static", "static", "bob", "sway", "static", "bob", "sway", "circle", "wave", "sway"]
    for n in range(1, 25):
        tier = 0 if n <= 10 else (1 if n <= 20 else 2)
        # The busiest tier travels far enough (over a unit) to count as moving for the aim assist.
        amp = [0.35, 0.5, 1.1][tier]
        half = GROUP_REACH - amp
        kind = motions[(n - 1) % len(motions)] if tier < 2 else ["sway", "circle"][n % 2]
        style = n % 3
        if tier == 0:
            count = 3 if n <= 5 else 4
            xs = spread_x(count, min(2 * half, 1.4 * (count - 1)))
            if style == 0:
                ys = [0.5] * count
            elif style == 1:
                ys = [0.3 if i % 2 == 0 else 1.3 for i in range(count)]
            else:
                ys = [0.3 + 0.9 * (1 - abs(x) / max(0.01, half)) for x in xs]
            cells = [(x, y, 0.5 if y > 1 else 0.0) for x, y in zip(xs, ys)]
            xcell = None
            if n >= 6:
                xcell = cells.pop(1 + n % 2)
        else:
            cols = spread_x(3, 2 * min(half, 1.45))
            low = [(x, 0.25, 0.0) for x in cols]
            high = [(x, 1.65, 0.6) for x in cols]
            if style == 1:
                high = [(x + 0.7 * (1 if i == 0 else -1), 1.65, 0.6) for i, x in enumerate(cols[::2])]
            cells = low + high
            xcell = cells.pop([4, 1, 3][n % 3] if len(cells) > 4 else 1)
            if tier == 1 and n % 2 == 0:
                cells.pop(-1)
        targets = cells
        xtargets = [(xcell[0], xcell[1], xcell[2] - 0.3)] if xcell else []
        obstacles = []
        if n >= 3:
            k = 1 if tier == 0 else 2
            picks = [0.0] if k == 1 else [-1.2, 1.2]
            for x in picks:
                obstacles.append((x + (0.35 if n % 2 else -0.35) * (k == 1), GROUND_Y, -1.6))
        out.append(make_layout(targets, obstacles, xtargets,
                               {"kind": kind, "amp": amp, "period": rng.uniform(2.6, 3.6), "scatter": kind == "bob"}))
    return out


def boss_layouts(rng):
    out = []
    for n in range(1, 9):
        obstacles = [(-1.5, GROUND_Y, -1.8), (1.5, GROUND_Y, -1.8)][: n % 3]
        xt = [(1.8 if n % 2 else -1.8, 0.4, -0.5)] if n >= 5 else []
        out.append(make_layout([(0, 0.75, 0.6)], obstacles, xt,
                               {"kind": ["sway", "bob", "circle", "sway"][n % 4], "amp": 0.5, "period": 3.2}))
    return out


def bonus_layouts(rng):
    out = []
    for n in range(1, 9):
        count = 4 + n % 3
        xs = spread_x(count, min(5.0, 1.25 * (count - 1)))
        targets = [(x, 0.5 + 0.7 * math.sin(i * 1.3 + n), 0) for i, x in enumerate(xs)]
        out.append(make_layout(targets, [], [], {"kind": ["sway", "circle", "sway", "circle"][n % 4], "amp": 1.2,
                                                 "period": 2.8}))
    return out


def train_layouts(rng):
    return [
        make_layout([(0, 0.4, 0)]),
        make_layout([(-1.5, 0.4, 0), (0, 0.4, 0), (1.5, 0.4, 0)], motion={"kind": "sway", "amp": 0.4, "period": 3.0}),
        # Stage 3's tip warns of the crossed target and its highlight looks for one, so the
        # player meets it here, announced, before the clock stage.
        make_layout([(-1.6, 0.4, 0), (1.6, 0.4, 0)], [], [(0, 0.4, -0.4)]),
        make_layout([(-0.9, 0.4, 0.3), (0.9, 0.4, 0.3)], [(0, GROUND_Y, -1.6)]),
        make_layout([(0, 0.75, 0.6)], motion={"kind": "bob", "amp": 0.4, "period": 3.0}),
    ]


CHEST_SLOT_X = 3.75


def chest_layouts(rng):
    return [
        make_layout([(CHEST_SLOT_X, GROUND_Y, -0.5)], motion={"kind": "static"}),
        make_layout([(-CHEST_SLOT_X, GROUND_Y, -0.5)], motion={"kind": "static"}),
        make_layout([(CHEST_SLOT_X, GROUND_Y, 1.0)], motion={"kind": "static"}),
    ]


def group_layouts():
    rng = random.Random(42)
    return {"hit_group_normal": normal_layouts(rng), "hit_group_boss": boss_layouts(rng),
            "hit_group_bonus": bonus_layouts(rng), "hit_group_train": train_layouts(rng),
            "hit_group_chesttarget": chest_layouts(rng)}


# ----------------------------------------------------------------------------- textures

SPARK_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<defs><radialGradient id="g"><stop offset="0" stop-color="#fff" stop-opacity="1"/>
<stop offset="0.35" stop-color="#fff" stop-opacity="0.8"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>
<circle cx="32" cy="32" r="32" fill="url(#g)"/></svg>
"""

HIT_MARK_SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<g stroke="#1c1a22" stroke-width="3" stroke-linecap="round" opacity="0.8">
<path d="M32 32 L8 14"/><path d="M32 32 L56 20"/><path d="M32 32 L50 56"/><path d="M32 32 L12 50"/></g>
<circle cx="32" cy="32" r="11" fill="#3a3440"/><circle cx="32" cy="32" r="7" fill="#0d0b10"/></svg>
"""


def ink_svg(seed):
    rng = random.Random(seed)
    blobs = []
    for k in range(9):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(60, 150)
        r = rng.uniform(18, 46)
        blobs.append('<circle cx="%.1f" cy="%.1f" r="%.1f"/>' % (256 + d * math.cos(a), 256 + d * math.sin(a), r))
    for k in range(6):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(170, 230)
        blobs.append('<circle cx="%.1f" cy="%.1f" r="%.1f"/>' % (256 + d * math.cos(a), 256 + d * math.sin(a), rng.uniform(8, 16)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n'
            '<g fill="#2a1640" stroke="#120818" stroke-width="6">\n<circle cx="256" cy="256" r="130"/>\n%s\n</g>\n'
            '<g fill="#5b2f86" opacity="0.7"><circle cx="220" cy="220" r="60"/></g></svg>\n') % "\n".join(blobs)


def write_textures(root):
    files = {"effects/tex/spark.svg": SPARK_SVG, "effects/tex/hit_mark.svg": HIT_MARK_SVG}
    for i in range(1, 4):
        files["image/ink%d.svg" % i] = ink_svg(90 + i)
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        subprocess.run(["rsvg-convert", path, "-o", path[:-4] + ".png"], check=True)
