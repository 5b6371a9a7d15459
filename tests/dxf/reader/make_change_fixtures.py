#!/usr/bin/python3
"""Writes with ezdxf two fixtures of tests/data/faults (run it in that
folder; the files there are its output, kept as they were made):

- left-out-kinds.dxf: a polyface and a polygon mesh, line types with a text
  element (GASLINE2) and a shape element (BATTING2), and a layer (GLASS)
  half transparent, with a line on it and a lightweight polyline;
- paper-sizes.dxf: empty paper layouts on ISO A0, ANSI B (in inches),
  500 x 300 mm and ISO A1 with a plot rotation of a quarter turn;
- mtext-mask-truecolor.dxf: an MTEXT with a background mask in a true
  colour, and one "m\\S2^;" (m squared) with "H\\S^2;O" (a subscript);
- left-out-extras.dxf: MTEXT background masks in the canvas colour and
  with a border factor of 2.5, a stacked superscript without raised
  characters ("x\\Sab^;"), a line and a circle half transparent, and an
  associative hatch with a rational spline edge;
- tilted-planes.dxf: a circle, an arc, a lightweight polyline and a text on
  tilted planes (extrusions other than +Z and -Z), at an elevation;
- names-in-tables.dxf: names that one table holds twice ("L" and "L "
  among the layers, "T" and "T " among the line types, "S" and "S " among
  the text styles, "D" and "D " among the dimension styles) and the other
  tables once, each entry told apart by its colour, description, width
  factor or text height, and texts, lines and a dimension naming them
  across the tables."""
import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False


def left_out_kinds():
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    doc.linetypes.add("GASLINE2", pattern='A,.5,-.2,["GAS",STANDARD,S=.1,U=0.0,X=-0.1,Y=-.05],-.25',
                      description="Gas ----GAS----", length=1)
    doc.linetypes.add("BATTING2", pattern="A,.25,-.1,[132,ltypeshp.shx,x=-.1,s=.1],-.1,1",
                      description="Batting", length=1.35)
    layer = doc.layers.add("GLASS", color=5)
    layer.transparency = 0.5
    msp.add_line((0, 0), (50, 0), dxfattribs={"layer": "GLASS", "linetype": "GASLINE2"})
    face = msp.add_polyface()
    face.append_face([(0, 10), (10, 10), (10, 20), (0, 20)])
    face.append_face([(10, 10), (20, 10), (20, 20), (10, 20)])
    mesh = msp.add_polymesh(size=(3, 3))
    for m in range(3):
        for n in range(3):
            mesh.set_mesh_vertex((m, n), (30 + 5 * m, 10 + 5 * n, 0))
    msp.add_lwpolyline([(0, -10), (20, -10)])
    doc.saveas("left-out-kinds.dxf")


def paper_sizes():
    doc = ezdxf.new("R2018")
    for name, size, units, rotation in [("A0", (1189, 841), "mm", 0),
                                        ("ANSIB", (17, 11), "inch", 0),
                                        ("Custom", (500, 300), "mm", 0),
                                        ("A1Turned", (841, 594), "mm", 1)]:
        layout = doc.layouts.new(name)
        layout.page_setup(size=size, margins=(0, 0, 0, 0), units=units, rotation=rotation)
    doc.saveas("paper-sizes.dxf")


def mtext_mask_truecolor():
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    masked = msp.add_mtext("masked", dxfattribs={"insert": (0, 10), "char_height": 3})
    masked.set_bg_color((200, 120, 40), scale=1.5)
    msp.add_mtext("m\\S2^;", dxfattribs={"insert": (0, 20), "char_height": 3})
    msp.add_mtext("H\\S^2;O", dxfattribs={"insert": (0, 30), "char_height": 3})
    doc.saveas("mtext-mask-truecolor.dxf")


def left_out_extras():
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    canvas = msp.add_mtext("canvas", dxfattribs={"insert": (0, 10), "char_height": 3})
    canvas.set_bg_color("canvas", scale=1.5)
    wide = msp.add_mtext("wide", dxfattribs={"insert": (0, 20), "char_height": 3})
    wide.set_bg_color(3, scale=2.5)
    msp.add_mtext("x\\Sab^;", dxfattribs={"insert": (0, 30), "char_height": 3})
    line = msp.add_line((0, 0), (50, 0))
    line.transparency = 0.5
    circle = msp.add_circle((60, 0), 5)
    circle.transparency = 0.25
    hatch = msp.add_hatch(color=2)
    hatch.dxf.associative = 1
    path = hatch.paths.add_edge_path()
    path.add_line((0, -20), (40, -20))
    path.add_spline(control_points=[(40, -20), (50, -10), (40, 0)], knot_values=[0, 0, 0, 1, 1, 1],
                    weights=[1, 3, 1], degree=2)
    path.add_line((40, 0), (0, 0))
    path.add_line((0, 0), (0, -20))
    doc.saveas("left-out-extras.dxf")


def tilted_planes():
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    tilt = (0.3, -0.2, 0.9)
    steep = (-0.8, 0.5, -0.3)
    msp.add_circle((10, 10, 2), 5, dxfattribs={"extrusion": tilt})
    msp.add_arc((-5, 20, 1), 8, 30, 250, dxfattribs={"extrusion": steep})
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 5)], dxfattribs={"extrusion": tilt})
    msp.add_text("tilted", dxfattribs={"insert": (3, 4), "height": 2, "extrusion": tilt})
    doc.saveas("tilted-planes.dxf")


def names_in_tables():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for name, colour in [("L", 1), ("L ", 2), ("S ", 3), ("T ", 5), ("D ", 6)]:
        doc.layers.add(name, color=colour)
    for name, pattern, text in [("T", [0.2, 0.1, -0.1], "T"), ("T ", [12.0, 10.0, -2.0], "T blank"),
                                ("L ", [6.0, 5.0, -1.0], "L blank")]:
        doc.linetypes.add(name, pattern, description=text)
    for name, width in [("S", 1.5), ("S ", 0.75), ("L ", 0.5), ("T ", 0.6), ("D ", 3.0)]:
        doc.styles.add(name, font="txt").dxf.width = width
    for name, height in [("D", 3.5), ("D ", 5.0)]:
        doc.dimstyles.new(name, dxfattribs={"dimtxt": height})
    msp.add_text("one", dxfattribs={"layer": "S ", "style": "L ", "insert": (0, 0)})
    msp.add_text("two", dxfattribs={"layer": "L ", "style": "S ", "insert": (0, 10)})
    msp.add_text("six", dxfattribs={"layer": "D ", "style": "D ", "insert": (0, 20)})
    msp.add_line((0, 30), (100, 30), dxfattribs={"layer": "T ", "linetype": "L "})
    msp.add_line((0, 40), (100, 40), dxfattribs={"layer": "D ", "linetype": "T "})
    dim = msp.add_linear_dim(base=(0, 60), p1=(0, 50), p2=(40, 50), dimstyle="D ",
                             dxfattribs={"layer": "T "})
    dim.render()
    doc.saveas("names-in-tables.dxf")


if __name__ == "__main__":
    left_out_kinds()
    paper_sizes()
    mtext_mask_truecolor()
    left_out_extras()
    tilted_planes()
    names_in_tables()
