#!/usr/bin/env python3
"""Builds the battle world under resources/ from the parameter tables in tools/battle/world_tables.py.

Everything is made of primitive meshes with flat lit colours: the eight style scenes with their
fog, props and camera paths, the target-group templates, the targets (intact, broken, debris),
obstacles, fail targets, chests, the hit spark and hit mark, the fail-target overlay and the
materials they use. Seeded, so a second run writes the same files.

Usage: tools/battle/make_world.py [resources-root]   (default: <repo>/resources)
"""

import json
import math
import os
import random
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import world_tables as T  # noqa: E402

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "resources"))

# Folders this script owns: they are emptied before writing so that a removed item leaves no file.
OWNED = ["scene", "hit_group_normal", "hit_group_boss", "hit_group_bonus", "hit_group_train",
         "hit_group_chesttarget", "hit_target_normal", "hit_target_boss", "hit_target_bonus",
         "Obstacle", "Xtarget", "chesttarget", "effects/tex", "material/world", "material/fx", "battle_anim"]
# Single files in folders shared with other generators.
OWNED_FILES = ["effects/effect_hit_01.prefab.json", "effects/effect_hit_02.prefab.json"]

written = []


def rnd(v, n=3):
    if isinstance(v, (list, tuple)):
        return [rnd(x, n) for x in v]
    r = round(float(v), n)
    return 0.0 if r == 0 else r


def write_json(rel, data, compact=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if compact:  # big scenes: one object per line keeps them diffable and quick to parse
            f.write('{"name": %s, "objects": [\n' % json.dumps(data["name"]))
            f.write(",\n".join(json.dumps(o, ensure_ascii=False, separators=(",", ":")) for o in data["objects"]))
            f.write("\n]}\n")
        else:
            json.dump(data, f, ensure_ascii=False, indent=1)
            f.write("\n")
    written.append(rel)


# ----------------------------------------------------------------------------- materials

_materials = {}


def mat(colour, shader="Standard"):
    """Resource path of a flat material of this colour (made once)."""
    name = colour
    rgb = T.PALETTE[colour]
    key = (name, shader)
    if key not in _materials:
        prefix = "material/world/" if shader == "Standard" else "material/world/unlit_"
        path = prefix + name
        _materials[key] = path
        write_json(path + ".mat.json", {"name": name, "shader": shader, "color": rnd(list(rgb) + [1.0])})
    return _materials[key]


def fx_mat(name, colour, additive=True, texture="effects/tex/spark"):
    path = "material/fx/" + name
    if path not in _materials.values():
        _materials[("fx", name)] = path
        write_json(path + ".mat.json", {
            "name": name, "shader": "Particles/Additive" if additive else "Particles/Alpha Blended",
            "color": rnd(list(colour)), "texture": texture})
    return path


# ----------------------------------------------------------------------------- object trees

class Obj:
    def __init__(self, name, pos=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), layer=None, active=True):
        self.name = name
        self.pos, self.rot, self.scale = pos, rot, scale
        self.layer = layer
        self.active = active
        self.components = []
        self.children = []
        self.id = None

    def add(self, child):
        self.children.append(child)
        return child

    def comp(self, type_name, **fields):
        self.components.append({"type": type_name, "fields": fields})
        return self

    def to_json(self):
        j = {}
        if self.id is not None:
            j["id"] = self.id
        j["name"] = self.name
        if not self.active:
            j["active"] = False
        if self.layer:
            j["layer"] = self.layer
        t = {}
        if any(abs(v) > 1e-9 for v in self.pos):
            t["position"] = rnd(self.pos)
        if any(abs(v) > 1e-9 for v in self.rot):
            t["rotation"] = rnd(self.rot, 2)
        if any(abs(v - 1) > 1e-9 for v in self.scale):
            t["scale"] = rnd(self.scale)
        if t:
            j["transform"] = t
        if self.components:
            comps = []
            for c in self.components:
                fields = {k: resolve(v) for k, v in c["fields"].items()}
                comps.append({"type": c["type"], "fields": fields} if fields else {"type": c["type"]})
            j["components"] = comps
        if self.children:
            j["children"] = [c.to_json() for c in self.children]
        return j


