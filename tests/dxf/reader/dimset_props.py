#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON object per file, one line each, with the
dimension settings and free texts the tests of dimension settings compare.
Free texts are given with their "\\U+XXXX" codes decoded, as readers that
decode them show them:

- "file", and "error" instead of the rest for a file ezdxf cannot read;
- "errors", "fixes": the messages of ezdxf's audit;
- "header": $DIMPOST, $DIMAPOST, $DIMAZIN, $DIMDSEP and $DIMSCALE;
- "styles": per dimension style (by name) "dimpost", "dimapost", "dimazin",
  "dimadec", "dimdsep" and "dimscale";
- "dimensions": per DIMENSION in model space, in order, "style", the
  settings as they hold for that dimension (its overrides over its style):
  "dimpost", "dimdsep", "dimazin", "dimadec", "dimscale", and "arrow" and "height",
  the arrow size and the text height as drawn (times the overall scale);
  "texts": the texts of its block, without their formatting codes;
  "block": its block's entities, each [kind] plus, for a LINE, its length
  and for an ARC its radius (to 1e-6);
  "drawn": the lines, arrowheads and texts of its block as
  {"lines": [[x1, y1, x2, y2], ...] (to 1e-6, each from its end of the smaller x, then y),
  "arrows": the arrowheads' sizes (an INSERT's X scale, a SOLID's length
  from its tip), "heights": the texts' heights}; "rendered": the same of
  the block ezdxf builds itself for the dimension from its style and its
  overrides (null when ezdxf cannot build it);
- "tolerances": per TOLERANCE, "height", the height its frame is drawn at:
  the text height of its style times the style's overall scale, each
  replaced by the entity's own override (DSTYLE 140 and 40) where it has one;
- "ltypes": the description of each line type by name;
- "blocks": the description of each block by name (layouts and anonymous
  blocks left out);
- "fonts": per text style, [font file, big-font file, TrueType family];
- "xstrings": every extended-data string (1000) of the STYLE table entries
  and of the dimensions, in order."""
import json
import sys

import ezdxf
from ezdxf import decode_dxf_unicode

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def text(s):
    return decode_dxf_unicode(s) if isinstance(s, str) else s


def dstyle_pairs(entity):
    """The (code, value) pairs of the entity's DSTYLE extended data."""
    try:
        tags = entity.get_xdata("ACAD")
    except Exception:  # noqa: BLE001 - no extended data
        return {}
    pairs, code, inside = {}, None, False
    for t in tags:
        if t.code == 1000 and t.value == "DSTYLE":
            inside = True
        elif not inside:
            continue
        elif t.code == 1070 and code is None:
            code = t.value
        elif code is not None:
            pairs[code] = t.value
            code = None
    return pairs


def block_texts(doc, dim):
    if not dim.dxf.hasattr("geometry"):
        return None
    block = doc.blocks.get(dim.dxf.geometry)
    if block is None:
        return None
    out = []
    for e in block:
        if e.dxftype() in ("MTEXT", "TEXT"):
            out.append(text(e.plain_text()))
    return out


def block_entries(doc, dim):
    block = doc.blocks.get(dim.dxf.geometry) if dim.dxf.hasattr("geometry") else None
    if block is None:
        return None
    out = []
    for e in block:
        kind = e.dxftype()
        if kind == "LINE":
            out.append([kind, round((e.dxf.end - e.dxf.start).magnitude, 6)])
        elif kind == "ARC":
            out.append([kind, round(e.dxf.radius, 6)])
        else:
            out.append([kind])
    return out


def r6(v):
    return round(v, 6) + 0.0


