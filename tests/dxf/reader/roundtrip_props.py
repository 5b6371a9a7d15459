#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON object per file, one line each, with what the
round-trip tests of texts, dimensions and polylines compare:

- "file", and "error" instead of the rest for a file ezdxf cannot read;
- "errors", "fixes": the messages of ezdxf's audit;
- "counts": the number of model-space entities of each kind;
- "texts": per TEXT, in order, "text" and where ezdxf draws it, from the
  corners of its text box (ezdxf.disassemble): "base" and "end" the start and
  the end of its base line, "top" the top of the capitals above its start,
  "dir" the unit direction the text runs in (all in world coordinates);
- "dimensions": per DIMENSION or ARC_DIMENSION, in order, "type" (group 70 without its flag
  bits) and "block": the entities of its block, each [kind] plus, for a
  LINE, its length and for an ARC its radius and its start and end angles;
- "polylines": per LWPOLYLINE or POLYLINE, its vertex count."""
import json
import math
import sys

import ezdxf
from ezdxf import disassemble
from ezdxf.tools import fonts

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def text_place(entity):
    # The box runs from the descenders' foot to the capitals' top: corners
    # 0 and 1 at the foot, 2 and 3 at the top, 0 and 3 at the start.
    prim = disassemble.make_primitive(entity)
    v = list(prim.vertices())[:4]
    if len(v) < 4:
        return None
    below = fonts.DESCENDER_FACTOR
    base = v[3] + (v[0] - v[3]) * (1.0 / (1.0 + below))
    run = v[1] - v[0]
    if run.magnitude == 0:
        return None
    d = run.normalize()
    end = base + run
    return {"text": entity.dxf.text, "base": [base.x, base.y], "end": [end.x, end.y],
            "top": [v[3].x, v[3].y], "dir": [d.x, d.y]}


def block_entry(entity):
    kind = entity.dxftype()
    if kind == "LINE":
        return [kind, (entity.dxf.end - entity.dxf.start).magnitude]
    if kind == "ARC":
        return [kind, entity.dxf.radius, entity.dxf.start_angle, entity.dxf.end_angle]
    return [kind]


def look(path):
    out = {"file": path}
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # noqa: BLE001 - any failure is the answer
        out["error"] = str(e)
        return out
    auditor = doc.audit()
    out["errors"] = [e.message for e in auditor.errors]
    out["fixes"] = [f.message for f in auditor.fixes]
    counts, texts, dims, polys = {}, [], [], []
    for e in doc.modelspace():
        kind = e.dxftype()
        counts[kind] = counts.get(kind, 0) + 1
        if kind == "TEXT":
            texts.append(text_place(e))
        elif kind in ("DIMENSION", "ARC_DIMENSION"):
            block = doc.blocks.get(e.dxf.geometry) if e.dxf.hasattr("geometry") else None
            dims.append({"type": e.dxf.dimtype & 15,
                         "block": [block_entry(b) for b in block] if block else None})
        elif kind == "LWPOLYLINE":
            polys.append(len(e))
        elif kind == "POLYLINE":
            polys.append(len(e.vertices))
    out.update(counts=counts, texts=texts, dimensions=dims, polylines=polys)
    return out


for name in sys.argv[1:]:
    print(json.dumps(look(name)))
