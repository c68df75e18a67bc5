#!/usr/bin/env python3
"""Writes the SVG sources of the 40 gun icons (resources/icon/gun/gun_NN.svg) and the three gun
box pictures (resources/image/chest1..3.svg). Every icon is built from a few shared parts per
weapon type, in the colours of the gun's 3D model (tools/battle/gun_palette.py, whose colour tier
rises every few levels); higher levels grow, gain stripes, a glow and sparkles, so a better gun
always looks richer. Run tools/sprites/make_sprites.sh afterwards.
Usage: tools/sprites/gun_icons.py [resources-root]   (default: <repo>/resources)
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.join(HERE, "..", "..")
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "resources")
# The guns' colours are shared with their 3D models (tools/battle/guns.py).
sys.path.insert(0, os.path.join(REPO, "tools", "battle"))
import gun_palette  # noqa: E402

OUT = "#0d1633"
KINDS = {1: "pistol", 2: "revolver", 3: "smg", 4: "shotgun", 5: "rifle", 6: "sniper", 7: "mg"}


def weapon_types():
    """Weapon type of each gun level, from the gun table."""
    with open(os.path.join(REPO, "resources", "Config", "CfgWeapon.json"), encoding="utf-8") as f:
        rows = json.load(f)["Dic"].values()
    return {int(r["id"]): int(r["weaponType"]) for r in rows}


def kind_of(level, types):
    """The icon's weapon kind and the gun's place inside its type (0 first)."""
    t = types[level]
    return KINDS[t], sum(1 for lv in range(1, level) if types[lv] == t)


def rect(x, y, w, h, fill, rx=3, sw=3):
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke-width="%g"/>' % (x, y, w, h, rx, fill, sw)


def poly(points, fill, sw=3):
    return '<path d="M%s Z" fill="%s" stroke-width="%g"/>' % (" L".join("%g %g" % p for p in points), fill, sw)


def parts(kind, c, variant):
    """The side view of one weapon type in a 128 x 128 box, muzzle to the right. Each shape takes
    the palette colour of the model part it draws: body, light (trim), dark (frame, barrel,
    magazine), grip (grip, stock)."""
    b, l, d, g = c["body"], c["light"], c["dark"], c["grip"]
    fixed = gun_palette.FIXED
    s = []
    if kind == "pistol":
        s += [poly([(40, 62), (58, 62), (54, 100), (34, 100)], g),
              '<path d="M56 62 Q60 78 72 74 L72 62" fill="none" stroke-width="3"/>',
              rect(30, 58, 70, 8, d, 2), rect(26, 42, 78, 20, b, 4), rect(30, 45, 70, 5, l, 2, 0)]
    elif kind == "revolver":
        s += [poly([(38, 60), (56, 60), (50, 98), (28, 96)], g),
              rect(60, 46, 54, 11, b, 3), rect(40, 40, 30, 28, b, 8), rect(44, 46, 22, 6, d, 2, 0),
              rect(44, 56, 22, 6, d, 2, 0), '<path d="M58 68 Q62 80 72 76" fill="none" stroke-width="3"/>',
              rect(104, 40, 6, 7, d, 1, 2), rect(62, 47, 48, 3, l, 1, 0)]
    elif kind == "smg":
        s += [poly([(10, 50), (28, 48), (28, 62), (10, 68)], d), rect(56, 62, 12, 38, d, 3),
              poly([(34, 62), (46, 62), (42, 90), (30, 90)], g),
              rect(24, 42, 74, 22, b, 5), rect(96, 48, 20, 8, d, 2), rect(30, 46, 60, 5, l, 2, 0)]
    elif kind == "shotgun":
        s += [poly([(4, 50), (34, 46), (34, 62), (8, 74)], g), rect(30, 40, 90, 10, d, 3),
              rect(30, 50, 64, 12, d, 3), rect(26, 42, 30, 22, b, 4), rect(66, 52, 34, 12, g, 4),
              '<path d="M40 64 Q44 76 54 72" fill="none" stroke-width="3"/>', rect(30, 45, 22, 4, l, 1, 0)]
    elif kind == "rifle":
        s += [poly([(4, 48), (30, 46), (30, 62), (6, 72)], g),
              '<path d="M62 62 Q64 90 80 96 L88 90 Q76 84 74 62 Z" fill="%s" stroke-width="3"/>' % d,
              poly([(38, 62), (50, 62), (46, 86), (34, 86)], g),
              rect(26, 42, 72, 22, b, 4), rect(96, 48, 26, 7, d, 2), rect(40, 34, 30, 8, d, 2),
              rect(32, 46, 58, 5, l, 2, 0)]
    elif kind == "sniper":
        s += [poly([(2, 50), (30, 46), (30, 62), (4, 72)], g), rect(26, 46, 60, 18, b, 4),
              rect(84, 50, 40, 6, d, 2), poly([(96, 56), (100, 56), (108, 84), (104, 84)], d, 2),
              rect(38, 28, 44, 12, fixed["black"], 5), rect(34, 30, 8, 8, fixed["glass"], 2),
              rect(78, 30, 8, 8, fixed["glass"], 2), poly([(40, 64), (52, 64), (48, 86), (36, 86)], g),
              rect(30, 49, 50, 4, l, 1, 0)]
    else:  # mg
        s += [poly([(2, 48), (26, 44), (26, 66), (4, 74)], d), rect(22, 40, 66, 28, b, 5),
              rect(50, 68, 26, 24, g, 3), rect(86, 46, 36, 14, d, 4)]
        s += ['<circle cx="%d" cy="53" r="2.6" fill="%s" stroke-width="0"/>' % (92 + 7 * i, OUT) for i in range(4)]
        s += [poly([(104, 60), (108, 60), (118, 90), (114, 90)], d, 2), rect(28, 46, 54, 6, l, 2, 0),
              rect(44, 34, 24, 6, l, 2)]
    # Each step inside the type adds a part: a stripe, a sight on top, a muzzle brake, a gold trim.
    for i in range(min(variant, 4)):
        s.append(rect(34 + 10 * i, 55, 6, 6, l if i % 2 == 0 else "#ffffff", 1, 0))
    if variant >= 1:
        s.append(rect(52, 36, 14, 7, d, 2, 2.5))
    if variant >= 2:
        s.append(rect(100 if kind == "pistol" else 112, 44, 12, 14, d, 2, 2.5))
    if variant >= 3:
        s.append('<path d="M30 64 L90 64" fill="none" stroke="%s" stroke-width="3"/>' % fixed["gold"])
    if variant >= 5:
        s.append('<circle cx="59" cy="39" r="3" fill="%s" stroke-width="1.5"/>' % fixed["red"])
    return s


def star(cx, cy, r, fill):
    pts = []
    for i in range(8):
        import math
        a = math.pi / 4 * i - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.35
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return '<path d="M%s Z" fill="%s" stroke="none"/>' % (" L".join("%.1f %.1f" % p for p in pts), fill)


def gun_svg(level, types):
    kind, variant = kind_of(level, types)
    c = gun_palette.colours(level, types[level])
    l = c["light"]
    scale = 0.82 + 0.18 * (level - 1) / 39.0
    off = 64 * (1 - scale)
    body = "\n    ".join(parts(kind, c, variant))
    glow = ""
    if level >= 12:
        glow = ('<circle cx="64" cy="64" r="58" fill="url(#glow)" stroke="none"/>')
    sparks = ""
    if level >= 24:
        sparks = star(20, 22, 10, "#ffffff") + star(108, 100, 8, l)
    if level >= 33:
        sparks += star(110, 20, 7, "#fff6c0")
    return """<?xml version="1.0" encoding="UTF-8"?>
