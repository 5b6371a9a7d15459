#include "VxHeldValues.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "VxColors.h"
#include "VxDimStyles.h"
#include "VxEntityFit.h"
#include "VxLayers.h"
#include "VxLineTypes.h"
#include "VxTextStyle.h"
#include "VxGeoText.h"
#include "VxNonFinite.h"
#include "VxNumbers.h"
#include "VxXml.h"

namespace {

thread_local int32_t EntityRecords = 0;
thread_local int64_t Replaced = 0;
thread_local int64_t ReplacedTaken = 0;
thread_local std::vector<std::string> Holders;

}  // namespace

void VxNoteValuePastRange() {
  if (EntityRecords > 0)
    VxNoteRecordPastRange();
  else
    ++Replaced;
}

double VxHeldValue(double V, double Default) {
  if (std::isfinite(V)) return V;
  VxNoteValuePastRange();
  return Default;
}

TPoint2D VxHeldPoint(const TPoint2D& P, const TPoint2D& Default) {
  return TPoint2D{VxHeldValue(P.X, Default.X), VxHeldValue(P.Y, Default.Y)};
}

double VxHeldAttr(const TVxXmlNode* Node, const char* Name, double Default) {
  std::string_view V;
  std::string Scratch;
  if (!Node || !Node->FindAttributeValue(Name, V, Scratch)) return Default;
  return VxHeldText(V, Default);
}

double VxHeldText(std::string_view Text, double Default) {
  double Value = 0;
  if (TryStrToFloat(Text, Value)) return Value;
  if (VxNumberPastRange(Text)) VxNoteValuePastRange();
  return Default;
}

TPoint2D VxHeldPointAttr(const TVxXmlNode* Node, const char* Name, const TPoint2D& Default) {
  std::string_view V;
  std::string Scratch;
  if (!Node || !Node->FindAttributeValue(Name, V, Scratch) || V.empty()) return Default;
  try {
    return VxHeldPoint(StrToPoint2D(V), Default);
  } catch (const EVxValueError&) {
    // A coordinate written past the range ("1E999"): the point as a new
    // drawing holds it.
    VxNoteValuePastRange();
    return Default;
  }
}

bool VxTextPastRange(std::string_view Text) {
  const auto InNumber = [](char C) {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '.' ||
           C == '+' || C == '-';
  };
  for (size_t I = 0; I < Text.size();) {
    if (!InNumber(Text[I])) {
      ++I;
      continue;
    }
    size_t End = I;
    while (End < Text.size() && InNumber(Text[End])) ++End;
    if (VxNumberPastRange(Text.substr(I, End - I))) {
      VxNoteValuePastRange();
      return true;
    }
    I = End;
  }
  return false;
}

int64_t VxHeldValuesReplaced() { return Replaced; }

void VxNoteHolder(int64_t Before, const std::string& Holder) {
  if (Replaced != Before) Holders.push_back(Holder);
}

void VxNoteHolder(int64_t Before, const TVxObject& Holder) {
  if (Replaced != Before) Holders.push_back(VxHolderName(Holder));
}

std::string VxHolderName(const TVxObject& Holder) {
  const char* Kind = "表项";
  if (dynamic_cast<const TVxTextStyle*>(&Holder))
    Kind = "文字样式";
  else if (dynamic_cast<const TVxDimStyle*>(&Holder))
    Kind = "标注样式";
  else if (dynamic_cast<const TVxLineType*>(&Holder))
    Kind = "线型";
  else if (dynamic_cast<const TVxLayer*>(&Holder))
    Kind = "图层";
  else if (dynamic_cast<const TVxColor*>(&Holder))
    Kind = "颜色";
  const auto* Item = dynamic_cast<const TVxTableItem*>(&Holder);
  return std::string(Kind) + "\"" + (Item ? Item->GetItemName() : std::string()) + "\"";
}

size_t VxHoldersNamed() { return Holders.size(); }

TVxHeldReplacements VxTakeHeldReplacements() {
  TVxHeldReplacements R;
  R.Count = Replaced - std::exchange(ReplacedTaken, Replaced);
  R.Holders = std::exchange(Holders, {});
  return R;
}

std::string VxHolderList(const std::vector<std::string>& Holders) {
  constexpr size_t Shown = 5;
  std::string Text;
  for (size_t I = 0; I < Holders.size() && I < Shown; ++I) Text += (I ? "、" : "") + Holders[I];
  if (Holders.size() > Shown) Text += " 等 " + std::to_string(Holders.size()) + " 处";
  return Text;
}

TVxEntityRecordScope::TVxEntityRecordScope() : FOuterNote(VxTakeRecordPastRange()) {
  ++EntityRecords;
}

TVxEntityRecordScope::~TVxEntityRecordScope() {
  --EntityRecords;
  if (FOuterNote) VxNoteRecordPastRange();
}
