#!/usr/bin/env python3
"""Makes the guns in the hand from parameter tables: one template per CfgWeapon row
("weapons/<model>"), the template gun, an animator controller per animation prefix (idle, fire,
down), a magazine display per family, the muzzle effects (8 kinds x 5 variants), the tracer and
powerful-bullet materials.

Seven families share a few primitive parts; a gun's rank inside its family (its tier, 0..1) makes
it bigger and richer: longer barrels, more rails and trim, scopes, richer metals. Seeded, so the
output is the same on every run. Run from the repository root:  python3 tools/battle/guns.py [resources-root]
The weapon table is always read from this repository; resources-root (default: <repo>/resources)
is where the files go.
"""

import json
import math
import os
import random
import shutil
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
RES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "resources")
WEAPON_LAYER = "Weapon"

# Family of each weapon type: class, animation prefix, magazine look, corner turns (degrees).
FAMILIES = {
    1: dict(name="pistol", cls="WeaponGlock", shoot_delay=0.01),
    2: dict(name="revolver", cls="WeaponGlock", shoot_delay=0.01),
    3: dict(name="smg", cls="WeaponRifle", shoot_delay=0.01),
    4: dict(name="shotgun", cls="WeaponShotgun", shoot_delay=0.02),
    5: dict(name="rifle", cls="WeaponRifle", shoot_delay=0.01),
    6: dict(name="sniper", cls="WeaponRifle", shoot_delay=0.05),
    7: dict(name="mg", cls="WeaponRifle", shoot_delay=0.01),
}

# Gun colours come from the shared palette, which the icons use too.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gun_palette  # noqa: E402

# Muzzle effect kinds (CfgMuzzleFX rows 200001..200008): flash colours.
MUZZLE_KINDS = [
    ("standard", [1.0, 0.85, 0.45]), ("blaze", [1.0, 0.45, 0.12]), ("ice", [0.55, 0.85, 1.0]),
    ("lightning", [0.75, 0.75, 1.0]), ("toxic", [0.55, 1.0, 0.25]), ("star", [1.0, 0.95, 0.55]),
    ("shadow", [0.55, 0.30, 0.85]), ("rainbow", [1.0, 0.40, 0.85]),
]
# Variant n serves the muzzle group of weapon types: 1 handguns/SMG, 2 rifles/MG, 3 shotgun,
# 4 revolver, 5 sniper: size, speed, count, cone angle.
MUZZLE_VARIANTS = {
    1: dict(size=(0.05, 0.09), speed=(0.3, 0.8), count=6, angle=20),
    2: dict(size=(0.07, 0.12), speed=(0.4, 1.0), count=8, angle=15),
    3: dict(size=(0.09, 0.16), speed=(0.5, 1.4), count=12, angle=35),
    4: dict(size=(0.07, 0.11), speed=(0.3, 0.9), count=8, angle=25),
    5: dict(size=(0.10, 0.18), speed=(0.6, 1.6), count=10, angle=10),
}


class Builder:
    """A template tree with file-local ids."""

    def __init__(self):
        self.next_id = 1

    def node(self, name, pos=None, rot=None, scale=None, layer=None, components=None, children=None,
             active=True):
        n = {"id": self.next_id, "name": name}
        self.next_id += 1
        if layer:
            n["layer"] = layer
        if not active:
            n["active"] = False
        t = {}
        if pos is not None:
            t["position"] = [round(v, 4) for v in pos]
        if rot is not None:
            t["rotation"] = [round(v, 3) for v in rot]
        if scale is not None:
            t["scale"] = [round(v, 4) for v in scale]
        if t:
            n["transform"] = t
        if components:
            n["components"] = components
        if children:
            n["children"] = children
        return n


def mesh(primitive, material):
    return [{"type": "MeshFilter", "fields": {"primitive": primitive}},
            {"type": "MeshRenderer", "fields": {"materials": [{"asset": "material/weapon/" + material}]}}]


def part(b, name, primitive, material, pos, scale, rot=None):
    return b.node(name, pos=pos, rot=rot, scale=scale, layer=WEAPON_LAYER, components=mesh(primitive, material))


def barrel(b, name, material, z0, length, radius, y=0.0, x=0.0):
    # A cylinder is 2 units tall along its Y: turn it to lie along +Z.
    return part(b, name, "Cylinder", material, (x, y, z0 + length / 2), (radius * 2, length / 2, radius * 2), rot=(90, 0, 0))


