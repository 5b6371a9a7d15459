/*
 * Writes the drawing's settings as DXF header variables and declares the object classes that go
 * with the drawing. A variable is a group 9 name followed at once by its value groups, so a call
 * of Var and the Add calls after it must stay together. Values come from the document's tables,
 * active items and layouts, with a fixed or default-built value where one is missing. The
 * dimension variables are read from one style object, the active one or a default. The functions
 * that turn flags into codes also serve the DIMSTYLE table, so header and table agree.
 */
#include "VxDxfWriteHeader.h"

#include "VxDxfArrows.h"
#include "VxDxfDimSettings.h"

#include <vector>

#include "VxDimension.h"
#include "VxDocument.h"
#include "VxDxfWriteTables.h"
#include "VxEntityTypeIDs.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxViewport.h"
#include "tables/VxColors.h"
#include "tables/VxDimLines.h"
#include "tables/VxDimStyles.h"
#include "tables/VxDimText.h"
#include "tables/VxLayers.h"
#include "tables/VxLineTypes.h"
#include "tables/VxPointStyle.h"
#include "tables/VxTextStyle.h"
#include "tables/VxUnits.h"
#include "util/VxUtils.h"

// Mark holds the place of the measured value. With "<>", a prefix "R" alone gives "R<>" and a
// suffix " mm" alone gives "<> mm"; the alternate units pass "[]" instead.
std::string DxfDimPost(const std::string& Prefix, const std::string& Suffix, const char* Mark) {
  // A text without the mark is read as a suffix: a prefix keeps its mark
  // also when no suffix follows.
  if (Prefix.empty() && Suffix.empty()) return std::string();
  return Prefix + Mark + Suffix;
}

// The two flags are separate bits, so both together give 3.
int32_t DxfDimAzin(bool SuppressLeading, bool SuppressTrailing) {
  return (SuppressLeading ? 1 : 0) + (SuppressTrailing ? 2 : 0);
}

// The casts through unsigned char keep a byte above 127 positive where char is signed: 0xA7 goes
// in as 167, not as -89, and the code returned stays between 0 and 255.
int32_t DxfDimDsep(char Decimal) {
  return static_cast<unsigned char>(DxfDimDecimal(static_cast<unsigned char>(Decimal)));
}

// The results are the bits 4 (leading) and 8 (trailing), and both flags give 4 + 8 = 12. That case
// must be tested first, because either single test would match it too.
int32_t DxfDimZin(bool SuppressLeading, bool SuppressTrailing) {
  if (SuppressLeading && SuppressTrailing) return 12;
  if (SuppressTrailing) return 8;
  if (SuppressLeading) return 4;
  return 0;
}

namespace {

// A null pointer or an object that is no table item fails the cast and gives an empty name, so
// callers may pass a missing active item unchecked.
std::string ItemName(const TVxObject* Obj) {
  if (const auto* T = dynamic_cast<const TVxTableItem*>(Obj)) return T->GetItemName();
  return std::string();
}

}  // namespace

void TVxDxfWriteHeader::Var(const char* Name) { AddValue(9, Name); }

