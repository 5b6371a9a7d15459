#!/usr/bin/python3
"""The table of arrowheads: dimensions and leaders whose arrows every arrow
name ezdxf knows gives, by each of the groups that name them, drawn by
ezdxf (an independent writer and reader).

  arrow_table.py make FOLDER
      Writes arrows-R12.dxf and arrows-R2010.dxf into FOLDER (each dimension
      rendered: its block holds the arrows other programs draw) and prints
      as JSON {file name: [entity, ...]} the arrows each DIMENSION and
      LEADER of the model space draws, in the order of the file.

  arrow_table.py drawn FILE ...
      The same for files written by another program: each dimension is
      rendered anew by ezdxf from its groups (its style, its overrides).

An entity is {"kind": DXF kind, "arrows": [[NAME, SIZE], ...]}: the arrow
blocks its dimension block inserts (a leader: the arrow its DIMLDRBLK and
DIMASZ give it), upper-cased without the leading "_", the closed filled
arrow "CLOSEDFILLED", each with its size (the insert's scale), sorted, each
once; no arrow (NONE) is left out.  The texts are drawn without matplotlib,
so that their sizes (and the arrows' places) do not depend on it."""
import json
import os
import sys

import ezdxf
from ezdxf.entities.dimstyleoverride import DimStyleOverride
from ezdxf.math import Vec2
from ezdxf.render.arrows import ARROWS

ezdxf.options.use_matplotlib = False

# Every arrow name ezdxf knows: AutoCAD's ("" the closed filled arrow) and
# ezdxf's own, which are blocks of the user's own to other programs.
NAMES = sorted(ARROWS.__acad__) + sorted(ARROWS.__ezdxf__)

DIM_KINDS = ["linear", "aligned", "angular2l", "angular3p", "radius", "diameter", "ordinate",
             "arc"]


def arrow_name(block):
    name = block.upper().lstrip("_")
    return name or "CLOSEDFILLED"


def add_kind(msp, kind, x, y, style, override):
    """One dimension (or leader) of the kind in a 100 x 100 cell at (x, y)."""
    o = dict(override or {})

    def at(dx, dy):
        return Vec2(x + dx, y + dy)

    if kind == "linear":
        d = msp.add_linear_dim(base=at(0, 20), p1=at(10, 10), p2=at(60, 10), dimstyle=style,
                               override=o)
    elif kind == "aligned":
        d = msp.add_aligned_dim(p1=at(10, 10), p2=at(60, 40), distance=8, dimstyle=style,
                                override=o)
        d.render()
        # ezdxf writes it as a rotated dimension at the points' angle: made
        # the aligned kind (type 1, its block made).
        d.dimension.dxf.dimtype = 1 | 32
        return
    elif kind == "angular2l":
        d = msp.add_angular_dim_2l(base=at(40, 45), line1=(at(10, 10), at(80, 10)),
                                   line2=(at(10, 10), at(70, 60)), dimstyle=style, override=o)
    elif kind == "angular3p":
        d = msp.add_angular_dim_3p(base=at(60, 60), center=at(10, 10), p1=at(80, 10),
                                   p2=at(10, 80), dimstyle=style, override=o)
    elif kind == "radius":
        msp.add_circle(at(50, 50), 30)
        d = msp.add_radius_dim(center=at(50, 50), radius=30, angle=30, dimstyle=style,
                               override=o)
    elif kind == "diameter":
        msp.add_circle(at(50, 50), 30)
        d = msp.add_diameter_dim(center=at(50, 50), radius=30, angle=45, dimstyle=style,
                                 override=o)
    elif kind == "ordinate":
        d = msp.add_ordinate_y_dim(feature_location=at(60, 30), offset=(20, 10),
                                   origin=at(0, 0), dimstyle=style, override=o)
    elif kind == "arc":
        msp.add_arc(at(10, 10), 50, 0, 90)
        d = msp.add_arc_dim_3p(base=at(60, 60), center=at(10, 10), p1=at(60, 10),
                               p2=at(10, 60), dimstyle=style, override=o)
    elif kind == "leader":
        msp.add_leader([at(10, 10), at(50, 50), at(80, 50)], dimstyle=style, override=o)
        return
    d.render()


