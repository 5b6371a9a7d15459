#!/usr/bin/python3
"""Reads groups of DXF files with ezdxf (an independent reader) and prints
one JSON object per file, one line each, with what the tests of texts,
dimension texts, paper layouts and curves carried through the program
compare.  The groups are separated by "--" on the command line; each
group's first file is the original, the others are files the program
wrote from it.

- "file", and "error" instead of the rest for a file ezdxf cannot read;
- "errors": the messages of ezdxf's audit;
- "words": per MTEXT of the model, the words of its plain text;
- "masks": per MTEXT, [background fill flag, fill colour] ([0, 0] for none);
- "dims": per DIMENSION, "lines", its text override cut at its line and
  column breaks ("<>" for none), and "post", the DIMPOST it is drawn with
  (its own override, else its style's);
- "papers": per paper layout in tab order, the size of its limits in
  millimetres (width, height, after its plot settings' units) and the size
  of its paper (groups 44 and 45, the longer side first);
- "curves": the number of SPLINE, LWPOLYLINE and POLYLINE entities of the
  model; and for a file after the first of its group "gap", the greatest
  distance between a curve of the original and the curve at its place in
  this file, both ways (null when the numbers of curves differ)."""
import json
import math
import re
import sys

import ezdxf


def flat(entity):
    kind = entity.dxftype()
    if kind == "SPLINE":
        return [(p.x, p.y) for p in entity.construction_tool().flattening(0.0005, segments=16)]
    if kind == "LWPOLYLINE":
        pts = [(p[0], p[1]) for p in entity.get_points("xy")]
        if entity.closed and pts:
            pts.append(pts[0])
        return pts
    pts = [(v.dxf.location.x, v.dxf.location.y) for v in entity.vertices]
    if entity.is_closed and pts:
        pts.append(pts[0])
    return pts


def to_segments(pts):
    return list(zip(pts, pts[1:])) or [(pts[0], pts[0])]


def dist_to_segment(p, seg):
    (ax, ay), (bx, by) = seg
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0 if ll == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / ll))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def one_way(a, b):
    segs = to_segments(b)
    return max(min(dist_to_segment(p, s) for s in segs) for p in a)


def gap(curves_a, curves_b):
    if len(curves_a) != len(curves_b):
        return None
    worst = 0.0
    for a, b in zip(curves_a, curves_b):
        if not a or not b:
            return None
        worst = max(worst, one_way(a, b), one_way(b, a))
    return worst


def paper(layout):
    d = layout.dxf_layout.dxf
    lo, hi = d.get("limmin", (0, 0)), d.get("limmax", (0, 0))
    unit = 25.4 if d.get("plot_paper_units", 1) == 0 else 1.0
    media = sorted([d.get("paper_width", 0), d.get("paper_height", 0)], reverse=True)
    return [round((hi[0] - lo[0]) * unit, 2), round((hi[1] - lo[1]) * unit, 2),
            round(media[0], 2), round(media[1], 2)]


def look(path):
    """The view of the file at path and its curves' points."""
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # noqa: BLE001 - any failure is the answer
        return {"file": path, "error": str(e)}, []
    out = {"file": path, "errors": [e.message for e in doc.audit().errors]}
    words, masks, dims, curves = [], [], [], []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "MTEXT":
            words.append(e.plain_text().split())
            fill = e.dxf.get("bg_fill", 0)
            masks.append([fill, e.dxf.get("bg_fill_color", 0) if fill else 0])
        elif kind == "DIMENSION":
            text = e.dxf.get("text", "") or "<>"
            dims.append({"lines": re.split(r"\\[PXN]", text),
                         "post": e.override().get("dimpost") or ""})
        elif kind in ("SPLINE", "LWPOLYLINE", "POLYLINE"):
            curves.append(flat(e))
    papers = [paper(doc.layouts.get(n)) for n in doc.layouts.names_in_taborder()
              if n != "Model"]
    out.update(words=words, masks=masks, dims=dims, papers=papers, curves=len(curves))
    return out, curves


def main(args):
    groups, group = [], []
    for a in args:
        if a == "--":
            groups.append(group)
            group = []
        else:
            group.append(a)
    groups.append(group)
    for group in groups:
        first = None
        for i, path in enumerate(group):
            out, curves = look(path)
            if i == 0:
                first = curves
            else:
                out["gap"] = gap(first, curves)
            print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1:])