def family_parts(b, kind, t, pal, rng):
    """The model of one gun: parts in the Body's space, barrel along +Z, drawn with the gun's palette
    materials (body, light, dark, grip; the icon shows the same). Returns (parts, muzzle z, muzzle y)."""
    m, d, a, trim = pal["body"], pal["dark"], pal["grip"], pal["light"]
    ps = []
    if kind == "pistol":
        slide = 0.20 + 0.05 * t
        ps += [part(b, "Slide", "Cube", m, (0, 0.02, slide / 2 - 0.04), (0.045, 0.05, slide)),
               part(b, "Frame", "Cube", d, (0, -0.015, slide / 2 - 0.05), (0.04, 0.03, slide - 0.02)),
               part(b, "Grip", "Cube", a, (0, -0.085, -0.02), (0.04, 0.12, 0.055), rot=(-14, 0, 0)),
               part(b, "Guard", "Cube", d, (0, -0.045, 0.035), (0.012, 0.012, 0.05)),
               part(b, "Trim", "Cube", trim, (0, 0.047, slide / 2 - 0.04), (0.047, 0.006, slide * 0.9))]
        if t > 0.3:
            ps.append(part(b, "Rail", "Cube", trim, (0, 0.05, slide / 2 - 0.04), (0.02, 0.01, slide * 0.8)))
        if t > 0.6:
            ps.append(barrel(b, "Comp", trim, slide - 0.04, 0.05, 0.02, y=0.02))
            ps.append(part(b, "Laser", "Cube", "red", (0, -0.04, 0.1), (0.025, 0.02, 0.05)))
        return ps, slide + (0.05 if t > 0.6 else 0.0) - 0.02, 0.02
    if kind == "revolver":
        length = 0.16 + 0.10 * t
        ps += [part(b, "Drum", "Cylinder", m, (0, 0.0, 0.02), (0.09, 0.035, 0.09), rot=(90, 0, 0)),
               barrel(b, "Barrel", m, 0.05, length, 0.018, y=0.015),
               part(b, "Frame", "Cube", d, (0, 0.0, 0.0), (0.03, 0.06, 0.1)),
               part(b, "Grip", "Cube", a, (0, -0.085, -0.045), (0.04, 0.12, 0.05), rot=(-20, 0, 0)),
               part(b, "Trim", "Cube", trim, (0, 0.034, 0.05 + length / 2), (0.01, 0.004, length * 0.9))]
        if t > 0.3:
            ps.append(part(b, "Rib", "Cube", trim, (0, 0.04, 0.05 + length / 2), (0.012, 0.012, length)))
        if t > 0.6:
            for i in range(3):
                ps.append(barrel(b, "Band%d" % i, "gold", 0.07 + i * length / 3, 0.012, 0.022, y=0.015))
        return ps, 0.05 + length, 0.015
    if kind == "smg":
        recv = 0.24 + 0.06 * t
        ps += [part(b, "Receiver", "Cube", m, (0, 0.0, recv / 2 - 0.06), (0.05, 0.07, recv)),
               barrel(b, "Barrel", d, recv - 0.06, 0.07, 0.014, y=0.01),
               part(b, "Mag", "Cube", d, (0, -0.1, 0.05), (0.03, 0.13, 0.04), rot=(8, 0, 0)),
               part(b, "Grip", "Cube", a, (0, -0.08, -0.04), (0.04, 0.1, 0.045), rot=(-12, 0, 0)),
               part(b, "Trim", "Cube", trim, (0, 0.037, recv / 2 - 0.06), (0.052, 0.006, recv * 0.85))]
        if t > 0.3:
            ps.append(part(b, "Stock", "Cube", d, (0, -0.01, -0.12), (0.03, 0.05, 0.12)))
        if t > 0.6:
            ps.append(barrel(b, "Silencer", trim, recv + 0.01, 0.12, 0.022, y=0.01))
            ps.append(part(b, "Dot", "Cube", "glass", (0, 0.05, 0.06), (0.03, 0.025, 0.04)))
        return ps, recv + (0.13 if t > 0.6 else 0.01) - 0.06, 0.01
    if kind == "shotgun":
        length = 0.40 + 0.12 * t
        ps += [part(b, "Receiver", "Cube", m, (0, 0.0, 0.02), (0.05, 0.07, 0.16)),
               barrel(b, "Barrel", d, 0.08, length, 0.02, y=0.02),
               barrel(b, "Tube", d, 0.08, length * 0.8, 0.016, y=-0.02),
               part(b, "Pump", "Cube", a, (0, -0.02, 0.08 + length * 0.45), (0.05, 0.045, 0.12)),
               part(b, "Stock", "Cube", a, (0, -0.03, -0.14), (0.04, 0.07, 0.18), rot=(-6, 0, 0)),
               part(b, "Trim", "Cube", trim, (0, 0.037, 0.02), (0.052, 0.006, 0.14))]
        if t > 0.5:
            ps.append(barrel(b, "Barrel2", d, 0.08, length, 0.02, y=0.02, x=0.04))
            ps.append(part(b, "Shells", "Cube", "red", (0.03, 0.0, 0.0), (0.012, 0.04, 0.1)))
        return ps, 0.08 + length, 0.02
    if kind == "rifle":
        length = 0.30 + 0.10 * t
        ps += [part(b, "Receiver", "Cube", m, (0, 0.0, 0.06), (0.05, 0.08, 0.3)),
               part(b, "Handguard", "Cube", d, (0, 0.0, 0.28), (0.045, 0.055, 0.16)),
               barrel(b, "Barrel", d, 0.36, length * 0.5, 0.012, y=0.005),
               part(b, "Mag", "Cube", d, (0, -0.1, 0.1), (0.03, 0.13, 0.05), rot=(15, 0, 0)),
               part(b, "Grip", "Cube", a, (0, -0.08, -0.04), (0.04, 0.1, 0.045), rot=(-12, 0, 0)),
               part(b, "Stock", "Cube", a, (0, -0.02, -0.18), (0.04, 0.07, 0.2)),
               part(b, "Trim", "Cube", trim, (0, 0.042, 0.06), (0.052, 0.006, 0.26))]
        if t > 0.3:
            ps.append(part(b, "Rail", "Cube", trim, (0, 0.05, 0.12), (0.02, 0.012, 0.3)))
        if t > 0.6:
            ps.append(barrel(b, "Scope", "black", 0.02, 0.16, 0.022, y=0.08))
            ps.append(part(b, "Lens", "Cylinder", "glass", (0, 0.08, 0.18), (0.04, 0.003, 0.04), rot=(90, 0, 0)))
        return ps, 0.36 + length * 0.5, 0.005
    if kind == "sniper":
        length = 0.55 + 0.15 * t
        ps += [part(b, "Receiver", "Cube", m, (0, 0.0, 0.05), (0.05, 0.07, 0.26)),
               barrel(b, "Barrel", d, 0.18, length, 0.014, y=0.005),
               barrel(b, "Scope", "black", -0.02, 0.26, 0.03, y=0.085),
               part(b, "Lens", "Cylinder", "glass", (0, 0.085, 0.24), (0.055, 0.003, 0.055), rot=(90, 0, 0)),
               part(b, "Stock", "Cube", a, (0, -0.03, -0.2), (0.045, 0.09, 0.24)),
               part(b, "Grip", "Cube", a, (0, -0.08, -0.05), (0.04, 0.1, 0.045), rot=(-15, 0, 0)),
               part(b, "Trim", "Cube", trim, (0, 0.037, 0.05), (0.052, 0.006, 0.22))]
        if t > 0.4:
            ps.append(barrel(b, "Brake", trim, 0.18 + length, 0.06, 0.022, y=0.005))
        if t > 0.7:
            ps.append(part(b, "BipodL", "Cube", d, (-0.03, -0.07, 0.5), (0.01, 0.12, 0.01), rot=(0, 0, 15)))
            ps.append(part(b, "BipodR", "Cube", d, (0.03, -0.07, 0.5), (0.01, 0.12, 0.01), rot=(0, 0, -15)))
        return ps, 0.18 + length + (0.06 if t > 0.4 else 0.0), 0.005
    # mg
    length = 0.38 + 0.10 * t
    ps += [part(b, "Receiver", "Cube", m, (0, 0.0, 0.06), (0.08, 0.1, 0.34)),
           barrel(b, "Shroud", d, 0.23, length * 0.6, 0.03, y=0.0),
           barrel(b, "Barrel", d, 0.23, length, 0.014, y=0.0),
           part(b, "Box", "Cube", a, (0.0, -0.11, 0.08), (0.09, 0.1, 0.12)),
           part(b, "Handle", "Cube", trim, (0, 0.08, 0.08), (0.02, 0.02, 0.12)),
           part(b, "Stock", "Cube", d, (0, -0.02, -0.16), (0.05, 0.08, 0.16))]
    if t > 0.5:
        for i in range(4):
            ang = i * math.pi / 2
            ps.append(barrel(b, "Rotary%d" % i, trim, 0.23, length, 0.01, y=0.025 * math.sin(ang), x=0.025 * math.cos(ang)))
    if t > 0.8:
        ps.append(part(b, "Belt", "Cube", "brass", (0.05, -0.06, 0.08), (0.02, 0.03, 0.1)))
    return ps, 0.23 + length, 0.0


