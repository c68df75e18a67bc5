#!/usr/bin/env python3
"""Writes the view templates (resources/<path>.prefab.json) from the view sources in
tools/views/src/*.py. Standard library only; the output depends on nothing but the sources and
the language table, so running it twice gives the same files.

    python3 tools/views/make_views.py              write the templates into resources/
    python3 tools/views/make_views.py --out DIR    write them under DIR instead (DIR stands for resources/)
    python3 tools/views/make_views.py --check      list templates that differ from their sources; exit 1 if any
    python3 tools/views/make_views.py --list       print the resource paths of all views

Run tools/content/gen_tables.py first when language texts changed: the texts are taken from
resources/Config/CfgLanguage.json.
"""

import argparse
import importlib.util
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import viewkit  # noqa: E402


def load_sources():
    src = os.path.join(HERE, "src")
    for name in sorted(os.listdir(src)):
        if not name.endswith(".py") or name.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location("viewsrc_" + name[:-3], os.path.join(src, name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)


def render(root):
    return json.dumps(viewkit.to_template(root), ensure_ascii=False, indent=1) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="folder standing for resources/ (default: the real one)")
    ap.add_argument("--check", action="store_true", help="compare with the committed templates instead of writing")
    ap.add_argument("--list", action="store_true", help="print the resource paths of all views")
    args = ap.parse_args()

    resources = os.path.join(ROOT, "resources")
    viewkit.LANGUAGE.load(os.path.join(resources, "Config", "CfgLanguage.json"))
    load_sources()
    if args.list:
        for path, _, _ in viewkit.VIEWS:
            print(path)
        return 0

    out = args.out or resources
    stale = []
    for path, root, _ in sorted(viewkit.VIEWS, key=lambda v: v[0]):
        text = render(root)
        file = os.path.join(out, path + ".prefab.json")
        if args.check:
            try:
                with open(file, encoding="utf-8") as f:
                    if f.read() == text:
                        continue
            except FileNotFoundError:
                pass
            stale.append(path)
            continue
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    if args.check:
        for path in stale:
            print("out of date: " + path)
        return 1 if stale else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
