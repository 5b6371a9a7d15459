/*
 * Holds the text settings and the unit settings of a dimension, each as a property group with
 * checked setters, a copy, a binary record and an XML form. A setter leaves early on an equal or
 * unfit value, asks BeforeModify, writes the field and reports to AfterModify under the same name.
 * The reads write the fields directly instead. They treat bad enumeration values differently: the
 * binary read throws EVxError, the XML read falls back to a default. The binary read depends on
 * the exact order of the writes, while XML goes by name.
 */
#include "VxDimText.h"

#include <cmath>

#include "VxHeldValues.h"
#include "VxError.h"
#include "VxGeoText.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// These checks take a plain integer so that a number from a file can be tested before it is cast
// to its enumeration. Each tests only the two ends, so the enumerators must stay consecutive and
// the named ends must stay first and last.
bool VerticalInRange(int32_t V) { return V >= vtpCentered && V <= vtpAbove; }
bool HorizontalInRange(int32_t V) { return V >= htpCentered && V <= htpCustom; }
bool PlacementInRange(int32_t V) { return V >= apAfterPrimary && V <= apBelowPrimary; }
bool LengthUnitInRange(int32_t V) { return V >= luScientific && V <= luFractional; }
bool AngleUnitInRange(int32_t V) { return V >= auDegrees && V <= auSurveyor; }

}  // namespace

// ---------------------------------------------------------------------------
// TVxDimTextProp

TVxDimTextProp::TVxDimTextProp()
    : FTextColor(std::make_unique<TVxColor>()), FFillColor(std::make_unique<TVxColor>()) {
  FTextColor->SetByKind(bkByBlock);
  // The colour type ctNone stands for no fill; ClearFill sets the same state when a record or an
  // XML node has no fill colour.
  FFillColor->SetColorType(ctNone);
  AdoptParts();
}

TVxDimTextProp::~TVxDimTextProp() = default;

TVxObject* TVxDimTextProp::PartAt(int32_t Index) const {
  // The index order must agree with PartNameAt, which names the same two colours. An index other
  // than 0 or 1 gives nullptr here and an empty name there.
  return Index == 0 ? FTextColor.get() : Index == 1 ? FFillColor.get() : nullptr;
}

const char* TVxDimTextProp::PartNameAt(int32_t Index) const {
  return Index == 0 ? "TextColor" : Index == 1 ? "FillColor" : "";
}