class ObjRef:
    def __init__(self, obj, component=None):
        self.obj, self.component = obj, component


def ref(obj, component=None):
    return ObjRef(obj, component)


def asset(path):
    return {"asset": path}


def resolve(v):
    if isinstance(v, ObjRef):
        r = {"ref": v.obj.id}
        if v.component:
            r["component"] = v.component
        return r
    if isinstance(v, list):
        return [resolve(x) for x in v]
    if isinstance(v, float):
        return rnd(v, 4)
    return v


def number_ids(root):
    """Gives every object an id (only referenced ones need it, but a full numbering is simpler)."""
    n = [0]

    def walk(o):
        n[0] += 1
        o.id = n[0]
        for c in o.children:
            walk(c)
    walk(root)


def part(name, prim, colour, pos=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0), unlit=False):
    o = Obj(name, pos, rot, scale)
    o.comp("MeshFilter", primitive=prim)
    o.comp("MeshRenderer", materials=[asset(mat(colour, "Unlit/Color" if unlit else "Standard"))])
    return o


def template(rel, root):
    number_ids(root)
    write_json(rel + ".prefab.json", root.to_json())


# Shapes are described as lists of (prim, colour, pos, scale, rot) tuples in the model's local space.
def build_parts(parent, shapes, prefix="p"):
    for i, s in enumerate(shapes):
        prim, colour, pos, scale = s[0], s[1], s[2], s[3]
        rot = s[4] if len(s) > 4 else (0, 0, 0)
        parent.add(part("%s%d" % (prefix, i), prim, colour, pos, scale, rot))


def bounds(shapes):
    lo = [1e9] * 3
    hi = [-1e9] * 3
    for s in shapes:
        prim, pos, scale = s[0], s[2], s[3]
        ext = [abs(scale[0]) * 0.5, abs(scale[1]) * (1.0 if prim in ("Cylinder", "Capsule") else 0.5),
               abs(scale[2]) * 0.5]
        if prim == "Cylinder" and len(s) > 4 and abs(s[4][0]) > 45:
            ext = [abs(scale[0]) * 0.5, abs(scale[2]) * 0.5, abs(scale[1])]
        for a in range(3):
            lo[a] = min(lo[a], pos[a] - ext[a])
            hi[a] = max(hi[a], pos[a] + ext[a])
    return lo, hi


def collider_obj(name, shapes, layer, active=True, grow=1.0):
    lo, hi = bounds(shapes)
    centre = [(lo[a] + hi[a]) / 2 for a in range(3)]
    size = [max(0.2, (hi[a] - lo[a]) * grow) for a in range(3)]
    o = Obj(name, layer=layer, active=active)
    o.comp("BoxCollider", center=rnd(centre), size=rnd(size))
    build_parts(o, shapes)
    return o


def on_ground(shapes, max_height):
    """The shapes moved up to stand on y 0, and shrunk to max_height when taller."""
    lo, hi = bounds(shapes)
    f = min(1.0, max_height / (hi[1] - lo[1]))
    out = []
    for s in shapes:
        pos = [s[2][0] * f, (s[2][1] - lo[1]) * f, s[2][2] * f]
        out.append((s[0], s[1], pos, [c * f for c in s[3]]) + tuple(s[4:]))
    return out


def broken_shapes(shapes, rng):
    """The intact shapes, knocked about: some pieces gone, the rest tilted, dark cracks added."""
    keep = [s for i, s in enumerate(shapes) if i == 0 or rng.random() > 0.3]
    out = []
    for s in keep:
        prim, colour, pos, scale = s[0], s[1], s[2], s[3]
        rot = list(s[4]) if len(s) > 4 else [0, 0, 0]
        rot = [rot[0] + rng.uniform(-12, 12), rot[1] + rng.uniform(-10, 10), rot[2] + rng.uniform(-18, 18)]
        pos = [pos[0] + rng.uniform(-0.05, 0.05), pos[1] - rng.uniform(0, 0.08), pos[2]]
        out.append((prim, colour, pos, scale, rot))
    lo, hi = bounds(shapes)
    for k in range(2):
        cx = rng.uniform(lo[0] * 0.6, hi[0] * 0.6)
        cy = rng.uniform(lo[1] + 0.3 * (hi[1] - lo[1]), hi[1] - 0.2 * (hi[1] - lo[1]))
        out.append(("Cube", "crack", [cx, cy, lo[2] - 0.02], [0.06, (hi[1] - lo[1]) * 0.35, 0.04],
                    [0, 0, rng.uniform(-40, 40)]))
    return out


