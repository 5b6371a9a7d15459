#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON object per file, one line each: "file", and
"layouts", an object from each paper layout's name to its first window onto
the model (the first VIEWPORT whose id, group 69, is not 1) or null when it
has none.  A window is "center" and "size" on the paper, "view_center" and
"view_height" in the model, and "frozen", the names of the layers frozen in
it, sorted.  "error" stands for the rest for a file ezdxf cannot read."""
import json
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def window(layout):
    for e in layout.query("VIEWPORT"):
        if e.dxf.get("id", 0) == 1:
            continue
        return {
            "center": [e.dxf.center[0], e.dxf.center[1]],
            "size": [e.dxf.width, e.dxf.height],
            "view_center": [e.dxf.view_center_point[0], e.dxf.view_center_point[1]],
            "view_height": e.dxf.view_height,
            "frozen": sorted(e.frozen_layers),
        }
    return None


def read_each(paths):
    """Each file of paths that ezdxf reads, with its path; for each it
    cannot read a line with "error" is printed instead."""
    for path in paths:
        try:
            doc = ezdxf.readfile(path)
        except Exception as exc:  # noqa: BLE001 - any read failure is reported
            print(json.dumps({"file": path, "error": str(exc)}))
            continue
        yield path, doc


def main(paths):
    for path, doc in read_each(paths):
        layouts = {l.name: window(l) for l in doc.layouts if not l.is_modelspace}
        print(json.dumps({"file": path, "layouts": layouts}, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1:])
