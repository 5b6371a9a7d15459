#!/usr/bin/python3
"""Writes with ezdxf two fixtures of tests/data/faults (run it in that
folder; the files there are its output, kept as they were made):

- left-out-kinds.dxf: a polyface and a polygon mesh, line types with a text
  element (GASLINE2) and a shape element (BATTING2), and a layer (GLASS)
  half transparent, with a line on it and a lightweight polyline;
- paper-sizes.dxf: empty paper layouts on ISO A0, ANSI B (in inches),
  500 x 300 mm and ISO A1 with a plot rotation of a quarter turn."""
import ezdxf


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


if __name__ == "__main__":
    left_out_kinds()
    paper_sizes()
