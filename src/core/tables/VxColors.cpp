/*
 * Holds the palette, the search for the nearest index colour, the colour value object and the
 * drawing's colour table. A colour keeps an RGB value and a palette index side by side with a type
 * telling which one counts; setting either value derives the other from the palette, so both can
 * be read at any time. The kind (by layer or by block) is kept apart from these: it changes the
 * name but not the drawn colour worked out here. The table puts its by-layer and by-block entries
 * first, and its searches and additions rely on those two positions.
 */
#include "VxColors.h"

#include <cstdlib>

#include "VxStrings.h"
#include "VxDocument.h"
#include "VxDrawUtil.h"
#include "VxLayout.h"
#include "VxError.h"
#include "VxHeldValues.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// The palette of the index colours 1 to 255, as $00BBGGRR.
constexpr TColor Palette[VxPaletteSize] = {
    0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF, 0x7F7F7F, 0xBFBFBF,
    0x0000FF, 0x7F7FFF, 0x0000C0, 0x6060C0, 0x000090, 0x404890, 0x00007F, 0x3F3F7F, 0x000040,
    0x202040, 0x003FFF, 0x7F9FFF, 0x0030CF, 0x607FCF, 0x00279F, 0x4F5F90, 0x001F7F, 0x3F4F7F,
    0x00104F, 0x202F4F, 0x0078FF, 0x7FBFFF, 0x0060C0, 0x6097C0, 0x004890, 0x406F90, 0x003870,
    0x3F5F7F, 0x002040, 0x203740, 0x00BFFF, 0x7FDFFF, 0x0098CF, 0x60B0CF, 0x007090, 0x4F8090,
    0x005F7F, 0x3F6F7F, 0x00384F, 0x20404F, 0x00FFFF, 0x7FFFFF, 0x00C8C0, 0x60C8C0, 0x009790,
    0x409790, 0x00787F, 0x3F7F7F, 0x004840, 0x204840, 0x00FFBF, 0x7FFFDF, 0x00C890, 0x60C8AF,
    0x009870, 0x4F9780, 0x007F5F, 0x3F7F6F, 0x00483F, 0x20483F, 0x00FF7F, 0x7FFFBF, 0x00C85F,
    0x60C890, 0x009740, 0x40976F, 0x007830, 0x3F7F5F, 0x00481F, 0x204830, 0x00FF3F, 0x7FFF9F,
    0x00C830, 0x60C87F, 0x009820, 0x4F975F, 0x007F1F, 0x3F7F4F, 0x004810, 0x20482F, 0x00FF00,
    0x7FFF7F, 0x00C800, 0x60C860, 0x009700, 0x409740, 0x007800, 0x3F7F3F, 0x004800, 0x204820,
    0x3FFF00, 0x9FFF7F, 0x30C800, 0x7FC860, 0x209800, 0x5F974F, 0x1F7F00, 0x4F7F3F, 0x104800,
    0x2F4820, 0x7FFF00, 0xBFFF7F, 0x5FC800, 0x90C860, 0x409700, 0x6F9740, 0x307800, 0x5F7F3F,
    0x1F4800, 0x304820, 0xBFFF00, 0xDFFF7F, 0x9FC800, 0xAFC860, 0x709800, 0x80974F, 0x5F7F00,
    0x6F7F3F, 0x304800, 0x3F4820, 0xFFFF00, 0xFFFF7F, 0xC0C800, 0xC0C860, 0x909700, 0x909740,
    0x7F7800, 0x7F7F3F, 0x404800, 0x404820, 0xFFBF00, 0xFFDF7F, 0xCF9800, 0xCFB060, 0x9F7000,
    0x90804F, 0x7F5F00, 0x7F6F3F, 0x4F3800, 0x4F4020, 0xFF7800, 0xFFBF7F, 0xC06000, 0xC09760,
    0x904800, 0x906F40, 0x703800, 0x7F5F3F, 0x402000, 0x403720, 0xFF3F00, 0xFF9F7F, 0xCF3000,
    0xCF7F60, 0x902700, 0x905F4F, 0x7F1F00, 0x7F4F3F, 0x4F1000, 0x4F2F20, 0xFF0000, 0xFF7F7F,
    0xC00000, 0xC06060, 0x900000, 0x904840, 0x7F0000, 0x7F3F3F, 0x400000, 0x402020, 0xFF003F,
    0xFF7F9F, 0xCF0030, 0xCF677F, 0x9F0020, 0x90485F, 0x7F001F, 0x7F3F4F, 0x4F0010, 0x4F272F,
    0xFF007F, 0xFF7FBF, 0xC0005F, 0xC06090, 0x900040, 0x90486F, 0x700030, 0x7F3F5F, 0x40001F,
    0x402030, 0xFF00BF, 0xFF7FDF, 0xCF009F, 0xCF67AF, 0x900070, 0x904880, 0x7F005F, 0x7F3F6F,
    0x4F0030, 0x4F273F, 0xFF00FF, 0xFF7FFF, 0xC000C0, 0xC060C0, 0x900090, 0x904890, 0x7F007F,
    0x7F3F7F, 0x400040, 0x402040, 0xBF00FF, 0xDF7FFF, 0x9000CF, 0xAF67CF, 0x70009F, 0x804890,
    0x5F007F, 0x6F3F7F, 0x3F004F, 0x3F274F, 0x7F00FF, 0xBF7FFF, 0x5F00C0, 0x9060C0, 0x400090,
    0x6F4890, 0x300070, 0x5F3F7F, 0x1F0040, 0x302040, 0x3F00FF, 0x9F7FFF, 0x3000CF, 0x7F67CF,
    0x200090, 0x5F4890, 0x1F007F, 0x4F3F7F, 0x10004F, 0x2F274F, 0x2F302F, 0x5F585F, 0x808080,
    0xA0A8A0, 0xCFD0CF, 0xFFFFFF,
};

