// SHX fonts of the three kinds: parsed, then a few of their characters drawn
// (a big font under a small main font of its own).
#include "FuzzCommon.h"
#include "core/drawing/VxShx.h"

namespace {

// A shapes file with one shape, 65: a vector up, then the end.
std::string SmallMainFont() {
  std::string S = "AutoCAD-86 shapes 1.0\r\n\x1A";
  auto Put16 = [&S](unsigned V) {
    S += static_cast<char>(V & 0xFF);
    S += static_cast<char>((V >> 8) & 0xFF);
  };
  const std::string Desc("font\0\x0A\x02\x00\x00", 9);
  const std::string Shape("A\0\x01\x14\x00", 5);
  Put16(65);
  Put16(65);
  Put16(2);
  Put16(0);
  Put16(static_cast<unsigned>(Desc.size()));
  Put16(65);
  Put16(static_cast<unsigned>(Shape.size()));
  return S + Desc + Shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Image = vxfuzz::Text(Data, Size);
  const TVxShxFileKind Kind = GetShxDataKind(Image);
  if (Kind == sfkNone) return 0;
  TVxShx Font;
  if (Kind == sfkBigFont) {
    Font.LoadShxData("main.shx", SmallMainFont());
    Font.LoadBigFontData("big.shx", Image);
  } else {
    Font.LoadShxData("font.shx", Image);
  }
  const TVxShxOutLines* Shapes = Kind == sfkBigFont ? Font.BigFont() : Font.Font();
  if (!Shapes) return 0;
  // The first shapes, and every one of them by its raw code (subshapes).
  size_t Drawn = 0;
  for (const TVxShxStruct& Shape : Shapes->Shapes) {
    if (++Drawn > 16) break;
    double X = 0, Y = 0;
    TPoint2DArrays Lines;
    Font.DrawChar(Shape.Code, X, Lines, 1, 10, Y);
    TVxShxParams Params;
    Font.DrawShape(Shape.RawCode, Params, std::nullopt, true);
  }
  return 0;
}
