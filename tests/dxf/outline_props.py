#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON line per file:
  outlines  every LWPOLYLINE and 2-D POLYLINE of model space, in order:
            [closed flag, [[x, y, bulge], ...]] (POLYLINE vertexes without
            the spline-fit points)
  dashes    each line type's pattern elements, as the single (32-bit real)
            each one reads as: {name: [dash, ...]}
  errors    the codes of ezdxf's audit errors
A file ezdxf cannot read gives {"error": message}."""
import json
import struct
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def props(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # noqa: BLE001 - any read failure is reported
        return {"error": str(exc)}
    outlines = []
    for e in doc.modelspace():
        if e.dxftype() == "LWPOLYLINE":
            points = [[x, y, b] for x, y, _, _, b in e.get_points("xyseb")]
            outlines.append([bool(e.closed), points])
        elif e.dxftype() == "POLYLINE" and e.is_2d_polyline:
            points = [[v.dxf.location.x, v.dxf.location.y, v.dxf.bulge]
                      for v in e.vertices if not v.dxf.flags & 8]
            outlines.append([bool(e.is_closed), points])
    dashes = {}
    for lt in doc.linetypes:
        tags = lt.pattern_tags.tags if lt.pattern_tags else []
        dashes[lt.dxf.name] = [single(t.value) for t in tags if t.code == 49]
    auditor = doc.audit()
    return {"outlines": outlines, "dashes": dashes,
            "errors": sorted({err.code for err in auditor.errors})}


def main(paths):
    sys.stdout.reconfigure(encoding="utf-8")
    for path in paths:
        print(json.dumps(props(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
