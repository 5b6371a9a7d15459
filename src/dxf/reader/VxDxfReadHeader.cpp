/*
 * Reads the header section into the active document: a group 9 names a variable and the groups
 * after it carry its value, which goes straight to the document's units, styles and layout or into
 * fields kept for later. Read resets those fields, runs the record loop through Apply, then
 * settles what needs the whole section: the dimension style's range check and the drawing limits.
 * Table names are looked up as they arrive and again in ResolveNames, from the records kept for
 * it.
 */
#include "VxDxfReadHeader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VxAxes.h"
#include "VxDimLines.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocument.h"
#include "VxDxfDimSettings.h"
#include "VxDxfReadTables.h"
#include "VxGeo2DRange.h"
#include "VxLayout.h"
#include "VxLineTypes.h"
#include "VxNumbers.h"
#include "VxPointStyle.h"
#include "VxStrings.h"
#include "VxTextStyle.h"
#include "VxUnits.h"
#include "VxValueRange.h"

namespace {

// A length or angular unit number of the file (1 to 5, 6 counting as 2) as
// the unit, -1 when it is none.
int32_t DxfUnit(int32_t V) {
  // The file counts units from 1 and the enums from 0: 1 gives 0, 5 gives 4, and 6 gives 1 just as
  // 2 does. Callers leave the unit as it was on -1.
  if (V == 6) return 1;
  return V >= 1 && V <= 5 ? V - 1 : -1;
}

}  // namespace

void TVxDxfReadHeader::Read() {
  FVersionName.clear();
  FDimStyleName.clear();
  FLineTypeName.clear();
  FTextStyleName.clear();
  FLayerName.clear();
  // Only the text is emptied. Each record keeps its group code, since ResolveNames hands all four
  // to TableName even when the file never gave the variable.
  for (TVxDxfRecord* R : {&FDimStyleRec, &FLineTypeRec, &FTextStyleRec, &FLayerRec})
    *R = TVxDxfRecord{R->Code, std::string()};
  // Colour 256 and line weight -1 both mean "by layer" in DXF; Apply falls back to the same two
  // values.
  FColorNumber = 256;
  FLineWeight = -1;
  FImperial = false;
  std::fill(std::begin(FLimits), std::end(FLimits), 0.0);
  std::string Name;
  TVxDxfRecord Rec;
  TVxDxfToleranceNote Tolerances;
  // The current dimension style's values before the header's, put back
  // when those take a dimension past the range of doubles.
  auto* Dim = dynamic_cast<TVxDimStyle*>(GetDocument()->ActiveDimStyle());
  // Apply writes into the active style while the loop runs, so the copy must be taken before the
  // first record.
  TVxDimStyle Before;
  if (Dim) Before.Assign(Dim);
  for (;;) {
    ReadRecord(Rec);
    // The section ends only on its end mark.
    if (Rec.Code == 0 && (Rec.Value == "ENDSEC" || Rec.Value == "EOF")) break;
    // A name stays in force until the next group 9, so the 10 and 20 of $LIMMIN both reach Apply
    // under it. What the tolerance note takes does not reach Apply.
    if (Rec.Code == 9)
      Name = Rec.Value;
    else if (!Tolerances.TakeHeader(Name, Rec.Value))
      Apply(Name, Rec);
  }
  Tolerances.Note(Reader());
  // Tested once, when all variables are in. A failure takes back the header's dimension settings
  // as a whole, not just the value that went too far.
  if (Dim && !VxDimStyleFits(Dim, *Dim)) {
    // The name is saved and set again around Assign, so the style keeps it whatever the copy
    // carries.
    const std::string DimName = Dim->Name();
    Dim->Assign(&Before);
    Dim->SetName(DimName);
    Reader()->NoteLeftOut("文件头的标注设置使标注超出数值范围，未读入（保留原有的值）");
  }
  // The corners come in four separate groups, so the limits wait for the section's end. Swapped
  // corners are put in order: a $LIMMIN of 10,0 with a $LIMMAX of 0,5 gives 0,0 to 10,5.
  if (auto* Model = dynamic_cast<TVxLayout*>(GetDocument()->GetModelLayout()))
    if (TVxAxes* Axes = Model->GetActiveAxes())
      Axes->SetLimits(TRect2D{std::min(FLimits[0], FLimits[2]), std::min(FLimits[1], FLimits[3]),
                              std::max(FLimits[0], FLimits[2]), std::max(FLimits[1], FLimits[3])});
}

