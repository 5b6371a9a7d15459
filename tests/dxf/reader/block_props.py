#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints one JSON object per file, one line each, with what the
tests of blocks compare:

- "file", and "error" instead of the rest for a file ezdxf cannot read;
- "errors": the messages of ezdxf's audit;
- "dimensions": the number of DIMENSION entities of model space;
- "inserts": the INSERT entities of model space in order, each the picture
  its block makes there: what the insert shows, exploded to the end (inserts
  in the block included), in world coordinates, one text per piece, sorted;
  texts by their text alone (the place of a text depends on how a writer
  aligns it).  An insert of a block without anything to show has an empty
  picture;
- "insert_pieces": the number the program's record in its dictionary
  KVELLPLAN_OBJECTS (XRECORD INSERT_PIECES, group 160) holds, null without
  one; "pieces_made": what the inserts of the file make, counted here: for
  each INSERT of every block and layout, the entities its block holds, an
  insert among them counted by what its own block holds."""
import json
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False

# Within Python's recursion limit, beyond the deepest test drawing.
MAX_NESTING = 200


def num(v):
    r = round(float(v), 3)
    return "0.000" if r == 0 else f"{r:.3f}"


def pt(p):
    return num(p[0]) + "," + num(p[1])


def piece(e):
    t = e.dxftype()
    if t == "LINE":
        ends = sorted([pt(e.dxf.start), pt(e.dxf.end)])
        return "LINE " + " ".join(ends)
    if t == "CIRCLE":
        return "CIRCLE " + pt(e.dxf.center) + " " + num(e.dxf.radius)
    if t == "ARC":
        return "ARC " + pt(e.dxf.center) + " " + num(e.dxf.radius)
    if t in ("SOLID", "TRACE"):
        return "SOLID " + " ".join(sorted({pt(e.dxf.get(f"vtx{i}", (0, 0))) for i in range(4)}))
    if t in ("LWPOLYLINE", "POLYLINE"):
        points = [pt(p) for p in (e.get_points("xy") if t == "LWPOLYLINE" else e.points())]
        return "POLYLINE " + " ".join(sorted(points))
    if t == "TEXT":
        return "TEXT " + e.dxf.text
    if t == "MTEXT":
        return "TEXT " + e.plain_text()
    if t == "POINT":
        return "POINT " + pt(e.dxf.location)
    return t


def picture(insert, inside=()):
    """An insert of a block it stands in (through others) shows nothing
    there, as in the program; blocks nest however deep otherwise."""
    out = []
    name = insert.dxf.name
    if name in inside or len(inside) >= MAX_NESTING:
        return out
    try:
        pieces = list(insert.virtual_entities())
    except Exception:  # noqa: BLE001 - a block ezdxf cannot explode shows nothing
        return out
    for e in pieces:
        if e.dxftype() == "INSERT":
            out += picture(e, inside + (name,))
        elif e.dxftype() not in ("ATTDEF", "ATTRIB", "SEQEND", "VERTEX"):
            out.append(piece(e))
    return sorted(out)


def insert_pieces(doc):
    try:
        record = doc.rootdict["KVELLPLAN_OBJECTS"]["INSERT_PIECES"]
    except (KeyError, TypeError):
        return None
    numbers = [tag.value for tag in record.tags if tag.code == 160]
    return numbers[0] if numbers else None


def pieces_made(doc):
    made = {}

    def of(name, open_names):
        key = name.upper()
        if key in made:
            return made[key]
        if key in open_names or name not in doc.blocks:
            return 0
        open_names.add(key)
        n = 0
        for e in doc.blocks[name]:
            n += of(e.dxf.name, open_names) if e.dxftype() == "INSERT" else 1
        open_names.discard(key)
        made[key] = n
        return n

    return sum(of(e.dxf.name, set()) for block in doc.blocks for e in block if e.dxftype() == "INSERT")


def main(paths):
    for path in paths:
        try:
            doc = ezdxf.readfile(path)
        except Exception as exc:  # noqa: BLE001 - any read failure is reported
            print(json.dumps({"file": path, "error": str(exc)}))
            continue
        msp = doc.modelspace()
        out = {
            "file": path,
            "dimensions": sum(1 for e in msp if e.dxftype() == "DIMENSION"),
            "inserts": [picture(e) for e in msp if e.dxftype() == "INSERT"],
            "insert_pieces": insert_pieces(doc),
            "pieces_made": pieces_made(doc),
        }
        # The audit comes last: it deletes what it finds wrong.
        out["errors"] = [e.message for e in doc.audit().errors]
        print(json.dumps(out))


if __name__ == "__main__":
    main(sys.argv[1:])
