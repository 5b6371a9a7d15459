#!/usr/bin/python3
"""Reads each DXF file in the folder named on the command line with ezdxf (an
independent reader) and prints what the drawing program should make of it,
per file and layout: one line "FILE LAYOUT KIND COUNT" per kind met, LAYOUT
0 for model space and 1, 2 ... for the paper layouts in the order of their
block records; "FILE - 0" for a file where nothing is met; "FILE MISSING NAME
COUNT" for the entities of kinds the program does not have; "FILE ERROR" for
a file ezdxf cannot read.

The kinds are the program's: LINE, RAY, XLINE, CIRCLE, ARC, ELLIPSE, POINT
(not on the layer DEFPOINTS), SOLID (and TRACE), POLYLINE (LWPOLYLINE with
two vertices or more, POLYLINE but for meshes, SPLINE with points), TEXT (TEXT, MTEXT and
its linked columns, ATTDEF and the ATTRIBs of inserts, when their text is not
empty), HATCH,
INSERT (of a block that holds something the program keeps, an anonymous
dimension block included, its attribute definitions only when constant; a
multiple insert once per cell of its grid),
TOLERANCE (with
contents), LEADER (with two distinct vertices or more), and the dimensions
DIMROTATED, DIMALIGNED, DIMRADIAL, DIMDIAMETRIC, DIMRADIALLARGE, DIMORDINATE,
DIMARCLENGTH, DIM2LINEANGULAR and DIM3POINTANGULAR."""
import collections
import os
import sys

import ezdxf

# Text is measured the same whatever else is installed: ezdxf measures
# with matplotlib's fonts when it finds matplotlib, else by its own rule.
ezdxf.options.use_matplotlib = False

SIMPLE = {"LINE", "RAY", "XLINE", "CIRCLE", "ARC", "ELLIPSE", "SOLID", "HATCH"}
IGNORED = {"VIEWPORT", "SEQEND", "VERTEX", "ATTRIB"}
DIM_KINDS = {0: "DIMROTATED", 1: "DIMALIGNED", 2: "DIM2LINEANGULAR", 3: "DIMDIAMETRIC",
             4: "DIMRADIAL", 5: "DIM3POINTANGULAR", 6: "DIMORDINATE"}


def leader_drawn(e):
    """True when the leader has two vertices that differ (in the plane)."""
    points = []
    for v in e.vertices:
        if not any(abs(v[0] - p[0]) <= 1e-8 and abs(v[1] - p[1]) <= 1e-8 for p in points):
            points.append((v[0], v[1]))
    return len(points) >= 2


def mtext_empty(e):
    try:
        # A column break alone ("\N") shows nothing: the program drops it.
        return e.plain_text().strip() == "" and e.text.strip("{}") in ("", "\\N")
    except Exception:  # noqa: BLE001
        return e.text == ""


class Counter:
    def __init__(self, doc):
        self.doc = doc
        self.kept = {}

    def block_kept(self, name, seen=()):
        """True when the block holds an entity the program keeps."""
        key = name.upper()
        if key in self.kept:
            return self.kept[key]
        if key in seen:
            return False
        block = self.doc.blocks.get(name)
        result = False
        if block is not None:
            for e in block:
                # Of the attribute definitions of a block only the constant
                # ones are drawn; the others show through the inserts'
                # attributes.
                if e.dxftype() == "ATTDEF" and not e.dxf.get("flags", 0) & 2:
                    continue
                if self.kind(e, seen + (key,), None) is not None or (
                        e.dxftype() == "INSERT" and self.attrib_texts(e)):
                    result = True
                    break
        self.kept[key] = result
        return result

    @staticmethod
    def attrib_texts(insert):
        return sum(1 for a in insert.attribs if a.dxf.get("text", ""))

    def kind(self, e, seen=(), missing=None):
        t = e.dxftype()
        if t in SIMPLE:
            return t
        if t == "TRACE":
            return "SOLID"
        if t == "POINT":
            return None if e.dxf.layer.upper() == "DEFPOINTS" else "POINT"
        if t == "LWPOLYLINE":
            return "POLYLINE" if len(e) >= 2 else None
        if t == "POLYLINE":
            # Meshes are surfaces, no lines: a kind the program does not have.
            mesh = ("POLYFACE MESH" if e.is_poly_face_mesh else
                    "POLYGON MESH" if e.is_polygon_mesh else None)
            if mesh is None:
                return "POLYLINE"
            if missing is not None:
                missing[mesh] += 1
            return None
        if t == "SPLINE":
            return "POLYLINE" if (e.control_point_count() or e.fit_point_count()) else None
        if t == "TEXT":
            return "TEXT" if e.dxf.get("text", "") else None
        if t == "ATTDEF":
            return "TEXT" if e.dxf.get("text", "") else None
        if t == "MTEXT":
            return None if mtext_empty(e) else "TEXT"
        if t == "INSERT":
            return "INSERT" if self.block_kept(e.dxf.name, seen) else None
        if t == "TOLERANCE":
            return "TOLERANCE" if e.dxf.get("content", "") else None
        if t == "LEADER":
            return "LEADER" if leader_drawn(e) else None
        if t == "LARGE_RADIAL_DIMENSION":
            return "DIMRADIALLARGE"
        if t == "ARC_DIMENSION":
            return "DIMARCLENGTH"
        if t == "DIMENSION":
            dimtype = e.dxf.get("dimtype", 0)
            # 8 in the low four bits: an arc length (of the versions that
            # give it a type of its own).
            if dimtype & 15 == 8:
                return "DIMARCLENGTH"
            if dimtype & 7 in DIM_KINDS:
                return DIM_KINDS[dimtype & 7]
            if missing is not None:
                missing["DIMENSION"] += 1
            return None
        if missing is not None and t not in IGNORED:
            missing[t] += 1
        return None


def cells(e):
    """The inserts a multiple insert stands for (one for any other entity)."""
    if e.dxftype() == "INSERT" and e.mcount > 1:
        return sum(1 for _ in e.multi_insert())
    return 1


def main():
    folder = sys.argv[1]
    for name in sorted(os.listdir(folder)):
        if not name.lower().endswith(".dxf"):
            continue
        try:
            doc = ezdxf.readfile(os.path.join(folder, name))
        except Exception:  # noqa: BLE001 - any failure is reported per file
            print(name, "ERROR")
            continue
        counter = Counter(doc)
        missing = collections.Counter()
        layouts = [doc.modelspace()]
        for record in doc.block_records:
            if "*PAPER_SPACE" in record.dxf.name.upper():
                layouts.append(doc.blocks.get(record.dxf.name))
        lines = []
        for index, layout in enumerate(layouts):
            counts = collections.Counter()
            for e in layout:
                k = counter.kind(e, (), missing)
                if k is not None:
                    counts[k] += cells(e)
                if e.dxftype() == "INSERT":
                    n = counter.attrib_texts(e)
                    if n:
                        counts["TEXT"] += n
                if e.dxftype() == "MTEXT" and e.has_columns:
                    # Linked columns stand in the file as texts of their own.
                    counts["TEXT"] += sum(
                        1 for c in e.columns.linked_columns if not mtext_empty(c))
            for kind, n in sorted(counts.items()):
                lines.append(f"{name} {index} {kind} {n}")
        for kind, n in sorted(missing.items()):
            lines.append(f"{name} MISSING {kind.replace(' ', '_')} {n}")
        if not lines:
            lines.append(f"{name} - 0")
        print("\n".join(lines))


if __name__ == "__main__":
    main()
