/*
 * Draws toolbar-style icons as vectors from short command strings, so one table serves whatever
 * size is asked for. VxIcon wraps a name in an icon engine; when Qt wants an image, the engine
 * looks the name up in a map built from the table and has PaintGlyph interpret the command string
 * on a transparent square pixmap. The engine stores just the name, so each request draws the glyph
 * anew. An unknown name still gives a usable icon, a frame with letters, and VxHasIcon tells the
 * two cases apart.
 */
#include "VxIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

// The drawing language of the glyphs, in a 16 x 16 grid with y downwards.
// Commands are separated by ';', numbers by blanks:
//   l x1 y1 x2 y2        line
//   p x1 y1 x2 y2 ...    open polyline       g x1 y1 ...   closed polygon
//   c cx cy r            circle              e cx cy rx ry ellipse
//   a cx cy r from span  arc in degrees, counter-clockwise on the screen
//   r x y w h            rectangle           d x y         dot
//   t x y text           small text          k / b         accent / base colour
//   f / o                fill shapes / outline only
//   w n                  pen width in grid units (default 1)
//   -                    dashed pen from here on
struct TGlyph {
  const char* Name;
  // Read from left to right by PaintGlyph. Each glyph starts with a solid base-colour pen one unit
  // wide and no fill, and a state command affects the shapes after it, so the order within the
  // string matters.
  const char* Code;
};

