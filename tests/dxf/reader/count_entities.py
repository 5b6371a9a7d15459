#!/usr/bin/python3
"""Reads each DXF file in the folder named on the command line with ezdxf (an
independent reader) and prints, per file, how many entities of the simple
kinds its model space holds: one line "FILE KIND COUNT" per kind met, and
"FILE - 0" for a file with none.  Points on the layer DEFPOINTS are left out,
traces count as solids, and a file ezdxf cannot read prints "FILE ERROR"."""
import collections
import os
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False

KINDS = {"LINE", "CIRCLE", "ARC", "ELLIPSE", "POINT", "SOLID", "TRACE", "RAY", "XLINE"}

folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if not name.lower().endswith(".dxf"):
        continue
    try:
        doc = ezdxf.readfile(os.path.join(folder, name))
    except Exception:  # noqa: BLE001 - any failure is reported per file
        print(name, "ERROR")
        continue
    counts = collections.Counter()
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind not in KINDS:
            continue
        if kind == "POINT" and e.dxf.layer.upper() == "DEFPOINTS":
            continue
        counts["SOLID" if kind == "TRACE" else kind] += 1
    if not counts:
        print(name, "-", 0)
    for kind, n in sorted(counts.items()):
        print(name, kind, n)