def debris(name, shapes, rng, count, active=False, mass=0.4):
    """Smashed pieces: small chunks in the colours of the shapes, each with its own rigid body."""
    lo, hi = bounds(shapes)
    colours = [s[1] for s in shapes] or ["grey"]
    root = Obj(name, active=active)
    for i in range(count):
        c = colours[i % len(colours)]
        size = [rng.uniform(0.12, 0.32) * max(0.6, (hi[0] - lo[0])) for _ in range(3)]
        size = [min(s, 0.55) for s in size]
        pos = [rng.uniform(lo[a] + 0.1, hi[a] - 0.1) if hi[a] - lo[a] > 0.2 else (lo[a] + hi[a]) / 2
               for a in range(3)]
        piece = Obj("piece%d" % i, pos, [rng.uniform(0, 90) for _ in range(3)], layer="Debris")
        piece.comp("BoxCollider", size=rnd(size))
        piece.comp("Rigidbody", mass=mass)
        prim = "Cube" if i % 3 else "Sphere"
        piece.add(part("mesh", prim, c, scale=size))
        root.add(piece)
    return root


# ----------------------------------------------------------------------------- animation

def clip_json(name, length, loop, curves):
    return {"name": name, "length": length, "loop": loop, "curves": curves}


def curve(path, prop, keys, interp="smooth"):
    return {"path": path, "type": "Transform", "property": prop, "interpolation": interp,
            "keys": [{"time": rnd(t), "value": rnd(v)} for t, v in keys]}


def write_controller(rel, data):
    write_json(rel + ".controller.json", data)
    return rel


APPEAR = None


def appear_controller():
    """Targets pop up: scale from small to a little over size and back, once."""
    global APPEAR
    if APPEAR is None:
        keys = [(0, [0.05, 0.05, 0.05]), (0.25, [1.12, 1.12, 1.12]), (0.4, [1, 1, 1])]
        APPEAR = write_controller("battle_anim/target_appear", {
            "parameters": [],
            "layers": [{"name": "Base Layer", "defaultState": "appear", "states": [
                {"name": "appear", "loop": False, "clip": clip_json("appear", 0.4, False, [curve("", "localScale", keys)])}
            ]}]})
    return APPEAR


def group_controller(rel, slots, motion, rng):
    """Idle pose until "startMove"; then the looping move clip "target_group_1"."""
    idle_curves, move_curves = [], []
    period = motion.get("period", 3.0)
    for name, pos in slots:
        idle_curves.append(curve(name, "localPosition", [(0, pos), (1, pos)], "linear"))
        kind = motion["kind"]
        amp = motion.get("amp", 0.0)
        keys = []
        steps = 8
        phase = rng.uniform(0, 1) if motion.get("scatter") else 0.0
        for k in range(steps + 1):
            t = period * k / steps
            a = 2 * math.pi * (k / steps + phase)
            x, y, z = pos
            if kind == "sway":
                x += amp * math.sin(a)
            elif kind == "bob":
                y += amp * 0.6 * math.sin(a)
            elif kind == "circle":
                x += amp * math.sin(a)
                y += amp * 0.6 * (1 - math.cos(a))
            elif kind == "wave":
                y += amp * 0.5 * math.sin(a + pos[0])
                x += amp * 0.4 * math.sin(a * 2)
            keys.append((t, [x, y, z]))
        move_curves.append(curve(name, "localPosition", keys, "smooth" if kind != "static" else "linear"))
    return write_controller(rel, {
        "parameters": [{"name": "startMove", "type": "bool", "default": False}],
        "layers": [{"name": "Base Layer", "defaultState": "idle", "states": [
            {"name": "idle", "loop": True, "clip": clip_json("idle", 1.0, True, idle_curves),
             "transitions": [{"to": "target_group_1", "duration": 0.25,
                              "conditions": [{"parameter": "startMove", "mode": "if"}]}]},
            {"name": "target_group_1", "loop": True,
             "clip": clip_json("target_group_1", period, True, move_curves)},
        ]}]})