// Repeats the lookups of Apply from the kept records. The header stands before the tables in a DXF
// file, so a lookup made once the tables are read can find entries the first could not.
void TVxDxfReadHeader::ResolveNames() {
  FDimStyleName = Reader()->TableName('D', FDimStyleRec);
  FLineTypeName = Reader()->TableName('T', FLineTypeRec);
  FTextStyleName = Reader()->TableName('S', FTextStyleRec);
  FLayerName = Reader()->TableName('L', FLayerRec);
}

// The value is trimmed and cut to 40 bytes so that a long text does not swell the log.
void TVxDxfReadHeader::NoteReplaced(const std::string& Name, const std::string& Value) {
  Reader()->NoteLeftOut("文件头的 " + Name + " 值\"" + vxtext::Trim(Value).substr(0, 40) +
                        "\"无效，已按默认值读入");
}

// Chooses by group code first and by name second, so a known variable under an unexpected code is
// ignored. Dim and Model are null when the document has no such object of the expected class, and
// their variables are then skipped.
void TVxDxfReadHeader::Apply(const std::string& Name, const TVxDxfRecord& Rec) {
  TVxDocument* Doc = GetDocument();
  const std::string& V = Rec.Value;
  auto* Dim = dynamic_cast<TVxDimStyle*>(Doc->ActiveDimStyle());
  auto* Model = dynamic_cast<TVxLayout*>(Doc->GetModelLayout());
  const auto Real = [&](double Def) { return DxfReal(V, Def); };
  const auto Int = [&](int32_t Def) { return DxfInt(V, Def); };
  const auto Bool = [&] { return DxfInt(V, 0) != 0; };
  switch (Rec.Code) {
    case 1:
      if (Name == "$ACADVER") {
        FVersionName = V;
      } else if (Dim && (Name == "$DIMPOST" || Name == "$DIMAPOST")) {
        // The prefix and suffix of the current style's texts, read as the
        // DIMSTYLE table reads its groups 3 and 4.
        Reader()->Tables()->ApplyDimStyleGroup(Dim, TVxDxfRecord{Name == "$DIMPOST" ? 3 : 4, V});
      }
      break;
    case 2:
      if (Name == "$DIMSTYLE") {
        // The whole record is kept, not just its text, because TableName needs the group code
        // again in ResolveNames.
        FDimStyleRec = Rec;
        FDimStyleName = Reader()->TableName('D', Rec);
      }
      break;
    case 3:
      if (Name == "$DWGCODEPAGE") Reader()->SetCodePage(V);
      break;
    case 6:
      if (Name == "$CELTYPE") {
        FLineTypeRec = Rec;
        FLineTypeName = Reader()->TableName('T', Rec);
      }
      break;
    case 7:
      if (Name == "$TEXTSTYLE") {
        FTextStyleRec = Rec;
        FTextStyleName = Reader()->TableName('S', Rec);
      }
      break;
    case 8:
      if (Name == "$CLAYER") {
        FLayerRec = Rec;
        FLayerName = Reader()->TableName('L', Rec);
      }
      break;
    case 10:
    case 20: {
      // FLimits holds minimum X, minimum Y, maximum X, maximum Y: group 20 of $LIMMAX lands at 2 +
      // 1 = 3.
      const int32_t Axis = Rec.Code == 10 ? 0 : 1;
      if (Name == "$LIMMIN") FLimits[Axis] = Real(0);
      if (Name == "$LIMMAX") FLimits[2 + Axis] = Real(0);
      break;
    }
    case 40:
      if (Name == "$LTSCALE") {
        // A scale of 0 or below draws no line type: the drawing keeps its
        // own (a text that is no number is counted where it is read).
        const double Scale = DxfReal(V, 1.0);
        if (Scale > 0 && std::isfinite(Scale)) {
          if (Doc->LineTypes()) Doc->LineTypes()->SetGlobalScale(Scale);
        } else if (std::isfinite(Scale)) {
          NoteReplaced("$LTSCALE", V);
        }
      } else if (Name == "$CELTSCALE") {
        if (Doc->LineTypes()) Doc->LineTypes()->SetCurrentScale(Real(1.0));
      } else if (Name == "$PDSIZE") {
        // A point's bounds reach its size from it: a size whose bounds
        // about the origin pass the range of doubles is left out.
        // A size of 0 or below (relative to the view) leaves the style's
        // size and is kept to be written back.
        const double Size = Real(std::numeric_limits<double>::quiet_NaN());
        // A text that is no number leaves Size as NaN, which fails both this test and isfinite
        // below, so the style stays untouched.
        if (Size > 0 && !VxCircleFits(TPoint2D{0, 0}, Size)) {
          Reader()->NoteLeftOut("点的大小（$PDSIZE）超出数值范围，未读入");
        } else if (TVxPointStyle* Style = Doc->PointStyle(); Style && std::isfinite(Size)) {
          Style->SetSize(Size);
          Style->KeepDxfSize(Size);
        }
      } else if (Name == "$TEXTSIZE") {
        if (auto* S = dynamic_cast<TVxTextStyle*>(Doc->ActiveTextStyle())) S->SetHeight(Real(-1.0));
      } else if (Dim) {
        if (Name == "$DIMASZ")
          Dim->ArrowsProp()->SetArrowSize(Real(-1.0));
        else if (Name == "$DIMCEN")
          Dim->ArrowsProp()->SetMarkSize(Real(-1.0));
        else if (Name == "$DIMDLE")
          Dim->LinesProp()->SetExtBeyondTicks(std::nearbyint(Real(0)));
        else if (Name == "$DIMDLI")
          Dim->LinesProp()->SetBaselineSpacing(Real(-1.0));
        else if (Name == "$DIMEXE")
          Dim->LinesProp()->SetExtBeyondDimLines(Real(-1.0));
        else if (Name == "$DIMEXO")
          Dim->LinesProp()->SetExtOriginOffset(Real(-1.0));
      }
      break;
    case 50:
      if (Name == "$ANGBASE" && Doc->Units()) Doc->Units()->SetAngBase(Real(0));
      break;
    case 62:
      if (Name == "$CECOLOR") FColorNumber = Int(256);
      break;
    case 70: {
      TVxUnits* U = Doc->Units();
      if (Name == "$MEASUREMENT") {
        // Only 0 means imperial; an unreadable value counts as 1, metric. The flag is also kept
        // here because the hatch reader asks for it when it scales library patterns to inches.
        FImperial = Int(1) == 0;
        if (U) U->SetImperial(FImperial);
      } else if (Name == "$INSUNITS") {
        // The units DXF names: 0 (none) to 24 (parsecs).
        const int32_t N = Int(0);
        // The range is checked before the cast to a byte, where 256 would wrap to 0 and pass as
        // "none".
        if (N >= 0 && N <= 24) {
          if (U) U->SetInsUnits(static_cast<uint8_t>(N));
        } else {
          NoteReplaced("$INSUNITS", V);
        }
      } else if (Name == "$ORTHOMODE") {
        if (Model) Model->SetDraftingFlag(TVxDraftingFlag::OrthoOn, Bool());
      } else if (Name == "$PDMODE") {
        // A shape 0 to 4, with 32 (a circle) and 64 (a square) or both.
        const int32_t Mode = Int(0);
        // The remainder by 32 strips the circle and square bits: 98 = 64 + 32 + 2 leaves 2 and is
        // taken, 37 leaves 5 and is refused.
        if (Mode >= 0 && Mode < 128 && Mode % 32 <= 4) {
          if (Doc->PointStyle()) Doc->PointStyle()->SetMode(Mode);
        } else {
          NoteReplaced("$PDMODE", V);
        }
      } else if (Name == "$ANGDIR") {
        if (U) U->SetAngClockWise(Bool());
      } else if (Name == "$AUNITS") {
        const int32_t N = Int(0);
        // Angle units count from 0 in the file too, so they need no DxfUnit. A number out of range
        // leaves the unit unchanged.
        if (U && N >= 0 && N <= 4) U->SetAngUnit(static_cast<TVxAngleUnit>(N));
      } else if (Name == "$AUPREC") {
        // Clamped before narrowing: 300 becomes 255, where a bare cast would give 44.
        if (U) U->SetAngPrecision(static_cast<uint8_t>(std::clamp(Int(0), 0, 255)));
      } else if (Name == "$LUNITS") {
        const int32_t N = DxfUnit(Int(2));
        if (U && N >= 0) U->SetLenUnit(static_cast<TVxLengthUnit>(N));
      } else if (Name == "$LUPREC") {
        if (U) U->SetLenPrecision(static_cast<uint8_t>(std::clamp(Int(0), 0, 255)));
      } else if (Dim) {
        TVxDimUnitsProp* P = Dim->UnitsProp();
        if (Name == "$DIMAUNIT") {
          const int32_t N = Int(0);
          if (N >= 0 && N <= 4) P->SetAngUnitFormat(static_cast<TVxAngleUnit>(N));
        } else if (Name == "$DIMAZIN") {
          const int32_t N = Int(0);
          // Bit 1 drops leading zeros and bit 2 trailing ones, so 3 drops both.
          P->SetAngSuppressLeading((N & 1) != 0);
          P->SetAngSuppressTrailing((N & 2) != 0);
        } else if (Name == "$DIMALTZ") {
          // The alternate units' zeros, read as the DIMSTYLE table reads them.
          const int32_t N = Int(0);
          // Here the bits are 4 and 8, so 12 drops both; bits 1 and 2 have no effect on these two
          // flags.
          Dim->AltUnitsProp()->SetSuppressLeading((N & 4) != 0);
          Dim->AltUnitsProp()->SetSuppressTrailing((N & 8) != 0);
        } else if (Name == "$DIMADEC") {
          P->SetAngPrecision(static_cast<uint8_t>(std::clamp(Int(0), 0, 255)));
        } else if (Name == "$DIMLUNIT") {
          const int32_t N = DxfUnit(Int(2));
          if (N >= 0) P->SetUnitFormat(static_cast<TVxLengthUnit>(N));
        } else if (Name == "$DIMDEC") {
          P->SetPrecision(static_cast<uint8_t>(std::clamp(Int(0), 0, 255)));
        } else if (Name == "$DIMDSEP") {
          // The value is a character code; 44, the comma, stands in for an unreadable one.
          P->SetDecimal(DxfDimDecimal(Int(44)));
        } else if (Name == "$DIMCLRD" || Name == "$DIMCLRE" || Name == "$DIMCLRT") {
          TVxColor C;
          // The number is turned back into text for the converter, and the style's colour changes
          // only when the conversion succeeds.
          if (DxfColorToColor(Doc, &C, std::to_string(Int(256)))) {
            if (Name == "$DIMCLRD")
              Dim->LinesProp()->SetColor(&C);
            else if (Name == "$DIMCLRE")
              Dim->LinesProp()->SetExtColor(&C);
            else
              Dim->TextProp()->SetTextColor(&C);
          }
        } else if (Name == "$DIMJUST") {
          // Unlike the units above, a number out of range is not skipped but becomes 0: a 3 resets
          // the position.
          const int32_t N = Int(0);
          Dim->TextProp()->SetHorizontalPosition(
              static_cast<TVxHorizontalTextPoint>(N >= 0 && N <= 2 ? N : 0));
        } else if (Name == "$DIMTAD") {
          // Mapped by the table reader, so the header and the DIMSTYLE table place the text alike.
          Dim->TextProp()->SetVerticalPosition(Reader()->Tables()->DimTextPlace(Int(1)));
        }
      }
      break;
    }
    case 290:
      if (Name == "$LWDISPLAY" && Model) Model->SetDraftingFlag(TVxDraftingFlag::LwtDisp, Bool());
      break;
    case 370:
      if (Name == "$CELWEIGHT") FLineWeight = Int(-1);
      break;
    default: break;
  }
}