// The text is read as Latin-1 and names are matched exactly, including case. Where a long code is
// broken over two literals the compiler joins them without a gap, so the blank before the break
// must stay: without it "13 " and "10" would merge into the single number 1310.
constexpr TGlyph Glyphs[] = {
    // files and editing
    {"new", "p 3 1 10 1 13 4 13 15 3 15 3 1; p 10 1 10 4 13 4"},
    {"open", "p 1 14 1 3 6 3 7 5 13 5 13 8; g 1 14 4 8 15 8 12 14"},
    {"save", "g 1 1 13 1 15 3 15 15 1 15; r 4 1 7 5; r 4 10 8 5"},
    {"print", "r 4 1 8 5; g 1 6 15 6 15 12 1 12; r 4 10 8 5; k; d 13 8"},
    {"preview", "p 3 1 10 1 13 4 13 15 3 15 3 1; k; c 8 8 3; l 10 10 14 14"},
    {"cut", "c 4 12 2.5; c 12 12 2.5; l 5.5 10 12 1; l 10.5 10 4 1"},
    {"copyclip", "r 1 1 9 11; r 6 4 9 11"},
    {"copy", "r 1 1 8 8; k; r 7 7 8 8; l 4 4 10 10"},
    {"paste", "r 2 3 10 12; r 5 1 4 3; k; r 7 7 8 8"},
    {"undo", "p 4 2 1 5 4 8; p 1 5 10 5 a 10 10.5 5.5 90 -180; l 10 16 5 16"},
    {"redo", "p 12 2 15 5 12 8; p 15 5 6 5 a 6 10.5 5.5 90 180; l 6 16 11 16"},
    {"erase", "g 6 2 14 10 10 14 2 6; k; l 1 15 15 15; l 4 8 8 12"},
    {"matchprop", "g 9 1 15 7 11 11 5 5; p 7 9 2 14 1 15; k; p 4 13 2 11"},
    {"properties", "r 1 1 14 14; l 1 5 15 5; l 6 5 6 15; l 1 8 15 8; l 1 11 15 11"},
    {"calc", "r 2 1 12 14; r 4 3 8 3; d 5 9; d 8 9; d 11 9; d 5 12; d 8 12; d 11 12"},
    // view
    {"pan",
     "p 8 1 8 15; p 1 8 15 8; p 6 3 8 1 10 3; p 6 13 8 15 10 13; p 3 6 1 8 3 10; p 13 6 15 8 13 "
     "10"},
    {"pan2p", "l 2 14 14 2; p 9 2 14 2 14 7; k; d 2 14"},
    {"zoom", "c 6 6 5; l 10 10 15 15"},
    {"zoomreal", "c 6 6 5; l 10 10 15 15; k; l 6 3 6 9; p 4 5 6 3 8 5; p 4 7 6 9 8 7"},
    {"zoomwin", "c 6 6 5; l 10 10 15 15; k; - ; r 3 3 6 6"},
    {"zoomin", "c 6 6 5; l 10 10 15 15; k; l 3 6 9 6; l 6 3 6 9"},
    {"zoomout", "c 6 6 5; l 10 10 15 15; k; l 3 6 9 6"},
    {"zoomall", "c 6 6 5; l 10 10 15 15; k; r 3 3 6 6; l 3 3 9 9"},
    {"zoomext", "c 6 6 5; l 10 10 15 15; k; p 3 5 3 3 5 3; p 7 9 9 9 9 7"},
    {"zoomprev", "c 6 6 5; l 10 10 15 15; k; p 5 4 3 6 5 8; l 3 6 9 6"},
    // draw
    {"line", "l 2 14 14 2; k; d 2 14; d 14 2"},
    {"ray", "l 2 14 15 1; k; d 2 14"},
    {"xline", "l 1 15 15 1; k; d 8 8"},
    {"polyline", "p 1 14 5 4 10 12 15 2; k; d 1 14; d 5 4; d 10 12; d 15 2"},
    {"polygon", "g 8 1 15 6 12 15 4 15 1 6"},
    {"rect", "r 2 4 12 8"},
    {"rectangle", "r 2 4 12 8; k; d 2 12; d 14 4"},
    {"rect3p", "g 2 10 10 2 14 6 6 14; k; d 2 10; d 10 2; d 14 6"},
    {"rectc", "r 2 4 12 8; k; d 8 8"},
    {"circle", "c 8 8 6; k; l 8 8 14 8; d 8 8"},
    {"circled", "c 8 8 6; k; l 2 8 14 8; d 8 8"},
    {"circle2p", "c 8 8 6; k; d 2 8; d 14 8"},
    {"circle3p", "c 8 8 6; k; d 2 8; d 14 8; d 8 2"},
    {"circlettr", "c 8 9 5; l 1 3 15 3; l 1 14 15 14"},
    {"circlettt", "c 8 9 4; l 1 5 15 5; l 2 15 8 1; l 14 15 8 1"},
    {"arc", "a 8 10 6 0 180; k; d 2 10; d 8 4; d 14 10"},
    {"arccse", "a 8 10 6 0 180; k; d 8 10; d 14 10; d 2 10"},
    {"arccsa", "a 8 10 6 0 120; k; d 8 10; l 8 10 14 10; t 2 15 A"},
    {"arccsl", "a 8 10 6 0 120; k; d 8 10; d 14 10; t 1 15 L"},
    {"arcsce", "a 8 10 6 0 180; k; d 14 10; d 8 10; d 2 10"},
    {"arcsca", "a 8 10 6 0 120; k; d 14 10; d 8 10; t 1 15 A"},
    {"arcscl", "a 8 10 6 0 120; k; d 14 10; d 8 10; t 1 15 L"},
    {"arcsea", "a 8 10 6 0 180; k; d 14 10; d 2 10; t 6 15 A"},
    {"arcsed", "a 8 10 6 0 180; k; d 14 10; d 2 10; l 14 10 14 4"},
    {"arcser", "a 8 10 6 0 180; k; d 14 10; d 2 10; l 8 10 12 6"},
    {"donut", "c 8 8 6; c 8 8 3"},
    {"spline", "p 1 12 3 6 6 4 9 8 12 12 15 4; k; d 1 12; d 15 4"},
    {"ellipse", "e 8 8 7 4; k; d 15 8; d 8 4"},
    {"ellipsec", "e 8 8 7 4; k; d 8 8"},
    {"ellipsearc", "a 8 8 7 0 200; k; d 15 8"},
    {"insert", "r 6 6 9 9; l 9 6 9 15; l 6 10 15 10; k; p 1 1 6 6; p 6 3 6 6 3 6"},
    {"block", "r 1 1 14 14; c 6 6 3; l 8 13 13 8; k; d 1 1; d 15 15"},
    {"point", "l 8 3 8 13; l 3 8 13 8; k; d 8 8"},
    {"divide", "l 1 8 15 8; k; d 1 8; d 6 8; d 10 8; d 15 8"},
    {"hatch", "r 1 1 14 14; l 1 9 9 1; l 1 15 15 1; l 7 15 15 7"},
    {"region", "g 1 4 7 1 15 5 13 14 3 13; f; k; c 8 8 2"},
    {"text", "l 3 2 13 2; l 8 2 8 14; l 6 14 10 14"},
    {"dtext", "l 3 2 13 2; l 8 2 8 14; k; l 1 15 15 15"},
    // modify
    {"mirror", "- ; l 8 1 8 15; b; o; g 1 4 6 8 1 12; k; g 15 4 10 8 15 12"},
    {"offset", "p 1 12 6 3 15 3; k; p 1 15 8 6 15 6"},
    {"array",
     "r 1 1 4 4; r 6 1 4 4; r 11 1 4 4; r 1 6 4 4; r 6 6 4 4; r 11 6 4 4; r 1 11 4 4; r 6 11 4 4; "
     "r 11 11 4 4"},
    {"move",
     "l 8 1 8 15; l 1 8 15 8; k; p 6 3 8 1 10 3; p 6 13 8 15 10 13; p 3 6 1 8 3 10; p 13 6 15 8 13 "
     "10"},
    {"rotate", "a 8 8 6 90 270; p 5 1 8 2 5 4; k; d 8 8"},
    {"scale", "r 1 7 8 8; k; r 1 1 14 14; l 9 7 14 2; p 10 2 14 2 14 6"},
    {"stretch", "r 1 5 6 6; - ; r 7 3 8 10; b; k; l 9 8 15 8; p 13 6 15 8 13 10"},
    {"lengthen", "l 1 8 10 8; k; l 10 8 15 8; p 13 6 15 8 13 10"},
    {"trim", "l 10 1 10 15; k; l 1 8 10 8; - ; l 10 8 15 8"},
    {"extend", "l 14 1 14 15; l 1 8 8 8; k; - ; l 8 8 14 8; p 11 6 13 8 11 10"},
    {"break", "l 1 8 6 8; l 10 8 15 8; k; d 6 8; d 10 8"},
    {"breakpnt", "l 1 8 15 8; k; l 8 4 8 12"},
    {"chamfer", "p 2 15 2 7 7 2 15 2; k; l 2 7 7 2"},
    {"fillet", "p 2 15 2 9; a 9 9 7 90 90; l 9 2 15 2; k; d 2 9; d 9 2"},
    {"explode", "l 1 1 5 5; l 15 1 11 5; l 1 15 5 11; l 15 15 11 11; k; r 6 6 4 4"},
    {"union", "g 1 5 9 5 9 1 15 1 15 11 7 11 7 15 1 15"},
    {"subtract", "r 1 1 10 10; k; - ; r 6 6 9 9"},
    {"intersect", "- ; r 1 1 10 10; r 6 6 9 9; b; k; f; r 6 6 5 5"},
    {"edittext", "l 2 2 10 2; l 6 2 6 12; k; l 9 15 15 9; l 8 14 10 12"},
    {"edithatch", "r 1 1 10 10; l 1 7 7 1; l 4 11 11 4; k; l 9 15 15 9"},
    // dimensions
    {"dimlinear", "l 2 15 2 5; l 14 15 14 5; k; l 2 7 14 7; p 4 5 2 7 4 9; p 12 5 14 7 12 9"},
    {"dimaligned", "l 1 12 12 1; k; l 3 14 14 3; p 3 11 3 14 6 14; p 11 3 14 3 14 6"},
    {"dimarc", "a 8 12 6 0 180; k; a 8 12 8 20 140; t 6 13 ~"},
    {"dimordinate", "l 2 15 2 2; l 2 15 15 15; k; p 2 10 7 10 9 6 14 6"},
    {"dimradius", "c 7 9 6; k; l 7 9 12 4; p 9 4 12 4 12 7; d 7 9"},
    {"dimdiameter", "c 8 8 6; k; l 4 12 12 4; p 9 4 12 4 12 7; p 4 9 4 12 7 12"},
    {"dimangular", "l 2 14 15 14; l 2 14 12 2; k; a 2 14 9 0 50"},
    {"dimjogged", "c 6 10 5; k; p 6 10 9 8 8 5 13 2"},
    {"dimbaseline", "l 2 15 2 3; l 8 15 8 9; l 14 15 14 3; k; l 2 11 8 11; l 2 5 14 5"},
    {"dimcontinue", "l 2 15 2 5; l 8 15 8 5; l 14 15 14 5; k; l 2 7 8 7; l 8 7 14 7"},
    {"qleader", "p 2 14 9 5 15 5; k; g 2 14 3 10 5 12"},
    {"tolerance", "r 1 4 14 8; l 5 4 5 12; l 10 4 10 12; k; c 3 8 1"},
    {"dimcenter",
     "c 8 8 6; k; l 6 8 10 8; l 8 6 8 10; l 1 8 3 8; l 13 8 15 8; l 8 1 8 3; l 8 13 8 15"},
    {"dimalign", "l 1 12 15 12; k; t 3 10 A; l 3 4 12 4"},
    {"dimedit", "l 1 12 15 12; t 3 10 A; k; l 9 9 15 3"},
    {"dimupdate", "l 1 12 15 12; l 1 10 1 14; l 15 10 15 14; k; a 8 6 4 0 270; p 12 3 12 6 9 6"},
    {"dimstyle", "l 1 12 15 12; l 1 10 1 14; l 15 10 15 14; k; r 4 2 8 6"},
    // inquiry and order
    {"distance", "l 2 14 14 2; k; d 2 14; d 14 2; t 7 15 d"},
    {"area", "g 2 3 14 2 13 14 3 12; k; f; c 8 8 2"},
    {"list", "r 2 1 12 14; l 4 4 12 4; l 4 7 12 7; l 4 10 12 10"},
    {"locate", "l 8 1 8 15; l 1 8 15 8; k; c 8 8 3"},
    {"draworder", "r 1 1 9 9; k; f; r 6 6 9 9"},
    {"bringfront", "r 1 1 9 9; r 6 6 9 9; k; f; r 4 4 8 8"},
    {"sendback", "k; f; r 4 4 8 8; b; o; r 1 1 9 9; r 6 6 9 9"},
    {"bringabove", "r 1 8 9 7; k; f; r 6 2 9 7"},
    {"sendunder", "k; f; r 6 2 9 7; b; o; r 1 8 9 7"},
    {"loopsearch", "g 1 8 5 2 11 2 15 8 11 14 5 14; k; p 10 4 13 8 10 12"},
    // formats
    {"layer", "g 1 5 8 2 15 5 8 8; k; p 1 8 8 11 15 8; p 1 11 8 14 15 11"},
    {"setlayer", "g 1 4 7 1 13 4 7 7; p 1 7 7 10 9 9; k; w 2; p 9 12 11 14 15 9"},
    {"color", "c 8 8 6; k; f; c 6 6 2; b; c 11 7 2; c 7 11 2"},
    {"linetype", "l 1 3 15 3; - ; l 1 8 15 8; b; k; l 1 13 15 13"},
    {"lweight", "l 1 3 15 3; w 2; l 1 8 15 8; k; w 3; l 1 13 15 13"},
    {"textstyle", "t 1 13 Aa; k; l 1 15 15 15"},
    {"dsettings", "r 1 1 14 14; k; d 5 5; d 11 5; d 5 11; d 11 11"},
    {"ddptype", "l 3 3 13 13; l 13 3 3 13; k; c 8 8 4"},
    {"units", "l 1 12 15 12; l 1 9 1 12; l 5 10 5 12; l 8 9 8 12; l 11 10 11 12; l 15 9 15 12"},
    {"style", "r 1 1 14 14; l 1 4 15 4; k; f; r 3 6 5 7"},
    // one-shot snaps (a marker in the accent colour on a dark shape)
    {"snapfrom", "l 2 14 14 14; k; d 2 14; p 4 10 8 6 12 6; p 10 4 12 6 10 8"},
    {"snapend", "l 1 15 11 5; k; r 9 3 5 5"},
    {"snapmid", "l 1 12 15 12; k; g 8 6 12 12 4 12"},
    {"snapint", "l 2 2 14 14; l 14 2 2 14; k; l 5 5 11 11; l 11 5 5 11; w 1; r 5 5 6 6"},
    {"snapcen", "c 8 8 6; k; c 8 8 2"},
    {"snapquad", "a 8 10 6 0 180; k; g 8 1 11 4 8 7 5 4"},
    {"snaptan", "c 8 10 5; l 1 5 15 5; k; c 8 5 2"},
    {"snapperp", "l 1 14 15 14; l 8 2 8 14; k; p 8 10 12 10 12 14"},
    {"snapins", "t 1 14 A; k; p 9 2 13 2 13 5 15 5 15 9 11 9 11 6 9 6 9 2"},
    {"snapnode", "c 8 8 5; l 5 5 11 11; l 11 5 5 11; k; d 8 8"},
    {"snapnear", "a 8 14 10 40 100; k; p 5 2 11 2 5 8 11 8"},
    {"snapnone", "c 8 8 6; l 4 12 12 4"},
    {"snapsetting", "c 8 8 3; k; l 8 1 8 4; l 8 12 8 15; l 1 8 4 8; l 12 8 15 8"},
    {"snap", "c 8 8 5; k; r 6 6 4 4"},
};