void TVxDimTextProp::SetFlag(bool& Field, bool Value, const char* Name) {
  // An equal value returns before BeforeModify, so setting a flag to what it already is reports no
  // change. A refusal by BeforeModify leaves the field untouched.
  if (Value == Field || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimTextProp::AssignColor(TVxColor* Own, TVxColor* Value, const char* Name) {
  // The second test compares addresses, not colours: another object with an equal colour still
  // goes through BeforeModify and AfterModify. A null pointer is ignored.
  if (!Value || Value == Own || !BeforeModify(Name)) return;
  // Only the values are taken over; the group keeps its own colour object, and the caller's object
  // stays the caller's.
  Own->Assign(Value);
  AfterModify(Name);
}

void TVxDimTextProp::ClearFill() {
  // The type is changed on a local copy, which is then assigned back, instead of calling
  // SetColorType on the owned colour. Both reads use this to remove a fill the group may hold from
  // before.
  TVxColor None;
  None.Assign(FFillColor.get());
  None.SetColorType(ctNone);
  FFillColor->Assign(&None);
}

void TVxDimTextProp::SetTextStyle(const std::string& Value) {
  if (Value == FTextStyle || !BeforeModify("TextStyle")) return;
  FTextStyle = Value;
  AfterModify("TextStyle");
}

void TVxDimTextProp::SetTextColor(TVxColor* Value) {
  AssignColor(FTextColor.get(), Value, "TextColor");
}
void TVxDimTextProp::SetFillColor(TVxColor* Value) {
  AssignColor(FFillColor.get(), Value, "FillColor");
}

void TVxDimTextProp::SetTextHeight(double Value) {
  // NaN needs its own test, as it equals nothing, not even itself, and would pass the first
  // comparison each time. Zero and negative heights are accepted, unlike the offset below.
  if (Value == FTextHeight || std::isnan(Value) || !BeforeModify("TextHeight")) return;
  FTextHeight = Value;
  AfterModify("TextHeight");
}

void TVxDimTextProp::SetDrawFrame(bool Value) { SetFlag(FDrawFrame, Value, "DrawFrame"); }

void TVxDimTextProp::SetVerticalPosition(TVxVerticalTextPoint Value) {
  // The range is tested before BeforeModify, so a value that will not be stored never starts a
  // change.
  if (Value == FVerticalPosition || !VerticalInRange(Value) || !BeforeModify("VerticalPosition"))
    return;
  FVerticalPosition = Value;
  AfterModify("VerticalPosition");
}

void TVxDimTextProp::SetHorizontalPosition(TVxHorizontalTextPoint Value) {
  if (Value == FHorizontalPosition || !HorizontalInRange(Value) ||
      !BeforeModify("HorizontalPosition"))
    return;
  FHorizontalPosition = Value;
  AfterModify("HorizontalPosition");
}

void TVxDimTextProp::SetOffsetFromDimLine(double Value) {
  // !(Value > 0) is true for NaN too, so no separate test is needed here.
  if (!(Value > 0) || Value == FOffsetFromDimLine || !BeforeModify("OffsetFromDimLine")) return;
  FOffsetFromDimLine = Value;
  AfterModify("OffsetFromDimLine");
}

void TVxDimTextProp::SetInsideAlign(bool Value) { SetFlag(FInsideAlign, Value, "InsideAlign"); }
void TVxDimTextProp::SetOutsideAlign(bool Value) { SetFlag(FOutsideAlign, Value, "OutsideAlign"); }

void TVxDimTextProp::CopyFrom(const TVxObject* Source) {
  TVxDimProp::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxDimTextProp*>(Source);
  // A source of another type, or the group itself, ends the copy after the base part.
  if (!S || S == this) return;
  FTextStyle = S->FTextStyle;
  // The colours are copied by value into the existing objects, so the two groups never share one.
  FTextColor->Assign(S->FTextColor.get());
  FFillColor->Assign(S->FFillColor.get());
  FTextHeight = S->FTextHeight;
  FDrawFrame = S->FDrawFrame;
  FVerticalPosition = S->FVerticalPosition;
  FHorizontalPosition = S->FHorizontalPosition;
  FOffsetFromDimLine = S->FOffsetFromDimLine;
  FInsideAlign = S->FInsideAlign;
  FOutsideAlign = S->FOutsideAlign;
}

void TVxDimTextProp::SaveToStream(TStream& Stream) const {
  TVxDimProp::SaveToStream(Stream);
  StreamWriteString(Stream, FTextStyle);
  FTextColor->SaveToStream(Stream);
  // The flag tells the reader whether a fill colour follows. Without it the reader could not know
  // if the next bytes are a colour or the text height.
  StreamWriteBoolean(Stream, HasFill());
  if (HasFill()) FFillColor->SaveToStream(Stream);
  StreamWriteDouble(Stream, FTextHeight);
  StreamWriteBoolean(Stream, FDrawFrame);
  // Both positions are written as integers, while the enumerations of the units record take one
  // byte each. The read must use the same widths.
  StreamWriteInteger(Stream, FVerticalPosition);
  StreamWriteInteger(Stream, FHorizontalPosition);
  StreamWriteDouble(Stream, FOffsetFromDimLine);
  StreamWriteBoolean(Stream, FInsideAlign);
  StreamWriteBoolean(Stream, FOutsideAlign);
}

void TVxDimTextProp::LoadFromStream(TStream& Stream) {
  TVxDimProp::LoadFromStream(Stream);
  FTextStyle = StreamReadString(Stream);
  FTextColor->LoadFromStream(Stream);
  // When the flag is false, no colour bytes follow and none may be read. The fill is then cleared,
  // since the group may still have one from earlier.
  if (StreamReadBoolean(Stream))
    FFillColor->LoadFromStream(Stream);
  else
    ClearFill();
  FTextHeight = VxReadHeldDouble(Stream, 2.5);
  FDrawFrame = StreamReadBoolean(Stream);
  // Read into plain integers, so that the range test sees the stored numbers and only tested ones
  // are cast.
  int32_t Vertical = StreamReadInteger(Stream);
  int32_t Horizontal = StreamReadInteger(Stream);
  if (!VerticalInRange(Vertical) || !HorizontalInRange(Horizontal))
    throw EVxError("Invalid dimension text record");
  FVerticalPosition = static_cast<TVxVerticalTextPoint>(Vertical);
  FHorizontalPosition = static_cast<TVxHorizontalTextPoint>(Horizontal);
  FOffsetFromDimLine = VxReadHeldDouble(Stream, 0.625);
  FInsideAlign = StreamReadBoolean(Stream);
  FOutsideAlign = StreamReadBoolean(Stream);
  KeepPartsUnregistered();
  // Called last, when every field holds its new value; the fields above were set without
  // BeforeModify and AfterModify.
  Reloaded();
}

void TVxDimTextProp::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimProp::SaveToXml(Node, Name);
  Node->SetAttribute("TextStyle", FTextStyle);
  FTextColor->SaveToXml(Node->AddChild(), "TextColor");
  // No FillColor element is written for a group without a fill, and LoadFromXml takes its absence
  // to mean just that.
  if (HasFill()) FFillColor->SaveToXml(Node->AddChild(), "FillColor");
  Node->SetAttribute("TextHeight", RealToText(FTextHeight));
  Node->SetAttribute("DrawFrame", vxstyles::BoolToStr(FDrawFrame));
  Node->SetAttribute("VerticalPosition", IntToStr(FVerticalPosition));
  Node->SetAttribute("HorizontalPosition", IntToStr(FHorizontalPosition));
  Node->SetAttribute("OffsetFromDimLine", RealToText(FOffsetFromDimLine));
  Node->SetAttribute("InsideAlign", vxstyles::BoolToStr(FInsideAlign));
  Node->SetAttribute("OutsideAlign", vxstyles::BoolToStr(FOutsideAlign));
}

void TVxDimTextProp::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimProp::LoadFromXml(Node);
  FTextStyle = Node->GetAttribute("TextStyle");
  // An absent TextColor leaves the present text colour as it is, whereas an absent FillColor
  // clears the fill.
  if (TVxXmlNode* C = Node->GetChildByName("TextColor")) FTextColor->LoadFromXml(C);
  if (TVxXmlNode* C = Node->GetChildByName("FillColor"))
    FFillColor->LoadFromXml(C);
  else
    ClearFill();
  FTextHeight = vxstyles::FloatAttr(Node, "TextHeight", 2.5);
  FDrawFrame = vxstyles::BoolAttr(Node, "DrawFrame", false);
  int32_t V = vxstyles::IntAttr(Node, "VerticalPosition", vtpAbove);
  // A number outside the range ends up at the same default as a missing attribute, so a bad
  // position does not stop the XML read as it stops the binary one.
  FVerticalPosition = static_cast<TVxVerticalTextPoint>(VerticalInRange(V) ? V : vtpAbove);
  V = vxstyles::IntAttr(Node, "HorizontalPosition", htpCentered);
  FHorizontalPosition = static_cast<TVxHorizontalTextPoint>(HorizontalInRange(V) ? V : htpCentered);
  FOffsetFromDimLine = vxstyles::FloatAttr(Node, "OffsetFromDimLine", 0.625);
  FInsideAlign = vxstyles::BoolAttr(Node, "InsideAlign", true);
  FOutsideAlign = vxstyles::BoolAttr(Node, "OutsideAlign", true);
  KeepPartsUnregistered();
}

