/*
 * Reads numbers from streams, XML attributes and text, and swaps a value that is not finite or is
 * written past the range for the caller's default. The readers report each swap through one gate,
 * which looks at a per-thread depth of open entity records: above zero the entity's record is
 * marked, otherwise the read context counts a replacement. A naming object compares that count
 * before and after a read to tie replacements to their holder. A record scope must therefore be
 * alive while an entity's values are read.
 */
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
#include "VxReadContext.h"
#include "VxStreams.h"
#include "VxStrings.h"
#include "VxXml.h"

namespace {

// A depth rather than a flag, so that closing a nested scope leaves the enclosing one in force.
// Being per thread, a scope has no effect on reads running on other threads.
thread_local int32_t EntityRecords = 0;

}  // namespace

void VxNoteValuePastRange(TVxReadContext* Context) {
  if (EntityRecords > 0)
    VxNoteRecordPastRange();
  else if (Context)
    Context->NoteReplaced();
}

double VxHeldValue(TVxReadContext* Context, double V, double Default) {
  if (std::isfinite(V)) [[likely]]
    return V;
  VxNoteValuePastRange(Context);
  return Default;
}

TPoint2D VxHeldPoint(TVxReadContext* Context, const TPoint2D& P, const TPoint2D& Default) {
  return TPoint2D{VxHeldValue(Context, P.X, Default.X), VxHeldValue(Context, P.Y, Default.Y)};
}

double VxReadHeldDouble(TStream& Stream, double Default) {
  // The double is taken from the stream even when it is then replaced, so the fields after it are
  // still read from their right places.
  return VxHeldValue(Stream.ReadContext(), StreamReadDouble(Stream), Default);
}

TPoint2D VxReadHeldPoint(TStream& Stream, const TPoint2D& Default) {
  return VxHeldPoint(Stream.ReadContext(), StreamReadPoint2D(Stream), Default);
}

double VxHeldAttr(const TVxXmlNode* Node, const char* Name, double Default) {
  std::string_view V;
  std::string Scratch;
  if (!Node || !Node->FindAttributeValue(Name, V, Scratch)) return Default;
  return VxHeldText(Node, V, Default);
}

double VxHeldText(const TVxXmlNode* Node, std::string_view Text, double Default) {
  double Value = 0;
  if (TryStrToFloat(Text, Value)) return Value;
  if (VxNumberPastRange(Text)) VxNoteValuePastRange(Node ? Node->ReadContext() : nullptr);
  return Default;
}

int32_t VxHeldIntAttr(const TVxXmlNode* Node, const char* Name, int32_t Default) {
  std::string_view V;
  std::string Scratch;
  if (!Node || !Node->FindAttributeValue(Name, V, Scratch)) return Default;
  int32_t Value = 0;
  if (TryStrToInt(V, Value)) return Value;
  if (VxNumberPastRange(vxtext::TrimView(V))) VxNoteValuePastRange(Node->ReadContext());
  return Default;
}

TPoint2D VxHeldPointAttr(const TVxXmlNode* Node, const char* Name, const TPoint2D& Default) {
  std::string_view V;
  std::string Scratch;
  if (!Node || !Node->FindAttributeValue(Name, V, Scratch) || V.empty()) return Default;
  TVxReadContext* const Context = Node->ReadContext();
  try {
    return VxHeldPoint(Context, StrToPoint2D(V), Default);
  } catch (const EVxValueError&) {
    // A coordinate written past the range ("1E999"): the point as a new
    // drawing holds it.
    VxNoteValuePastRange(Context);
    return Default;
  }
}

bool VxTextPastRange(const TVxXmlNode* Node, std::string_view Text) {
  // Letters count as part of a number so that "NAN" and "1E999" stay whole. In "0,0 1E999,5" the
  // pieces are 0, 0 and 1E999, where the scan stops without looking at 5.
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
      VxNoteValuePastRange(Node ? Node->ReadContext() : nullptr);
      return true;
    }
    I = End;
  }
  return false;
}

TVxHeldNaming::TVxHeldNaming(TVxReadContext* Context)
    : FContext(Context), FBefore(Context ? Context->Replaced() : 0) {}

void TVxHeldNaming::Name(const std::string& Holder) const {
  if (FContext) FContext->NoteHolder(FBefore, Holder);
}

void TVxHeldNaming::Name(const TVxObject& Holder) const {
  // The count is compared first so that the casts and the string of VxHolderName are spent only
  // when something was replaced.
  if (FContext && FContext->Replaced() != FBefore)
    FContext->NoteHolder(FBefore, VxHolderName(Holder));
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

std::string VxHolderList(const std::vector<std::string>& Holders) {
  constexpr size_t Shown = 5;
  std::string Text;
  for (size_t I = 0; I < Holders.size() && I < Shown; ++I) Text += (I ? "、" : "") + Holders[I];
  // The number is the total, not the remainder: seven holders give five names and then " 等 7 处".
  if (Holders.size() > Shown) Text += " 等 " + std::to_string(Holders.size()) + " 处";
  return Text;
}

// Takes over a note already pending for the enclosing entity, so that it is not mistaken for one
// of the records read inside this scope.
TVxEntityRecordScope::TVxEntityRecordScope() : FOuterNote(VxTakeRecordPastRange()) {
  ++EntityRecords;
}

TVxEntityRecordScope::~TVxEntityRecordScope() {
  --EntityRecords;
  // Raised directly rather than through VxNoteValuePastRange, so it marks the enclosing record
  // whatever the depth now is.
  if (FOuterNote) VxNoteRecordPastRange();
}