void TVxDxfWriteHeader::Execute() {
  TVxDocument* Doc = GetDocument();
  TVxLayouts* Layouts = Doc->Layouts();
  TVxLayout* Model = Layouts ? Layouts->Model() : nullptr;
  // Reset first, so that a run that stops before $HANDSEED leaves no index of an earlier file.
  HandSeedLine = -1;

  AddValue(0, "SECTION");
  AddValue(2, "HEADER");
  // 1.
  Var("$ACADVER");
  // Version 2 is written as AC1018 (AutoCAD 2004), other values as AC1015 (AutoCAD 2000). Groups
  // that came with AC1018, such as 91 of a class and 420 of a layer, are gated by the same test
  // and must change with it.
  AddValue(1, GetVersion() == 2 ? "AC1018" : "AC1015");
  Var("$ACADMAINTVER");
  AddValue(70, "0");
  Var("$DWGCODEPAGE");
  // Readers decode the file's text by this name, so it has to match the encoding in which texts
  // are written.
  AddValue(3, "ANSI_936");
  Var("$INSBASE");
  AddValue(10, "0.0");
  AddValue(20, "0.0");
  AddValue(30, "0.0");
  // 2. Extents of the model's edited entities.
  TRect2D Ext{0, 0, 0, 0};
  if (Model)
    if (auto* List = dynamic_cast<TVxEntities*>(Model->GetActiveEntities()))
      Ext = List->GetExtents();
  Var("$EXTMIN");
  AddFloat(10, Ext.X1);
  AddFloat(20, Ext.Y1);
  AddValue(30, "0");
  Var("$EXTMAX");
  AddFloat(10, Ext.X2);
  AddFloat(20, Ext.Y2);
  AddValue(30, "0.0");
  // 3. Limits of the model's active view.
  TRect2D Lim{0, 0, 420, 297};
  // Without an active view the limits stay at 420 by 297, an A3 sheet in millimetres.
  if (Model && Model->GetActiveAxes()) Lim = Model->GetActiveAxes()->Limits();
  Var("$LIMMIN");
  AddFloat(10, Lim.X1);
  AddFloat(20, Lim.Y1);
  Var("$LIMMAX");
  AddFloat(10, Lim.X2);
  AddFloat(20, Lim.Y2);
  // 4.
  TVxLineTypes* LineTypes = Doc->LineTypes();
  Var("$ORTHOMODE");
  AddValue(70, BoolToDxf(Model && Model->OrthoOn()));
  Var("$REGENMODE");
  AddValue(70, "1");
  Var("$FILLMODE");
  AddValue(70, "1");
  Var("$QTEXTMODE");
  AddValue(70, "0");
  Var("$MIRRTEXT");
  AddValue(70, "1");
  Var("$LTSCALE");
  AddFloat(40, LineTypes ? LineTypes->GlobalScale() : 1.0);
  Var("$ATTMODE");
  AddValue(70, "1");
  Var("$TEXTSIZE");
  AddValue(40, "2.5");
  Var("$TRACEWID");
  AddValue(40, "1.0");
  // 5.
  Var("$TEXTSTYLE");
  AddText(7, ItemName(Doc->ActiveTextStyle()));
  Var("$CLAYER");
  AddText(8, ItemName(Doc->ActiveLayer()));
  Var("$CELTYPE");
  AddText(6, ItemName(Doc->ActiveLineType()));
  Var("$CECOLOR");
  AddValue(62, DxfColorIndex(dynamic_cast<TVxColor*>(Doc->ActiveColor())));
  Var("$CELTSCALE");
  AddFloat(40, LineTypes ? LineTypes->CurrentScale() : 1.0);
  Var("$DISPSILH");
  AddValue(70, "0");
  // 6.
  auto* Style = dynamic_cast<TVxDimStyle*>(Doc->ActiveDimStyle());
  if (Style) {
    WriteDimVars(*Style);
  } else {
    TVxDimStyle Default;
    WriteDimVars(Default);
  }
  // 7.
  TVxUnits* Units = Doc->Units();
  // Declared at this level because Units may point to it as far down as $MEASUREMENT.
  TVxUnits DefaultUnits;
  if (!Units) Units = &DefaultUnits;
  Var("$LUNITS");
  // DXF counts length units from 1 and the document from 0, so a stored 1 goes out as 2 (decimal).
  // Angle units go out as stored, since DXF counts them from 0.
  AddInt(70, Units->LenUnit() + 1);
  Var("$LUPREC");
  AddInt(70, Units->LenPrecision());
  Var("$FILLETRAD");
  AddValue(40, "0.5");
  Var("$AUNITS");
  AddInt(70, Units->AngUnit());
  Var("$AUPREC");
  AddInt(70, Units->AngPrecision());
  Var("$ANGBASE");
  AddFloat(50, Units->AngBase());
  Var("$ANGDIR");
  AddValue(70, BoolToDxf(Units->AngClockWise()));
  // 8.
  Var("$MENU");
  AddValue(1, "");
  Var("$ELEVATION");
  AddValue(40, "0.0");
  Var("$PELEVATION");
  AddValue(40, "0.0");
  Var("$THICKNESS");
  AddValue(40, "0.0");
  TVxPointStyle* Points = Doc->PointStyle();
  Var("$PDMODE");
  AddInt(70, Points ? Points->GetMode() : 0);
  // The size as the file read gave it (0 or below: relative to the view);
  // the style's default relative size is DXF's, 0.
  Var("$PDSIZE");
  AddFloat(40, Points ? Points->DxfSize() : 0.0);
  Var("$PLINEWID");
  AddValue(40, "0.0");
  Var("$SPLFRAME");
  AddValue(70, "0");
  Var("$SPLINETYPE");
  AddValue(70, "6");
  Var("$SPLINESEGS");
  AddValue(70, "8");
  // 9.
  Var("$HANDSEED");
  // The next free handle is known only after the later sections have drawn theirs, so a blank
  // holds the place. The index comes from the line count right after the value is added: with 200
  // lines written it is 199. Another Add call in between would make it point elsewhere.
  AddValue(5, " ");
  HandSeedLine = GetLineCount() - 1;
  Writer()->MarkHandSeed();
  // 10.
  for (const char* N : {"$SURFTAB1", "$SURFTAB2", "$SURFTYPE", "$SURFU", "$SURFV"}) {
    Var(N);
    AddValue(70, "6");
  }
  // 11. and 12.
  auto Zero3 = [this] {
    AddValue(10, "0.0");
    AddValue(20, "0.0");
    AddValue(30, "0.0");
  };
  auto Dirs = [this](const char* X, const char* Y) {
    Var(X);
    AddValue(10, "1.0");
    AddValue(20, "0.0");
    AddValue(30, "0.0");
    Var(Y);
    AddValue(10, "0.0");
    AddValue(20, "1.0");
    AddValue(30, "0.0");
  };
  Var("$UCSBASE");
  AddValue(2, "");
  Var("$UCSNAME");
  AddValue(2, "");
  Var("$UCSORG");
  Zero3();
  Dirs("$UCSXDIR", "$UCSYDIR");
  for (const char* N : {"$UCSORGTOP", "$UCSORGBOTTOM", "$UCSORGLEFT", "$UCSORGRIGHT",
                        "$UCSORGFRONT", "$UCSORGBACK"}) {
    Var(N);
    Zero3();
  }
  Var("$PUCSBASE");
  AddValue(2, "");
  Var("$PUCSNAME");
  AddValue(2, "");
  Dirs("$PUCSXDIR", "$PUCSYDIR");
  for (const char* N : {"$PUCSORGTOP", "$PUCSORGBOTTOM", "$PUCSORGLEFT", "$PUCSORGRIGHT",
                        "$PUCSORGFRONT", "$PUCSORGBACK"}) {
    Var(N);
    Zero3();
  }
  // 13.
  for (const char* N : {"$USERI1", "$USERI2", "$USERI3", "$USERI4", "$USERI5"}) {
    Var(N);
    AddValue(70, "0");
  }
  for (const char* N : {"$USERR1", "$USERR2", "$USERR3", "$USERR4", "$USERR5"}) {
    Var(N);
    AddValue(40, "0.0");
  }
  // 14.
  TVxLayout* Active = Layouts ? Layouts->Active() : nullptr;
  Var("$TILEMODE");
  // 1 means that the model tab is current, which is also written when there is no active layout.
  AddValue(70, BoolToDxf(!Active || Active == Model));
  Var("$PINSBASE");
  Zero3();
  // Whether line weights show (and print): the model layout's switch, which
  // the reader sets from it.
  Var("$LWDISPLAY");
  AddValue(290, BoolToDxf(Model && Model->LwtDisp()));
  // The drawing's units as the file it came from gave them (0 and 1 for a
  // new drawing).
  Var("$INSUNITS");
  AddInt(70, Units->InsUnits());
  Var("$MEASUREMENT");
  // DXF has 1 for metric and 0 for imperial, the reverse of the flag.
  AddValue(70, BoolToDxf(!Units->Imperial()));
  // 15.
  const TVxDxfPaperNames Paper = DxfPaperSpaceNames(Doc);
  TVxViewPort* VP = Paper.Current ? Paper.Current->GetViewPort() : nullptr;
  // VP is null when there is no current paper layout, so inside this branch Paper.Current can be
  // used without a test of its own. Otherwise fixed limits of 12 by 9 are written with empty
  // extents.
  if (VP && VP->IsValid()) {
    const TRect2D B = VP->GetBoundsRect();
    Var("$PEXTMIN");
    AddFloat(10, B.X1);
    AddFloat(20, B.Y1);
    AddValue(30, "0.0");
    Var("$PEXTMAX");
    AddFloat(10, B.X2);
    AddFloat(20, B.Y2);
    AddValue(30, "0.0");
    Var("$PLIMMIN");
    AddFloat(10, Paper.Current->PaperLimMin().X);
    AddFloat(20, Paper.Current->PaperLimMin().Y);
    Var("$PLIMMAX");
    AddFloat(10, Paper.Current->PaperLimMax().X);
    AddFloat(20, Paper.Current->PaperLimMax().Y);
  } else {
    Var("$PEXTMIN");
    Zero3();
    Var("$PEXTMAX");
    Zero3();
    Var("$PLIMMIN");
    AddValue(10, "0.0");
    AddValue(20, "0.0");
    Var("$PLIMMAX");
    AddValue(10, "12.0");
    AddValue(20, "9.0");
  }
  // 16.
  Var("$VERSIONGUID");
  AddValue(2, CreateGUIDString());
  AddValue(0, "ENDSEC");
}