// Entry I - 1 names index colour I, so Name_ checks the range 1 to 9 before reading. The strings
// also reach GetItemName through Name, so changing one changes the item name of that table entry.
const char* const IndexNames[9] = {"红色", "黄色", "绿色", "青色", "蓝色",
                                   "品红", "白色", "灰色", "银色"};

// The background colour of the document's active layout; False without a
// document or an active layout.
bool ActiveBackColor(const TVxObject* Obj, TColor& Back) {
  TVxDocument* Doc = Obj->GetDocument();
  // On both early returns Back keeps the value the caller gave it.
  if (!Doc) return false;
  TVxLayout* Layout = Doc->ActiveLayout();
  if (!Layout) return false;
  Back = Layout->BackColor();
  return true;
}

}  // namespace

TColor PaletteColor(int32_t Index) {
  // Index 1 reads Palette[0] and index 255 reads Palette[254]; 0 and 256 are turned away before
  // the array is touched.
  if (Index < 1 || Index > VxPaletteSize) return clNone;
  return Palette[Index - 1];
}

int32_t NearestIndexColor(TColor Color, int32_t Default) {
  // Only the red, green and blue bytes count.
  const TColor C = ColorToRGB(Color) & 0xFFFFFF;
  // The answers found so far, by the low bits of the colour: a drawing
  // holds few true colours, each over and over (a file read gives every
  // entity's colour anew).
  struct TSlot {
    // The colours looked up are masked to 0 to 0xFFFFFF, so -1 equals none of them and an unused
    // slot can't pass for an answer.
    TColor Color = -1;
    int32_t Index = 0;
  };
  // One table per thread, so no lock is needed. The answers never go stale because the palette is
  // constant.
  thread_local TSlot Found[1024];
  // Folds the higher bits into the low ten to pick one of 1024 slots: 0x0000FF goes to slot 255,
  // 0xFFFFFF to 0x3FF ^ 0x3FF ^ 0x00F = 15. Colours sharing a slot overwrite each other, which
  // only costs a new search, since the full colour is compared before the index is used.
  TSlot& Slot = Found[static_cast<uint32_t>(C ^ (C >> 10) ^ (C >> 20)) & 1023u];
  if (Slot.Color == C) return Slot.Index;
  int32_t Best = -1;
  int32_t BestDist = 0;
  for (int32_t I = 1; I <= VxPaletteSize; ++I) {
    TColor P = Palette[I - 1];
    int32_t D = std::abs(GetRValue(C) - GetRValue(P)) + std::abs(GetGValue(C) - GetGValue(P)) +
                std::abs(GetBValue(C) - GetBValue(P));
    // The strict comparison keeps the first of equally close entries: white stands at 7 and at 255
    // and gives 7, pure red at 1 and at 10 and gives 1.
    if (Best < 0 || D < BestDist) {
      Best = I;
      BestDist = D;
    }
  }
  if (Best < 0) return Default;
  Slot = TSlot{C, Best};
  return Best;
}

