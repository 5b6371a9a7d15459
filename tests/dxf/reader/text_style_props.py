#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON object per file, one line each:

- "file", and "error" instead of the rest for a file ezdxf cannot read;
- "texts": per TEXT, MTEXT, ATTRIB and ATTDEF of every layout and block
  (the dimensions' blocks included), "owner" (the layout's or block's name),
  "kind", "text", "style" (group 7; null where the text gives none) and
  "known" (whether the STYLE table holds that style);
- "dimensions": per DIMENSION of model space, in order, the text style it
  draws in ("style": its own DIMTXSTY override, else its dimension style's)."""
import json
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def text_of(entity):
    if entity.dxftype() == "MTEXT":
        return entity.text
    return entity.dxf.get("text", "")


def look(path):
    out = {"file": path}
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # noqa: BLE001 - any failure is the answer
        out["error"] = str(e)
        return out
    texts = []
    owners = [(layout.name, layout) for layout in doc.layouts]
    owners += [(block.name, block) for block in doc.blocks if not block.is_any_layout]
    for name, owner in owners:
        for e in owner:
            for t in list(e.attribs) if e.dxftype() == "INSERT" else [e]:
                if t.dxftype() not in ("TEXT", "MTEXT", "ATTRIB", "ATTDEF"):
                    continue
                style = t.dxf.get("style") if t.dxf.hasattr("style") else None
                texts.append({"owner": name, "kind": t.dxftype(), "text": text_of(t),
                              "style": style, "known": style is not None and style in doc.styles})
    dims = []
    for e in doc.modelspace().query("DIMENSION"):
        dims.append({"style": e.override().get("dimtxsty")})
    out.update(texts=texts, dimensions=dims)
    return out


for p in sys.argv[1:]:
    print(json.dumps(look(p), ensure_ascii=False))
