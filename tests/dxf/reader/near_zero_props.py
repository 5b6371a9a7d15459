#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON line per file: the list of the model's entities
of the kinds the near-zero tests look at, each [KIND, NUMBERS...] with the
numbers as the file holds them, to the last digit:

- LINE: start and end (x, y); POINT: its location;
- TEXT, MTEXT, INSERT: the insertion point;
- SOLID: the four corners in their order;
- LWPOLYLINE: 1 when closed, else 0, then every vertex;
- SPLINE: 1 when closed, else 0, then every fit point.

A file ezdxf cannot read prints {"error": ...}.
"""
import json
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def numbers(e):
    kind = e.dxftype()
    if kind == "LINE":
        return [e.dxf.start[0], e.dxf.start[1], e.dxf.end[0], e.dxf.end[1]]
    if kind == "POINT":
        return [e.dxf.location[0], e.dxf.location[1]]
    if kind in ("TEXT", "MTEXT", "INSERT"):
        return [e.dxf.insert[0], e.dxf.insert[1]]
    if kind == "SOLID":
        out = []
        for name in ("vtx0", "vtx1", "vtx2", "vtx3"):
            v = e.dxf.get(name)
            out += [v[0], v[1]]
        return out
    if kind == "LWPOLYLINE":
        out = [1 if e.closed else 0]
        for x, y in e.get_points("xy"):
            out += [x, y]
        return out
    if kind == "SPLINE":
        out = [1 if e.closed else 0]
        for p in e.fit_points:
            out += [p[0], p[1]]
        return out
    return None


def main(paths):
    for path in paths:
        try:
            doc = ezdxf.readfile(path)
        except Exception as error:  # noqa: BLE001 - any failure is reported
            print(json.dumps({"error": "%s: %s" % (path, error)}))
            continue
        found = []
        for e in doc.modelspace():
            n = numbers(e)
            if n is not None:
                found.append([e.dxftype()] + n)
        print(json.dumps(found))


if __name__ == "__main__":
    main(sys.argv[1:])
