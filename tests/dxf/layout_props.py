#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON object per file, one line each: "file", and
"layouts", the paper layouts in their tab order (group 71), each an object
with "name", "paper" (the width and height of its limits), "entities" (how
many entities it holds, viewports left out), "viewports" (how many VIEWPORT
entities it holds) and "window", its first window onto the model (the first
VIEWPORT whose id, group 69, is not 1) or null: "center" and "size" on the
paper, "view_center" and "view_height" in the model and "frozen", the
names of the layers frozen in it, sorted; "limits", the lower and upper
corner of its limits; "sheet", its overall viewport (id 1) or null:
"center" and "size" on the paper, rounded to 6 places; "units", its plot
paper units (group 72: 0 inches, 1 millimetres).  "model" is the
number of model space entities.  "error" stands for the rest for a file ezdxf cannot
read."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from viewport_props import read_each, window  # noqa: E402


def paper(layout):
    lo = layout.dxf_layout.dxf.get("limmin", (0, 0))
    hi = layout.dxf_layout.dxf.get("limmax", (0, 0))
    return [round(hi[0] - lo[0], 6), round(hi[1] - lo[1], 6)]


def limits(layout):
    lo = layout.dxf_layout.dxf.get("limmin", (0, 0))
    hi = layout.dxf_layout.dxf.get("limmax", (0, 0))
    return [[round(lo[0], 6), round(lo[1], 6)], [round(hi[0], 6), round(hi[1], 6)]]


def sheet(layout):
    for e in layout.query("VIEWPORT"):
        if e.dxf.get("id", 0) == 1:
            return {
                "center": [round(e.dxf.center[0], 6), round(e.dxf.center[1], 6)],
                "size": [round(e.dxf.width, 6), round(e.dxf.height, 6)],
            }
    return None


def main(paths):
    for path, doc in read_each(paths):
        layouts = []
        for name in doc.layouts.names_in_taborder():
            layout = doc.layouts.get(name)
            if layout.is_modelspace:
                continue
            viewports = len(layout.query("VIEWPORT"))
            layouts.append({
                "name": name,
                "paper": paper(layout),
                "entities": len(layout) - viewports,
                "viewports": viewports,
                "window": window(layout),
                "limits": limits(layout),
                "sheet": sheet(layout),
                "units": layout.dxf_layout.dxf.get("plot_paper_units", 1),
            })
        print(json.dumps({"file": path, "model": len(doc.modelspace()), "layouts": layouts},
                         ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1:])
