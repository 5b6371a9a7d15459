// A unit that reaches past the platform layer (read by the include check).
#include "Drawing.h"

#include <QString>
#include <QList>
#include <QPainter>
#include <QtGui/QTransform>
#include "VxCanvas.h"