def quat_euler(x, y, z):
    """Quaternion [x, y, z, w] of Euler degrees applied Z, X, Y (the engine's order)."""
    def axis(ax, deg):
        h = math.radians(deg) / 2
        s, c = math.sin(h), math.cos(h)
        return {"x": (s, 0, 0, c), "y": (0, s, 0, c), "z": (0, 0, s, c)}[ax]

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)

    q = mul(axis("y", y), mul(axis("x", x), axis("z", z)))
    return [round(v, 6) for v in q]


def tracer(b, material):
    ps = {"type": "ParticleSystem", "fields": {
        "duration": 0.2, "looping": False, "startLifetimeMin": 0.08, "startLifetimeMax": 0.1,
        "startSpeedMin": 90.0, "startSpeedMax": 90.0, "startSizeMin": 0.02, "startSizeMax": 0.03,
        "startColor": [1.0, 0.9, 0.55, 1.0], "playOnAwake": False, "maxParticles": 20, "rateOverTime": 0.0,
        "simulationSpace": "World", "shapeEnabled": True, "shapeType": "Cone", "shapeAngle": 0.5,
        "shapeRadius": 0.001, "randomSeed": 3, "bursts": [[0.0, 1.0, 1.0, 0.01]]}}
    r = {"type": "ParticleSystemRenderer", "fields": {"material": {"asset": material}, "renderMode": "Stretch",
                                                       "lengthScale": 8.0}}
    return [ps, r]


