#!/usr/bin/python3
"""Reads each DXF file named on the command line with ezdxf (an independent
reader) and prints, for every entity of a layout that the drawing program
keeps, what the program should make of its properties: one line per entity,

    FILE <TAB> LAYOUT <TAB> KIND <TAB> LAYER <TAB> COLOUR <TAB> LINETYPE <TAB> WEIGHT

LAYOUT is 0 for model space and 1, 2 ... for the paper layouts in the order
of their block records; KIND is the program's kind (as count_kinds.py names
them); LAYER and LINETYPE are upper-cased; COLOUR is 256 by layer, 0 by block,
the index colour, or T and the 24-bit RGB value of a true colour; WEIGHT is
the line weight with "by layer" resolved through the layer.  "FILE <TAB>
ERROR" stands for a file ezdxf cannot read.

The program's rules for values it cannot take are applied: a line type that
is neither in the file's table nor in the .lin library given with --lin
leaves the entity by layer; a colour number outside 0 to 256 leaves it by
layer; a line weight that is not a standard one counts as none (the layer's);
an entity on a layer missing from the table has the default weight -3; a
multiple insert (MINSERT) is one insert per cell of its grid.

With --details, lines of what else the program keeps follow, each
"FILE <TAB> @<WHAT> <TAB> ...":

    @VERSION    the file's version (AC1009 is R12)
    @LAYOUTS    the names of the paper layouts, in the order of their records
    @LAYER      NAME, OFF FROZEN LOCKED as 0/1, PLOT 0/1, COLOUR (index, or T
                and the RGB value of a true colour)
    @TEXT       LAYOUT, KIND (TEXT or MTEXT), the text, ALIGNMENT, POINTS:
                the alignment is the program's (0 top left to 8 bottom right,
                by row and column) or ALIGNED or FIT; the points are those the
                placement depends on (the insertion point of a left text or an
                MTEXT, the alignment point of a justified text, both of an
                aligned or fitted one), each "x,y" to three decimals; a
                "bottom" or "middle" TEXT's point where the program should
                put it, worked out by hand (HAND_POINTS)
    @SPLINE     LAYOUT, the start and the end point of the curve (of a closed
                one, "closed")
    @HATCHES    LAYOUT, the number of hatches

The text of an MTEXT is taken as the program keeps it: formatting codes
left out, a stacked fraction as its numbers ("3/4"; "1 2" without a bar).

With --exchange (after --details, if given), lines of what a DXF exchange
must keep follow, each "FILE <TAB> @<WHAT> <TAB> ...", without the names of
layers (which a name the program cannot hold as it stands changes):

    @ONLAYER    LAYOUT, KIND, the colour of the entity's layer (as @LAYER)
    @PLACED     LAYOUT, the text of a TEXT or an insert's ATTRIB, and the
                corners of its box where ezdxf draws it, in world
                coordinates, in ezdxf's order (the first at the start of the
                base line): a text turned, mirrored or moved shows
    @HATCH      LAYOUT, the pattern name, its type (76), the double flag
                (77), the number of pattern lines
    @DIM        LAYOUT, the dimension type (70 without its flag bits) and
                its definition points 10, 13, 14 and 15
    @DIMBLOCK   LAYOUT, what the dimension's block holds: each entity's kind,
                with a LINE's length and an ARC's radius and angles
    @NAMED      LAYOUT, KIND, what the entity's names find in the tables
                (a name renamed must find the same entry): the colour of
                its layer, the description of its line type (BYLAYER by
                layer, "-" for none in the table), the width factor of a
                TEXT's style and the text height of a DIMENSION's style
    @BLOCK      NAME, the kinds the block holds with their numbers; an
                insert of a block the file does not define is left out, and
                a block left without entities is none (nor its inserts),
                as the program reads them; "-" for a block so left out"""
import math
import os
import re
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "reader"))
from count_kinds import Counter, cells  # noqa: E402

STANDARD_WEIGHTS = {-1, -2, -3, 0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90,
                    100, 106, 120, 140, 158, 200, 211}


def library_names(path):
    """Upper-cased names of the simple line types of a .lin file."""
    names = set()
    with open(path, encoding="latin-1") as f:
        lines = [line.strip() for line in f]
    for header, data in zip(lines, lines[1:]):
        if not header.startswith("*") or "," not in header or not data.startswith("A,"):
            continue
        if all(c in "0123456789 ,-." for c in data[2:]):
            names.add(header[1:header.index(",")].upper())
    return names


