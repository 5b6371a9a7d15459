#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON object per file, one line each:

- "file", and "error" instead of the rest for a file ezdxf cannot read;
- "errors": the messages of ezdxf's audit;
- "counts": the number of entities of each kind in model space and in the
  blocks (anonymous dimension blocks left out), attributes counted apart;
- "texts": the text of each TEXT, MTEXT, ATTRIB, ATTDEF, TOLERANCE and
  dimension text override, in file order (blocks first, then model space),
  as [kind, text] with the text as a reader shows it: MTEXT codes and
  dimension overrides as plain text (breaks as "\\n"), \\U+XXXX codes
  decoded;
- "numbers": per model-space LINE, CIRCLE, TEXT, MTEXT, LWPOLYLINE,
  POLYLINE and DIMENSION, in order, [kind, numbers]: a line's start and end
  (x, y), a circle's centre and radius, a text's height, a polyline's
  closed flag (1 or 0) and its vertexes (x, y; of a spline-fit POLYLINE its
  frame), a dimension's points 10, 13 and 14 (x, y);
- "insunits", "measurement": the header's $INSUNITS and $MEASUREMENT, -1
  without them."""
import json
import sys

import ezdxf
from ezdxf.tools.text import fast_plain_mtext

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def shown(text, mtext):
    if mtext:
        text = fast_plain_mtext(text, split=False)
    return ezdxf.decode_dxf_unicode(text)


def entries(entity, counts, texts):
    kind = entity.dxftype()
    counts[kind] = counts.get(kind, 0) + 1
    if kind in ("TEXT", "ATTDEF"):
        texts.append([kind, shown(entity.dxf.text, False)])
    elif kind == "MTEXT":
        texts.append([kind, shown(entity.text, True)])
    elif kind == "TOLERANCE":
        texts.append([kind, shown(entity.dxf.content, False)])
    elif kind == "DIMENSION" and entity.dxf.hasattr("text"):
        texts.append([kind, shown(entity.dxf.text, True)])
    elif kind == "INSERT":
        for attrib in entity.attribs:
            counts["ATTRIB"] = counts.get("ATTRIB", 0) + 1
            texts.append(["ATTRIB", shown(attrib.dxf.text, False)])


def look(path):
    out = {"file": path}
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # noqa: BLE001 - any failure is the answer
        out["error"] = str(e)
        return out
    auditor = doc.audit()
    out["errors"] = [e.message for e in auditor.errors]
    counts, texts, numbers = {}, [], []
    for block in doc.blocks:
        if block.name.upper().startswith(("*MODEL", "*PAPER", "*D")):
            continue
        for e in block:
            entries(e, counts, texts)
    for e in doc.modelspace():
        entries(e, counts, texts)
        kind = e.dxftype()
        if kind == "LINE":
            s, t = e.dxf.start, e.dxf.end
            numbers.append([kind, [s.x, s.y, t.x, t.y]])
        elif kind == "CIRCLE":
            numbers.append([kind, [e.dxf.center.x, e.dxf.center.y, e.dxf.radius]])
        elif kind in ("TEXT", "MTEXT"):
            numbers.append([kind, [e.dxf.char_height if kind == "MTEXT" else e.dxf.height]])
        elif kind == "LWPOLYLINE":
            numbers.append([kind, [1 if e.closed else 0] +
                            [c for p in e.get_points("xy") for c in p]])
        elif kind == "POLYLINE":
            numbers.append([kind, [1 if e.is_closed else 0] +
                            [c for v in e.vertices if not v.dxf.flags & 8
                             for c in (v.dxf.location.x, v.dxf.location.y)]])
        elif kind == "DIMENSION":
            numbers.append([kind, [c for p in (e.dxf.defpoint, e.dxf.defpoint2, e.dxf.defpoint3)
                                   for c in (p.x, p.y)]])
    out.update(counts=counts, texts=texts, numbers=numbers)
    out.update(insunits=doc.header.get("$INSUNITS", -1),
               measurement=doc.header.get("$MEASUREMENT", -1))
    return out


if __name__ == "__main__":
    for p in sys.argv[1:]:
        print(json.dumps(look(p), ensure_ascii=False))