// Dereferences the five property groups without a test, so Style must own them all.
// WriteDimStyleTable writes many of the same settings under group codes; a rule changed here
// usually has to change there as well, or the active style reads differently from its table entry.
void TVxDxfWriteHeader::WriteDimVars(const TVxDimStyle& Style) {
  const TVxDimLinesProp& L = *Style.ConstLinesProp();
  const TVxDimSymbolArrowsProp& A = *Style.ConstArrowsProp();
  const TVxDimTextProp& T = *Style.ConstTextProp();
  const TVxDimUnitsProp& U = *Style.ConstUnitsProp();
  const TVxDimAltUnitsProp& AU = *Style.ConstAltUnitsProp();
  auto F = [this](const char* N, double V) {
    Var(N);
    AddFloat(40, V);
  };
  auto I = [this](const char* N, int64_t V) {
    Var(N);
    AddInt(70, V);
  };
  auto S = [this](const char* N, int32_t Code, const std::string& V) {
    Var(N);
    AddText(Code, V);
  };
  // The arrows as the DIMSTYLE table gives them: the arrow at both ends is
  // the first arrow unless the two differ ($DIMSAH then names them apart).
  const TVxDxfArrows Arrows = DxfArrowsOfGroup(A, false);
  F("$DIMSCALE", Style.OverallScale());
  F("$DIMASZ", DxfArrowSizeOfGroup(A, Arrows));
  F("$DIMEXO", L.ExtOriginOffset());
  F("$DIMDLI", L.BaselineSpacing());
  F("$DIMRND", U.RoundOff());
  F("$DIMDLE", 0.0);
  F("$DIMEXE", L.ExtBeyondDimLines());
  F("$DIMTP", 0.0);
  F("$DIMTM", 0.0);
  F("$DIMTXT", T.TextHeight());
  F("$DIMCEN", A.MarkSize());
  F("$DIMTSZ", Arrows.Tsz);
  I("$DIMTOL", 0);
  I("$DIMLIM", 0);
  // The variable asks for horizontal text, the property for text along the dimension line, hence
  // the inversion here and in $DIMTOH.
  I("$DIMTIH", T.InsideAlign() ? 0 : 1);
  I("$DIMTOH", T.OutsideAlign() ? 0 : 1);
  I("$DIMSE1", L.ExtSuppressLine1() ? 1 : 0);
  I("$DIMSE2", L.ExtSuppressLine2() ? 1 : 0);
  I("$DIMTAD", T.VerticalPosition());
  I("$DIMZIN", DxfDimZin(U.SuppressLeading(), U.SuppressTrailing()));
  S("$DIMBLK", 1, DimArrowKindToName(Arrows.Blk, true));
  I("$DIMASO", 1);
  I("$DIMSHO", 1);
  Var("$DIMPOST");
  AddFreeText(1, DxfDimPost(U.Prefix(), U.Suffix(), "<>"));
  Var("$DIMAPOST");
  AddFreeText(1, DxfDimPost(AU.Prefix(), AU.Suffix(), "[]"));
  I("$DIMALT", Style.DispAltUnits() ? 1 : 0);
  I("$DIMALTD", AU.Precision());
  F("$DIMALTF", AU.MeasurementScale());
  F("$DIMLFAC", U.MeasurementScale());
  I("$DIMTOFL", 1);
  F("$DIMTVP", 0.0);
  // 1 forces the text between the extension lines; best fit leaves the placing to the fit rules.
  I("$DIMTIX", Style.BestFit() ? 0 : 1);
  I("$DIMSOXD", 0);
  I("$DIMSAH", Arrows.Sah ? 1 : 0);
  S("$DIMBLK1", 1, DimArrowKindToName(Arrows.Blk1, true));
  S("$DIMBLK2", 1, DimArrowKindToName(Arrows.Blk2, true));
  S("$DIMSTYLE", 2, Style.Name());
  Var("$DIMCLRD");
  AddValue(70, DxfColorIndex(L.Color()));
  Var("$DIMCLRE");
  AddValue(70, DxfColorIndex(L.ExtColor()));
  Var("$DIMCLRT");
  AddValue(70, DxfColorIndex(T.TextColor()));
  Var("$DIMTFAC");
  AddValue(40, "1.0");
  // A negative gap is DXF's sign for a frame around the text: an offset of 0.625 with a frame goes
  // out as -0.625.
  F("$DIMGAP", T.DrawFrame() ? -T.OffsetFromDimLine() : T.OffsetFromDimLine());
  // The format knows no custom justification (3 is "above extension line
  // 1"): a custom place is centred, its own place comes with the dimension.
  I("$DIMJUST", T.HorizontalPosition() > htpSecondExtensionLine ? 0 : T.HorizontalPosition());
  I("$DIMSD1", L.SuppressLine1() ? 1 : 0);
  I("$DIMSD2", L.SuppressLine2() ? 1 : 0);
  I("$DIMTOLJ", 0);
  I("$DIMTZIN", 8);
  I("$DIMALTZ", 0);
  I("$DIMALTTZ", 0);
  I("$DIMUPT", 0);
  I("$DIMDEC", U.Precision());
  I("$DIMTDEC", U.Precision());
  // The format is stored from 0 and written from 1, as for $DIMLUNIT.
  I("$DIMALTU", AU.UnitFormat() + 1);
  I("$DIMALTTD", 3);
  Var("$DIMTXSTY");
  AddValue(7, "STANDARD");
  I("$DIMAUNIT", U.AngUnitFormat());
  I("$DIMADEC", U.AngPrecision());
  F("$DIMALTRND", 0.0);
  I("$DIMAZIN", DxfDimAzin(U.AngSuppressLeading(), U.AngSuppressTrailing()));
  I("$DIMATFIT", 3);
  I("$DIMFRAC", 0);
  I("$DIMLUNIT", U.UnitFormat() + 1);
  I("$DIMDSEP", DxfDimDsep(U.Decimal()));
}