class Props:
    def __init__(self, doc, library):
        self.doc = doc
        self.table = {lt.dxf.name.upper() for lt in doc.linetypes}
        self.library = library
        self.layer_weights = {}
        for layer in doc.layers:
            self.layer_weights[layer.dxf.name.upper()] = layer.dxf.get("lineweight", -3)

    def of(self, e):
        layer = e.dxf.get("layer", "0").upper()
        if e.dxf.hasattr("true_color"):
            colour = "T%d" % (e.dxf.true_color & 0xFFFFFF)
        else:
            number = e.dxf.get("color", 256)
            colour = str(number if 0 <= number <= 256 else 256)
        linetype = e.dxf.get("linetype", "BYLAYER").upper()
        if linetype not in self.table and linetype not in self.library:
            linetype = "BYLAYER"
        weight = e.dxf.get("lineweight", -1)
        if weight not in STANDARD_WEIGHTS or weight == -1:
            weight = self.layer_weights.get(layer, -3)
        return (layer, colour, linetype, str(weight))


def xy(v):
    return ",".join(("%.3f" % c).replace("-0.000", "0.000") for c in (v[0], v[1]))


def stacked(match):
    """A stacked fraction on one line, as the program shows it."""
    body = match.group(1)
    at = next((i for i, c in enumerate(body) if c in "/#^"), -1)
    if at < 0:
        return body
    upper, lower = body[:at], body[at + 1:]
    if body[at] != "^":
        return upper + "/" + lower
    return upper + lower if not upper or not lower else upper + " " + lower


def mtext_plain(text):
    text = re.sub(r"\\S([^;\\]*);", stacked, text)
    return ezdxf.tools.text.plain_mtext(text, split=False)


# A TEXT's justification (72, 73) as the program's alignment, by row and
# column; the left text on the base line is the bottom-left one.
def text_alignment(e):
    h, v = e.dxf.get("halign", 0), e.dxf.get("valign", 0)
    if h in (3, 5):
        return "ALIGNED" if h == 3 else "FIT"
    if h == 4:
        return "4"
    row = 0 if v == 3 else 1 if v == 2 else 2
    return str(row * 3 + (h if h in (1, 2) else 0))


# The program has no row at the descenders' foot ("bottom", 73 = 1) nor the
# "middle" (72 = 4) halfway between it and the capitals' top: such a text
# should stay where it stands, on the nearest row the program has (the base
# line, the middle of the capitals) with its point moved up by a descender's
# depth (a third of the height) or half of it, along the text's own up.
# Worked out by hand for the bottom and middle texts of the drawings made
# here (make_sample_versions.py: height 2.5, so a descender is 0.833; some
# turned by 15 degrees, where up is (-sin 15, cos 15) = (-0.259, 0.966)), by
# the point, 72 and 73 ezdxf reads; the paper layout's texts stand 100 to the
# right of the model's.
HAND_POINTS = {
    # MIDDLE, turned: (40, 50) + 0.417 * (-0.259, 0.966)
    ("40.000,50.000", 4, 0): "39.892,50.402",
    ("140.000,50.000", 4, 0): "139.892,50.402",
    # BOTTOM_LEFT: (100, 50) + (0, 0.833)
    ("100.000,50.000", 0, 1): "100.000,50.833",
    ("200.000,50.000", 0, 1): "200.000,50.833",
    # BOTTOM_CENTER, turned: (130, 50) + 0.833 * (-0.259, 0.966)
    ("130.000,50.000", 1, 1): "129.784,50.805",
    ("230.000,50.000", 1, 1): "229.784,50.805",
    # BOTTOM_RIGHT: (40, 60) + (0, 0.833)
    ("40.000,60.000", 2, 1): "40.000,60.833",
    ("140.000,60.000", 2, 1): "140.000,60.833",
}


# The point a TEXT is placed by, as the program should keep it: a bottom or
# middle one from HAND_POINTS (one not there is marked, so that it matches
# nothing the program writes), any other as ezdxf reads it.
def kept_point(e, point):
    h, v = e.dxf.get("halign", 0), e.dxf.get("valign", 0)
    if h != 4 and not (v == 1 and h in (0, 1, 2)):
        return xy(point)
    return HAND_POINTS.get((xy(point), h, v), "no hand-worked point for " + xy(point))