def write_json(rel, data):
    path = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def gun_template(model, row, tier, seed):
    kind = FAMILIES[row["weaponType"]]["name"]
    fam = FAMILIES[row["weaponType"]]
    rng = random.Random(seed)
    pal = gun_palette.materials(row["id"], row["weaponType"])
    b = Builder()
    root_id = b.next_id
    b.next_id += 1
    parts, muzzle_z, muzzle_y = family_parts(b, kind, tier, pal, rng)
    scale = 0.62 * (1.0 + 0.12 * tier)
    model_node = b.node("Model", scale=(scale, scale, scale), children=parts)
    muzzle = b.node("muzzleFX", pos=(0.0, muzzle_y * scale, muzzle_z * scale + 0.01))
    bullet = b.node("bulletFX", pos=(0.0, muzzle_y * scale, muzzle_z * scale + 0.02), layer=WEAPON_LAYER,
                    components=tracer(b, "material/weapon/tracer"))
    body = b.node("Body", pos=(0.085, -0.12, 0.42), children=[model_node, muzzle, bullet])
    fx_space = b.node("FXSpace")
    camera = b.node("camera")
    # Corner turns: the barrel leans towards where the aim point sits.
    yaw, pitch = 7.0, 6.0
    fields = {
        "shootDelay": fam["shoot_delay"], "delayBulletFX": 0.0, "maxHitMarkCount": 5,
        "maxFireSoundPitch": 1.08, "minFireSoundPitch": 0.92,
        "rotateLeftTop": quat_euler(-pitch, -yaw, 0), "rotateRightTop": quat_euler(-pitch, yaw, 0),
        "rotateLeftBottom": quat_euler(pitch, -yaw, 0), "rotateRightBottom": quat_euler(pitch, yaw, 0),
        "magazineTemplate": {"asset": "weapons/magazine/mag_" + kind},
    }
    if fam["cls"] != "WeaponGlock":
        fields["splinterCount"] = max(1, row.get("ammo", 1))
    comps = [
        {"type": fam["cls"], "fields": fields},
        {"type": "Animator", "fields": {"controller": {"asset": "weapons/anim/" + row["animation"]}}},
        {"type": "AudioSource", "fields": {"clip": {"asset": "sounds/Weapon/%s_fire" % row["animation"]},
                                           "playOnAwake": False, "volume": 0.8}},
    ]
    # Children 0, 1, 2: the muzzle effects' simulation space, the eye, the turning body.
    return {"id": root_id, "name": model, "components": comps, "children": [fx_space, camera, body]}