// ---------------------------------------------------------------------------

void TVxDxfWriteClasses::Execute() {
  // The fields are kept as text because they go out unchanged. Is281 is 1 for a class of drawing
  // entities and 0 for one of other objects.
  struct TRecord {
    const char* Record;
    const char* ClassName;
    const char* App;
    const char* Flags;
    const char* Is281;
  };
  static const TRecord Records[] = {
      {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "ObjectDBX Classes", "0", "0"},
      {"IMAGEDEF", "AcDbRasterImageDef", "ISM", "0", "0"},
      {"IMAGE", "AcDbRasterImage", "ISM", "127", "1"},
      {"IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", "ObjectDBX Classes", "1", "0"},
      {"ACDBPLACEHOLDER", "AcDbPlaceHolder", "ObjectDBX Classes", "0", "0"},
      {"LAYOUT", "AcDbLayout", "ObjectDBX Classes", "0", "0"},
  };
  // The dimension entities of their own class are declared when the
  // drawing has one.
  static const TRecord DimRecords[] = {
      {"ARC_DIMENSION", "AcDbArcDimension", "ObjectDBX Classes", "1025", "1"},
      {"LARGE_RADIAL_DIMENSION", "AcDbRadialDimensionLarge", "ObjectDBX Classes", "1025", "1"},
  };
  bool HasDim[2] = {false, false};
  // The list is the one the dimension blocks are numbered from, so a class is declared just for
  // dimensions that reach the file.
  for (const TVxDimension* D : DxfDimensionsWritten(GetDocument())) {
    if (D->GetTypeID() == tidDimArcLength) HasDim[0] = true;
    if (D->GetTypeID() == tidDimRadialLarge) HasDim[1] = true;
  }
  std::vector<const TRecord*> All;
  for (const TRecord& R : Records) All.push_back(&R);
  for (int32_t I = 0; I < 2; ++I)
    if (HasDim[I]) All.push_back(&DimRecords[I]);
  AddValue(0, "SECTION");
  AddValue(2, "CLASSES");
  for (const TRecord* P : All) {
    const TRecord& R = *P;
    AddValue(0, "CLASS");
    AddValue(1, R.Record);
    AddValue(2, R.ClassName);
    AddValue(3, R.App);
    AddValue(90, R.Flags);
    // The instance count came with AC1018; an AC1015 file leaves it out.
    if (GetVersion() == 2) AddValue(91, "1");
    AddValue(280, "0");
    AddValue(281, R.Is281);
  }
  AddValue(0, "ENDSEC");
}