// ---------------------------------------------------------------------------
// Shared helpers

namespace vxstyles {

bool IsEntityObject(const TVxObject* Obj) {
  if (!Obj || !dynamic_cast<const IVxTableItem*>(Obj)) return false;
  // A TVxColor, for one, derives from TVxTableItem and stops here, so a colour owned by another
  // table item does not count as an entity's.
  if (dynamic_cast<const TVxTableItem*>(Obj)) return false;
  // Every entity answers the questions about its kind.
  return dynamic_cast<const IVxEntityKind*>(Obj) != nullptr;
}

std::string BoolToStr(bool Value) { return Value ? "True" : "False"; }

// Tries the words first, then a number: "TRUE" and "12" give true, "0" gives false, and "yes"
// gives Default.
bool StrToBoolDef(std::string_view Text, bool Default) {
  const std::string_view T = vxtext::TrimView(Text);
  // "true" and "false" in any case of letters.
  auto Is = [&T](std::string_view Word) {
    // Equal lengths are needed before the loop indexes Word by positions of T. Only T is lowered,
    // so Word must be passed in lower case.
    if (T.size() != Word.size()) return false;
    for (size_t I = 0; I < T.size(); ++I)
      if (vxtext::LowerChar(T[I]) != Word[I]) return false;
    return true;
  };
  if (Is("true")) return true;
  if (Is("false")) return false;
  int32_t N = 0;
  if (TryStrToInt(T, N)) return N != 0;
  return Default;
}

int32_t IntAttr(const TVxXmlNode* Node, const char* Name, int32_t Default) {
  // A number past the range is noted as replaced.
  return VxHeldIntAttr(Node, Name, Default);
}

double FloatAttr(const TVxXmlNode* Node, const char* Name, double Default) {
  return VxHeldAttr(Node, Name, Default);
}

bool BoolAttr(const TVxXmlNode* Node, const char* Name, bool Default) {
  std::string_view V;
  // V may point into Scratch, so Scratch has to live until the text has been read.
  std::string Scratch;
  if (!Node || !Node->FindAttributeValue(Name, V, Scratch)) return Default;
  return StrToBoolDef(V, Default);
}

}  // namespace vxstyles

// ---------------------------------------------------------------------------
// TVxColor

std::string TVxColor::Name() const {
  // The kind is asked first because a by-layer or by-block colour still carries a value: the
  // table's first entry holds index 7 but has to read "ByLayer".
  if (FByKind == bkByLayer) return "ByLayer";
  if (FByKind == bkByBlock) return "ByBlock";
  if (FColorType == ctNone) return "None";
  return Name_();
}

std::string TVxColor::Name_() const {
  switch (FColorType) {
    case ctNone: return std::string();
    case ctIndexColor:
      if (FIndexColor >= 1 && FIndexColor <= 9) return IndexNames[FIndexColor - 1];
      return "Color " + IntToStr(FIndexColor);
    case ctTrueColor:
      // Red is the low byte, so 0x0000FF reads "255, 0, 0".
      return IntToStr(GetRValue(FTrueColor)) + ", " + IntToStr(GetGValue(FTrueColor)) + ", " +
             IntToStr(GetBValue(FTrueColor));
  }
  return std::string();
}

// The kind plays no part: a by-layer colour returns its own stored value, so a caller wanting the
// layer's colour must look it up itself.
TColor TVxColor::RGBValue() const {
  TColor Back = clBlack;
  switch (FColorType) {
    case ctTrueColor: return FTrueColor;
    case ctIndexColor:
      if (FIndexColor == 0) return clNone;
      // Without an active layout index 7 falls through to its palette entry, white.
      if (FIndexColor == 7 && ActiveBackColor(this, Back)) return GetContrastColor(Back);
      return PaletteColor(FIndexColor);
    case ctNone: return ActiveBackColor(this, Back) ? GetContrastColor(Back) : clWhite;
  }
  return clNone;
}