# ----------------------------------------------------------------------------- particle effects

def particles(name, colour, count=24, speed=(1.5, 3.0), size=(0.15, 0.35), life=(0.4, 0.8), loop=False,
              rate=0.0, gravity=0.3, active=True, material=None, shape="Sphere", radius=0.1):
    o = Obj(name, active=active)
    fields = dict(duration=1.0, looping=loop, startLifetimeMin=life[0], startLifetimeMax=life[1],
                  startSpeedMin=speed[0], startSpeedMax=speed[1], startSizeMin=size[0], startSizeMax=size[1],
                  startColor=rnd(list(colour)), gravityModifier=gravity, playOnAwake=loop, maxParticles=200,
                  rateOverTime=rate, shapeEnabled=True, shapeType=shape, shapeRadius=radius,
                  colorOverLifetimeEnabled=True,
                  colorOverLifetimeEnd=[rnd(list(colour)), rnd(list(colour[:3]) + [0.0])],
                  sizeOverLifetimeEnabled=True, sizeOverLifetime=[[0, 1], [1, 0.3]], randomSeed=7)
    if not loop:
        fields["bursts"] = [[0.0, float(count), 1.0, 0.01]]
    o.comp("ParticleSystem", **fields)
    o.comp("ParticleSystemRenderer", material=asset(material or fx_mat("spark_" + name.lower(), colour)))
    return o


# ----------------------------------------------------------------------------- targets

def target_template(folder, n, family, kind, rng):
    """A hit target: intact model, broken model, debris; pop-up animation; death sound."""
    pal = T.target_palette(kind, n, rng)
    shapes = family(rng, pal, kind)
    scale = T.KIND_SCALE[kind]
    if scale != 1.0:
        shapes = [(s[0], s[1], [c * scale for c in s[2]], [c * scale for c in s[3]]) + tuple(s[4:]) for s in shapes]
    name = "hit_target_%d" % n
    root = Obj(name)
    model = root.add(collider_obj("Model", shapes, "HitTarget"))
    broken = root.add(collider_obj("Broken", broken_shapes(shapes, rng), "HitTarget", active=False))
    smash = root.add(debris("Smash", shapes, rng, rng.randint(6, 10)))
    root.comp("HitTarget", hitTarget=ref(model), brokenTarget=ref(broken), smashTarget=ref(smash),
              explodeForce=float(T.KIND_FORCE[kind]), explodeForceRadius=2.0)
    root.comp("Animator", controller=asset(appear_controller()))
    root.comp("AudioSource", clip=asset(T.death_sound(kind, n)), playOnAwake=False, volume=0.8)
    template(folder + "/" + name, root)
    return shapes


def chest_template(n, rng):
    trim = ["gold", "silver", "gold"][n - 1]
    wood = ["wood", "wood_dark", "red"][n - 1]
    shapes = [("Cube", wood, [0, 0, 0], [1.1, 0.6, 0.7]),
              ("Cube", wood, [0, 0.42, 0.05], [1.12, 0.28, 0.72], [-8, 0, 0]),
              ("Cube", trim, [0, 0, -0.36], [1.14, 0.12, 0.04]),
              ("Cube", trim, [-0.45, 0.1, -0.36], [0.1, 0.75, 0.05]),
              ("Cube", trim, [0.45, 0.1, -0.36], [0.1, 0.75, 0.05]),
              ("Cube", trim, [0, 0.18, -0.38], [0.2, 0.24, 0.05]),
              ("Sphere", "gold_light", [0, 0.62, 0.05], [0.45, 0.16, 0.3])]
    shapes = on_ground(shapes, 1.0)
    name = "chesttarget_%d" % n
    root = Obj(name)
    model = root.add(collider_obj("Model", shapes, "HitTarget"))
    broken = root.add(collider_obj("Broken", broken_shapes(shapes, rng), "HitTarget", active=False))
    smash = root.add(debris("Smash", shapes + [("Sphere", "gold", [0, 0.3, 0], [0.3, 0.3, 0.3])], rng, 9))
    glow = root.add(particles("Glow", (1.0, 0.85, 0.3, 0.9), loop=True, rate=10, speed=(0.2, 0.6),
                              size=(0.08, 0.2), life=(0.8, 1.4), gravity=-0.1, radius=0.5))
    glow.pos = (0, 0.4, 0)
    root.comp("BoxTarget", hitTarget=ref(model), brokenTarget=ref(broken), smashTarget=ref(smash),
              explodeForce=300.0, explodeForceRadius=2.0, ParticleSystemObj=ref(glow))
    root.comp("Animator", controller=asset(appear_controller()))
    root.comp("AudioSource", clip=asset("sounds/battle/chest_break"), playOnAwake=False, volume=0.9)
    template("chesttarget/" + name, root)


