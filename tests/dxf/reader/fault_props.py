#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON object per file, one line each, with what the
tests of faulty files compare:

- "file", and "error" instead of the rest for a file ezdxf cannot read;
- "errors", "fixes": the messages of ezdxf's audit;
- "repeated": handles (group 5, group 105 of DIMSTYLE entries) given to more
  than one record of the file;
- "lwdisplay": the header's $LWDISPLAY (whether line weights show), 0
  without it;
- "insunits", "measurement": the header's $INSUNITS and $MEASUREMENT, -1
  without them;
- "pdsize": the header's $PDSIZE (the size of points), null without it;
- "entities": the model-space entities in order, each with "kind" and
  - SPLINE: "flags", "degree", "ctrl", "knots", "fit", and "points": the
    curve evaluated over each knot span of its range at the span's start and
    at eight even steps (nine points a span, as the drawing program samples
    a span; spans of zero length give none);
  - HATCH: "paths", the number of boundary paths;
  - POLYLINE: "closed", "frame" (vertexes with flag 16) and "fitted"
    (vertexes with flag 8, the curve)."""
import json
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def repeated_handles(path):
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    seen, repeated = set(), set()
    record = ""
    for code, value in zip(lines[0::2], lines[1::2]):
        code = code.strip()
        if code == "0":
            record = value.strip()
        if code == "5" or (code == "105" and record == "DIMSTYLE"):
            handle = value.strip().upper()
            if handle in seen:
                repeated.add(handle)
            seen.add(handle)
    return sorted(repeated)


def spline(e):
    out = {
        "flags": e.dxf.flags,
        "degree": e.dxf.degree,
        "ctrl": [[p[0], p[1]] for p in e.control_points],
        "knots": list(e.knots),
        "fit": [[p[0], p[1]] for p in e.fit_points],
        "points": [],
    }
    if e.control_point_count() and len(e.knots) == e.control_point_count() + e.dxf.degree + 1:
        curve = e.construction_tool()
        # ezdxf evaluates over its own scaling of the knots (0 to 1): the
        # same curve, the spans in the same proportions.
        k, d = list(curve.knots()), e.dxf.degree
        for t0, t1 in zip(k[d:len(k) - d - 1], k[d + 1:len(k) - d]):
            if t1 > t0:
                for i in range(9):
                    p = curve.point(t0 + i * (t1 - t0) / 8)
                    out["points"].append([p[0], p[1]])
    return out


def main(paths):
    for path in paths:
        try:
            doc = ezdxf.readfile(path)
        except Exception as exc:  # noqa: BLE001 - any read failure is reported
            print(json.dumps({"file": path, "error": str(exc)}))
            continue
        auditor = doc.audit()
        out = {
            "file": path,
            "errors": [e.message for e in auditor.errors],
            "fixes": [f.message for f in auditor.fixes],
            "repeated": repeated_handles(path),
            "lwdisplay": int(doc.header.get("$LWDISPLAY", 0)),
            "insunits": int(doc.header.get("$INSUNITS", -1)),
            "measurement": int(doc.header.get("$MEASUREMENT", -1)),
            "pdsize": doc.header.get("$PDSIZE", None),
            "entities": [],
        }
        for e in doc.modelspace():
            item = {"kind": e.dxftype()}
            if e.dxftype() == "SPLINE":
                item.update(spline(e))
            elif e.dxftype() == "HATCH":
                item["paths"] = len(e.paths)
            elif e.dxftype() == "POLYLINE":
                item["closed"] = e.is_closed
                item["frame"] = [[v.dxf.location[0], v.dxf.location[1]]
                                 for v in e.vertices if v.dxf.flags & 16]
                item["fitted"] = [[v.dxf.location[0], v.dxf.location[1]]
                                  for v in e.vertices if v.dxf.flags & 8]
            out["entities"].append(item)
        print(json.dumps(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