def geometry(block):
    lines, arrows, heights = [], [], []
    for e in block:
        kind = e.dxftype()
        if kind == "LINE":
            a = (r6(e.dxf.start.x), r6(e.dxf.start.y))
            b = (r6(e.dxf.end.x), r6(e.dxf.end.y))
            lines.append(list(min(a, b) + max(a, b)))
        elif kind == "INSERT":
            arrows.append(r6(e.dxf.xscale))
        elif kind == "SOLID":
            tip, v0, v1 = e.dxf.vtx2, e.dxf.vtx0, e.dxf.vtx1
            arrows.append(r6((tip - (v0 + v1) * 0.5).magnitude))
        elif kind == "MTEXT":
            heights.append(r6(e.dxf.char_height))
        elif kind == "TEXT":
            heights.append(r6(e.dxf.height))
    return {"lines": sorted(lines), "arrows": sorted(arrows), "heights": sorted(heights)}


def drawn(doc, dim):
    block = doc.blocks.get(dim.dxf.geometry) if dim.dxf.hasattr("geometry") else None
    return None if block is None else geometry(block)


def rendered(doc, dim):
    """The block ezdxf builds for the dimension, from its style and its
    overrides."""
    try:
        dim.override().render()
    except Exception:  # noqa: BLE001 - a kind ezdxf cannot build
        return None
    return drawn(doc, dim)


def xstrings(entity):
    out = []
    for app in ("ACAD",):
        try:
            tags = entity.get_xdata(app)
        except Exception:  # noqa: BLE001 - none
            continue
        out += [text(t.value) for t in tags if t.code == 1000]
    return out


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
    h = doc.header
    out["header"] = {"dimpost": text(h.get("$DIMPOST", "")),
                     "dimapost": text(h.get("$DIMAPOST", "")),
                     "dimazin": h.get("$DIMAZIN", 0), "dimdsep": h.get("$DIMDSEP", 44),
                     "dimscale": h.get("$DIMSCALE", 1.0)}
    styles = {}
    for s in doc.dimstyles:
        styles[s.dxf.name] = {"dimpost": text(s.dxf.get("dimpost", "")),
                              "dimapost": text(s.dxf.get("dimapost", "")),
                              "dimazin": s.dxf.get("dimazin", 0),
                              "dimadec": s.dxf.get("dimadec", 0),
                              "dimdsep": s.dxf.get("dimdsep", 44),
                              "dimscale": s.dxf.get("dimscale", 1.0)}
    out["styles"] = styles
    dims, tols, xs = [], [], []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "DIMENSION":
            o = e.override()
            scale = o.get("dimscale", 1.0) or 1.0
            dims.append({"style": e.dxf.get("dimstyle", ""),
                         "dimpost": text(o.get("dimpost", "")),
                         "dimdsep": o.get("dimdsep", 44), "dimazin": o.get("dimazin", 0),
                         "dimadec": o.get("dimadec", 0),
                         "dimscale": scale, "arrow": o.get("dimasz", 2.5) * scale,
                         "height": o.get("dimtxt", 2.5) * scale,
                         "texts": block_texts(doc, e), "block": block_entries(doc, e),
                         "drawn": drawn(doc, e), "entity": e})
            xs += xstrings(e)
        elif kind == "TOLERANCE":
            style = doc.dimstyles.get(e.dxf.get("dimstyle", "Standard"))
            pairs = dstyle_pairs(e)
            height = pairs.get(140, style.dxf.get("dimtxt", 2.5) if style else 2.5)
            scale = pairs.get(40, style.dxf.get("dimscale", 1.0) if style else 1.0)
            tols.append({"height": height * scale})
    # ezdxf's own blocks last: building one adds a block to the drawing.
    for d in dims:
        d["rendered"] = rendered(doc, d.pop("entity"))
    out["dimensions"] = dims
    out["tolerances"] = tols
    out["ltypes"] = {lt.dxf.name: text(lt.dxf.get("description", "")) for lt in doc.linetypes}
    out["blocks"] = {b.name: text(b.block.dxf.get("description", "")) for b in doc.blocks
                     if not b.name.startswith("*")}
    fonts = {}
    for s in doc.styles:
        fonts[s.dxf.name] = [text(s.dxf.get("font", "")), text(s.dxf.get("bigfont", "")),
                             next(iter(xstrings(s)), "")]
    out["fonts"] = fonts
    out["xstrings"] = xs
    return out


for name in sys.argv[1:]:
    print(json.dumps(look(name)))
