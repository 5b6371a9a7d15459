#!/usr/bin/python3
"""Writes, with ezdxf (an independent writer), one small drawing per DXF
version from R12 to R2018 into the folder named on the command line, as
"sample_<VERSION>.dxf".  Each holds layers with their own colour, line type
and line weight, entities in model space and in two paper layouts (one in
R12, which has a single paper space) with by-layer, by-block and explicit
colours, line types and line weights, and a block with an insert."""
import os
import sys

import ezdxf

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def fill(doc, space, version, shift):
    """Entities of every kind the version holds, with assorted properties."""
    old = version == "R12"
    space.add_line((0 + shift, 0), (10 + shift, 0), dxfattribs={"layer": "Walls"})
    space.add_line((0 + shift, 2), (10 + shift, 2), dxfattribs={"layer": "0"})
    space.add_line((0 + shift, 1), (10 + shift, 1),
                   dxfattribs={"layer": "0", "color": 5, "lineweight": 35, "linetype": "DASHED"})
    space.add_circle((5 + shift, 5), 2,
                     dxfattribs={"layer": "Thin", "color": 0, "linetype": "ByBlock"})
    space.add_arc((5 + shift, 5), 3, 10, 170,
                  dxfattribs={"layer": "Hidden", "lineweight": -2, "linetype": "Continuous"})
    space.add_point((1 + shift, 1), dxfattribs={"layer": "Walls", "color": 3})
    space.add_solid([(0 + shift, 0), (1 + shift, 0), (0 + shift, 1), (1 + shift, 1)],
                    dxfattribs={"layer": "Hidden", "lineweight": 50})
    space.add_text("Note", dxfattribs={"layer": "Thin", "height": 2.5, "color": 1,
                                       "insert": (2 + shift, 8)})
    space.add_blockref("Part", (20 + shift, 0), dxfattribs={"layer": "Walls", "lineweight": 25})
    if old:
        space.add_polyline2d([(0 + shift, 0), (4 + shift, 0), (4 + shift, 3)],
                             dxfattribs={"layer": "Walls", "color": 6})
        return
    space.add_lwpolyline([(0 + shift, 0), (4 + shift, 0), (4 + shift, 3)],
                         dxfattribs={"layer": "Walls", "color": 6, "lineweight": 18})
    space.add_ellipse((8 + shift, 8), (3, 0), 0.5,
                      dxfattribs={"layer": "Thin", "linetype": "CENTER"})
    space.add_spline([(0 + shift, 0), (2 + shift, 3), (5 + shift, 1), (7 + shift, 4)],
                     dxfattribs={"layer": "Hidden", "color": 2, "lineweight": 70})
    space.add_mtext("Paragraph", dxfattribs={"layer": "Walls", "char_height": 2.5,
                                             "insert": (2 + shift, 12), "linetype": "DASHED"})
    hatch = space.add_hatch(color=4, dxfattribs={"layer": "Thin", "lineweight": 13})
    hatch.paths.add_polyline_path([(30 + shift, 0), (34 + shift, 0), (34 + shift, 4)],
                                  is_closed=True)


def main():
    folder = sys.argv[1]
    for version in VERSIONS:
        doc = ezdxf.new(version, setup=True)
        doc.layers.get("0").dxf.lineweight = 25
        doc.layers.add("Walls", color=1, linetype="DASHED", lineweight=50)
        doc.layers.add("Thin", color=3, lineweight=13)
        doc.layers.add("Hidden", color=8, linetype="CENTER")
        block = doc.blocks.new("Part")
        block.add_line((0, 0), (5, 5), dxfattribs={"layer": "0"})
        block.add_circle((0, 0), 1, dxfattribs={"layer": "Walls"})
        fill(doc, doc.modelspace(), version, 0)
        fill(doc, doc.layout("Layout1"), version, 100)
        if version != "R12":
            second = doc.layouts.new("Second")
            second.add_line((0, 0), (50, 50), dxfattribs={"layer": "Thin", "color": 4})
            second.add_circle((20, 20), 5, dxfattribs={"layer": "Walls", "lineweight": 100})
        doc.saveas(os.path.join(folder, f"sample_{version}.dxf"))


if __name__ == "__main__":
    main()
