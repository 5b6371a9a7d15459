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
an entity on a layer missing from the table has the default weight -3."""
import os
import sys

import ezdxf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "reader"))
from count_kinds import Counter  # noqa: E402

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


def main(args):
    library = set()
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
                    rows.append((kind, e))
                if e.dxftype() == "INSERT":
                    rows += [("TEXT", a) for a in e.attribs if a.dxf.get("text", "")]
                if e.dxftype() == "MTEXT" and e.has_columns:
                    from count_kinds import mtext_empty
                    rows += [("TEXT", c) for c in e.columns.linked_columns if not mtext_empty(c)]
                for kind, entity in rows:
                    out.append("\t".join((path, str(index), kind) + props.of(entity)))
    sys.stdout.write("".join(line + "\n" for line in out))


if __name__ == "__main__":
    main(sys.argv[1:])
