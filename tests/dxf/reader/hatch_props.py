#!/usr/bin/python3
"""Hatches as ezdxf (an independent reader) sees them, for the hatch
round-trip tests.

  hatch_props.py --make PATH  writes, with ezdxf, the drawing the tests
                              start from: pattern hatches at several scales
                              and angles, in 40 x 40 squares side by side.
  hatch_props.py FILE ...     prints one JSON object per file, one line
                              each: "file", and "error" instead of the rest
                              for a file ezdxf cannot read; "errors" and
                              "fixes" of ezdxf's audit; "hatches", the
                              model-space hatches in order, each with
                              "pattern", "solid", "scale", "angle", "paths"
                              (per boundary path whether it is closed: each
                              edge, the last too, ends where the next one
                              starts) and "lines" (per pattern line its
                              angle, base point, offset and dashes, as the
                              file stores them)."""
import json
import math
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False

# Name, scale and angle of each hatch of the drawing made by --make.
MADE = [("ANSI31", 2.0, 0.0), ("GRASS", 0.5, 30.0), ("ANSI33", 1.5, 15.0),
        ("BRICK", 0.25, 0.0), ("ESCHER", 0.2, 300.0)]


def make(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for i, (name, scale, angle) in enumerate(MADE):
        x = 50.0 * i
        hatch = msp.add_hatch()
        hatch.set_pattern_fill(name, scale=scale, angle=angle)
        hatch.paths.add_polyline_path([(x, 0), (x + 40, 0), (x + 40, 40), (x, 40)], is_closed=True)
    doc.saveas(path)


def xy(p):
    return (p[0], p[1])


def path_closed(p):
    if p.type == ezdxf.entities.BoundaryPathType.POLYLINE:
        return bool(p.is_closed) or (len(p.vertices) > 2 and
                                     math.dist(xy(p.vertices[0]), xy(p.vertices[-1])) < 1e-6)
    ends = []
    for e in p.edges:
        if e.type == ezdxf.entities.EdgeType.LINE:
            ends.append((e.start, e.end))
        elif e.type == ezdxf.entities.EdgeType.ARC:
            a, b = math.radians(e.start_angle), math.radians(e.end_angle)
            s = (e.center[0] + e.radius * math.cos(a), e.center[1] + e.radius * math.sin(a))
            t = (e.center[0] + e.radius * math.cos(b), e.center[1] + e.radius * math.sin(b))
            ends.append((s, t) if e.ccw else (t, s))
        else:
            return None
    return bool(ends) and all(
        math.dist(xy(ends[i][1]), xy(ends[(i + 1) % len(ends)][0])) < 1e-6 for i in range(len(ends)))


def look(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # noqa: BLE001 - any read failure is reported
        return {"file": path, "error": str(exc)}
    auditor = doc.audit()
    out = {
        "file": path,
        "errors": [e.message for e in auditor.errors],
        "fixes": [f.message for f in auditor.fixes],
        "hatches": [],
    }
    for e in doc.modelspace().query("HATCH"):
        lines = e.pattern.lines if e.pattern else []
        out["hatches"].append({
            "pattern": e.dxf.pattern_name,
            "solid": bool(e.dxf.solid_fill),
            "scale": e.dxf.get("pattern_scale", 1.0),
            "angle": e.dxf.get("pattern_angle", 0.0),
            "paths": [path_closed(p) for p in e.paths],
            "lines": [[l.angle, l.base_point[0], l.base_point[1], l.offset[0], l.offset[1],
                       list(l.dash_length_items)] for l in lines],
        })
    return out


def main(args):
    if len(args) == 2 and args[0] == "--make":
        make(args[1])
        return 0
    for path in args:
        print(json.dumps(look(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
