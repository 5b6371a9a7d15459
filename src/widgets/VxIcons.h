// The program's own icons: small line drawings painted in code, so that they
// stay crisp at every size (16 and 32 pixels on the toolbars and menus).
// Each glyph is written in a 16 x 16 grid in a short drawing language (see
// VxIcons.cpp); an unknown name gives a glyph made of its first letters.
#pragma once

#include <QIcon>
#include <QString>

// The icon of the given name ("line", "circle", "snapend", ...).
QIcon VxIcon(const QString& Name);
// Whether a glyph of that name is drawn by the program.
bool VxHasIcon(const QString& Name);
