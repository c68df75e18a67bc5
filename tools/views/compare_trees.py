#!/usr/bin/env python3
"""Compares the templates the view sources make with other copies of the same templates, as
trees: object ids are file-local, so references are compared by the place of the object they
point to; fields set to the engine's default value count as absent; the order of the keys of a
JSON object does not matter (the order of components and of children does).

    python3 tools/views/compare_trees.py                 against the committed files (HEAD)
    python3 tools/views/compare_trees.py --against REV   against the files of a git revision
    python3 tools/views/compare_trees.py --old DIR       against the files under DIR (standing for resources/)

Prints, per view, "same" or each difference, and the UILocation markers (language keys) that the
generated template adds. Exit status 1 when any view differs in more than its markers.
Use it to show that a change of the generator or of a style changes only what it should.
"""

import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import make_views  # noqa: E402
import viewkit  # noqa: E402

WHITE = [1, 1, 1, 1]
# Engine defaults of the fields the views use: a field with this value is as good as absent.
DEFAULTS = {
    "Image": {"raycastTarget": True, "type": "Simple", "color": WHITE, "preserveAspect": False, "fillAmount": 1},
    "Text": {"raycastTarget": True, "color": WHITE, "text": "", "fontSize": 14, "alignment": "UpperLeft"},
    "Slider": {"minValue": 0, "maxValue": 1, "value": 0, "wholeNumbers": False},
    "CanvasGroup": {"alpha": 1, "interactable": True, "blocksRaycasts": True, "ignoreParentGroups": False},
    "Button": {"interactable": True},
    "*Bhvr": {"IsHaveCloseAnimation": True, "WhenOpenDownNotImportantSFX": False},
}


def defaults_of(type_):
    if type_ in DEFAULTS:
        return DEFAULTS[type_]
    return DEFAULTS["*Bhvr"] if type_.endswith("Bhvr") else {}


def same_value(a, b):
    if isinstance(a, bool) or isinstance(b, bool):
        return a is b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return abs(a - b) < 1e-9
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same_value(x, y) for x, y in zip(a, b))
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(same_value(a[k], b[k]) for k in a)
    return a == b


def canonical(doc):
    """The tree with references replaced by the name path of their target and ids dropped."""
    places = {}

    def index(node, path):
        if "id" in node:
            places[node["id"]] = path
        for i, c in enumerate(node.get("children", [])):
            index(c, path + "/" + c.get("name", "#%d" % i))

    index(doc, doc.get("name", "#0"))

    def value(v):
        if isinstance(v, dict):
            if "ref" in v and set(v) <= {"ref", "component"}:
                return {"ref": places.get(v["ref"], "missing id %s" % v["ref"]), "component": v.get("component")}
            return {k: value(x) for k, x in v.items()}
        if isinstance(v, list):
            return [value(x) for x in v]
        return v

    def obj(node):
        comps = []
        for c in node.get("components", []):
            fields = {k: value(x) for k, x in c.get("fields", {}).items()
                      if not (k in defaults_of(c["type"]) and same_value(x, defaults_of(c["type"])[k]))}
            comps.append({"type": c["type"], "enabled": c.get("enabled", True), "fields": fields})
        return {"name": node.get("name"), "layer": node.get("layer"), "tag": node.get("tag"),
                "active": node.get("active", True), "rectTransform": value(node.get("rectTransform", {})),
                "components": comps, "children": [obj(c) for c in node.get("children", [])]}

    return obj(doc)


def diff(old, new, path, out, markers):
    for key in ("name", "layer", "tag", "active"):
        if old[key] != new[key]:
            out.append("%s: %s %r -> %r" % (path, key, old[key], new[key]))
    for key in sorted(set(old["rectTransform"]) | set(new["rectTransform"])):
        a, b = old["rectTransform"].get(key), new["rectTransform"].get(key)
        if not same_value(a, b):
            out.append("%s: rectTransform.%s %s -> %s" % (path, key, a, b))
    new_comps = []
    for c in new["components"]:
        if c["type"] == "UILocation" and not any(o["type"] == "UILocation" for o in old["components"]):
            markers.append("%s: %s" % (path, c["fields"].get("key")))
        else:
            new_comps.append(c)
    old_types, new_types = [c["type"] for c in old["components"]], [c["type"] for c in new_comps]
    if old_types != new_types:
        out.append("%s: components %s -> %s" % (path, old_types, new_types))
    for a in old["components"]:
        b = next((c for c in new_comps if c["type"] == a["type"]), None)
        if b is None:
            continue
        if a["enabled"] != b["enabled"]:
            out.append("%s [%s]: enabled %s -> %s" % (path, a["type"], a["enabled"], b["enabled"]))
        for k in sorted(set(a["fields"]) | set(b["fields"])):
            x, y = a["fields"].get(k, "(default)"), b["fields"].get(k, "(default)")
            if not same_value(x, y):
                out.append("%s [%s]: %s %s -> %s" % (path, a["type"], k, json.dumps(x, ensure_ascii=False),
                                                      json.dumps(y, ensure_ascii=False)))
    old_names = [c["name"] for c in old["children"]]
    new_names = [c["name"] for c in new["children"]]
    if old_names != new_names:
        out.append("%s: children %s -> %s" % (path, old_names, new_names))
    for i, a in enumerate(old["children"]):
        if i < len(new["children"]) and (a["name"] == new["children"][i]["name"] or old_names != new_names):
            diff(a, new["children"][i], path + "/" + str(new["children"][i]["name"]), out, markers)


def old_text(args, path):
    rel = "resources/" + path + ".prefab.json"
    if args.old:
        with open(os.path.join(args.old, path + ".prefab.json"), encoding="utf-8") as f:
            return f.read()
    return subprocess.run(["git", "-C", ROOT, "show", "%s:%s" % (args.against, rel)], check=True,
                          capture_output=True, text=True).stdout


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--against", default="HEAD", help="git revision holding the other copies")
    ap.add_argument("--old", help="folder holding the other copies (stands for resources/)")
    args = ap.parse_args()

    viewkit.LANGUAGE.load(os.path.join(ROOT, "resources", "Config", "CfgLanguage.json"))
    make_views.load_sources()
    differing = 0
    for path, root, _ in sorted(viewkit.VIEWS, key=lambda v: v[0]):
        try:
            old = json.loads(old_text(args, path))
        except (subprocess.CalledProcessError, FileNotFoundError):
            print("%s: new view" % path)
            continue
        new = viewkit.to_template(root)
        out, markers = [], []
        diff(canonical(old), canonical(new), old.get("name", "#0"), out, markers)
        print("%s: %s" % (path, "same" if not out else "%d difference(s)" % len(out)))
        for line in out:
            print("    " + line)
        for line in markers:
            print("    marker added: " + line)
        differing += bool(out)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