def controller(prefix, fire_len):
    def clip(name, length, loop, curves, events=None):
        c = {"name": "%s_%s" % (prefix, name), "length": round(length, 4), "loop": loop, "curves": curves}
        if events:
            c["events"] = events
        return c

    def body_rot(times):
        # Every clip writes the body's rotation each frame, so the hall turn starts from the clip's pose.
        return {"path": "Body", "type": "Transform", "property": "localEulerAngles",
                "keys": [{"time": t, "value": [0, 0, 0]} for t in times]}

    idle = clip("idle", 1.2, True, [body_rot([0, 1.2]), {
        "path": "Body/Model", "type": "Transform", "property": "localPosition", "interpolation": "smooth",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.6, "value": [0, 0.004, 0]}, {"time": 1.2, "value": [0, 0, 0]}]}])
    fire = clip("fire", fire_len, False, [body_rot([0, fire_len]), {
        "path": "Body/Model", "type": "Transform", "property": "localPosition",
        "keys": [{"time": 0, "value": [0, 0, -0.035]}, {"time": fire_len, "value": [0, 0, 0]}]}, {
        "path": "Body/Model", "type": "Transform", "property": "localEulerAngles",
        "keys": [{"time": 0, "value": [-5, 0, 0]}, {"time": fire_len, "value": [0, 0, 0]}]}],
        events=[{"time": round(fire_len * 0.5, 4), "function": "PlayShellRecoilSound"}])
    down = clip("down", 0.8, False, [body_rot([0, 0.8]), {
        "path": "Body/Model", "type": "Transform", "property": "localEulerAngles", "interpolation": "smooth",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [35, 0, -20]},
                 {"time": 0.6, "value": [35, 0, -20]}, {"time": 0.8, "value": [0, 0, 0]}]}],
        events=[{"time": 0.75, "function": "PlayReadySound"}])
    bools = ["triggerDown", "reload", "bringUp", "gameStarted", "uiStart", "uiShoot"]
    cond = lambda p, mode: {"parameter": p, "mode": mode}
    return {
        "parameters": [{"name": n, "type": "bool", "default": False} for n in bools],
        "layers": [{"name": "Base Layer", "defaultState": "idle", "states": [
            {"name": "idle", "clip": idle, "loop": True, "transitions": [
                {"to": "down", "duration": 0.1, "conditions": [cond("reload", "if")]},
                {"to": "fire", "duration": 0.0, "conditions": [cond("triggerDown", "if")]},
                {"to": "fire", "duration": 0.0, "conditions": [cond("uiShoot", "if")]}]},
            {"name": "fire", "clip": fire, "loop": False, "transitions": [
                {"to": "down", "duration": 0.05, "conditions": [cond("reload", "if")]},
                {"to": "idle", "duration": 0.0, "hasExitTime": True, "exitTime": 1.0,
                 "conditions": [cond("triggerDown", "ifNot")]},
                {"to": "fire", "duration": 0.0, "hasExitTime": True, "exitTime": 1.0,
                 "conditions": [cond("triggerDown", "if")]}]},
            {"name": "down", "clip": down, "loop": True, "transitions": [
                {"to": "idle", "duration": 0.15, "conditions": [cond("reload", "ifNot")]}]},
        ]}],
    }


def magazine(kind):
    """Two columns of cartridges beside the gun; powerful twins glow red."""
    b = Builder()
    root_id = b.next_id
    b.next_id += 1
    # Cartridges lie across the screen, two columns side by side, stacked downwards.
    size = {"pistol": 0.006, "revolver": 0.007, "smg": 0.006, "shotgun": 0.009, "rifle": 0.006,
            "sniper": 0.0075, "mg": 0.006}[kind]
    length = size * 3.2
    dist = size * 1.5

    def cart(name, x, material, active=True):
        return b.node(name, pos=(x, 0.0, 0.0), rot=(0, 0, 90), scale=(size, length / 2, size), layer=WEAPON_LAYER,
                      components=mesh("Cylinder", material), active=active)

    left = cart("Left", -(length / 2 + 0.002), "brass")
    right = cart("Right", length / 2 + 0.002, "brass")
    left_p = cart("LeftPowerful", -(length / 2 + 0.002), "brass_hot", active=False)
    right_p = cart("RightPowerful", length / 2 + 0.002, "brass_hot", active=False)
    drop = {"name": "reload", "length": 0.6, "loop": False, "curves": [{
        "path": "", "type": "Transform", "property": "localPosition", "interpolation": "smooth",
        "keys": [{"time": 0, "value": [-0.07, -0.07, 0.36]}, {"time": 0.25, "value": [-0.07, -0.16, 0.36]},
                 {"time": 0.6, "value": [-0.07, -0.07, 0.36]}]}],
        "events": [{"time": 0.05, "function": "PlayDownSound"}, {"time": 0.55, "function": "PlayUpSound"}]}
    still = {"name": "full", "length": 1.0, "loop": True, "curves": []}
    ctrl = {"parameters": [{"name": "reload", "type": "bool", "default": False}],
            "layers": [{"name": "Base Layer", "defaultState": "full", "states": [
                {"name": "full", "clip": still, "loop": True, "transitions": [
                    {"to": "reload", "duration": 0.0, "conditions": [{"parameter": "reload", "mode": "if"}]}]},
                {"name": "reload", "clip": drop, "loop": False, "transitions": [
                    {"to": "full", "duration": 0.0, "conditions": [{"parameter": "reload", "mode": "ifNot"}]}]}]}]}
    write_json("weapons/anim/mag_%s.controller.json" % kind, ctrl)
    return {"id": root_id, "name": "mag_" + kind, "transform": {"position": [-0.07, -0.07, 0.36]},
            "components": [
                {"type": "MagazineBullet", "fields": {
                    "leftBullet": {"ref": left["id"]}, "rightBullet": {"ref": right["id"]},
                    "leftPowerfulBullet": {"ref": left_p["id"]}, "rightPowerfulBullet": {"ref": right_p["id"]},
                    "distance": round(dist, 4), "maxBulletModel": 20}},
                {"type": "Animator", "fields": {"controller": {"asset": "weapons/anim/mag_" + kind}}},
                {"type": "AudioSource", "fields": {"playOnAwake": False, "volume": 0.7}}],
            "children": [left, right, left_p, right_p]}


