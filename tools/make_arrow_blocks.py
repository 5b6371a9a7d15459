#!/usr/bin/env python3
"""Writes data/ArrowBlocks.xml: one block per dimension arrowhead kind, at
unit size with the tip at the origin and the body along -X (an insert scales
it by the arrow size and turns it to the arrow's direction).  The shapes are
those the leader draws for its arrowheads; where the leader line would run
on into the shape, the block carries that stretch of line too, since the
dimension line stops at the tail of every block arrowhead."""
import math
import sys

W9 = math.tan(math.radians(9))
W15 = math.tan(math.radians(15))
T30 = math.tan(math.radians(30))
R2 = 1 / math.sqrt(2)


def num(v):
    if abs(v) < 1e-15:
        v = 0.0
    s = '%.15g' % v
    return s


def pt(p):
    return '(%s,%s)' % (num(p[0]), num(p[1]))


COMMON = ('Ver="1" Key="" Layer="0"', 'LineTypeScale="1" LineWeight="-2" PenStyle="0" '
          'UsePenStyle="False" PenWidth="0"')


def entity(name, type_id, filled, extra, indent):
    pad = ' ' * indent
    lines = ['%s<%s TypeID="%d" %s %s Filled="%s" FillStyle="0" HasBorder="False" %s>' %
             (pad, name, type_id, COMMON[0], COMMON[1], 'True' if filled else 'False', extra),
             '%s  <Color TypeID="0" ByKind="2" ColorType="1" TrueColor="16777215" IndexColor="7"/>' % pad,
             '%s  <LineType TypeID="0" ByKind="2" Name="ByBlock" Comment="" Value=""/>' % pad,
             '%s</%s>' % (pad, name)]
    return lines


def line(a, b):
    return ('Line', 1, False, 'StartPoint="%s" EndPoint="%s"' % (pt(a), pt(b)))


def circle(r, filled=False):
    return ('Circle', 5, filled, 'Radius="%s" Center="(0,0)"' % num(r))


def arc(c, r, a1, a2):
    return ('Arc', 6, False, 'Radius="%s" Center="%s" StartAngle="%s" EndAngle="%s" ArcKind="0"' %
            (num(r), pt(c), num(a1), num(a2)))


def solid(p1, p2, p3, p4):
    return ('Solid', 12, True, 'P1="%s" P2="%s" P3="%s" P4="%s"' % (pt(p1), pt(p2), pt(p3), pt(p4)))


TIP = (0.0, 0.0)
TAIL = (-1.0, 0.0)


def outline(points):
    return [line(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]


def triangle(w):
    return (-1.0, -w), (-1.0, w)


def blocks():
    q1, q2 = triangle(W9)
    d = 0.5 * math.cos(math.radians(45))
    tick_a, tick_b = (-0.5, -0.5), (0.5, 0.5)
    o = (-0.075 * R2, 0.075 * R2)
    box = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)]
    half = ((-1.0, 0.0), (-0.5, 0.0))
    return [
        ('_ClosedFilled', 'Closed filled', [solid(q1, q2, TIP, TIP)]),
        ('_ClosedBlank', 'Closed blank', outline([TIP, q1, q2])),
        ('_Closed', 'Closed', outline([TIP, q1, q2]) + [line(TAIL, TIP)]),
        ('_Dot', 'Dot', [circle(0.5, True), line(*half)]),
        ('_ArchTick', 'Architectural tick',
         [solid((tick_a[0] + o[0], tick_a[1] + o[1]), (tick_a[0] - o[0], tick_a[1] - o[1]),
                (tick_b[0] + o[0], tick_b[1] + o[1]), (tick_b[0] - o[0], tick_b[1] - o[1]))]),
        ('_Oblique', 'Oblique', [line(tick_a, tick_b)]),
        ('_Open', 'Open', [line(q1, TIP), line(TIP, q2), line(TAIL, TIP)]),
        ('_Origin', 'Origin indicator', [circle(0.5), line(TAIL, TIP)]),
        ('_Origin2', 'Origin indicator 2', [circle(0.5), circle(0.25), line(*half)]),
        ('_Open90', 'Right angle', [line((-1.0, -1.0), TIP), line(TIP, (-1.0, 1.0)), line(TAIL, TIP)]),
        ('_Open30', 'Open 30', [line((-1.0, -W15), TIP), line(TIP, (-1.0, W15)), line(TAIL, TIP)]),
        ('_DotSmall', 'Dot small', [circle(0.25, True)]),
        ('_DotBlank', 'Dot blank', [circle(0.5), line(*half)]),
        ('_Small', 'Dot small blank', [circle(0.25)]),
        ('_BoxBlank', 'Box', outline(box) + [line(*half)]),
        ('_BoxFilled', 'Box filled', [solid(box[0], box[1], box[3], box[2]), line(*half)]),
        ('_DatumBlank', 'Datum triangle', outline([TAIL, (0.0, -T30), (0.0, T30)])),
        ('_DatumFilled', 'Datum triangle filled', [solid(TAIL, (0.0, -T30), (0.0, T30), (0.0, T30))]),
        ('_Integral', 'Integral', [arc((-d, 0.0), d, 270, 360), arc((d, 0.0), d, 90, 180)]),
    ]


def main(path):
    out = ['<?xml version="1.0"?>', '<Blocks TypeID="119">']
    for name, desc, ents in blocks():
        out.append('  <Block TypeID="109" IsSys="True" Name="%s" Description="%s" Origin="(0,0)" '
                   'IsXref="False">' % (name, desc))
        out.append('    <Entities TypeID="99">')
        for e in ents:
            out.extend(entity(*e, indent=6))
        out.append('    </Entities>')
        out.append('  </Block>')
    out.append('</Blocks>')
    with open(path, 'w', newline='\r\n') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'data/ArrowBlocks.xml')
