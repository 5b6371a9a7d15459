#!/usr/bin/python3
"""Drawings for the tests of names and of the piece budget, made with ezdxf
(an independent writer), and what ezdxf finds in drawing files.

  names_budget.py names PATH
      an R2000 drawing in code page 1252 whose layer, line type, text style,
      dimension style, block and layout carry Chinese names, which ezdxf
      writes as \\U+XXXX codes, with entities that refer to each of them and
      a header that names them as the current ones;
  names_budget.py minsert PATH COUNT COLUMNS ROWS
      COUNT MINSERTs of COLUMNS x ROWS cells of a block of one line;
  names_budget.py look PATH...
      one JSON object per file, one line each: "file"; "errors", the
      messages of ezdxf's audit; "layers", "linetypes", "styles",
      "dimstyles", "blocks" (layout blocks and anonymous blocks left out) and
      "layouts", the names with their \\U+XXXX codes decoded; "clayer";
      "entities", the model-space entities in order, each with "kind",
      "layer", "linetype" and, where the entity has them, "block", "style"
      and "dimstyle", decoded in the same way; "inserts", the number of
      INSERT entities of model space."""
import json
import re
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def decode_dxf_unicode(text):
    """The \\U+XXXX codes of a name decoded (ezdxf's own function takes only
    upper-case digits, though it writes lower-case ones)."""
    return re.sub(r"\\[Uu]\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


WALL, DASHED, SONG, DIM, DOOR, SHEET = "墙体", "虚线", "宋体", "标注", "门", "平面图"


def make_names(path):
    doc = ezdxf.new("R2000")
    doc.header["$DWGCODEPAGE"] = "ANSI_1252"
    doc.linetypes.add(DASHED, [0.75, 0.5, -0.25], description="- - -")
    doc.layers.add(WALL, color=3, linetype=DASHED)
    doc.styles.add(SONG, font="txt.shx")
    doc.dimstyles.new(DIM)
    door = doc.blocks.new(DOOR)
    door.add_line((0, 0), (1, 1), dxfattribs={"layer": WALL})
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": WALL, "linetype": DASHED})
    msp.add_text("T", dxfattribs={"layer": WALL, "style": SONG, "height": 2.5})
    msp.add_blockref(DOOR, (5, 5))
    # ezdxf itself cannot read back an INSERT (nor the arrow INSERTs of a
    # dimension's block) on a layer whose name holds \U+XXXX codes: these
    # stay on layer 0.
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0), dimstyle=DIM).render()
    doc.layouts.rename("Layout1", SHEET)
    doc.header["$CLAYER"] = WALL
    doc.header["$CELTYPE"] = DASHED
    doc.header["$TEXTSTYLE"] = SONG
    doc.header["$DIMSTYLE"] = DIM
    doc.saveas(path, encoding="cp1252")


def make_minsert(path, count, columns, rows):
    doc = ezdxf.new("R2000")
    doc.blocks.new("CELL").add_line((0, 0), (1, 0))
    msp = doc.modelspace()
    for i in range(count):
        msp.add_blockref("CELL", (0, i * rows * 2), dxfattribs={
            "column_count": columns, "row_count": rows,
            "column_spacing": 2, "row_spacing": 2})
    doc.saveas(path)


def names(table):
    return [decode_dxf_unicode(e.dxf.name) for e in table]


def look(path):
    doc = ezdxf.readfile(path)
    out = {
        "file": path,
        "layers": names(doc.layers),
        "linetypes": names(doc.linetypes),
        "styles": names(doc.styles),
        "dimstyles": names(doc.dimstyles),
        "blocks": [decode_dxf_unicode(b.name) for b in doc.blocks
                   if not b.name.startswith("*")],
        "layouts": [decode_dxf_unicode(n) for n in doc.layouts.names()],
        "clayer": decode_dxf_unicode(doc.header.get("$CLAYER", "")),
        "entities": [],
        "inserts": 0,
    }
    for e in doc.modelspace():
        item = {"kind": e.dxftype(), "layer": decode_dxf_unicode(e.dxf.layer),
                "linetype": decode_dxf_unicode(e.dxf.get("linetype", "BYLAYER"))}
        for key, attrib in (("block", "name"), ("style", "style"), ("dimstyle", "dimstyle")):
            if e.dxf.is_supported(attrib) and e.dxf.hasattr(attrib):
                item[key] = decode_dxf_unicode(e.dxf.get(attrib))
        out["inserts"] += e.dxftype() == "INSERT"
        out["entities"].append(item)
    # The audit comes last: it deletes what it finds wrong.
    out["errors"] = [e.message for e in doc.audit().errors]
    return out


def main(args):
    if args[0] == "names":
        make_names(args[1])
    elif args[0] == "minsert":
        make_minsert(args[1], *(int(a) for a in args[2:5]))
    else:
        for path in args[1:]:
            print(json.dumps(look(path)))


if __name__ == "__main__":
    main(sys.argv[1:])
