#!/usr/bin/python3
"""Writes with ezdxf the fixture dimstyle-values-kinds.dxf of
tests/data/faults (run it in that folder; the file there is its output,
kept as it was made): dimension styles that name their arrow blocks and
hold other values than the defaults, and one dimension of every kind the
program has (rotated, aligned, two-line and three-point angular, radius,
diameter, ordinate, arc length) in each style, without overrides; then one
of every kind in the style VALUES with overrides (DSTYLE) of its arrows,
text height, dimension-line colour and precision; and a block holding a
rotated dimension in the style SPLIT, inserted once.

Styles:
- TICKS: arrows _ARCHTICK, leader arrow _DOT;
- OPENARR: arrows _OPEN;
- SPLIT: separate arrows (DIMSAH) _DOT and _OBLIQUE;
- VALUES: arrows _OPEN30, leader _SMALL, and other sizes, colours, units
  and suppressions than the standard style."""
import ezdxf
from ezdxf.math import Vec2

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False

STYLES = {
    "TICKS": {"dimblk": "ARCHTICK", "dimldrblk": "DOT"},
    "OPENARR": {"dimblk": "OPEN"},
    "SPLIT": {"dimsah": 1, "dimblk1": "DOT", "dimblk2": "OBLIQUE"},
    "VALUES": {
        "dimblk": "OPEN30", "dimldrblk": "SMALL", "dimasz": 3.5, "dimtxt": 3.0, "dimexo": 1.0,
        "dimexe": 2.0, "dimgap": 1.2, "dimdli": 6.0, "dimcen": 1.5, "dimclrd": 1, "dimclre": 3,
        "dimclrt": 5, "dimdec": 3, "dimadec": 1, "dimlfac": 2.0, "dimtad": 0, "dimzin": 0,
        "dimse1": 1, "dimsd2": 1, "dimtih": 1, "dimtoh": 1, "dimdsep": ord("."), "dimaunit": 0,
        "dimlwd": 35, "dimlwe": 18, "dimjust": 1, "dimrnd": 0.5,
    },
}

OVERRIDE = {"dimsah": 1, "dimblk1": "DOT", "dimblk2": "BOXFILLED", "dimldrblk": "OPEN90",
            "dimtxt": 4.0, "dimclrd": 2, "dimdec": 1}


def kinds(msp, x, y, style, override=None):
    """One dimension of every kind in a 100 x 100 cell at (x, y)."""
    o = override or {}

    def at(dx, dy):
        return Vec2(x + dx, y + dy)

    msp.add_linear_dim(base=at(0, 12), p1=at(0, 0), p2=at(30, 0), dimstyle=style,
                       override=o).render()
    aligned = msp.add_aligned_dim(p1=at(40, 0), p2=at(70, 20), distance=8, dimstyle=style,
                                  override=o)
    aligned.render()
    # ezdxf writes it as a rotated dimension at the points' angle: made the
    # aligned kind (type 1, its block made).
    aligned.dimension.dxf.dimtype = 1 | 32
    msp.add_angular_dim_2l(base=at(15, 35), line1=(at(0, 30), at(30, 30)),
                           line2=(at(0, 30), at(25, 45)), dimstyle=style,
                           override=o).render()
    msp.add_angular_dim_3p(base=at(55, 45), center=at(40, 30), p1=at(60, 30),
                           p2=at(40, 50), dimstyle=style, override=o).render()
    msp.add_circle(at(15, 70), 8)
    msp.add_radius_dim(center=at(15, 70), radius=8, angle=30, dimstyle=style,
                       override=o).render()
    msp.add_circle(at(50, 70), 8)
    msp.add_diameter_dim(center=at(50, 70), radius=8, angle=45, dimstyle=style,
                         override=o).render()
    msp.add_ordinate_y_dim(feature_location=at(80, 10), offset=(15, 5), origin=at(0, 0),
                           dimstyle=style, override=o).render()
    msp.add_arc(at(80, 70), 10, 0, 90)
    msp.add_arc_dim_3p(base=at(92, 82), center=at(80, 70), p1=at(90, 70),
                       p2=at(80, 80), dimstyle=style, override=o).render()


def main():
    doc = ezdxf.new("R2018", setup=True)
    arrows = {"dimblk": "blk", "dimblk1": "blk1", "dimblk2": "blk2", "dimldrblk": "ldrblk"}
    for name, attribs in STYLES.items():
        style = doc.dimstyles.new(name)
        style.set_arrows(**{arrows[k]: v for k, v in attribs.items() if k in arrows})
        for key, value in attribs.items():
            if key not in arrows:
                style.dxf.set(key, value)
    msp = doc.modelspace()
    for row, name in enumerate(STYLES):
        kinds(msp, 0, 120 * row, name)
    kinds(msp, 150, 0, "VALUES", OVERRIDE)
    block = doc.blocks.new("WITHDIM")
    block.add_linear_dim(base=(0, 10), p1=(0, 0), p2=(20, 0), dimstyle="SPLIT").render()
    msp.add_blockref("WITHDIM", (300, 0))
    doc.saveas("dimstyle-values-kinds.dxf")


main()
