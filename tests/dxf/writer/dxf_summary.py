#!/usr/bin/python3
"""Reads a DXF file with ezdxf (an independent reader) and prints what the
writer tests compare, one item a line, tab-separated:
  count LAYOUT TYPE N     entities of each type in each layout
  arc START END CCW       every arc edge of the model's hatches
  ellipse START END CCW   every elliptic edge of the model's hatches
  mtext TEXT              the raw text of every MTEXT in model space
  dim TYPE KIND VALUE     every dimension in model space: its entity type,
                          its type code (group 70 without the flags) and
                          what ezdxf measures ("x,y" for an ordinate, "-"
                          when ezdxf has no measurement for the kind)
  legs X,Y X,Y X,Y X,Y    every two-line angular dimension in model space:
                          its first line from first to second point, then
                          its second line, as ezdxf measures them
  leader N ARROW PATH     every LEADER in model space: its vertex count,
                          arrowhead flag and path type
Exits 2 when the file cannot be read."""
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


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
    for dim in msp.query("DIMENSION ARC_DIMENSION LARGE_RADIAL_DIMENSION"):
        try:
            value = dim.get_measurement()
            value = f"{value.x:.6f},{value.y:.6f}" if hasattr(value, "x") else f"{value:.6f}"
        except TypeError:
            value = "-"
        print(f"dim\t{dim.dxftype()}\t{dim.dimtype}\t{value}")
        if dim.dxftype() == "DIMENSION" and dim.dimtype == 2:
            legs = [dim.dxf.defpoint2, dim.dxf.defpoint3, dim.dxf.defpoint4, dim.dxf.defpoint]
            print("legs\t" + " ".join(f"{p.x:g},{p.y:g}" for p in legs))
    for leader in msp.query("LEADER"):
        print(f"leader\t{len(leader.vertices)}\t{leader.dxf.has_arrowhead}\t{leader.dxf.path_type}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
