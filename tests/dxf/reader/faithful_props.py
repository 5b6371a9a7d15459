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
- "masks": per MTEXT, [background fill flag, fill colour] ([0, 0] for none;
  a true colour as "#rrggbb");
- "dims": per DIMENSION, "lines", its text override cut at its line and
  column breaks ("<>" for none), and "post", the DIMPOST it is drawn with
  (its own override, else its style's);
- "papers": per paper layout in tab order, the size of its limits in
  millimetres (width, height, after its plot settings' units) and the size
  of its paper (groups 44 and 45, the longer side first);
- "curves": the number of SPLINE, LWPOLYLINE and POLYLINE entities of the
  model; and for a file after the first of its group "gap", the greatest
  distance between a curve of the original and the curve at its place in
  this file, both ways (null when the numbers of curves differ), and
  "part": the greatest distance of a point of an original SPLINE (1000 a
  knot span, and ezdxf's own flattening to a millionth of its size) from
  the curve at its place in this file, as a part of the size of the
  original curve (the diagonal of its bounds; null as for "gap"), and the
  same of each LWPOLYLINE of straight pieces and each CIRCLE, ARC and
  ELLIPSE, in world coordinates (their plan);
- "texts": per TEXT, MTEXT and attribute of an insert of the model, the
  lines of its plain text (a multi-line attribute's embedded text), the
  "\\U+XXXX" codes decoded;
- "shapes": per LINE, CIRCLE and ARC of the model, its kind and numbers
  (ends; centre and radius; and angles), to 12 significant digits;
- "weights": per entity of the model, its kind and line weight (-1 ByLayer
  when the file gives none);
- "hatches": per HATCH, its pattern name (upper-cased), its number of
  pattern lines and its solid flag."""
import json
import math
import re
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def flat(entity):
    kind = entity.dxftype()
    if kind == "SPLINE":
        return [(p.x, p.y) for p in entity.construction_tool().flattening(0.0005, segments=16)]
    if kind == "LWPOLYLINE":
        # In world coordinates: its plan.
        pts = [(p.x, p.y) for p in entity.vertices_in_wcs()]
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


def spline_truth(entity):
    """Points of a SPLINE's own curve, and the size of the curve."""
    curve = entity.construction_tool()
    k, d = list(curve.knots()), entity.dxf.degree
    ts = []
    for t0, t1 in zip(k[d:len(k) - d - 1], k[d + 1:len(k) - d]):
        if t1 > t0:
            ts += [t0 + (t1 - t0) * i / 1000 for i in range(1001)]
    pts = [(p.x, p.y) for p in curve.points(ts)]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    size = math.hypot(max(xs) - min(xs), max(ys) - min(ys))
    pts += [(p.x, p.y) for p in curve.flattening(size * 1e-6, segments=16)]
    return pts, size


def straight_truth(entity):
    """The points of a lightweight polyline of straight pieces in world
    coordinates (its plan), 50 a piece, and the size of the plan; None for
    one with bulges."""
    if any(p[4] != 0 for p in entity.get_points("xyseb")):
        return None
    corners = [(p.x, p.y) for p in entity.vertices_in_wcs()]
    if entity.closed and corners:
        corners.append(corners[0])
    pts = [(a[0] + (b[0] - a[0]) * i / 50, a[1] + (b[1] - a[1]) * i / 50)
           for a, b in zip(corners, corners[1:]) for i in range(51)] or corners
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return pts, math.hypot(max(xs) - min(xs), max(ys) - min(ys))


def round_truth(entity):
    """The points of a circle, arc or ellipse in world coordinates (its
    plan), 720 of them, and the size of the plan."""
    kind = entity.dxftype()
    if kind == "ELLIPSE":
        start, full = entity.dxf.start_param, 2 * math.pi
        sweep = (entity.dxf.end_param - start) % full or full
    else:
        start, end = (entity.dxf.start_angle, entity.dxf.end_angle) if kind == "ARC" else (0, 360)
        sweep = (end - start) % 360 or 360
    pts = [(p.x, p.y) for p in entity.vertices([start + sweep * i / 719 for i in range(720)])]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return pts, math.hypot(max(xs) - min(xs), max(ys) - min(ys))


def far_from(points, line):
    """The greatest distance of the points from the polyline line: the
    segments in a grid of cells, each point measured against the segments
    of the cells about it, further rings until one is found that close."""
    segs = to_segments(line)
    xs = [p[0] for s in segs for p in s]
    ys = [p[1] for s in segs for p in s]
    x0, y0 = min(xs), min(ys)
    cell = max(max(xs) - x0, max(ys) - y0, 1e-12) / 256
    grid = {}
    for s in segs:
        (ax, ay), (bx, by) = s
        for i in range(int((min(ax, bx) - x0) // cell), int((max(ax, bx) - x0) // cell) + 1):
            for j in range(int((min(ay, by) - y0) // cell), int((max(ay, by) - y0) // cell) + 1):
                grid.setdefault((i, j), []).append(s)
    worst = 0.0
    for p in points:
        ci, cj = int((p[0] - x0) // cell), int((p[1] - y0) // cell)
        best, ring = math.inf, 1
        while True:
            for i in range(ci - ring, ci + ring + 1):
                for j in range(cj - ring, cj + ring + 1):
                    for s in grid.get((i, j), ()):
                        best = min(best, dist_to_segment(p, s))
            if best <= ring * cell or ring > 600:
                break
            ring *= 2
        worst = max(worst, best)
    return worst


def part(truths, curves):
    if len(truths) != len(curves):
        return None
    worst = 0.0
    for truth, line in zip(truths, curves):
        if truth is None:
            continue
        if not line:
            return None
        pts, size = truth
        worst = max(worst, far_from(pts, line) / size if size > 0 else 0.0)
    return worst


def sig(v):
    return float("%.12g" % v)


def decoded(lines):
    """Lines with their "\\U+XXXX" codes as the characters (ezdxf leaves
    them in the values it reads)."""
    return [ezdxf.decode_dxf_unicode(line) for line in lines]


def attrib_lines(a):
    if a.has_embedded_mtext_entity:
        return decoded(a.virtual_mtext_entity().plain_text(split=True))
    return decoded([a.dxf.text])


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
    words, masks, dims, curves, truths = [], [], [], [], []
    texts, shapes, weights, hatches, rounds = [], [], [], [], []
    for e in doc.modelspace():
        kind = e.dxftype()
        weights.append([kind, e.dxf.get("lineweight", -1)])
        if kind == "TEXT":
            texts.append(decoded([e.dxf.text]))
        elif kind == "MTEXT":
            texts.append(decoded(e.plain_text(split=True)))
        elif kind == "INSERT":
            texts += [attrib_lines(a) for a in e.attribs]
        elif kind == "LINE":
            shapes.append(["LINE"] + [sig(v) for v in (e.dxf.start[0], e.dxf.start[1],
                                                       e.dxf.end[0], e.dxf.end[1])])
        elif kind in ("CIRCLE", "ARC"):
            numbers = [e.dxf.center[0], e.dxf.center[1], e.dxf.radius]
            if kind == "ARC":
                numbers += [e.dxf.start_angle, e.dxf.end_angle]
            shapes.append([kind] + [sig(v) for v in numbers])
        elif kind == "HATCH":
            lines = e.pattern.lines if e.pattern else []
            hatches.append([e.dxf.pattern_name.upper(), len(lines), e.dxf.solid_fill])
        if kind == "MTEXT":
            words.append(e.plain_text().split())
            fill = e.dxf.get("bg_fill", 0)
            colour = e.dxf.get("bg_fill_color", 0)
            if e.dxf.hasattr("bg_fill_true_color"):
                colour = "#%06x" % e.dxf.bg_fill_true_color
            masks.append([fill, colour if fill else 0])
        elif kind == "DIMENSION":
            text = e.dxf.get("text", "") or "<>"
            dims.append({"lines": re.split(r"\\[PXN]", text),
                         "post": e.override().get("dimpost") or ""})
        if kind in ("SPLINE", "LWPOLYLINE", "POLYLINE"):
            curves.append(flat(e))
            truths.append(spline_truth(e) if kind == "SPLINE" else
                          straight_truth(e) if kind == "LWPOLYLINE" else None)
        elif kind in ("CIRCLE", "ARC", "ELLIPSE"):
            rounds.append(round_truth(e))
    papers = [paper(doc.layouts.get(n)) for n in doc.layouts.names_in_taborder()
              if n != "Model"]
    out.update(words=words, masks=masks, dims=dims, papers=papers, curves=len(curves),
               texts=texts, shapes=shapes, weights=weights, hatches=hatches)
    return out, (curves + [r[0] for r in rounds], truths + rounds)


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
            out, (curves, truths) = look(path)
            if i == 0:
                first, first_truths = curves, truths
            else:
                out["gap"] = gap(first, curves)
                out["part"] = part(first_truths, curves)
            print(json.dumps(out, ensure_ascii=False))


if __name__ == "__main__":
    main(sys.argv[1:])