// ---------------------------------------------------------------------------
// TVxDimUnitsProp

void TVxDimUnitsProp::SetFlag(bool& Field, bool Value, const char* Name) {
  // The same pattern as in TVxDimTextProp: nothing is reported for an equal value, and a refused
  // change leaves the field alone. SetText and SetByte below repeat it for their types.
  if (Value == Field || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimUnitsProp::SetText(std::string& Field, const std::string& Value, const char* Name) {
  if (Value == Field || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimUnitsProp::SetByte(uint8_t& Field, uint8_t Value, const char* Name) {
  if (Value == Field || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimUnitsProp::SetUnitFormat(TVxLengthUnit Value) {
  // As with the text positions, a value outside the range is dropped before BeforeModify is asked.
  if (Value == FUnitFormat || !LengthUnitInRange(Value) || !BeforeModify("UnitFormat")) return;
  FUnitFormat = Value;
  AfterModify("UnitFormat");
}

void TVxDimUnitsProp::SetPrecision(uint8_t Value) { SetByte(FPrecision, Value, "Precision"); }
void TVxDimUnitsProp::SetPrecisionInt(int Value) {
  // Tested before the cast because uint8_t keeps only the low eight bits: 300 would become 44 and
  // -1 would become 255. Such values are ignored and the precision stays as it was.
  if (Value >= 0 && Value <= 255) SetPrecision(static_cast<uint8_t>(Value));
}

void TVxDimUnitsProp::SetDecimal(char Value) {
  if (Value == FDecimal || !BeforeModify("Decimal")) return;
  FDecimal = Value;
  AfterModify("Decimal");
}

void TVxDimUnitsProp::SetRoundOff(double Value) {
  // Zero is a valid value here, unlike for the measurement scale. !(Value >= 0) refuses negative
  // values and also NaN.
  if (!(Value >= 0) || Value == FRoundOff || !BeforeModify("RoundOff")) return;
  FRoundOff = Value;
  AfterModify("RoundOff");
}

void TVxDimUnitsProp::SetPrefix(const std::string& Value) { SetText(FPrefix, Value, "Prefix"); }
void TVxDimUnitsProp::SetSuffix(const std::string& Value) { SetText(FSuffix, Value, "Suffix"); }

void TVxDimUnitsProp::SetMeasurementScale(double Value) {
  // Zero is refused as well, so the setter can only store a scale above 0.
  if (!(Value > 0) || Value == FMeasurementScale || !BeforeModify("MeasurementScale")) return;
  FMeasurementScale = Value;
  AfterModify("MeasurementScale");
}

void TVxDimUnitsProp::SetAltPlacement(TVxAltPlacement Value) {
  if (Value == FAltPlacement || !PlacementInRange(Value) || !BeforeModify("AltPlacement")) return;
  FAltPlacement = Value;
  AfterModify("AltPlacement");
}

void TVxDimUnitsProp::SetSuppressLeading(bool Value) {
  SetFlag(FSuppressLeading, Value, "SuppressLeading");
}
void TVxDimUnitsProp::SetSuppressTrailing(bool Value) {
  SetFlag(FSuppressTrailing, Value, "SuppressTrailing");
}

void TVxDimUnitsProp::SetAngUnitFormat(TVxAngleUnit Value) {
  if (Value == FAngUnitFormat || !AngleUnitInRange(Value) || !BeforeModify("AngUnitFormat")) return;
  FAngUnitFormat = Value;
  AfterModify("AngUnitFormat");
}

void TVxDimUnitsProp::SetAngPrecision(uint8_t Value) {
  SetByte(FAngPrecision, Value, "AngPrecision");
}
void TVxDimUnitsProp::SetAngPrecisionInt(int Value) {
  // The same guard as in SetPrecisionInt: numbers outside 0 to 255 are ignored instead of being
  // wrapped by the cast.
  if (Value >= 0 && Value <= 255) SetAngPrecision(static_cast<uint8_t>(Value));
}

void TVxDimUnitsProp::SetAngSuppressLeading(bool Value) {
  SetFlag(FAngSuppressLeading, Value, "AngSuppressLeading");
}
void TVxDimUnitsProp::SetAngSuppressTrailing(bool Value) {
  SetFlag(FAngSuppressTrailing, Value, "AngSuppressTrailing");
}

void TVxDimUnitsProp::CopyFrom(const TVxObject* Source) {
  TVxDimProp::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxDimUnitsProp*>(Source);
  if (!S || S == this) return;
  FUnitFormat = S->FUnitFormat;
  FPrecision = S->FPrecision;
  FDecimal = S->FDecimal;
  FRoundOff = S->FRoundOff;
  FPrefix = S->FPrefix;
  FSuffix = S->FSuffix;
  // The one field here that is copied through its setter. A differing scale therefore goes through
  // BeforeModify and AfterModify in the middle of the copy, when the fields below still have their
  // old values, and a source scale that is not above 0 is not taken. A style raises FQuiet while
  // it assigns its groups, which holds back its announcements for that time.
  SetMeasurementScale(S->FMeasurementScale);
  FAltPlacement = S->FAltPlacement;
  FSuppressLeading = S->FSuppressLeading;
  FSuppressTrailing = S->FSuppressTrailing;
  FAngUnitFormat = S->FAngUnitFormat;
  FAngPrecision = S->FAngPrecision;
  FAngSuppressLeading = S->FAngSuppressLeading;
  FAngSuppressTrailing = S->FAngSuppressTrailing;
}

void TVxDimUnitsProp::SaveToStream(TStream& Stream) const {
  TVxDimProp::SaveToStream(Stream);
  // The three enumerations, both precisions and the decimal character take one byte each.
  // LoadFromStream reads exactly this sequence, so a field added or moved here must be added or
  // moved there too.
  StreamWriteByte(Stream, FUnitFormat);
  StreamWriteByte(Stream, FPrecision);
  StreamWriteByte(Stream, static_cast<uint8_t>(FDecimal));
  StreamWriteDouble(Stream, FRoundOff);
  StreamWriteString(Stream, FPrefix);
  StreamWriteString(Stream, FSuffix);
  StreamWriteDouble(Stream, FMeasurementScale);
  StreamWriteByte(Stream, FAltPlacement);
  StreamWriteBoolean(Stream, FSuppressLeading);
  StreamWriteBoolean(Stream, FSuppressTrailing);
  StreamWriteByte(Stream, FAngUnitFormat);
  StreamWriteByte(Stream, FAngPrecision);
  StreamWriteBoolean(Stream, FAngSuppressLeading);
  StreamWriteBoolean(Stream, FAngSuppressTrailing);
}

void TVxDimUnitsProp::LoadFromStream(TStream& Stream) {
  TVxDimProp::LoadFromStream(Stream);
  // Everything is read into locals first. The whole record is consumed and tested before any field
  // of this class changes, so an invalid one leaves these fields with their former values.
  uint8_t Unit = StreamReadByte(Stream);
  uint8_t Precision = StreamReadByte(Stream);
  uint8_t Decimal = StreamReadByte(Stream);
  double RoundOff = VxReadHeldDouble(Stream, 0.0);
  std::string Prefix = StreamReadString(Stream);
  std::string Suffix = StreamReadString(Stream);
  double Scale = VxReadHeldDouble(Stream, 1.0);
  uint8_t Placement = StreamReadByte(Stream);
  bool SuppressLeading = StreamReadBoolean(Stream);
  bool SuppressTrailing = StreamReadBoolean(Stream);
  uint8_t AngUnit = StreamReadByte(Stream);
  uint8_t AngPrecision = StreamReadByte(Stream);
  bool AngSuppressLeading = StreamReadBoolean(Stream);
  bool AngSuppressTrailing = StreamReadBoolean(Stream);
  // Only the three enumerations can be out of range; any byte is a possible precision or decimal
  // character.
  if (!LengthUnitInRange(Unit) || !PlacementInRange(Placement) || !AngleUnitInRange(AngUnit))
    throw EVxError("Invalid dimension units record");
  FUnitFormat = static_cast<TVxLengthUnit>(Unit);
  FPrecision = Precision;
  FDecimal = static_cast<char>(Decimal);
  FRoundOff = RoundOff;
  FPrefix = std::move(Prefix);
  FSuffix = std::move(Suffix);
  FMeasurementScale = Scale;
  FAltPlacement = static_cast<TVxAltPlacement>(Placement);
  FSuppressLeading = SuppressLeading;
  FSuppressTrailing = SuppressTrailing;
  FAngUnitFormat = static_cast<TVxAngleUnit>(AngUnit);
  FAngPrecision = AngPrecision;
  FAngSuppressLeading = AngSuppressLeading;
  FAngSuppressTrailing = AngSuppressTrailing;
  KeepPartsUnregistered();
  // As in the text group, called once all fields are in place.
  Reloaded();
}

void TVxDimUnitsProp::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimProp::SaveToXml(Node, Name);
  Node->SetAttribute("UnitFormat", IntToStr(FUnitFormat));
  Node->SetAttribute("Precision", IntToStr(FPrecision));
  // Written as a character code: a comma becomes "44". The cast to uint8_t keeps the number from
  // going negative where char is signed: the byte 183 would otherwise be written as -73, which the
  // read would reject for its default.
  Node->SetAttribute("Decimal", IntToStr(static_cast<uint8_t>(FDecimal)));
  Node->SetAttribute("RoundOff", RealToText(FRoundOff));
  Node->SetAttribute("Prefix", FPrefix);
  Node->SetAttribute("Suffix", FSuffix);
  Node->SetAttribute("MeasurementScale", RealToText(FMeasurementScale));
  Node->SetAttribute("AltPlacement", IntToStr(FAltPlacement));
  Node->SetAttribute("SuppressLeading", vxstyles::BoolToStr(FSuppressLeading));
  Node->SetAttribute("SuppressTrailing", vxstyles::BoolToStr(FSuppressTrailing));
  Node->SetAttribute("AngUnitFormat", IntToStr(FAngUnitFormat));
  Node->SetAttribute("AngPrecision", IntToStr(FAngPrecision));
  Node->SetAttribute("AngSuppressLeading", vxstyles::BoolToStr(FAngSuppressLeading));
  Node->SetAttribute("AngSuppressTrailing", vxstyles::BoolToStr(FAngSuppressTrailing));
}

void TVxDimUnitsProp::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimProp::LoadFromXml(Node);
  // Reads a number that has to fit one byte. One outside 0 to 255 gives the default instead of a
  // wrapped value: a Precision of 300 gives 2, not 44.
  auto Byte = [Node](const char* Key, int32_t Default) {
    int32_t V = vxstyles::IntAttr(Node, Key, Default);
    return static_cast<uint8_t>(V >= 0 && V <= 255 ? V : Default);
  };
  int32_t V = vxstyles::IntAttr(Node, "UnitFormat", luDecimal);
  // The default serves twice, for a missing attribute and for a number outside the enumeration;
  // the two placements and angle formats below work the same way.
  FUnitFormat = static_cast<TVxLengthUnit>(LengthUnitInRange(V) ? V : luDecimal);
  FPrecision = Byte("Precision", 2);
  // The attribute holds the character's code, as SaveToXml writes it, so "46" gives a point. A
  // missing or unfit code gives the comma.
  FDecimal = static_cast<char>(Byte("Decimal", ','));
  FRoundOff = vxstyles::FloatAttr(Node, "RoundOff", 0.0);
  FPrefix = Node->GetAttribute("Prefix");
  FSuffix = Node->GetAttribute("Suffix");
  FMeasurementScale = vxstyles::FloatAttr(Node, "MeasurementScale", 1.0);
  V = vxstyles::IntAttr(Node, "AltPlacement", apAfterPrimary);
  FAltPlacement = static_cast<TVxAltPlacement>(PlacementInRange(V) ? V : apAfterPrimary);
  FSuppressLeading = vxstyles::BoolAttr(Node, "SuppressLeading", false);
  FSuppressTrailing = vxstyles::BoolAttr(Node, "SuppressTrailing", false);
  V = vxstyles::IntAttr(Node, "AngUnitFormat", auDegrees);
  FAngUnitFormat = static_cast<TVxAngleUnit>(AngleUnitInRange(V) ? V : auDegrees);
  // Angles default to precision 0, lengths to 2.
  FAngPrecision = Byte("AngPrecision", 0);
  FAngSuppressLeading = vxstyles::BoolAttr(Node, "AngSuppressLeading", false);
  FAngSuppressTrailing = vxstyles::BoolAttr(Node, "AngSuppressTrailing", false);
  KeepPartsUnregistered();
}