def obstacle_template(n, rng):
    row = T.OBSTACLES[n - 1]
    shapes = on_ground(row["shapes"], 0.95)
    unbreakable = row["hp"] < 0
    layer = "Default" if unbreakable else "HitTarget"
    name = "obstacle_%d" % n
    root = Obj(name)
    normal = root.add(collider_obj("Normal", shapes, layer))
    fields = dict(HP=float(row["hp"]), damagedHP=15.0, explodeForce=500.0, normalObject=ref(normal))
    if not unbreakable:
        damaged = root.add(collider_obj("Damaged", broken_shapes(shapes, rng), layer, active=False))
        fields["damagedObject"] = ref(damaged)
    smashed = root.add(debris("Smashed", shapes, rng, rng.randint(6, 10), mass=0.6))
    fields["smashedObject"] = ref(smashed)
    root.comp("ObstacleTarget", **fields)
    root.comp("AudioSource", clip=asset("sounds/battle/obstacle_break"), playOnAwake=False, volume=0.8)
    template("Obstacle/" + name, root)


def xtarget_template(n, rng):
    kind = (n - 1) % 4 + 1
    row = T.fail_target_shapes(kind, n, rng)
    shapes = row["shapes"]
    name = "Xtarget_%d" % n
    root = Obj(name)
    normal = root.add(collider_obj("Normal", shapes, "HitTarget"))
    damaged = root.add(collider_obj("Damaged", broken_shapes(shapes, rng), "HitTarget", active=False))
    smashed = root.add(debris("Smashed", shapes, rng, rng.randint(6, 9)))
    fx = root.add(Obj("Effects", (0, 0.6, -0.3)))
    c = row["fx"]
    fx.add(particles("Burst", c, count=30, active=False))
    fx.add(particles("Particle_atCamera", (c[0], c[1], c[2], 0.7), count=12, speed=(0.3, 0.8),
                     size=(0.5, 0.9), life=(0.3, 0.5), gravity=0, active=False))
    root.comp("FailGameTarget", explodeForce=500.0, normalObject=ref(normal), damagedObject=ref(damaged),
              smashedObject=ref(smashed), _targetType=kind)
    root.comp("AudioSource", clip=asset("sounds/battle/fail_hit"), playOnAwake=False, volume=0.9)
    template("Xtarget/" + name, root)


# ----------------------------------------------------------------------------- groups

def group_template(folder, n, layout, rng):
    root = Obj("target_group_%d" % n)
    slots = []
    for name, pos in layout["slots"]:
        root.add(Obj(name, pos))
        slots.append((name, pos))
    ctrl = group_controller("battle_anim/%s_%d" % (folder, n), slots, layout["motion"], rng)
    root.comp("HitTargetGroup")
    root.comp("Animator", controller=asset(ctrl))
    template("%s/target_group_%d" % (folder, n), root)


# ----------------------------------------------------------------------------- effects and overlay