def muzzle_effect(kind, colour, variant):
    v = MUZZLE_VARIANTS[variant]
    b = Builder()
    root = b.next_id
    b.next_id += 1
    flash = b.node("Flash", layer=WEAPON_LAYER, components=[
        {"type": "ParticleSystem", "fields": {
            "duration": 0.2, "looping": False, "startLifetimeMin": 0.04, "startLifetimeMax": 0.07,
            "startSpeedMin": v["speed"][0], "startSpeedMax": v["speed"][1],
            "startSizeMin": v["size"][0], "startSizeMax": v["size"][1], "startColor": colour + [1.0],
            "playOnAwake": False, "maxParticles": 40, "rateOverTime": 0.0, "shapeEnabled": True,
            "shapeType": "Cone", "shapeAngle": float(v["angle"]), "shapeRadius": 0.005,
            "colorOverLifetimeEnabled": True, "colorOverLifetimeEnd": [colour + [1.0], colour + [0.0]],
            "randomSeed": variant * 17 + len(kind), "bursts": [[0.0, float(v["count"]), 1.0, 0.01]]}},
        {"type": "ParticleSystemRenderer", "fields": {"material": {"asset": "material/weapon/muzzle_" + kind}}}])
    return {"id": root, "name": "%s_%d" % (kind, variant), "children": [flash]}


# ----------------------------------------------------------------------------- crosshair
ARM_SVG = {
    # Arm sprites of the crosshair by weapon group: drawn pointing up, the view turns them.
    "gshouqiang": (35, 21, '<path d="M4 10.5 L31 3 L31 18 Z" fill="#fff" stroke="#1a2340" stroke-width="2"/>'),
    "gchongfeng": (41, 26, '<rect x="14" y="2" width="13" height="22" rx="3" fill="#fff" stroke="#1a2340" stroke-width="2"/>'),
    "gpenzi": (65, 19, '<path d="M3 16 Q32.5 -4 62 16" fill="none" stroke="#1a2340" stroke-width="6"/>'
                       '<path d="M3 16 Q32.5 -4 62 16" fill="none" stroke="#fff" stroke-width="3"/>'),
    "gju": (65, 60, '<circle cx="32.5" cy="60" r="50" fill="none" stroke="#1a2340" stroke-width="6"/>'
                    '<circle cx="32.5" cy="60" r="50" fill="none" stroke="#fff" stroke-width="3"/>'),
    "fs_arm": (30, 10, '<rect x="1" y="1" width="28" height="8" rx="3" fill="#fff" stroke="#1a2340" stroke-width="2"/>'),
    "fs_dot": (12, 12, '<circle cx="6" cy="6" r="4.5" fill="#fff" stroke="#1a2340" stroke-width="2"/>'),
    "fs_lock": (80, 80, '<g stroke="#fff" stroke-width="5" stroke-linecap="round"><path d="M12 12 L28 28"/>'
                        '<path d="M68 12 L52 28"/><path d="M12 68 L28 52"/><path d="M68 68 L52 52"/></g>'),
    "fs_ring": (96, 96, '<circle cx="48" cy="48" r="40" fill="none" stroke="#fff" stroke-width="10"/>'),
    "fs_ring_back": (96, 96, '<circle cx="48" cy="48" r="40" fill="none" stroke="#1a2340" stroke-opacity="0.6" stroke-width="14"/>'),
}


def crosshair_sprites():
    import subprocess
    for name, (w, h, body) in ARM_SVG.items():
        svg = os.path.join(RES, "image", name + ".svg")
        os.makedirs(os.path.dirname(svg), exist_ok=True)
        with open(svg, "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
                    % (w, h, w, h, body))
        subprocess.run(["rsvg-convert", "-o", svg[:-4] + ".png", svg], check=True)


def ui(b, name, size, pos=(0, 0), comps=None, children=None, anchors=((0.5, 0.5), (0.5, 0.5))):
    n = b.node(name, layer="UI", components=comps, children=children)
    n.pop("transform", None)
    n["rectTransform"] = {"anchorMin": list(anchors[0]), "anchorMax": list(anchors[1]), "pivot": [0.5, 0.5],
                          "anchoredPosition": list(pos), "sizeDelta": list(size)}
    return n


def image(sprite, colour=(1, 1, 1, 1), **extra):
    f = {"sprite": {"asset": "image/" + sprite}, "color": list(colour), "raycastTarget": False}
    f.update(extra)
    return {"type": "Image", "fields": f}