def text_details(index, e):
    if e.dxftype() == "MTEXT":
        align = e.dxf.get("attachment_point", 1) - 1
        return ("TEXT", str(index), "MTEXT", mtext_plain(e.text).replace("\n", "|"), str(align),
                xy(e.dxf.insert))
    align = text_alignment(e)
    insert = e.dxf.insert
    second = e.dxf.get("align_point", insert)
    if align == "6":
        points = kept_point(e, insert)
    elif align in ("ALIGNED", "FIT"):
        points = xy(insert) + " " + xy(second)
    else:
        points = kept_point(e, second)
    return ("TEXT", str(index), "TEXT", e.dxf.text, align, points)


def spline_details(index, e):
    try:
        curve = e.construction_tool()
        start, end = curve.point(0), curve.point(curve.max_t)
        if start.isclose(end, abs_tol=1e-6):
            # A closed curve may start anywhere along it, and the curve
            # through fit points is each program's own: closed is compared.
            ends = "closed"
        else:
            ends = xy(start) + " " + xy(end)
    except Exception:  # noqa: BLE001 - a curve ezdxf cannot build
        ends = "?"
    return ("SPLINE", str(index), ends)


def details(doc, layouts):
    names = {layout.layout_key: layout.name for layout in doc.layouts}
    rows = [("VERSION", doc.dxfversion),
            ("LAYOUTS", "|".join(names.get(layout.block_record_handle, "?")
                                 for layout in layouts[1:]))]
    for layer in doc.layers:
        colour = layer.dxf.get("color", 7)
        flags = layer.dxf.get("flags", 0)
        shade = "T%d" % (layer.dxf.true_color & 0xFFFFFF) if layer.dxf.hasattr(
            "true_color") else str(abs(colour))
        rows.append(("LAYER", layer.dxf.name.upper(), str(int(colour < 0)), str(flags & 1),
                     str(int(flags & 4 != 0)), str(layer.dxf.get("plot", 1)), shade))
    for index, layout in enumerate(layouts):
        hatches = 0
        for e in layout:
            if e.dxftype() in ("TEXT", "MTEXT"):
                rows.append(text_details(index, e))
            elif e.dxftype() == "SPLINE":
                rows.append(spline_details(index, e))
            elif e.dxftype() == "HATCH":
                hatches += 1
        rows.append(("HATCHES", str(index), str(hatches)))
    return ["@" + "\t".join(row) for row in rows]


def r2(v):
    return ("%.2f" % v).replace("-0.00", "0.00")


def layer_colour(doc, name):
    layer = doc.layers.get(name) if doc.layers.has_entry(name) else None
    if layer is None:
        return "7"
    if layer.dxf.hasattr("true_color"):
        return "T%d" % (layer.dxf.true_color & 0xFFFFFF)
    return str(abs(layer.dxf.get("color", 7)))


def named(doc, index, e):
    """What an entity's layer, line type and style names find in the tables."""
    kind = e.dxftype()
    linetype = e.dxf.get("linetype", "BYLAYER")
    if linetype.upper() in ("BYLAYER", "BYBLOCK", "CONTINUOUS"):
        found = linetype.upper()
    elif doc.linetypes.has_entry(linetype):
        found = doc.linetypes.get(linetype).dxf.get("description", "")
    else:
        found = "-"
    row = ("NAMED", str(index), kind, layer_colour(doc, e.dxf.get("layer", "0")), found)
    if kind == "TEXT":
        style = e.dxf.get("style", "Standard")
        row += (r2(doc.styles.get(style).dxf.get("width", 1)) if doc.styles.has_entry(style)
                else "-",)
    if kind == "DIMENSION":
        style = e.dxf.get("dimstyle", "Standard")
        row += (r2(doc.dimstyles.get(style).dxf.get("dimtxt", 2.5))
                if doc.dimstyles.has_entry(style) else "-",)
    return row


def placed(index, e):
    from ezdxf import disassemble
    corners = list(disassemble.make_primitive(e).vertices())[:4]
    return ("PLACED", str(index), e.dxf.text) + tuple(r2(v.x) + "," + r2(v.y) for v in corners)


def dim_block(doc, e):
    block = doc.blocks.get(e.dxf.get("geometry", ""))
    items = []
    for b in block or []:
        kind = b.dxftype()
        if kind == "LINE":
            items.append("LINE " + r2((b.dxf.end - b.dxf.start).magnitude))
        elif kind == "ARC":
            items.append("ARC " + " ".join(r2(v) for v in (b.dxf.radius, b.dxf.start_angle,
                                                            b.dxf.end_angle)))
        else:
            items.append(kind)
    return " ".join(sorted(items))