def effects():
    spark = Obj("effect_hit_01")
    spark.add(particles("Sparks", (1.0, 0.85, 0.35, 1.0), count=14, speed=(2.0, 4.5), size=(0.05, 0.12),
                        life=(0.15, 0.35), gravity=0.8, material=fx_mat("spark", (1.0, 0.85, 0.35, 1.0)),
                        shape="Cone", radius=0.02))
    spark.add(particles("Flash", (1.0, 1.0, 0.8, 1.0), count=1, speed=(0, 0), size=(0.45, 0.45),
                        life=(0.08, 0.08), gravity=0, material=fx_mat("flash", (1.0, 1.0, 0.8, 1.0))))
    spark.add(particles("Dust", (0.85, 0.8, 0.7, 0.6), count=6, speed=(0.3, 0.8), size=(0.15, 0.3),
                        life=(0.3, 0.6), gravity=-0.05, material=fx_mat("dust", (0.85, 0.8, 0.7, 0.6), False)))
    template("effects/effect_hit_01", spark)
    mark = Obj("effect_hit_02")
    # The weapon turns the mark's forward along the surface normal; the quad shows its face to +Z.
    hole = mark.add(Obj("Hole", rot=(0, 180, 0)))
    hole.comp("MeshFilter", primitive="Quad")
    hole.comp("MeshRenderer", materials=[asset(fx_mat("hit_mark", (1, 1, 1, 1), False, "effects/tex/hit_mark"))])
    hole.scale = (0.22, 0.22, 0.22)
    template("effects/effect_hit_02", mark)


def overlay():
    """The fail-target overlay: three movable ink holders with their images, a blast and a flash.

    The ink layer and the flash are see-through until their clip plays: "Blast" brings the layer up
    at once, holds it and fades it out; "Flash" whites the screen out and fades back. Holders wait
    off screen until the overlay moves one into place, so only blots that landed ever show.
    """
    root = Obj("FailTargetOverlay")
    root.rect = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    holders, images = [], []
    ink_root = root.add(Obj("Ink"))
    ink_root.rect = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    ink_root.comp("CanvasGroup", alpha=0.0, interactable=False, blocksRaycasts=False)
    for i in range(3):
        h = ink_root.add(Obj("ink%d" % i))
        h.rect = {"sizeDelta": [420, 420], "anchoredPosition": [4000, 4000]}
        h.comp("Image", sprite=asset("image/ink%d" % (i + 1)), color=[1, 1, 1, 1], raycastTarget=False)
        holders.append(h)
        images.append(h)
    flash = root.add(Obj("Flash"))
    flash.rect = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    flash.comp("Image", color=[1, 1, 0.92, 1], raycastTarget=False)
    flash.comp("CanvasGroup", alpha=0.0, interactable=False, blocksRaycasts=False)

    def alpha(keys):
        return {"path": "", "type": "CanvasGroup", "property": "alpha", "interpolation": "linear",
                "keys": [{"time": t, "value": v} for t, v in keys]}
    blast_ctrl = write_controller("battle_anim/overlay_blast", {
        "parameters": [],
        "layers": [{"name": "Base Layer", "defaultState": "Hidden", "states": [
            {"name": "Hidden", "clip": None},
            {"name": "Blast", "loop": False, "clip": {
                "name": "Blast", "length": 3.0, "loop": False,
                "curves": [alpha([(0, 1), (2.0, 1), (3.0, 0)])]
                + [{"path": "ink%d" % i, "type": "Transform", "property": "localScale", "interpolation": "smooth",
                    "keys": [{"time": 0, "value": [0.4, 0.4, 0.4]}, {"time": 0.12, "value": [1.12, 1.12, 1.12]},
                             {"time": 0.25, "value": [1, 1, 1]}]} for i in range(3)]}}]}]})
    flash_ctrl = write_controller("battle_anim/overlay_flash", {
        "parameters": [],
        "layers": [{"name": "Base Layer", "defaultState": "Hidden", "states": [
            {"name": "Hidden", "clip": None},
            {"name": "Flash", "loop": False, "clip": {
                "name": "Flash", "length": 1.4, "loop": False,
                "curves": [alpha([(0, 0.95), (0.35, 0.95), (1.4, 0)])]}}]}]})
    ink_root.comp("Animator", controller=asset(blast_ctrl))
    flash.comp("Animator", controller=asset(flash_ctrl))
    root.comp("FailGameTargetInterface", inkImageList=[ref(i, "Image") for i in images],
              inkObjectList=[ref(h) for h in holders], blastAni=ref(ink_root, "Animator"),
              flashAni=ref(flash, "Animator"))
    number_ids(root)
    j = root.to_json()

    def add_rects(o, jo):
        if hasattr(o, "rect"):
            jo.pop("transform", None)
            jo["layer"] = "UI"
            r = {"anchorMin": o.rect.get("anchorMin", [0.5, 0.5]), "anchorMax": o.rect.get("anchorMax", [0.5, 0.5]),
                 "sizeDelta": o.rect["sizeDelta"]}
            if "anchoredPosition" in o.rect:
                r["anchoredPosition"] = o.rect["anchoredPosition"]
            jo["rectTransform"] = r
        for c, jc in zip(o.children, jo.get("children", [])):
            add_rects(c, jc)
    add_rects(root, j)
    write_json("Builds/gameplay/FailTargetOverlay.prefab.json", j)


