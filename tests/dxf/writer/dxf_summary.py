#!/usr/bin/python3
"""Reads a DXF file with ezdxf (an independent reader) and prints what the
writer tests compare, one item a line, tab-separated:
  count LAYOUT TYPE N     entities of each type in each layout
  arc START END CCW       every arc edge of the model's hatches
  ellipse START END CCW   every elliptic edge of the model's hatches
  mtext TEXT              the raw text of every MTEXT in model space
Exits 2 when the file cannot be read."""
import sys

import ezdxf


def main(path):
    sys.stdout.reconfigure(encoding="utf-8")
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # noqa: BLE001 - any read failure is reported
        print(f"cannot read: {exc}")
        return 2
    for layout in doc.layouts:
        counts = {}
        for e in layout:
            counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
        for kind in sorted(counts):
            print(f"count\t{layout.name}\t{kind}\t{counts[kind]}")
    msp = doc.modelspace()
    for hatch in msp.query("HATCH"):
        for path in hatch.paths:
            for edge in getattr(path, "edges", []):
                if edge.type == 2:
                    print(f"arc\t{edge.start_angle:g}\t{edge.end_angle:g}\t{int(edge.ccw)}")
                elif edge.type == 3:
                    print(f"ellipse\t{edge.start_angle:g}\t{edge.end_angle:g}\t{int(edge.ccw)}")
    for mtext in msp.query("MTEXT"):
        print("mtext\t" + mtext.text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