TColor TVxColor::GetDrawRGB(int32_t Flags) const {
  // Flag 2 goes first as it blackens every type of colour. Flag 1 touches index 7 alone, so a true
  // colour of 0xFFFFFF stays as it is.
  if ((Flags & 2) != 0) return clBlack;
  if ((Flags & 1) != 0 && FColorType == ctIndexColor && FIndexColor == 7) return clBlack;
  return RGBValue();
}

bool TVxColor::SameColor(const TVxColor* Other) const {
  // Both values are compared whatever the type, so a true colour must match in its derived index
  // too.
  return Other && Other->FColorType == FColorType && Other->FTrueColor == FTrueColor &&
         Other->FIndexColor == FIndexColor;
}

bool TVxColor::OwnedByEntity() const { return vxstyles::IsEntityObject(Owner()); }

void TVxColor::SetByKind(TVxByKind Value) {
  // An unchanged kind returns before BeforeModify is called, and a refusal by BeforeModify leaves
  // the field alone and skips AfterModify.
  if (Value == FByKind || !BeforeModify("ByKind")) return;
  FByKind = Value;
  AfterModify("ByKind");
}

void TVxColor::SetColorType(TVxColorType Value) {
  if (Value == FColorType || !BeforeModify("ColorType")) return;
  FColorType = Value;
  // Resets the values to white and index 7, so that colours set to none here compare equal in
  // SameColor whatever they held before.
  if (Value == ctNone) {
    FTrueColor = clWhite;
    FIndexColor = static_cast<uint8_t>(NearestIndexColor(clWhite, 7));
  }
  AfterModify("ColorType");
}

void TVxColor::SetIndexColor(uint8_t Value) {
  if (!BeforeModify("IndexColor")) return;
  FIndexColor = Value;
  // Keeps the RGB value in step with the index; index 0 has no palette entry and stores clNone.
  FTrueColor = PaletteColor(Value);
  FColorType = ctIndexColor;
  // An entity's colour must drop by layer or by block to let the new value count. Other owners'
  // colours keep their kind, so there a value can be set under a kind.
  if (OwnedByEntity()) FByKind = bkNone;
  AfterModify("IndexColor");
}

void TVxColor::SetTrueColor(TColor Value) {
  // clNone means no colour rather than an RGB value, so it must not reach the conversion and the
  // nearest search below.
  if (Value == clNone) {
    SetColorType(ctNone);
    return;
  }
  if (!BeforeModify("TrueColor")) return;
  FTrueColor = ColorToRGB(Value);
  // Stores the closest palette index beside the exact colour: 0x0000FE is one step from 0x0000FF
  // and gives index 1.
  FIndexColor = static_cast<uint8_t>(NearestIndexColor(Value, 1));
  FColorType = ctTrueColor;
  if (OwnedByEntity()) FByKind = bkNone;
  AfterModify("TrueColor");
}

void TVxColor::CopyFrom(const TVxObject* Source) {
  TVxTableItem::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxColor*>(Source)) {
    // The fields are copied directly because the value setters would each overwrite the other
    // value, the type and, for an entity's colour, the kind.
    FTrueColor = S->FTrueColor;
    FIndexColor = S->FIndexColor;
    FByKind = S->FByKind;
    FColorType = S->FColorType;
  }
}

// The order and widths here must match LoadFromStream, and a changed record also needs a new
// TVxColor::RecordSize.
void TVxColor::SaveToStream(TStream& Stream) const {
  TVxTableItem::SaveToStream(Stream);
  StreamWriteByte(Stream, FByKind);
  StreamWriteByte(Stream, FColorType);
  StreamWriteInteger(Stream, FTrueColor);
  StreamWriteByte(Stream, FIndexColor);
}

void TVxColor::LoadFromStream(TStream& Stream) {
  TVxTableItem::LoadFromStream(Stream);
  uint8_t Kind = StreamReadByte(Stream);
  uint8_t Type = StreamReadByte(Stream);
  TColor True = StreamReadInteger(Stream);
  uint8_t Index = StreamReadByte(Stream);
  // Checked before the casts and before any of the four fields is assigned, so a bad record throws
  // with those fields still at their old values.
  if (Kind > bkByBlock || Type > ctTrueColor) throw EVxError("Invalid colour record");
  FByKind = static_cast<TVxByKind>(Kind);
  FColorType = static_cast<TVxColorType>(Type);
  FTrueColor = True;
  FIndexColor = Index;
}