# ----------------------------------------------------------------------------- style scenes

def style_scene(index, style):
    rng = random.Random(1000 + index)
    root = Obj("Style%d" % index)
    fog = style["fog"]
    root.comp("SceneStyle", fogEnable=True, fogColor=rnd(list(fog) + [1.0]), fogStart=style["fogStart"],
              fogEnd=style["fogEnd"])
    # The engine's own fog block, so the look is right in a scene viewer too; SceneStyle sets the same.
    root.comp("SceneRenderSettings", fog=True, fogColor=rnd(list(fog) + [1.0]), fogStartDistance=style["fogStart"],
              fogEndDistance=style["fogEnd"], ambientLight=rnd(list(style["ambient"]) + [1.0]))
    sun = root.add(Obj("Sun", rot=style["sunRot"]))
    sun.comp("Light", type="Directional", color=rnd(list(style["sun"]) + [1.0]), intensity=0.62)

    paths = T.camera_paths(index, rng)
    # Clear corridors: from every node to its group and a margin around the group, and along the path.
    keep_out = []
    for nodes in paths:
        for (x, z, yaw) in nodes:
            fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
            for d in range(0, 21, 2):
                keep_out.append((x + fx * d, z + fz * d, 3.2 if d < 10 else 5.5))
    ground = root.add(part("Ground", "Plane", style["ground"], (0, 0, 40), (24, 1, 24)))
    ground.comp("BoxCollider", center=[0, -0.05, 0], size=[10, 0.1, 10])
    # Ground patches: big flat discs of a second colour break up the floor.
    deco = root.add(Obj("Ground patches"))
    for i in range(style.get("patches", 14)):
        x, z = rng.uniform(-70, 70), rng.uniform(-25, 110)
        r = rng.uniform(4, 12)
        deco.add(part("patch%d" % i, "Cylinder", style["ground2"], (x, 0.01, z), (r, 0.01, r * rng.uniform(0.6, 1))))
    # A trodden track along each camera path, in the second ground colour.
    track = root.add(Obj("Track"))
    for pi_, nodes in enumerate(paths):
        for i, ((ax, az, _), (bx, bz, _)) in enumerate(zip(nodes, nodes[1:])):
            length = math.hypot(bx - ax, bz - az) + 3.2
            yaw = math.degrees(math.atan2(bx - ax, bz - az))
            track.add(part("track%d_%d" % (pi_, i), "Cube", style.get("track", style["ground2"]),
                           ((ax + bx) / 2, 0.012, (az + bz) / 2), (2.4, 0.02, length), (0, yaw, 0)))
        # The last node looks on to an open field: the track runs on to where the groups stand.
        x, z, yaw = nodes[-1]
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        track.add(part("track%d_end" % pi_, "Cylinder", style.get("track", style["ground2"]),
                       (x + fx * 15, 0.011, z + fz * 15), (9, 0.01, 9)))
    for pi_, nodes in enumerate(paths):
        for i, (x, z, yaw) in enumerate(nodes[:-1]):
            fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
            track.add(part("arena%d_%d" % (pi_, i), "Cylinder", style.get("track", style["ground2"]),
                           (x + fx * 15, 0.011, z + fz * 15), (8, 0.01, 8)))
    props = root.add(Obj("Props"))
    for nodes in paths:
        for (ax, az, _), (bx, bz, _) in zip(nodes, nodes[1:]):
            for k in range(6):
                t = k / 5
                keep_out.append((ax + (bx - ax) * t, az + (bz - az) * t, 2.5))

    def free(x, z, radius):
        return not any((x - kx) ** 2 + (z - kz) ** 2 < (kr + radius) ** 2 for kx, kz, kr in keep_out)

    def try_put(x, z, maker):
        """Places a prop when its whole footprint stays out of every corridor."""
        shapes = maker(rng, style)
        sc = rng.uniform(0.85, 1.25)
        # Footprint whatever the turn: the farthest reach of any part from the prop's origin.
        radius = max(math.hypot(sh[2][0], sh[2][2]) + max(abs(sh[3][0]), abs(sh[3][2])) * 0.5 for sh in shapes) * sc + 0.3
        if not free(x, z, radius):
            return False
        p = Obj("%s%d" % (maker.__name__.replace("prop_", ""), len(props.children)), (x, 0, z),
                (0, rng.uniform(0, 360), 0))
        p.scale = (sc, sc, sc)
        build_parts(p, shapes)
        props.add(p)
        return True

    # Behind and beside every group: the props the player sees past the targets.
    for nodes in paths:
        for (x, z, yaw) in nodes:
            fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
            for k in range(3):
                d, lat = rng.uniform(21, 36), rng.uniform(-11, 11)
                try_put(x + fx * d + fz * lat, z + fz * d - fx * lat, rng.choice(style["props"]))
    tries = 0
    want = style["propCount"]
    while len(props.children) < want and tries < want * 40:
        tries += 1
        try_put(rng.uniform(-60, 60), rng.uniform(-20, 105), rng.choice(style["props"]))
    # A ring of backdrop pieces far away closes the horizon.
    back = root.add(Obj("Backdrop"))
    for i in range(28):
        a = 2 * math.pi * i / 28
        x, z = 0 + 92 * math.sin(a), 42 + 92 * math.cos(a)
        h = rng.uniform(*style.get("backdropHeight", (14, 34)))
        back.add(part("back%d" % i, style["backdropPrim"], style["backdrop"], (x, h / 2 - 1, z),
                      (rng.uniform(22, 36), h, rng.uniform(14, 24)), (0, math.degrees(a), 0)))
    for pi_, nodes in enumerate(paths):
        cp = root.add(Obj("CameraPath%d" % (pi_ + 1)))
        cp.comp("CameraPathPoint")
        for ni, (x, z, yaw) in enumerate(nodes):
            cp.add(Obj("Node%d" % ni, (x, T.CAMERA_HEIGHT, z), (T.CAMERA_PITCH, yaw, 0)))
    number_ids(root)
    write_json("scene/style%d.scene.json" % index, {"name": "style%d" % index, "objects": [root.to_json()]}, True)


