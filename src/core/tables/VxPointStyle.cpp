/*
 * Holds the look of point entities as a set of symbol parts, a size and a unit flag, and
 * translates the set to and from a point-mode number. SetSize, SetStates and SetDrawingUnits go
 * through BeforeModify and AfterModify, while SetMode, CopyFrom and the loaders write the fields
 * directly. A mode number can name only one basic shape, so translating a set with several shapes
 * loses all but one. The kept DXF size travels with CopyFrom but is not written to the stream or
 * XML.
 */
#include "VxPointStyle.h"

#include <cmath>

#include "VxHeldValues.h"
#include "VxColors.h"
#include "VxGeoText.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// Only the elements 1 to 7 are stored.
constexpr uint8_t StoredBits = 0xFE;

// Replaces a loaded size that is zero, negative, infinite or NaN, so that loading keeps the rule
// SetSize enforces.
double SaneSize(double X) { return (std::isfinite(X) && X > 0) ? X : 16.0; }

}  // namespace

void TVxPointStyle::SetSize(double X) {
  if (!(X > 0) || !std::isfinite(X) || X == FSize || !BeforeModify("Size")) return;
  FSize = X;
  AfterModify("Size");
}

void TVxPointStyle::SetStates(TVxPointStates Value) {
  if (Value == FStates || !BeforeModify("States")) return;
  FStates = Value;
  AfterModify("States");
}

void TVxPointStyle::SetDrawingUnits(bool Value) {
  if (Value == FDrawingUnits || !BeforeModify("DrawingUnits")) return;
  FDrawingUnits = Value;
  AfterModify("DrawingUnits");
}

int32_t TVxPointStyle::GetMode() const {
  // The first shape found wins, in the order tested here, and 1 stands for none of them. A cross
  // with a circle gives 2 + 32 = 34; a point together with a cross gives 0.
  int32_t Shape = 1;
  if (FStates.Has(psPoint))
    Shape = 0;
  else if (FStates.Has(psCross))
    Shape = 2;
  else if (FStates.Has(psXCross))
    Shape = 3;
  else if (FStates.Has(psLine))
    Shape = 4;
  if (FStates.Has(psCircle)) Shape += 32;
  if (FStates.Has(psRect)) Shape += 64;
  return Shape;
}

namespace {

// The states a point-mode number gives, starting from the present ones (a
// shape number without a meaning keeps the present shape).
TVxPointStates StatesOfMode(int32_t Value, TVxPointStates States) {
  // The remainder is the shape and the bits 32 and 64 add the frames: 98 is 64 + 32 + 2, a cross
  // with circle and square. Higher bits are ignored, so 130 acts like 2.
  switch (Value % 32) {
    case 0: States = TVxPointStates{psPoint}; break;
    case 1: States = TVxPointStates{}; break;
    case 2: States = TVxPointStates{psCross}; break;
    case 3: States = TVxPointStates{psXCross}; break;
    case 4: States = TVxPointStates{psLine}; break;
    default: break;
  }
  if (Value & 32) States.Include(psCircle);
  if (Value & 64) States.Include(psRect);
  return States;
}

}  // namespace

void TVxPointStyle::SetMode(int32_t Value) {
  if (Value < 0) return;  // no point-mode number
  FStates = StatesOfMode(Value, FStates);
}

void TVxPointStyle::GetPointStyle(int32_t& Mode, double& Size, bool& DrawingUnits) const {
  Mode = GetMode();
  Size = FSize;
  DrawingUnits = FDrawingUnits;
}

void TVxPointStyle::SetPointStyle(int32_t Mode, double Size, bool DrawingUnits) {
  // The mode goes through the recorded states, so that it is undone with
  // the size and the units.
  if (Mode >= 0) SetStates(StatesOfMode(Mode, FStates));
  // Each setter decides for itself: a size of 0 is refused here, yet the units below are still
  // applied.
  SetSize(Size);
  SetDrawingUnits(DrawingUnits);
}

void TVxPointStyle::KeepDxfSize(double Value) {
  // Remembers the present size and unit with the value, so call this after both have been set; a
  // later change of either makes the kept value stale.
  if (std::isfinite(Value)) FDxfSize = TKeptDxfSize{Value, FSize, FDrawingUnits};
}

double TVxPointStyle::DxfSize() const {
  // Staleness is found by comparing, not by clearing in the setters, so going back to the old size
  // revives the value: -5 kept at size 16 is not given at size 20, but is again at 16.
  if (FDxfSize && FDxfSize->Size == FSize && FDxfSize->DrawingUnits == FDrawingUnits)
    return FDxfSize->Value;
  return !FDrawingUnits && FSize == DefaultSize ? 0.0 : FSize;
}

void TVxPointStyle::CopyFrom(const TVxObject* Source) {
  TVxObject::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxPointStyle*>(Source)) {
    FSize = S->FSize;
    FStates = S->FStates;
    FDrawingUnits = S->FDrawingUnits;
    FDxfSize = S->FDxfSize;
  }
}

void TVxPointStyle::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteDouble(Stream, FSize);
  StreamWriteInteger(Stream, FStates.Bits() & StoredBits);
  StreamWriteBoolean(Stream, FDrawingUnits);
}

void TVxPointStyle::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  double Size = VxReadHeldDouble(Stream, 16.0);
  int32_t Bits = StreamReadInteger(Stream);
  bool Units = StreamReadBoolean(Stream);
  // The fields are assigned only after all three reads, so a read that throws leaves them
  // unchanged.
  FSize = SaneSize(Size);
  FStates = TVxPointStates::FromBits(static_cast<uint8_t>(Bits & StoredBits));
  FDrawingUnits = Units;
}

void TVxPointStyle::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("Size", RealToText(FSize));
  Node->SetAttribute("States", IntToStr(FStates.Bits() & StoredBits));
  Node->SetAttribute("DrawingUnits", vxstyles::BoolToStr(FDrawingUnits));
}

void TVxPointStyle::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxObject::LoadFromXml(Node);
  FSize = SaneSize(vxstyles::FloatAttr(Node, "Size", 16.0));
  FStates = TVxPointStates::FromBits(
      static_cast<uint8_t>(vxstyles::IntAttr(Node, "States", 0) & StoredBits));
  FDrawingUnits = vxstyles::BoolAttr(Node, "DrawingUnits", false);
}
