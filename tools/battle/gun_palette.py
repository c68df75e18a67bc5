"""The colours of the forty guns: one source for their 3D models (tools/battle/guns.py) and their
icons (tools/sprites/gun_icons.py), so that a gun looks the same in the bag, the hall, the viewer
and the hand.

A gun's level picks its colour tier (a better gun wears a richer colour: steel, green, blue,
purple, gold, crimson); its weapon type picks the grip. Each gun has four colours:
  body   the main metal (slide, receiver, drum)
  light  highlights and trim (rails, ribs, sights)
  dark   frame, barrel, magazine
  grip   grip and stock
A few fixed colours serve every gun (scope black, lens glass, laser red, gold bands, brass).
Colours are "#rrggbb" text; material_rgb turns one into the material's 0-1 channels.
"""

# (name, body, light, dark) by tier.
TIERS = [
    ("steel", "#9aa8c0", "#d6deeb", "#5d6a82"),
    ("green", "#55c768", "#a6f0ae", "#2f8540"),
    ("blue", "#4f9dff", "#a9d1ff", "#2a5fb8"),
    ("purple", "#a86cff", "#d8b8ff", "#6a35c0"),
    ("gold", "#ffc43a", "#ffe89a", "#c98a12"),
    ("crimson", "#ff5a4e", "#ffb0a6", "#b52a22"),
]
GRIPS = {"polymer": "#3e4350", "wood": "#8a5630", "tan": "#b89a6a", "olive": "#66703f"}
# Weapon type (CfgWeapon weaponType) -> grip.
TYPE_GRIP = {1: "polymer", 2: "wood", 3: "polymer", 4: "wood", 5: "tan", 6: "olive", 7: "polymer"}
# Colours every gun may use for its fixed parts.
FIXED = {"black": "#1f1f24", "glass": "#59bff2", "red": "#d92b1f", "gold": "#f2bd38", "brass": "#d9a84d",
         "brass_hot": "#ff5926"}
ROLES = ("body", "light", "dark", "grip")


def tier_of(level):
    """Colour tier of a gun level (1-40): six tiers over the forty levels."""
    return min(len(TIERS) - 1, (level - 1) * len(TIERS) // 40)


def materials(level, weapon_type):
    """Material name of each role of a gun: "<tier>_<role>", the grip "grip_<kind>"."""
    tier = TIERS[tier_of(level)][0]
    return {"body": tier + "_body", "light": tier + "_light", "dark": tier + "_dark",
            "grip": "grip_" + TYPE_GRIP[weapon_type]}


def colours(level, weapon_type):
    """"#rrggbb" of each role of a gun."""
    return {role: MATERIALS[name] for role, name in materials(level, weapon_type).items()}


def material_rgb(hex_colour):
    """The 0-1 channels of a "#rrggbb" colour, as a material stores them."""
    return [round(int(hex_colour[i:i + 2], 16) / 255.0, 4) for i in (1, 3, 5)]


# Every gun material by name.
MATERIALS = dict(FIXED)
for _name, _body, _light, _dark in TIERS:
    MATERIALS.update({_name + "_body": _body, _name + "_light": _light, _name + "_dark": _dark})
for _kind, _colour in GRIPS.items():
    MATERIALS["grip_" + _kind] = _colour