void TVxColor::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxTableItem::SaveToXml(Node, Name);
  Node->SetAttribute("ByKind", IntToStr(FByKind));
  Node->SetAttribute("ColorType", IntToStr(FColorType));
  Node->SetAttribute("TrueColor", IntToStr(FTrueColor));
  Node->SetAttribute("IndexColor", IntToStr(FIndexColor));
}

// Unlike the binary form, a kind, type or index out of range is replaced rather than refused. A
// missing ColorType gives ctNone, not the index type a new colour starts with.
void TVxColor::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxTableItem::LoadFromXml(Node);
  int32_t Kind = vxstyles::IntAttr(Node, "ByKind", 0);
  int32_t Type = vxstyles::IntAttr(Node, "ColorType", 0);
  int32_t Index = vxstyles::IntAttr(Node, "IndexColor", 7);
  FByKind = (Kind >= bkNone && Kind <= bkByBlock) ? static_cast<TVxByKind>(Kind) : bkNone;
  FColorType = (Type >= ctNone && Type <= ctTrueColor) ? static_cast<TVxColorType>(Type) : ctNone;
  FTrueColor = vxstyles::IntAttr(Node, "TrueColor", 0xFFFFFF);
  // The range is tested before narrowing: an index of 300 becomes 7, where the bare cast would
  // give 44.
  FIndexColor = static_cast<uint8_t>((Index >= 0 && Index <= 255) ? Index : 7);
}

// ---------------------------------------------------------------------------
// TVxColors

TVxColors::TVxColors() : TVxTable<TVxColor>(TVxTableLayout{2, 11, 2, false, false}) { InitItems(); }

// ByLayer and ByBlock must be appended first, as the table finds them by positions 0 and 1. Index
// colours 1 to 9 then take positions 2 to 10.
void TVxColors::CreateDefaultItems() {
  auto ByLayer = std::make_unique<TVxColor>();
  ByLayer->SetIndexColor(7);
  ByLayer->SetByKind(bkByLayer);
  AppendItem(std::move(ByLayer), IsDocRegister());
  auto ByBlock = std::make_unique<TVxColor>();
  ByBlock->SetIndexColor(7);
  ByBlock->SetByKind(bkByBlock);
  AppendItem(std::move(ByBlock), IsDocRegister());
  for (uint8_t I = 1; I <= 9; ++I) {
    auto C = std::make_unique<TVxColor>();
    C->SetIndexColor(I);
    AppendItem(std::move(C), IsDocRegister());
  }
}

int32_t TVxColors::IndexOfColor(TColor Value, TVxColorType Type) const {
  if (Type == ctNone) return -1;
  TColor RGBValue = Type == ctTrueColor ? ColorToRGB(Value) : Value;
  // Searches from the end because the first two entries also hold index 7: in the default table 7
  // is found at position 8, not at ByLayer. An empty table skips the loop and gives -1.
  for (int32_t I = Count() - 1; I >= 0; --I) {
    TVxColor* C = GetItem(I);
    if (!C || C->ColorType() != Type) continue;
    if (Type == ctIndexColor && C->IndexColor() == Value) return I;
    if (Type == ctTrueColor && C->TrueColor() == RGBValue) return I;
  }
  return -1;
}

bool TVxColors::AddColor(std::unique_ptr<TVxColor> Color) {
  // Ownership passes to Add; a null result from it is reported as false.
  return Add(std::move(Color)) != nullptr;
}

bool TVxColors::AddIndexColor(uint8_t Index) {
  // The last match decides: a position below 2 means only ByLayer or ByBlock holds the index,
  // which doesn't count as a duplicate. A search from the front would stop at those two and let
  // index 7 in again.
  if (IndexOfColor(Index, ctIndexColor) >= 2) return false;
  auto C = std::make_unique<TVxColor>();
  C->SetIndexColor(Index);
  return AddColor(std::move(C));
}

bool TVxColors::AddTrueColor(TColor Color) {
  if (IndexOfColor(Color, ctTrueColor) >= 2) return false;
  auto C = std::make_unique<TVxColor>();
  C->SetTrueColor(ColorToRGB(Color));
  return AddColor(std::move(C));
}

bool TVxColors::SetActiveColor(TColor Value, TVxColorType Type) {
  // A colour not in the table passes -1 on to SetActiveIndex; nothing is added here.
  return SetActiveIndex(IndexOfColor(Value, Type));
}
