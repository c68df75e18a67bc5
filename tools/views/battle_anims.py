#!/usr/bin/env python3
"""Writes the animator controllers of the battle windows (resources/Builds/.../anim/*.controller.json).

Each window's root animator has a base layer with Idle, Open and Close (the open and close
events reach the view) and, where the window plays its own clip, a second layer with it: the
clip's events are methods of the view on the same object. Run after changing a clip:

    python3 tools/views/battle_anims.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")


def curve(path, type_, prop, keys, smooth=False):
    c = {"path": path, "type": type_, "property": prop}
    if smooth:
        c["interpolation"] = "smooth"
    c["keys"] = [{"time": t, "value": v} for t, v in keys]
    return c


def state(name, length=None, curves=(), events=(), loop=False):
    s = {"name": name}
    if length is not None:
        clip = {"name": name, "length": length, "loop": loop, "curves": list(curves)}
        if events:
            clip["events"] = [{"time": t, "function": f} for t, f in events]
        s["clip"] = clip
        if loop:
            s["loop"] = True
    return s


def open_close(panel="Panel"):
    """The base layer: the root fades, the panel scales in and out."""
    return {"name": "Base Layer", "defaultState": "Idle", "states": [
        state("Idle"),
        state("Open", 0.2, [curve(panel, "Transform", "localScale", [(0, [0.7, 0.7, 1]), (0.14, [1.05, 1.05, 1]),
                                                                  (0.2, [1, 1, 1])], True),
                            curve("", "CanvasGroup", "alpha", [(0, 0), (0.12, 1), (0.2, 1)])],
              [(0.2, "OnOpenAniComplete")]),
        state("Close", 0.15, [curve(panel, "Transform", "localScale", [(0, [1, 1, 1]), (0.15, [0.75, 0.75, 1])]),
                              curve("", "CanvasGroup", "alpha", [(0, 1), (0.15, 0)])],
              [(0.15, "OnCloseAniComplete")]),
    ]}


def fade_layer():
    """Open and close of a full-screen view: a plain fade."""
    return {"name": "Base Layer", "defaultState": "Idle", "states": [
        state("Idle"),
        state("Open", 0.2, [curve("", "CanvasGroup", "alpha", [(0, 0), (0.2, 1)])], [(0.2, "OnOpenAniComplete")]),
        state("Close", 0.2, [curve("", "CanvasGroup", "alpha", [(0, 1), (0.2, 0)])], [(0.2, "OnCloseAniComplete")]),
    ]}


def pop(path, length, big=1.25):
    return curve(path, "Transform", "localScale", [(0, [0.3, 0.3, 1]), (length * 0.6, [big, big, 1]),
                                                   (length, [1, 1, 1])], True)


def write(path, layers):
    full = os.path.join(ROOT, path + ".controller.json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump({"parameters": [], "layers": layers}, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("Builds/gameplay/anim/Hud", [fade_layer()])
    # The time text's pulse at every red second.
    write("Builds/gameplay/anim/Time", [{"name": "Base Layer", "defaultState": "Idle", "states": [
        state("Idle"),
        state("Time", 0.3, [curve("", "Transform", "localScale", [(0, [1.35, 1.35, 1]), (0.3, [1, 1, 1])], True)]),
    ]}])
    write("Builds/gameplay/anim/Dot", [{"name": "Base Layer", "defaultState": "Idle", "states": [
        state("Idle"), state("DotAppear", 0.3, [pop("", 0.3, 1.4)])]}])
    # The aim tip breathes while shown; "New State" is the still, hidden face.
    write("Builds/gameplay/anim/AimTip", [{"name": "Base Layer", "defaultState": "New State", "states": [
        state("New State"),
        state("AimTipText", 1.6, [curve("Text", "Transform", "localScale", [(0, [1, 1, 1]), (0.8, [1.08, 1.08, 1]),
                                                                             (1.6, [1, 1, 1])], True)], loop=True),
    ]}])
    write("Builds/gameplay/anim/Boss", [{"name": "Base Layer", "defaultState": "Idle", "states": [
        state("Idle"),
        state("BOSS", 1.6, [curve("Banner", "Transform", "localScale", [(0, [2.2, 0.2, 1]), (0.2, [1, 1, 1]),
                                                                       (1.4, [1, 1, 1]), (1.6, [1.3, 0.1, 1])], True)]),
    ]}])
    write("Builds/gameplay/anim/Pause", [open_close()])
    write("Builds/loseshipin/anim/Offer", [open_close()])
    write("Builds/fuhuo/anim/Revive", [open_close()])
    write("Builds/levelfail/anim/Levelfail", [open_close(), {"name": "Result", "defaultState": "Idle", "states": [
        state("Idle"),
        state("Levelfail", 0.6, [curve("Panel/Banner", "Transform", "localScale",
                                       [(0, [0.2, 0.2, 1]), (0.4, [1.15, 1.15, 1]), (0.6, [1, 1, 1])], True)]),
    ]}])
    win = [curve("Panel/Banner", "Transform", "localScale", [(0, [0.2, 0.2, 1]), (0.4, [1.15, 1.15, 1]),
                                                               (0.6, [1, 1, 1])], True),
           curve("Panel/RewardList", "CanvasGroup", "alpha", [(0, 0), (0.5, 0), (0.8, 1)])]
    write("Builds/levelsucsses/anim/Levelsucsses", [open_close(), {"name": "Result", "defaultState": "Idle", "states": [
        state("Idle"),
        state("Levelsucsses", 1.0, win, [(0.8, "OnGetReward")]),
        state("Levelsucsses_challenge", 1.0, win, [(0.8, "OnGetReward")]),
    ]}])
    write("Builds/chestreword/anim/Chest", [open_close(), {"name": "Chest", "defaultState": "Idle", "states": [
        state("Idle"),
        state("Openbox", 1.0, [curve("Panel/Chest", "Transform", "localScale",
                                     [(0, [0.3, 0.3, 1]), (0.5, [1.2, 1.2, 1]), (0.7, [0.95, 0.95, 1]), (1.0, [1, 1, 1])],
                                     True)],
              [(1.0, "OnShowAniComplete")]),
        state("Openboxidle", 1.2, [curve("Panel/Chest", "Transform", "localScale",
                                         [(0, [1, 1, 1]), (0.6, [1.05, 1.05, 1]), (1.2, [1, 1, 1])], True)], loop=True),
    ]}])


if __name__ == "__main__":
    main()
