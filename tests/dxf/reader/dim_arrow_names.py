#!/usr/bin/python3
"""Reads a DXF file with ezdxf (an independent reader) and prints as JSON,
for each DIMENSION and ARC_DIMENSION of the model space in order, the
arrowheads it is drawn with as its style and its own overrides give them:
{"style": name, "first", "second", "leader": the arrow block names
upper-cased without their leading "_", "CLOSEDFILLED" for none (the
default arrowhead)}; the first and second arrows are those of DIMBLK1 and
DIMBLK2 where DIMSAH is on, else DIMBLK's; "tick" its tick size
(DIMTSZ) and "size" its arrow size (DIMASZ).  For each LEADER of the model
space, in "leaders": {"style", "leader": its arrow as DIMLDRBLK gives it,
"size": DIMASZ times DIMSCALE}.  The audit's errors go in "errors"."""
import json
import sys

import ezdxf
from ezdxf.entities.dimstyleoverride import DimStyleOverride

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def name(block):
    block = (block or "").upper().lstrip("_")
    return block or "CLOSEDFILLED"


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    out = {"errors": [str(e.message) for e in auditor.errors], "dimensions": [], "leaders": []}
    for dim in doc.modelspace().query("DIMENSION ARC_DIMENSION"):
        style = dim.override()
        split = bool(style.get("dimsah", 0))
        first = style.get("dimblk1" if split else "dimblk", "")
        second = style.get("dimblk2" if split else "dimblk", "")
        out["dimensions"].append({"style": dim.dxf.dimstyle, "first": name(first),
                                  "second": name(second),
                                  "leader": name(style.get("dimldrblk", "")),
                                  "tick": style.get("dimtsz", 0.0),
                                  "size": style.get("dimasz", 2.5)})
    for leader in doc.modelspace().query("LEADER"):
        style = DimStyleOverride(leader)
        out["leaders"].append({"style": leader.dxf.dimstyle,
                               "leader": name(style.get("dimldrblk", "")),
                               "size": style.get("dimasz", 2.5) * style.get("dimscale", 1.0)})
    print(json.dumps(out))


main(sys.argv[1])