<!-- Gun level %d (%s), made by tools/sprites/gun_icons.py. -->
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="%s" stop-opacity="0.55"/>
      <stop offset="1" stop-color="%s" stop-opacity="0"/>
    </radialGradient>
  </defs>
  %s
  <g transform="translate(%.2f %.2f) scale(%.3f)" stroke="%s" stroke-linejoin="round" stroke-linecap="round">
    %s
  </g>
  %s
</svg>
""" % (level, kind, l, l, glow, off, off, scale, OUT, body, sparks)


def chest_svg(title, body, band, mark):
    return """<?xml version="1.0" encoding="UTF-8"?>
<!-- A closed gun box (%s), made by tools/sprites/gun_icons.py. -->
<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="b" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>
    </linearGradient>
    <linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffe680"/><stop offset="1" stop-color="%s"/>
    </linearGradient>
  </defs>
  <g stroke="#0d1633" stroke-width="4" stroke-linejoin="round">
    <path d="M16 50 Q16 22 64 20 Q112 22 112 50 Z" fill="url(#b)"/>
    <rect x="16" y="50" width="96" height="58" rx="8" fill="url(#b)"/>
    <rect x="16" y="46" width="96" height="12" fill="url(#g)"/>
    <rect x="56" y="20" width="16" height="88" fill="url(#g)"/>
    <rect x="50" y="50" width="28" height="26" rx="6" fill="#ffffff"/>
  </g>
  <text x="64" y="71" font-family="DejaVu Sans" font-weight="bold" font-size="22" text-anchor="middle" fill="#0d1633">%s</text>
</svg>
""" % (title, body[0], body[1], band, mark)


def main():
    gun_dir = os.path.join(ROOT, "icon", "gun")
    os.makedirs(gun_dir, exist_ok=True)
    types = weapon_types()
    for level in sorted(types):
        with open(os.path.join(gun_dir, "gun_%02d.svg" % level), "w") as f:
            f.write(gun_svg(level, types))
    img = os.path.join(ROOT, "image")
    os.makedirs(img, exist_ok=True)
    chests = {"chest1": ("supply drop", ("#5a9ae6", "#2c5aa8"), "#c98a12", "\u2605"),
              "chest2": ("shop", ("#ff7a6e", "#b8322a"), "#c98a12", "$"),
              "chest3": ("random drop", ("#b98cff", "#6a35c0"), "#c98a12", "?")}
    for name, (title, body, band, mark) in chests.items():
        with open(os.path.join(img, name + ".svg"), "w") as f:
            f.write(chest_svg(title, body, band, mark))


if __name__ == "__main__":
    main()