# ----------------------------------------------------------------------------- main

def main():
    for folder in OWNED:
        p = os.path.join(ROOT, folder)
        if os.path.isdir(p):
            shutil.rmtree(p)
    for f in OWNED_FILES:
        if os.path.exists(os.path.join(ROOT, f)):
            os.remove(os.path.join(ROOT, f))
    os.makedirs(os.path.join(ROOT, "effects", "tex"), exist_ok=True)
    T.write_textures(ROOT)

    for i, style in enumerate(T.STYLES, start=1):
        style_scene(i, style)
    for kind, count in T.TARGET_COUNTS.items():
        for n in range(1, count + 1):
            rng = random.Random(ord(kind[0]) * 1000 + n)
            family = T.target_family(kind, n)
            target_template("hit_target_" + kind, n, family, kind, rng)
    for n in range(1, 4):
        chest_template(n, random.Random(500 + n))
    for n in range(1, len(T.OBSTACLES) + 1):
        obstacle_template(n, random.Random(600 + n))
    for n in range(1, 9):
        xtarget_template(n, random.Random(700 + n))
    for folder, layouts in T.group_layouts().items():
        for n, layout in enumerate(layouts, start=1):
            group_template(folder, n, layout, random.Random(800 + n * 7 + len(folder)))
    effects()
    overlay()
    print("make_world: %d files under %s" % (len(written), ROOT))


if __name__ == "__main__":
    main()
