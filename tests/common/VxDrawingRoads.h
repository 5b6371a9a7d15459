// The three roads by which a user comes to a drawing: the one the program
// starts with, a new drawing (File > New, here over a drawing shown on a
// paper layout) and a drawing read from a file.  Tests that must hold on
// each take them all.
#pragma once

#include <gtest/gtest.h>

#include "VxDocument.h"
#include "VxLayouts.h"
#include "VxStreams.h"

enum class TVxDrawingRoad { ProgramStart, NewDrawing, ReadFromFile };

inline constexpr TVxDrawingRoad VxDrawingRoads[] = {
    TVxDrawingRoad::ProgramStart, TVxDrawingRoad::NewDrawing, TVxDrawingRoad::ReadFromFile};

inline const char* VxDrawingRoadName(TVxDrawingRoad R) {
  switch (R) {
    case TVxDrawingRoad::ProgramStart: return "program start";
    case TVxDrawingRoad::NewDrawing: return "new drawing";
    case TVxDrawingRoad::ReadFromFile: return "read from a file";
  }
  return "";
}

// Brings Doc, as the program made it, onto Road.
inline void VxTakeDrawingRoad(TVxDocument& Doc, TVxDrawingRoad Road) {
  if (Road == TVxDrawingRoad::NewDrawing) {
    ASSERT_TRUE(Doc.Layouts()->SetActiveIndex(1));
    ASSERT_TRUE(Doc.NewDrawing());
  }
  if (Road == TVxDrawingRoad::ReadFromFile) {
    TMemoryStream S;
    Doc.SaveToStream(S);
    S.SetPosition(0);
    Doc.LoadFromStream(S);
  }
}
