#!/usr/bin/env python3
"""Writes the SVG sources of the 30 attachment icons (resources/icon/pendant/p<type>_<colour>.svg)
and the 8 muzzle-effect icons (resources/icon/fx/fx_01..08.svg). An attachment icon draws its
part (barrel, trigger, magazine, grip, quick latch, gold chip) in its colour's tones, with more
rivets and a glow as the colour rises; an effect icon is a flash in the effect's own colours.
Run tools/sprites/make_sprites.sh afterwards.
Usage: tools/sprites/pendant_icons.py [resources-root]   (default: <repo>/resources)
"""
import math
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
OUT = "#0d1633"
# (main, light, dark) per colour 1..5: white, green, blue, purple, orange.
COLOURS = [("#dfe5ee", "#ffffff", "#9aa5b8"), ("#55c768", "#a6f0ae", "#2f8540"),
           ("#4f9dff", "#a9d1ff", "#2a5fb8"), ("#a86cff", "#d8b8ff", "#6a35c0"),
           ("#ff9a2e", "#ffd19a", "#c0620f")]


def svg(body, size=128):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 128 128">\n%s\n</svg>\n'
            % (size, size, body))


def part(kind, main, light, dark):
    s = 'stroke="%s" stroke-width="4" stroke-linejoin="round"' % OUT
    if kind == 1:  # barrel: a long tube with a muzzle ring
        return ('<rect x="14" y="52" width="92" height="24" rx="6" fill="%s" %s/>' % (main, s) +
                '<rect x="98" y="46" width="18" height="36" rx="5" fill="%s" %s/>' % (dark, s) +
                '<rect x="22" y="57" width="70" height="6" rx="3" fill="%s"/>' % light)
    if kind == 2:  # trigger: guard ring and blade
        return ('<path d="M30 44 H98 V60 H30 Z" fill="%s" %s/>' % (dark, s) +
                '<circle cx="64" cy="80" r="26" fill="none" stroke="%s" stroke-width="12"/>' % OUT +
                '<circle cx="64" cy="80" r="26" fill="none" stroke="%s" stroke-width="6"/>' % main +
                '<path d="M60 58 Q74 76 60 96 L54 96 Q64 76 52 58 Z" fill="%s" %s/>' % (light, s))
    if kind == 3:  # magazine: a curved box with windows
        return ('<path d="M44 18 H82 L90 110 H52 Z" fill="%s" %s/>' % (main, s) +
                '<rect x="52" y="34" width="26" height="8" rx="3" fill="%s"/>' % dark +
                '<rect x="54" y="52" width="26" height="8" rx="3" fill="%s"/>' % dark +
                '<rect x="56" y="70" width="26" height="8" rx="3" fill="%s"/>' % light)
    if kind == 4:  # grip: a ribbed handle
        return ('<path d="M40 24 H88 L80 108 H52 Z" fill="%s" %s/>' % (main, s) +
                ''.join('<rect x="%d" y="%d" width="28" height="6" rx="3" fill="%s"/>' % (50 + i, 40 + 16 * i, dark)
                        for i in range(4)))
    if kind == 5:  # quick latch: a lever over a clamp
        return ('<rect x="24" y="62" width="80" height="34" rx="8" fill="%s" %s/>' % (dark, s) +
                '<path d="M36 64 L92 30 L100 42 L48 74 Z" fill="%s" %s/>' % (main, s) +
                '<circle cx="42" cy="70" r="9" fill="%s" %s/>' % (light, s))
    # gold chip: a square chip with pins and a coin mark
    pins = ''.join('<rect x="%d" y="16" width="8" height="16" fill="%s"/>' % (36 + 20 * i, dark) +
                   '<rect x="%d" y="96" width="8" height="16" fill="%s"/>' % (36 + 20 * i, dark) for i in range(3))
    return (pins + '<rect x="26" y="28" width="76" height="72" rx="10" fill="%s" %s/>' % (main, s) +
            '<circle cx="64" cy="64" r="20" fill="#ffc43a" %s/>' % s +
            '<text x="64" y="73" font-family="DejaVu Sans" font-weight="bold" font-size="26" text-anchor="middle" fill="%s">$</text>' % OUT)


def rivets(colour):
    # One rivet per colour step after the first, along the bottom edge.
    return ''.join('<circle cx="%d" cy="118" r="5" fill="#ffe89a" stroke="%s" stroke-width="2"/>' % (24 + 20 * i, OUT)
                   for i in range(colour - 1))


def pendant(kind, colour):
    main, light, dark = COLOURS[colour - 1]
    glow = ''
    if colour >= 4:
        glow = '<circle cx="64" cy="64" r="58" fill="%s" opacity="0.25"/>' % light
    return svg(glow + part(kind, main, light, dark) + rivets(colour))


FX = [("#fff3b0", "#ffb43a"), ("#ff7a2e", "#ff2e1f"), ("#bff4ff", "#49c6ff"), ("#fff06a", "#9b7bff"),
      ("#b6ff7a", "#3da83a"), ("#fff7d6", "#ffd23a"), ("#9a8cff", "#2b1f5a"), ("#ff6ad5", "#4fd1ff")]


def flash(i):
    inner, outer = FX[i]
    points = []
    spikes = 8 + i % 3 * 2
    for k in range(spikes * 2):
        r = 56 if k % 2 == 0 else 24
        a = math.pi * k / spikes
        points.append("%.1f,%.1f" % (64 + r * math.cos(a), 64 + r * math.sin(a)))
    return svg('<polygon points="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
               % (" ".join(points), outer, OUT) +
               '<circle cx="64" cy="64" r="20" fill="%s" stroke="%s" stroke-width="3"/>' % (inner, OUT))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for kind in range(1, 7):
        for colour in range(1, 6):
            write(os.path.join(ROOT, "icon", "pendant", "p%d_%d.svg" % (kind, colour)), pendant(kind, colour))
    for i in range(8):
        write(os.path.join(ROOT, "icon", "fx", "fx_%02d.svg" % (i + 1)), flash(i))


if __name__ == "__main__":
    main()