// The map is built on the first call and kept for the rest of the run. Its values point at the
// string literals of the table, which live as long as the program, so nothing has to be copied or
// freed.
const std::unordered_map<QString, const char*>& GlyphMap() {
  static const std::unordered_map<QString, const char*> Map = [] {
    std::unordered_map<QString, const char*> M;
    // emplace leaves an existing key alone, so if a name were listed twice the first entry would
    // win.
    for (const TGlyph& G : Glyphs) M.emplace(QString::fromLatin1(G.Name), G.Code);
    return M;
  }();
  return Map;
}

const QColor BaseColor(32, 48, 72);
const QColor AccentColor(208, 40, 32);

// Runs the commands of Code on P with the 16-unit grid scaled to Size pixels. An unknown command,
// or a shape given too few numbers, is passed over without a message. Pen, brush, font and the
// antialiasing hint of P are left changed, so the painter should be one used for this glyph alone,
// as in pixmap().
void PaintGlyph(QPainter& P, const QString& Code, int Size) {
  // Pixels per grid unit: 1 at size 16, 1.5 at 24, 2 at 32.
  const double S = Size / 16.0;
  QPen Pen(BaseColor, std::max(1.0, std::round(S)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  double WidthUnits = 1;
  bool Fill = false;
  // The painter keeps its own copy of the pen, so a change to Pen, WidthUnits or Fill shows only
  // after this has run. The width is rounded to whole pixels and never drops below one: at size
  // 24, "w 3" gives 1.5 * 3 = 4.5, rounded to 5. The fill takes the pen colour, so a colour change
  // recolours it too.
  auto Apply = [&] {
    Pen.setWidthF(std::max(1.0, std::round(S * WidthUnits)));
    P.setPen(Pen);
    P.setBrush(Fill ? QBrush(Pen.color()) : Qt::NoBrush);
  };
  // Half a pixel aligns one-pixel lines with pixel centres.
  auto Pt = [&](double X, double Y) { return QPointF(X * S + (S < 1.5 ? 0.5 : 0), Y * S); };
  P.setRenderHint(QPainter::Antialiasing, true);
  // Replaces the painter's default pen, which the shapes before the first state command would
  // otherwise be drawn with.
  Apply();
  for (const QString& Raw : Code.split(';', Qt::SkipEmptyParts)) {
    const QStringList Part = Raw.trimmed().split(' ', Qt::SkipEmptyParts);
    // A command of blanks alone survives the split at ';' and would have no Part[0] to read.
    if (Part.isEmpty()) continue;
    const QString Op = Part[0];
    std::vector<double> N;
    // A word that is not a number becomes 0. The text of a "t" command lands here as well, which
    // does no harm because its branch reads just the first two numbers.
    for (int I = 1; I < Part.size(); ++I) N.push_back(Part[I].toDouble());
    auto Poly = [&] {
      QPolygonF Pg;
      // Takes the numbers in pairs; an odd one left at the end is dropped.
      for (size_t I = 0; I + 1 < N.size(); I += 2) Pg << Pt(N[I], N[I + 1]);
      return Pg;
    };
    // Changes the colour alone: dash, width and fill carry over. In "zoomwin" the dash is set
    // after this, so the window rectangle comes out dashed in the accent colour.
    if (Op == "k") {
      Pen.setColor(AccentColor);
      Apply();
    } else if (Op == "b") {
      Pen.setColor(BaseColor);
      Pen.setStyle(Qt::SolidLine);
      Apply();
    } else if (Op == "f") {
      // Stays on until "o", through colour changes too. "sendback" fills its first rectangle in
      // the accent colour, then needs both "b" and "o" to draw the other two as base-colour
      // outlines.
      Fill = true;
      Apply();
    } else if (Op == "o") {
      Fill = false;
      Apply();
    } else if (Op == "-") {
      Pen.setStyle(Qt::CustomDashLine);
      // Dash and gap are measured in pen widths, so the pattern grows with the pen: a two-pixel
      // pen gives dashes of 4 pixels and gaps of 3.
      Pen.setDashPattern({2, 1.5});
      Apply();
    } else if (Op == "w" && N.size() >= 1) {
      // Holds for the rest of the glyph or until the next "w".
      WidthUnits = N[0];
      Apply();
    } else if (Op == "l" && N.size() >= 4) {
      P.drawLine(Pt(N[0], N[1]), Pt(N[2], N[3]));
    } else if (Op == "p") {
      P.drawPolyline(Poly());
    } else if (Op == "g") {
      P.drawPolygon(Poly());
    } else if (Op == "c" && N.size() >= 3) {
      P.drawEllipse(Pt(N[0], N[1]), N[2] * S, N[2] * S);
    } else if (Op == "e" && N.size() >= 4) {
      P.drawEllipse(Pt(N[0], N[1]), N[2] * S, N[3] * S);
    } else if (Op == "a" && N.size() >= 5) {
      const QPointF C = Pt(N[0], N[1]);
      const double R = N[2] * S;
      // Qt takes the arc's bounding box and angles in sixteenths of a degree, with 0 at three
      // o'clock and positive spans counter-clockwise. "a 8 10 6 0 180" at size 32 has its centre
      // at (16, 20) and radius 12, so the box is (4, 8, 24, 24) and the span 2880: the upper half
      // circle.
      P.drawArc(QRectF(C.x() - R, C.y() - R, 2 * R, 2 * R), static_cast<int>(N[3] * 16),
                static_cast<int>(N[4] * 16));
    } else if (Op == "r" && N.size() >= 4) {
      P.drawRect(QRectF(Pt(N[0], N[1]), QSizeF(N[2] * S, N[3] * S)));
    } else if (Op == "d" && N.size() >= 2) {
      // A dot is a filled disc without an outline, whatever the fill state. The save and restore
      // bring back the pen and brush set by Apply; without them the shapes after a dot would be
      // drawn with no pen.
      P.save();
      P.setPen(Qt::NoPen);
      P.setBrush(Pen.color());
      // The lower limit keeps dots visible in very small icons: at size 8 the radius would be 0.75
      // and becomes 1.2.
      const double R = std::max(1.2, 1.5 * S);
      P.drawEllipse(Pt(N[0], N[1]), R, R);
      P.restore();
    } else if (Op == "t" && N.size() >= 2 && Part.size() >= 4) {
      QFont F = P.font();
      // Nine grid units high, cut to whole pixels and at least 6: 9 at size 16, 13 at size 24.
      F.setPixelSize(std::max(6, static_cast<int>(9 * S)));
      F.setBold(true);
      P.setFont(F);
      // The point is the left end of the baseline, so the letters stand above y. The text is a
      // single word, since a blank or ';' would already have split it.
      P.drawText(Pt(N[0], N[1]), Part[3]);
    }
  }
}

// Paints the named glyph at any size.
class TVxIconEngine : public QIconEngine {
 public:
  // The name is not checked here; an unknown one shows up only when an image is drawn.
  explicit TVxIconEngine(QString Name) : FName(std::move(Name)) {}
  void paint(QPainter* P, const QRect& Rect, QIcon::Mode Mode, QIcon::State) override {
    // The glyph stays square and sits at the top left of Rect: in a rectangle of 40 x 24 it covers
    // the left 24 x 24 pixels.
    const int Size = std::min(Rect.width(), Rect.height());
    QPixmap Pix = pixmap(QSize(Size, Size), Mode, QIcon::Off);
    P->drawPixmap(Rect.topLeft(), Pix);
  }
  // The result is a square with the shorter side of Sz, not Sz itself: 24 x 16 gives 16 x 16. An
  // empty size gives one pixel, as a painter cannot work on a null pixmap. The on/off state is
  // ignored, and of the modes just Disabled looks different.
  QPixmap pixmap(const QSize& Sz, QIcon::Mode Mode, QIcon::State) override {
    const int Size = std::max(1, std::min(Sz.width(), Sz.height()));
    QPixmap Pix(Size, Size);
    // A new pixmap has undefined contents, and the greying below relies on the background being
    // transparent.
    Pix.fill(Qt::transparent);
    QPainter P(&Pix);
    auto It = GlyphMap().find(FName);
    if (It != GlyphMap().end()) {
      PaintGlyph(P, QString::fromLatin1(It->second), Size);
    } else {
      // A name without a glyph: a frame with its first two letters.
      PaintGlyph(P, QStringLiteral("r 1 1 14 14; t 3 12 ") + FName.left(2), Size);
    }
    if (Mode == QIcon::Disabled) {
      // SourceIn keeps the grey only where something has been drawn, in proportion to its opacity.
      // Both glyph colours turn grey, while the smooth edges and the transparent background
      // remain.
      P.setCompositionMode(QPainter::CompositionMode_SourceIn);
      P.fillRect(Pix.rect(), QColor(160, 160, 160));
    }
    return Pix;
  }
  // Qt calls this when a shared icon needs an engine of its own; the caller owns the copy. The
  // name is the whole state, so it is all that has to be passed on.
  QIconEngine* clone() const override { return new TVxIconEngine(FName); }
  QString key() const override { return QStringLiteral("TVxIconEngine"); }
  // The sizes reported to callers that ask; pixmap() is not limited to them.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
  }

 private:
  QString FName;
};

}  // namespace

// The QIcon takes ownership of the engine. The result is not a null icon even for an unknown name,
// so test with VxHasIcon where the lettered frame is not wanted.
QIcon VxIcon(const QString& Name) { return QIcon(new TVxIconEngine(Name)); }

bool VxHasIcon(const QString& Name) { return GlyphMap().count(Name) > 0; }