def crosshair_view():
    """The crosshair sub-view: the sight (dot, four arms, hit marker) and the reload dial."""
    b = Builder()
    root_id = b.next_id
    b.next_id += 1
    arms = [ui(b, "Arm%d" % i, (30, 10), comps=[image("fs_arm")]) for i in range(4)]
    for i, a in enumerate(arms):
        a["rectTransform"]["anchoredPosition"] = [[0, 20], [20, 0], [0, -20], [-20, 0]][i]
        a["rectTransform"]["rotation"] = [0, 0, 90 if i % 2 == 0 else 0]
    dot = ui(b, "Dot", (12, 12), comps=[image("fs_dot")])
    lock = ui(b, "Lock", (80, 80), comps=[image("fs_lock", (1, 1, 1, 0))])
    sight = ui(b, "Sight", (10, 10), comps=[{"type": "CanvasGroup", "fields": {"blocksRaycasts": False}}],
               children=[dot] + arms + [lock])
    back = ui(b, "Back", (96, 96), comps=[image("fs_ring_back")])
    fill = ui(b, "Fill", (96, 96), comps=[image("fs_ring", type="Filled", fillMethod="Radial360", fillAmount=0.0)])
    dial = ui(b, "Reload", (96, 96), comps=[{"type": "CanvasGroup", "fields": {"alpha": 0.0, "blocksRaycasts": False}}],
              children=[back, fill])
    parent = ui(b, "Parent", (0, 0), anchors=((0, 0), (1, 1)), children=[sight, dial])
    fields = {"ParentObject": {"ref": parent["id"]}, "FSObject": {"ref": sight["id"]},
              "FSPoint": {"ref": dot["id"], "component": "Image"},
              "FSCrossList": [{"ref": a["id"], "component": "Image"} for a in arms],
              "FSLockList": [{"ref": lock["id"], "component": "Image"}],
              "ReloadView": {"ref": dial["id"]}, "FillItem": {"ref": fill["id"], "component": "Image"}}
    root = {"id": root_id, "name": "FrontSight", "layer": "UI",
            "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                              "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
            "components": [{"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 10}},
                           {"type": "FrontSight", "fields": fields}],
            "children": [parent]}
    write_json("Builds/gameplay/FrontSight.prefab.json", root)


# ----------------------------------------------------------------------------- flying words and gold
def fly_controller(name, rise):
    """"FlyGold": the body pops in, rises and fades out; the object then goes back to its pool."""
    clip = {"name": name, "length": 1.0, "loop": False, "curves": [
        {"path": "Body", "type": "Transform", "property": "localPosition", "interpolation": "smooth",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.0, "value": [0, rise, 0]}]},
        {"path": "Body", "type": "Transform", "property": "localScale", "interpolation": "smooth",
         "keys": [{"time": 0, "value": [0.4, 0.4, 1]}, {"time": 0.15, "value": [1.2, 1.2, 1]},
                  {"time": 0.3, "value": [1, 1, 1]}, {"time": 1.0, "value": [1, 1, 1]}]},
        {"path": "Body", "type": "CanvasGroup", "property": "alpha",
         "keys": [{"time": 0, "value": 1}, {"time": 0.7, "value": 1}, {"time": 1.0, "value": 0}]}]}
    idle = {"name": "idle", "length": 1.0, "loop": True, "curves": []}
    return {"parameters": [], "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": idle, "loop": True},
        {"name": "FlyGold", "clip": clip, "loop": False}]}]}


