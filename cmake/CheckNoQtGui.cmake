# Fails when a source file under one of DIRS includes a header of Qt Gui or
# of a Qt module built on it (Widgets, PrintSupport): below the platform
# layer the code draws, paints and prints only through the platform library.
#
#   cmake -DROOT=<source dir> -DDIRS="src/core;src/entities"
#         [-DQT_HEADER_DIRS="<.../QtGui>;<.../QtWidgets>"] -P CheckNoQtGui.cmake
#
# The banned names are the class headers found in QT_HEADER_DIRS, the Qt Gui
# class headers listed below (so that the check works without those
# folders), and any include spelt with a module prefix (QtGui/...).

cmake_minimum_required(VERSION 3.25)

set(banned
  QBrush QColor QCursor QFont QFontDatabase QFontMetrics QFontMetricsF QGuiApplication
  QIcon QImage QImageReader QImageWriter QKeyEvent QKeySequence QMouseEvent QPageLayout
  QPageSize QPaintDevice QPaintEvent QPainter QPainterPath QPalette QPdfWriter QPen QPicture
  QPixmap QPolygon QPolygonF QRegion QScreen QTransform QWheelEvent QWindow
  QContextMenuEvent QResizeEvent QCloseEvent QShowEvent QFocusEvent QStandardItemModel
  QTextDocument QValidator QIntValidator QDoubleValidator QRegularExpressionValidator)
foreach(dir IN LISTS QT_HEADER_DIRS)
  file(GLOB names RELATIVE "${dir}" "${dir}/Q*")
  foreach(n IN LISTS names)
    if(NOT n MATCHES "\\.")
      list(APPEND banned ${n})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES banned)

set(failures "")
foreach(d IN LISTS DIRS)
  file(GLOB_RECURSE files "${ROOT}/${d}/*.h" "${ROOT}/${d}/*.hpp" "${ROOT}/${d}/*.cpp")
  foreach(f IN LISTS files)
    file(STRINGS "${f}" lines)
    set(no 0)
    foreach(line IN LISTS lines)
      math(EXPR no "${no} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        set(inc "${CMAKE_MATCH_1}")
        set(bad FALSE)
        if(inc MATCHES "^Qt(Gui|Widgets|PrintSupport|OpenGL|Svg)/")
          set(bad TRUE)
        elseif(inc IN_LIST banned)
          set(bad TRUE)
        endif()
        if(bad)
          file(RELATIVE_PATH rel "${ROOT}" "${f}")
          string(APPEND failures "  ${rel}:${no}: includes ${inc}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Qt Gui headers below the platform layer:\n${failures}")
endif()
message(STATUS "No Qt Gui header in: ${DIRS}")