def make(folder):
    out = {}
    for version in ("R12", "R2010"):
        doc = ezdxf.new(version, setup=True)
        msp = doc.modelspace()
        # ezdxf's own arrows are blocks the drawing defines.
        for n in ARROWS.__ezdxf__:
            ARROWS.create_block(doc.blocks, n)
        r12 = version == "R12"
        kinds = [k for k in DIM_KINDS if not (r12 and k == "arc")]
        leader = [] if r12 else ["leader"]
        row = 0
        # Each row: a style (its arrows set by set_arrows, other values on
        # it), the kinds drawn in it and the override of each.

        def style(name, arrows=None, **values):
            s = doc.dimstyles.new(name)
            # The arrow size given: a style without one is drawn at 0.25
            # by ezdxf, at the reader's default by others.
            values.setdefault("dimasz", 2.5)
            if arrows:
                s.set_arrows(**arrows)
            for key, value in values.items():
                s.dxf.set(key, value)
            return name

        def draw(name, row_kinds, override=None):
            nonlocal row
            for col, kind in enumerate(row_kinds):
                add_kind(msp, kind, 110 * col, 110 * row, name, override)
            row += 1

        def some(i, *first):
            # The kinds of a row that need not show all: the first given,
            # then one more in turn.
            rest = [k for k in kinds if k not in first]
            return list(first) + [rest[i % len(rest)]]

        for i, n in enumerate(NAMES):
            other, third = NAMES[(i + 1) % len(NAMES)], NAMES[(i + 5) % len(NAMES)]
            # DIMBLK: every kind; the leader draws DIMLDRBLK's (none set).
            draw(style(f"BLK{i}", {"blk": n}), kinds + leader)
            # DIMBLK1 and DIMBLK2 with DIMSAH 1 (DIMBLK stale).
            draw(style(f"SAH1_{i}", {"blk": third, "blk1": n, "blk2": other}),
                 some(i, "linear", "radius"))
            # DIMSAH 0: DIMBLK at both ends, DIMBLK1 and DIMBLK2 stale.
            s = style(f"SAH0_{i}", {"blk1": other, "blk2": third, "blk": n})
            doc.dimstyles.get(s).dxf.dimsah = 0
            draw(s, some(i + 3, "linear"))
            # DIMLDRBLK: the leader draws it, the radius dimension does not.
            draw(style(f"LDR{i}", {"ldrblk": n}), ["radius"] + leader)
            # Overrides of a style of other arrows: DIMBLK, then DIMBLK1 and
            # DIMBLK2, then a leader's DIMLDRBLK and size.
            base = style(f"OV{i}", {"blk": "ARCHTICK", "ldrblk": "DOT"})
            draw(base, some(i, "linear", "radius"), {"dimblk": n, "dimsah": 0})
            draw(base, some(i + 5, "linear"), {"dimblk1": n, "dimblk2": other, "dimsah": 1})
            if leader:
                draw(base, leader, {"dimldrblk": n, "dimasz": 1.5})
        # Back to the closed filled arrow over a style of other arrows.
        back = style("BACK", {"blk": "ARCHTICK", "ldrblk": "DOT"})
        draw(back, ["linear", "radius"], {"dimblk": "", "dimsah": 0})
        draw(back, ["linear"], {"dimblk1": "", "dimblk2": "OPEN", "dimsah": 1})
        if leader:
            draw(back, leader, {"dimldrblk": ""})
        # Ticks: a style's (its arrows stale), a dimension's own, and none
        # over a style's.
        ticks = style("TICKS", {"blk": "DOT", "ldrblk": "OPEN"}, dimtsz=1.5, dimasz=3.0)
        # (ezdxf 0.18 fails to draw the diameter dimension with ticks.)
        draw(ticks, [k for k in kinds if k != "diameter"] + leader)
        draw(style("PLAIN", {"blk": "OPEN"}), ["linear", "radius"], {"dimtsz": 0.75})
        draw(ticks, ["linear", "radius"], {"dimtsz": 0.0})
        name = f"arrows-{version}.dxf"
        doc.saveas(os.path.join(folder, name))
        out[name] = drawn(doc, False)
    print(json.dumps(out))


def drawn(doc, render):
    entities = []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "LEADER":
            style = DimStyleOverride(e)
            name = style.get("dimldrblk", "")
            size = style.get("dimasz", 2.5) * (style.get("dimscale", 1.0) or 1.0)
            arrows = [] if arrow_name(name) == "NONE" else [[arrow_name(name), round(size, 6)]]
        elif kind in ("DIMENSION", "ARC_DIMENSION"):
            if render:
                e.override().render()
            block = doc.blocks.get(e.dxf.geometry)
            arrows = sorted({(arrow_name(i.dxf.name), round(i.dxf.xscale, 6))
                             for i in block.query("INSERT")
                             if arrow_name(i.dxf.name) != "NONE"})
            arrows = [list(a) for a in arrows]
        else:
            continue
        entities.append({"kind": kind, "arrows": arrows})
    return entities


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        print(json.dumps({path: drawn(ezdxf.readfile(path), True) for path in sys.argv[2:]}))


main()