def kept_blocks(doc):
    """The blocks the program keeps, each with its entities' kinds counted:
    inserts of blocks the file does not define go, and so do blocks left
    without entities, and their inserts, until none is left so."""
    contents = {}
    for block in doc.blocks:
        name = block.name.upper()
        if block.block_record.is_any_layout or name.startswith("*"):
            continue
        # Of the attribute definitions only the constant ones are drawn.
        contents[name] = [(e.dxftype(), e.dxf.name.upper() if e.dxftype() == "INSERT" else "")
                          for e in block
                          if e.dxftype() != "ATTDEF" or e.dxf.get("flags", 0) & 2]
    gone = set()
    while True:
        known = set(contents) - gone
        emptied = set()
        for name in known:
            items = [i for i in contents[name] if i[0] != "INSERT" or i[1] in known]
            contents[name] = items
            if not items:
                emptied.add(name)
        if not emptied:
            break
        gone |= emptied
    rows = []
    for name in sorted(contents):
        if name in gone:
            rows.append(("BLOCK", name, "-"))
            continue
        counts = {}
        for kind, _ in contents[name]:
            counts[kind] = counts.get(kind, 0) + 1
        rows.append(("BLOCK", name, " ".join("%s %d" % kc for kc in sorted(counts.items()))))
    return rows


def exchange(doc, layouts):
    rows = []
    for index, layout in enumerate(layouts):
        for e in layout:
            kind = e.dxftype()
            if kind not in ("VIEWPORT",):
                rows.append(("ONLAYER", str(index), kind,
                             layer_colour(doc, e.dxf.get("layer", "0"))))
                rows.append(named(doc, index, e))
            texts = [e] if kind == "TEXT" else list(e.attribs) if kind == "INSERT" else []
            rows += [placed(index, t) for t in texts if t.dxf.get("text", "")]
            if kind == "HATCH":
                rows.append(("HATCH", str(index), e.dxf.pattern_name.upper(),
                             str(e.dxf.get("pattern_type", 1)),
                             str(e.dxf.get("pattern_double", 0)),
                             str(len(e.pattern.lines) if e.pattern else 0)))
            if kind == "DIMENSION":
                points = [xy(e.dxf.get(a, (0, 0, 0))) for a in ("defpoint", "defpoint2",
                                                                 "defpoint3", "defpoint4")]
                rows.append(("DIM", str(index), str(e.dxf.dimtype & 15)) + tuple(points))
                rows.append(("DIMBLOCK", str(index), dim_block(doc, e)))
    rows += kept_blocks(doc)
    return ["@" + "\t".join(row) for row in rows]


def main(args):
    library = set()
    with_details = with_exchange = False
    if args and args[0] == "--details":
        with_details = True
        args = args[1:]
    if args and args[0] == "--exchange":
        with_exchange = True
        args = args[1:]
    if len(args) >= 2 and args[0] == "--lin":
        library = library_names(args[1])
        args = args[2:]
    out = []
    for path in args:
        try:
            doc = ezdxf.readfile(path)
        except Exception:  # noqa: BLE001 - any failure is reported per file
            out.append(f"{path}\tERROR")
            continue
        counter = Counter(doc)
        props = Props(doc, library)
        layouts = [doc.modelspace()]
        for record in doc.block_records:
            if "*PAPER_SPACE" in record.dxf.name.upper():
                layouts.append(doc.blocks.get(record.dxf.name))
        for index, layout in enumerate(layouts):
            for e in layout:
                rows = []
                kind = counter.kind(e)
                if kind is not None:
                    rows += [(kind, e)] * cells(e)
                if e.dxftype() == "INSERT":
                    rows += [("TEXT", a) for a in e.attribs if a.dxf.get("text", "")]
                if e.dxftype() == "MTEXT" and e.has_columns:
                    from count_kinds import mtext_empty
                    rows += [("TEXT", c) for c in e.columns.linked_columns if not mtext_empty(c)]
                for kind, entity in rows:
                    out.append("\t".join((path, str(index), kind) + props.of(entity)))
        if with_details:
            out += [path + "\t" + line for line in details(doc, layouts)]
        if with_exchange:
            out += [path + "\t" + line for line in exchange(doc, layouts)]
    sys.stdout.write("".join(line + "\n" for line in out))


if __name__ == "__main__":
    main(sys.argv[1:])