def fly_templates():
    write_json("Builds/gameplay/anim/FlyWord.controller.json", fly_controller("fly_word", 90))
    write_json("Builds/gameplay/anim/FlyGold.controller.json", fly_controller("fly_gold", 70))
    b = Builder()
    root_id = b.next_id
    b.next_id += 1
    text = ui(b, "Text", (420, 80), comps=[
        {"type": "Text", "fields": {"text": "", "fontSize": 46, "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
                                    "raycastTarget": False}},
        {"type": "Outline", "fields": {"effectColor": [0.1, 0.1, 0.3, 1], "effectDistance": [2, -2]}},
        {"type": "Shadow", "fields": {"effectColor": [0, 0, 0, 0.5], "effectDistance": [3, -4]}}])
    body = ui(b, "Body", (420, 80), comps=[{"type": "CanvasGroup", "fields": {"blocksRaycasts": False}}], children=[text])
    word = {"id": root_id, "name": "BattleWordFly", "layer": "UI",
            "rectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                              "anchoredPosition": [0, 0], "sizeDelta": [420, 80]},
            "components": [{"type": "Animator", "fields": {"controller": {"asset": "Builds/gameplay/anim/FlyWord"}}},
                           {"type": "BattleWordFly", "fields": {
                               "word": {"ref": text["id"], "component": "Text"},
                               "outline": {"ref": text["id"], "component": "Outline"},
                               "shadow": {"ref": text["id"], "component": "Shadow"}}}],
            "children": [body]}
    write_json("Builds/gameplay/BattleWordFly.prefab.json", word)

    b = Builder()
    root_id = b.next_id
    b.next_id += 1
    icon = ui(b, "Icon", (56, 56), pos=(-60, 0), comps=[
        {"type": "Image", "fields": {"sprite": {"asset": "Builds/profabs/img/FlyGold"}, "preserveAspect": True,
                                     "raycastTarget": False}}])
    num = ui(b, "Num", (200, 60), pos=(50, 0), comps=[
        {"type": "Text", "fields": {"text": "", "fontSize": 40, "alignment": "MiddleLeft", "color": [1, 0.86, 0.3, 1],
                                    "raycastTarget": False}},
        {"type": "Outline", "fields": {"effectColor": [0.3, 0.15, 0.02, 1], "effectDistance": [2, -2]}}])
    body = ui(b, "Body", (260, 60), comps=[{"type": "CanvasGroup", "fields": {"blocksRaycasts": False}}], children=[icon, num])
    gold = {"id": root_id, "name": "BattleGoldFly", "layer": "UI",
            "rectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                              "anchoredPosition": [0, 0], "sizeDelta": [260, 60]},
            "components": [{"type": "Animator", "fields": {"controller": {"asset": "Builds/gameplay/anim/FlyGold"}}},
                           {"type": "BattleGoldFly", "fields": {
                               "IconImage": {"ref": icon["id"], "component": "Image"},
                               "num": {"ref": num["id"], "component": "Text"}}}],
            "children": [body]}
    write_json("Builds/gameplay/BattleGoldFly.prefab.json", gold)


def main():
    with open(os.path.join(ROOT, "resources", "Config", "CfgWeapon.json"), encoding="utf-8") as f:
        rows = list(json.load(f)["Dic"].values())
    out = os.path.join(RES, "weapons")
    if os.path.isdir(out):
        shutil.rmtree(out)
    shutil.rmtree(os.path.join(RES, "effects", "muzzle"), ignore_errors=True)
    shutil.rmtree(os.path.join(RES, "material", "weapon"), ignore_errors=True)

    for name, colour in gun_palette.MATERIALS.items():
        write_json("material/weapon/%s.mat.json" % name,
                   {"name": name, "shader": "Standard", "color": gun_palette.material_rgb(colour) + [1.0]})
    write_json("material/weapon/tracer.mat.json", {"name": "tracer", "shader": "Particles/Additive",
                                                   "color": [1.0, 0.9, 0.6, 1.0], "texture": "effects/tex/spark"})
    write_json("material/powerful_bullet.mat.json", {"name": "powerful_bullet", "shader": "Particles/Additive",
                                                     "color": [1.0, 0.3, 0.15, 1.0], "texture": "effects/tex/spark"})
    for kind, rgb in MUZZLE_KINDS:
        write_json("material/weapon/muzzle_%s.mat.json" % kind,
                   {"name": "muzzle_" + kind, "shader": "Particles/Additive", "color": rgb + [1.0],
                    "texture": "effects/tex/spark"})
        for variant in range(1, 6):
            write_json("effects/muzzle/%s_%d.prefab.json" % (kind, variant), muzzle_effect(kind, rgb, variant))

    # Tier: rank inside the family, so the last gun of a family is the richest.
    by_type = {}
    for r in rows:
        by_type.setdefault(r["weaponType"], []).append(r)
    prefixes = {}
    for wtype, group in by_type.items():
        group.sort(key=lambda r: r["id"])
        for i, r in enumerate(group):
            tier = i / max(1, len(group) - 1)
            write_json("weapons/%s.prefab.json" % r["model"], gun_template(r["model"], r, tier, 1000 + r["id"]))
            interval = 60.0 / r["firingRate"]
            prefixes[r["animation"]] = min(prefixes.get(r["animation"], 10.0), interval)
    for prefix, interval in prefixes.items():
        # A fire clip never outlasts one shot, so a held finger keeps the fire state ready.
        write_json("weapons/anim/%s.controller.json" % prefix, controller(prefix, round(interval * 0.8, 4)))
    for fam in FAMILIES.values():
        write_json("weapons/magazine/mag_%s.prefab.json" % fam["name"], magazine(fam["name"]))
    template_row = dict(by_type[1][0])
    write_json("weapons/template_gun.prefab.json", gun_template("template_gun", template_row, 0.0, 999))
    crosshair_sprites()
    crosshair_view()
    fly_templates()
    print("guns: %d models, %d controllers, %d muzzle effects" % (len(rows), len(prefixes), 8 * 5))


if __name__ == "__main__":
    main()
