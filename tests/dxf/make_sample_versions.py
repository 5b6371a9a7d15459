#!/usr/bin/python3
"""Writes, with ezdxf (an independent writer), one small drawing per DXF
version from R12 to R2018 into the folder named on the command line, as
"sample_<VERSION>.dxf".  Each holds layers with their own colour, line type
and line weight (one not plotted and one in a true colour where the version
has them), entities in model space and in two paper layouts (one in R12,
which has a single paper space) with by-layer, by-block and explicit
colours, line types and line weights, a block with an insert and a
multiple insert, texts of every justification, MTEXT with stacked fractions
and a dimension style with its own text style.

Beside them "closing_<VERSION>.dxf" (R2000 on): a spline whose last fit
point is its first and a hatch whose line edges leave a small gap."""
import os
import sys

import ezdxf
from ezdxf.enums import TextEntityAlignment

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False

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
    # A multiple insert: 2 rows and 3 columns, the grid turned with it.
    space.add_blockref("Part", (60 + shift, 10),
                       dxfattribs={"layer": "Walls", "rotation": 30}).grid((2, 3), (4, 7))
    texts(space, shift)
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


ALIGNMENTS = [a for a in TextEntityAlignment]


def texts(space, shift):
    """A TEXT of every justification, some turned."""
    for i, align in enumerate(ALIGNMENTS):
        x, y = 40 + shift + 30 * (i % 4), 40 + 10 * (i // 4)
        second = (x + 20, y + 5) if i % 2 else (x + 16, y)
        text = space.add_text(f"Just {align.name}", dxfattribs={
            "layer": "Thin", "height": 2.5, "rotation": 15 if i % 3 == 1 else 0})
        text.set_placement((x, y), second, align)


def stacked(space):
    """MTEXT with stacked fractions over a bar, diagonal and without a bar."""
    for i, code in enumerate([r"\S3/4;", r"\S1^2;", r"\S1#8;", r"A {\H2;\S5/16;} inch"]):
        space.add_mtext(code, dxfattribs={"layer": "Walls", "char_height": 2.5,
                                          "insert": (-40, 10 * i)})


def dimensions(doc, space):
    """A dimension style with a text style of its own, and a dimension whose
    arrows the dimension itself sets."""
    doc.styles.new("Slanted", dxfattribs={"font": "txt.shx", "width": 0.8})
    doc.dimstyles.new("Fancy", dxfattribs={"dimtxsty": "Slanted", "dimtxt": 3})
    space.add_linear_dim(base=(0, -20), p1=(0, -10), p2=(30, -10), dimstyle="Fancy").render()
    dim = space.add_linear_dim(base=(0, -40), p1=(0, -30), p2=(30, -30), dimstyle="Fancy",
                               override={"dimblk": "DOT"})
    dim.render()


def closing(version, folder):
    """A spline that ends on its first fit point and a hatch whose four line
    edges leave a gap of 1e-4 on a 50-unit loop."""
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()
    msp.add_spline([(0, 0), (10, 0), (10, 10), (0, 10), (0, 0)])
    hatch = msp.add_hatch(color=3)
    edges = hatch.paths.add_edge_path()
    corners = [(0, 0), (50, 0), (50, 50), (0, 50), (0, 1e-4)]
    for a, b in zip(corners, corners[1:]):
        edges.add_line(a, b)
    msp.add_line((0, 0), (5, 5))
    doc.saveas(os.path.join(folder, f"closing_{version}.dxf"))


def main():
    folder = sys.argv[1]
    for version in VERSIONS:
        doc = ezdxf.new(version, setup=True)
        doc.layers.get("0").dxf.lineweight = 25
        doc.layers.add("Walls", color=1, linetype="DASHED", lineweight=50)
        doc.layers.add("Thin", color=3, lineweight=13)
        doc.layers.add("Hidden", color=8, linetype="CENTER")
        if version != "R12":
            doc.layers.add("Plotless", color=2).dxf.plot = 0
            doc.layers.add("Tinted", color=5).rgb = (20, 140, 230)
        block = doc.blocks.new("Part")
        block.add_line((0, 0), (5, 5), dxfattribs={"layer": "0"})
        block.add_circle((0, 0), 1, dxfattribs={"layer": "Walls"})
        fill(doc, doc.modelspace(), version, 0)
        fill(doc, doc.layout("Layout1"), version, 100)
        if version != "R12":
            second = doc.layouts.new("Second")
            second.add_line((0, 0), (50, 50), dxfattribs={"layer": "Thin", "color": 4})
            second.add_circle((20, 20), 5, dxfattribs={"layer": "Walls", "lineweight": 100})
            msp = doc.modelspace()
            msp.add_line((0, 0), (1, 1), dxfattribs={"layer": "Plotless"})
            msp.add_circle((0, 0), 1, dxfattribs={"layer": "Tinted"})
            stacked(msp)
            dimensions(doc, msp)
            closing(version, folder)
        doc.saveas(os.path.join(folder, f"sample_{version}.dxf"))


if __name__ == "__main__":
    main()
