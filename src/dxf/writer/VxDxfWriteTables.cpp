/*
 * Writes the TABLES section: for each table a head, then entries that name the head's handle as
 * their owner, then ENDTAB. The order of the tables matters: the block records register names and
 * handles and name the dimension blocks before the dimension styles refer to arrow blocks. The
 * scans at the top walk the entity lists of layouts and blocks beforehand, because a table states
 * its count ahead of its entries. Results that outlast the section, such as the plot style handle
 * and the dimension block names, are kept in state shared with the writer.
 */
#include "VxDxfWriteTables.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_set>

#include "VxDxfColor.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxDimension.h"
#include "VxDrafting.h"
#include "VxDxfArrows.h"
#include "VxEntityList.h"
#include "VxDxfWriteHeader.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLeader.h"
#include "drawing/VxTTF.h"
#include "tables/VxColors.h"
#include "tables/VxDimLines.h"
#include "tables/VxDimStyles.h"
#include "tables/VxDimText.h"
#include "tables/VxLayers.h"
#include "tables/VxLineTypes.h"
#include "tables/VxTextStyle.h"
#include "util/VxStrings.h"
#include "util/VxUtils.h"

// An object with an ID gets that ID in hexadecimal, 16 as "10", the same at each call; this lets a
// reference be written before the entry it points to. A null object or an ID below 0 draws a new
// handle per call, so the result has to be kept if it is needed again.
std::string DxfObjectHandle(TVxDxfWriteSection& Section, const TVxObject* Obj) {
  if (!Obj || Obj->ID() < 0) return Section.NewHandle();
  return DxfHex(Obj->ID());
}

// An empty or unknown name falls back to the standard style. Without a document or a text style
// list the result is null, which the DIMSTYLE writer answers by leaving its text style group 340
// out.
const TVxTextStyle* DxfDimTextStyle(const TVxDocument* Doc, const std::string& Name) {
  const TVxTextStyles* Styles = Doc ? Doc->TextStyles() : nullptr;
  if (!Styles) return nullptr;
  const TVxTextStyle* S = Name.empty() ? nullptr : Styles->GetItemByName(Name);
  return S ? S : Styles->Standard();
}

namespace {

// Visits every entity of the lists the file holds: the model's, the paper
// layouts', the blocks' (not those of external references or of blocks
// named *D...); each once.
void ForEachEntityWritten(TVxDocument* Doc, const std::function<void(const TVxEntity*)>& Visit) {
  // A dimension visited twice would get two blocks, so entities already met are remembered; insert
  // both tests and marks one.
  std::unordered_set<const TVxEntity*> Seen;
  auto Scan = [&](const TVxObject* List) {
    const auto* L = dynamic_cast<const TVxEntities*>(List);
    for (int32_t I = 0; L && I < L->Count(); ++I)
      if (const TVxEntity* E = L->GetItem(I); E && Seen.insert(E).second) Visit(E);
  };
  TVxLayouts* Layouts = Doc ? Doc->Layouts() : nullptr;
  const int32_t N = Layouts ? Layouts->Count() : 0;
  if (TVxLayout* Model = Layouts ? Layouts->Model() : nullptr) Scan(Model->GetActiveEntities());
  // Layout 0 is the model, whose active list was scanned just above.
  for (int32_t I = 1; I < N; ++I) Scan(Layouts->GetItem(I)->GetEntities());
  TVxBlocks* Blocks = Doc ? Doc->Blocks() : nullptr;
  for (int32_t I = 0; Blocks && I < Blocks->GetCount(); ++I) {
    TVxBlock* B = Blocks->GetItem(I);
    // Blocks named *D... have no record and are not written.
    const std::string& Name = B->Name();
    // The test takes in "*D12" as well as "*d12" and has to agree with the one in
    // WriteBlockRecordTable, which decides which blocks get a record.
    const bool Anonymous = Name.size() >= 2 && Name[0] == '*' && (Name[1] == 'D' || Name[1] == 'd');
    if (!B->IsXref() && !Anonymous) Scan(B->Entities());
  }
}

bool HasNoneArrow(const TVxDimSymbolArrowsProp* A) {
  return A &&
         (A->ArrowFirst() == dakNone || A->ArrowSecond() == dakNone || A->ArrowLeader() == dakNone);
}

// The dimensions written, and whether a style, a dimension or a leader of
// the drawing draws no arrow somewhere (NoArrow): the file then names the
// empty arrow block "_None" there.
std::vector<const TVxDimension*> DimensionsWritten(TVxDocument* Doc, bool& NoArrow) {
  // The result lists the dimensions in visiting order, from which the block numbers follow. They
  // are collected to the end, while the search for a missing arrow stops at the first find in a
  // style, dimension or leader.
  NoArrow = false;
  if (TVxDimStyles* Styles = Doc ? Doc->DimStyles() : nullptr)
    for (int32_t I = 0; I < Styles->Count() && !NoArrow; ++I)
      NoArrow = HasNoneArrow(Styles->GetItem(I)->ConstArrowsProp());
  std::vector<const TVxDimension*> R;
  ForEachEntityWritten(Doc, [&](const TVxEntity* E) {
    if (const auto* D = dynamic_cast<const TVxDimension*>(E)) {
      R.push_back(D);
      NoArrow = NoArrow || HasNoneArrow(D->ConstArrowsProp());
    } else if (!NoArrow && E->GetTypeID() == tidLeader) {
      const auto* L = dynamic_cast<const TVxLeader*>(E);
      NoArrow = L && L->ArrowStyle1() == asNone;
    }
  });
  return R;
}

}  // namespace

std::vector<const TVxDimension*> DxfDimensionsWritten(TVxDocument* Doc) {
  bool NoArrow = false;
  return DimensionsWritten(Doc, NoArrow);
}

// Cuts the directory, with either kind of slash, and the extension: "fonts/txt.shx" becomes
// "txt.shx", then "txt". A name without a dot is returned whole.
std::string GetFontFileTitle(const std::string& FileName) {
  std::string Name = FileName;
  const size_t Slash = Name.find_last_of("/\\");
  if (Slash != std::string::npos) Name = Name.substr(Slash + 1);
  const size_t Dot = Name.rfind('.');
  if (Dot == std::string::npos) return Name;
  const std::string Ext = Name.substr(Dot);
  return Name.substr(0, Name.find(Ext));
}

namespace {

bool StartsWith(const std::string& S, const char* Prefix) { return S.rfind(Prefix, 0) == 0; }

}  // namespace

// Returns the table's own handle, which the entries need as their owner in group 330. The caller
// adds the entries and ENDTAB.
std::string TVxDxfWriteTables::TableHead(const char* Name, int32_t Count) {
  AddValue(0, "TABLE");
  AddValue(2, Name);
  std::string Handle = NewHandle();
  AddValue(5, Handle);
  AddValue(330, "0");
  AddValue(100, "AcDbSymbolTable");
  AddInt(70, Count);
  return Handle;
}

// HandleCode exists for DIMSTYLE, whose entries carry their handle in group 105 because group 5
// had another meaning there.
void TVxDxfWriteTables::EntryHead(const char* Type, const std::string& Handle,
                                  const std::string& Table, const char* Marker,
                                  int32_t HandleCode) {
  AddValue(0, Type);
  AddValue(HandleCode, Handle);
  AddValue(330, Table);
  AddValue(100, "AcDbSymbolTableRecord");
  AddValue(100, Marker);
}

void TVxDxfWriteTables::Execute() {
  // Drops what an earlier run left, so that lookups cannot find handles of a previous file.
  SetPlotStyleHandle(std::string());
  GetBlockRecordHandles().Clear();
  AddValue(0, "SECTION");
  AddValue(2, "TABLES");
  WriteVPortTable();
  WriteLTypeTable();
  WriteLayerTable();
  WriteStyleTable();
  WriteViewUcsTables();
  WriteAppIdTable();
  WriteBlockRecordTable();
  WriteDimStyleTable();
  AddValue(0, "ENDSEC");
}

void TVxDxfWriteTables::WriteVPortTable() {
  TVxDocument* Doc = GetDocument();
  TVxLayouts* Layouts = Doc->Layouts();
  TVxLayout* Model = Layouts ? Layouts->Model() : nullptr;
  TVxLayout* Active = Layouts ? Layouts->Active() : nullptr;
  const std::string Table = TableHead("VPORT", 2);
  EntryHead("VPORT", NewHandle(), Table, "AcDbViewportTableRecord");
  AddValue(2, "*Active");
  AddValue(70, "0");
  AddValue(10, "0");
  AddValue(20, "0");
  AddValue(11, "1");
  AddValue(21, "1");
  const TRect2D View = Model ? Model->GetViewRect() : TRect2D{0, 0, 0, 0};
  // Middles from halves, as a view near the range of doubles needs.
  AddFloat(12, View.X1 / 2 + View.X2 / 2);
  AddFloat(22, View.Y1 / 2 + View.Y2 / 2);
  TVxSnapGrid Default;
  // Snap and grid come from the active layout, though the view is the model's. Default is declared
  // outside the test because Grid may point to it for the rest of the entry.
  const TVxSnapGrid* Grid = Active && Active->Drafting() ? Active->Drafting()->SnapGrid() : nullptr;
  if (!Grid) Grid = &Default;
  AddFloat(13, Grid->Base().X);
  AddFloat(23, Grid->Base().Y);
  AddFloat(14, Grid->SnapSpace().X);
  AddFloat(24, Grid->SnapSpace().Y);
  AddFloat(15, Grid->GridSpace().X);
  AddFloat(25, Grid->GridSpace().Y);
  // View direction 0,0,1 and target 0,0,0: a plan view straight down the Z axis.
  AddValue(16, "0");
  AddValue(26, "0");
  AddValue(36, "1");
  AddValue(17, "0");
  AddValue(27, "0");
  AddValue(37, "0");
  const double W = View.X2 - View.X1;
  const double H = View.Y2 - View.Y1;
  AddFloat(40, H);
  // The aspect ratio is width by height, so a view of 400 by 200 gives 2. A flat or empty view
  // would divide by zero and gets 1.0.
  if (H > 0)
    AddFloat(41, W / H);
  else
    AddValue(41, "1.0");
  static const char* const Rest[][2] = {
      {"42", "50"},   {"43", "0"},  {"44", "0"},  {"50", "0"},  {"51", "0"},  {"71", "0"},
      {"72", "1000"}, {"73", "1"},  {"74", "3"},  {"75", "0"},  {"76", "0"},  {"77", "0"},
      {"78", "0"},    {"281", "0"}, {"65", "1"},  {"110", "0"}, {"120", "0"}, {"130", "0"},
      {"111", "1"},   {"121", "0"}, {"131", "0"}, {"112", "0"}, {"122", "1"}, {"132", "0"},
      {"79", "0"},    {"146", "0"}};
  for (const auto& G : Rest) AddValue(std::stoi(G[0]), G[1]);
  AddValue(0, "ENDTAB");
}

namespace {

// The line types that layers and written entities name but the table does
// not hold (a DXF read takes patterns from the .lin library without adding
// them to the table), each once, in the order met.
std::vector<const TVxLineType*> LineTypesOutsideTable(TVxDocument* Doc) {
  // Names are compared in upper case, so "Dashed" in the table also covers "DASHED" on an entity.
  std::unordered_set<std::string> Known;
  if (TVxLineTypes* Types = Doc->LineTypes())
    for (int32_t I = 0; I < Types->Count(); ++I)
      Known.insert(vxtext::Upper(Types->GetItem(I)->Name()));
  std::vector<const TVxLineType*> Extra;
  auto Take = [&](const TVxLineType* T) {
    // insert reports whether the name is new, which keeps a type met twice from being listed
    // twice.
    if (T && !T->Name().empty() && Known.insert(vxtext::Upper(T->Name())).second)
      Extra.push_back(T);
  };
  if (TVxLayers* Layers = Doc->Layers())
    for (int32_t I = 0; I < Layers->Count(); ++I) Take(Layers->GetItem(I)->LineType());
  // Entities name their own line type unless it follows the layer; the
  // object of a line type is asked for only when its name is new.
  auto Visit = [&](const TVxEntity* E) {
    if (E && E->OwnLineTypeKind() != bkByLayer && !E->OwnLineTypeName().empty() &&
        !Known.contains(vxtext::Upper(E->OwnLineTypeName())))
      Take(E->LineType());
  };
  auto VisitList = [&](const TVxObject* List) {
    if (const auto* L = dynamic_cast<const TVxEntities*>(List))
      for (int32_t I = 0; I < L->Count(); ++I) Visit(L->GetItem(I));
  };
  if (TVxLayouts* Layouts = Doc->Layouts()) {
    if (TVxLayout* Model = Layouts->Model()) VisitList(Model->GetActiveEntities());
    for (int32_t I = 1; I < Layouts->Count(); ++I) VisitList(Layouts->GetItem(I)->GetEntities());
  }
  if (TVxBlocks* Blocks = Doc->Blocks())
    for (int32_t I = 0; I < Blocks->GetCount(); ++I)
      if (!Blocks->GetItem(I)->IsXref()) VisitList(Blocks->GetItem(I)->Entities());
  // A dimension's parts are written in its block.
  for (const TVxDimension* D : DxfDimensionsWritten(Doc))
    for (TVxObject* Child : D->GetSubEntityList()) Visit(dynamic_cast<const TVxEntity*>(Child));
  return Extra;
}

}  // namespace

void TVxDxfWriteTables::WriteLTypeTable() {
  TVxLineTypes* Types = GetDocument()->LineTypes();
  const int32_t N = Types ? Types->Count() : 0;
  // Collected before the head is written, because the head states the count of both groups.
  const std::vector<const TVxLineType*> Extra = LineTypesOutsideTable(GetDocument());
  const std::string Table = TableHead("LTYPE", N + static_cast<int32_t>(Extra.size()));
  for (int32_t I = 0; I < N + static_cast<int32_t>(Extra.size()); ++I) {
    // Indexes past the table run on into Extra: with N = 3, I = 4 takes Extra[1].
    const TVxLineType* T = I < N ? Types->GetItem(I) : Extra[static_cast<size_t>(I - N)];
    EntryHead("LTYPE", I < N ? DxfObjectHandle(*this, T) : NewHandle(), Table,
              "AcDbLinetypeTableRecord");
    AddText(2, T->Name());
    AddFreeText(3, T->Comment());
    AddValue(70, "0");
    // 65 is the code of the letter A, the one alignment DXF defines for line types.
    AddValue(72, "65");
    // Must equal the number of groups 49 below; a type without dashes gives 0 and writes none.
    AddInt(73, static_cast<int64_t>(T->Value().size()));
    // The dashes are singles: each, and their total where a single holds
    // it, with the digits of a single.
    const double Length = T->GetPatternLength();
    // The length is compared before the cast, as converting a double beyond the range of float has
    // no defined result. Such a total is written as a double.
    AddValue(40, Length <= std::numeric_limits<float>::max() ? DxfSingle(static_cast<float>(Length))
                                                             : DxfFloat(Length));
    for (float V : T->Value()) {
      AddValue(49, DxfSingle(V));
      AddValue(74, "0");
    }
  }
  AddValue(0, "ENDTAB");
}

void TVxDxfWriteTables::WriteLayerTable() {
  TVxDocument* Doc = GetDocument();
  // One handle serves as the plot style of all layers. It is drawn before the entries and stored,
  // so that the object behind it can be written under the same handle.
  SetPlotStyleHandle(NewHandle());
  TVxLayers* Layers = Doc->Layers();
  const int32_t N = Layers ? Layers->Count() : 0;
  const std::string Table = TableHead("LAYER", N);
  TVxObject* Active = Doc->ActiveLayer();
  for (int32_t I = 0; I < N; ++I) {
    TVxLayer* L = Layers->GetItem(I);
    EntryHead("LAYER", DxfObjectHandle(*this, L), Table, "AcDbLayerTableRecord");
    AddText(2, L->Name());
    int32_t Flags = 0;
    // The flags add up: a frozen and locked layer named "A|B" gives 1 + 4 + 16 = 21. The current
    // layer is written as thawed, since AutoCAD does not allow the current layer to be frozen.
    if (L->Freeze() && L != Active) Flags += 1;
    if (L->Lock()) Flags += 4;
    if (L->Name().find('|') != std::string::npos) Flags += 16;
    AddInt(70, Flags);
    const TVxLineType* LT = L->LineType();
    AddText(6, LT && !LT->Name().empty() ? LT->Name() : std::string("Continuous"));
    const TVxColor* C = L->Color();
    const int32_t Index = C ? C->IndexColor() : 7;
    // A negative colour says that the layer is off: index 7 goes out as -7.
    AddInt(62, L->Visible() ? Index : -Index);
    // The true colour comes in addition to the index in 62; an AC1015 file has the index alone.
    if (C && C->ColorType() == ctTrueColor && GetVersion() == 2)
      AddInt(420, DxfTrueColor(C->TrueColor()));
    AddInt(370, L->LineWeight());
    std::string Upper = L->Name();
    std::transform(Upper.begin(), Upper.end(), Upper.begin(),
                   [](unsigned char Ch) { return static_cast<char>(std::toupper(Ch)); });
    // The plot flag is written only for a layer that is not plotted.
    if (Upper == "DEFPOINTS" || !L->Plot()) AddValue(290, "0");
    AddValue(390, GetPlotStyleHandle());
  }
  AddValue(0, "ENDTAB");
}

void TVxDxfWriteTables::WriteStyleTable() {
  TVxTextStyles* Styles = GetDocument()->TextStyles();
  const int32_t N = Styles ? Styles->Count() : 0;
  const std::string Table = TableHead("STYLE", N);
  for (int32_t I = 0; I < N; ++I) {
    TVxTextStyle* S = Styles->GetItem(I);
    EntryHead("STYLE", DxfObjectHandle(*this, S), Table, "AcDbTextStyleTableRecord");
    // Such a style is written without a name and with flag 1 in group 70, which in DXF marks an
    // entry for a shape file.
    const std::string Name = StartsWith(S->Name(), "RECOVER") ? std::string() : S->Name();
    AddText(2, Name);
    if (StartsWith(S->Name(), "|"))
      AddValue(70, "16");
    else
      AddValue(70, Name.empty() ? "1" : "0");
    AddFloat(40, S->Height());
    AddFloat(41, S->WidthFactor());
    AddValue(50, "0");
    // 2 is backward and 4 upside down; both give 6.
    AddInt(71, (S->Backward() ? 2 : 0) + (S->Upsidedown() ? 4 : 0));
    if (S->FontKind() == fkTTF) {
      const TVxTTFFont Font = S->TTF() ? S->TTF()->Font() : TVxTTFFont{};
      AddFreeText(3, Font.Name);
      if (!Name.empty()) {
        // Extended data needs a registered application name; "ACAD" is entered by WriteAppIdTable.
        AddValue(1001, "ACAD");
        AddFreeText(1000, Font.Name);
        int64_t Bits = 0;
        // Italic is 0x1000000 and bold 0x2000000, so a bold italic font gives 50331648.
        if (Font.Style & fsItalic) Bits += 16777216;
        if (Font.Style & fsBold) Bits += 33554432;
        AddInt(1071, Bits);
      }
    } else {
      AddFreeText(3, GetFontFileTitle(S->ShxFileName()));
      AddFreeText(4, GetFontFileTitle(S->BigFileName()));
    }
  }
  AddValue(0, "ENDTAB");
}

void TVxDxfWriteTables::WriteViewUcsTables() {
  TVxLayouts* Layouts = GetDocument()->Layouts();
  const bool ModelActive = !Layouts || Layouts->Active() == Layouts->Model();
  TableHead("VIEW", ModelActive ? 0 : 1);
  AddValue(0, "ENDTAB");
  TableHead("UCS", 0);
  AddValue(0, "ENDTAB");
}

void TVxDxfWriteTables::WriteAppIdTable() {
  const std::string Table = TableHead("APPID", 2);
  // Names under which extended data is written, such as that of the text styles above, must be
  // listed here.
  for (const char* Name : {"ACAD", "ACAD_PSEXT"}) {
    EntryHead("APPID", NewHandle(), Table, "AcDbRegAppTableRecord");
    AddValue(2, Name);
    AddValue(70, "0");
  }
  AddValue(0, "ENDTAB");
}

void TVxDxfWriteTables::WriteBlockRecordTable() {
  TVxDocument* Doc = GetDocument();
  TVxLayouts* Layouts = Doc->Layouts();
  TVxBlocks* Blocks = Doc->Blocks();
  const int32_t LayoutCount = Layouts ? Layouts->Count() : 0;
  // Blocks named *D... (anonymous dimension blocks) get no record of their
  // own: dimensions write theirs.
  std::vector<TVxBlock*> Named;
  // Blocks of external references get a record too, though the entity scans pass over their
  // contents.
  for (int32_t I = 0; Blocks && I < Blocks->GetCount(); ++I) {
    TVxBlock* B = Blocks->GetItem(I);
    std::string Upper = B->Name();
    std::transform(Upper.begin(), Upper.end(), Upper.begin(),
                   [](unsigned char Ch) { return static_cast<char>(std::toupper(Ch)); });
    if (!StartsWith(Upper, "*D")) Named.push_back(B);
  }
  // Every dimension that is written gets an anonymous block "*D" and a
  // number, in the order the layouts and blocks are written.
  bool NoArrow = false;
  const std::vector<const TVxDimension*> Dims = DimensionsWritten(Doc, NoArrow);
  // No arrow is the empty arrow block "_None", as other programs write it.
  const std::string None = DimArrowBlockName(dakNone);
  // The name is set when something draws no arrow and the drawing has no such block of its own;
  // two records of one name would be ambiguous.
  Writer()->NoneArrowBlock.clear();
  if (NoArrow && (!Blocks || !Blocks->FindByName(None))) Writer()->NoneArrowBlock = None;
  // The count covers named blocks, dimension blocks, layouts and the added arrow block, for
  // example 3 + 2 + 3 + 1 = 9. At least one layout is counted because *Model_Space is written even
  // when there are none.
  const int32_t Count = static_cast<int32_t>(Named.size() + Dims.size()) +
                        std::max(LayoutCount, 1) + (Writer()->NoneArrowBlock.empty() ? 0 : 1);
  const std::string Table = TableHead("BLOCK_RECORD", Count);
  auto Entry = [&](const std::string& Handle, const std::string& Name, const std::string& Layout) {
    EntryHead("BLOCK_RECORD", Handle, Table, "AcDbBlockTableRecord");
    AddText(2, Name);
    AddValue(340, Layout);
    // The list ties a block's name to its record's handle, so an entry written without this helper
    // would be missing from it.
    GetBlockRecordHandles().AddString(Name, Handle, false);
  };
  SetModelSpaceHandle(NewHandle());
  TVxLayout* Model = Layouts ? Layouts->Model() : nullptr;
  Entry(GetModelSpaceHandle(), "*Model_Space", Model ? DxfObjectHandle(*this, Model) : "0");
  const TVxDxfPaperNames Paper = DxfPaperSpaceNames(Doc);
  for (int32_t I = 1; I < LayoutCount; ++I) {
    std::string Id = DxfObjectHandle(*this, Layouts->GetItem(I));
    // Layout handles are padded to two digits here, so "A" becomes "0A", which has the same value.
    if (Id.size() < 2) Id.insert(0, 2 - Id.size(), '0');
    Entry(NewHandle(), Paper.Names[static_cast<size_t>(I)], Id);
  }
  for (TVxBlock* B : Named) Entry(NewHandle(), B->Name(), "0");
  if (!Writer()->NoneArrowBlock.empty()) Entry(NewHandle(), Writer()->NoneArrowBlock, "0");
  int32_t Counter = 0;
  for (const TVxDimension* D : Dims) {
    // Numbers start at 1 and cannot clash with the drawing's own "*D" blocks, as those were left
    // out above. DimBlockNames finds the name for a dimension and DimBlockOrder keeps the order of
    // the records; both must be filled together.
    const std::string Name = "*D" + std::to_string(++Counter);
    Writer()->DimBlockNames[D] = Name;
    Writer()->DimBlockOrder.push_back(D);
    Entry(NewHandle(), Name, "0");
  }
  AddValue(0, "ENDTAB");
}

void TVxDxfWriteTables::WriteDimStyleTable() {
  TVxDimStyles* Styles = GetDocument()->DimStyles();
  const int32_t N = Styles ? Styles->Count() : 0;
  // TableHead is not used, because this table has a second marker and the list of its entries'
  // handles after the count.
  AddValue(0, "TABLE");
  AddValue(2, "DIMSTYLE");
  const std::string Table = NewHandle();
  AddValue(5, Table);
  AddValue(330, "0");
  AddValue(100, "AcDbSymbolTable");
  AddInt(70, N);
  AddValue(100, "AcDbDimStyleTable");
  AddInt(71, N);
  // These handles come before the entries themselves and have to match them; DxfObjectHandle sees
  // to that by deriving both from the style's ID.
  for (int32_t I = 0; I < N; ++I) AddValue(340, DxfObjectHandle(*this, Styles->GetItem(I)));
  for (int32_t I = 0; I < N; ++I) {
    const TVxDimStyle* S = Styles->GetItem(I);
    const TVxDimLinesProp& L = *S->ConstLinesProp();
    const TVxDimSymbolArrowsProp& A = *S->ConstArrowsProp();
    const TVxDimTextProp& T = *S->ConstTextProp();
    const TVxDimUnitsProp& U = *S->ConstUnitsProp();
    const TVxDimAltUnitsProp& AU = *S->ConstAltUnitsProp();
    EntryHead("DIMSTYLE", DxfObjectHandle(*this, S), Table, "AcDbDimStyleTableRecord", 105);
    AddText(2, S->Name());
    AddValue(70, S->Name().find('|') != std::string::npos ? "16" : "0");
    // Groups without a value are left out.
    std::string Post = DxfDimPost(U.Prefix(), U.Suffix(), "<>");
    if (AU.AltPlacement() == apBelowPrimary) Post.insert(0, "\\X");
    if (!Post.empty()) AddFreeText(3, Post);
    const std::string AltPost = DxfDimPost(AU.Prefix(), AU.Suffix(), "[]");
    if (!AltPost.empty()) AddFreeText(4, AltPost);
    const TVxDxfArrows Arrows = DxfArrowsOfGroup(A, false);
    AddFloat(40, S->OverallScale());
    AddFloat(41, DxfArrowSizeOfGroup(A, Arrows));
    AddFloat(42, L.ExtOriginOffset());
    AddFloat(43, L.BaselineSpacing());
    AddFloat(44, L.ExtBeyondDimLines());
    AddFloat(45, U.RoundOff());
    AddValue(46, "0.0");
    AddValue(47, "0.0");
    AddValue(48, "0.0");
    AddFloat(140, T.TextHeight());
    AddFloat(141, A.MarkSize());
    AddFloat(142, Arrows.Tsz);
    AddFloat(143, AU.MeasurementScale());
    AddFloat(144, U.MeasurementScale());
    AddValue(145, "0.0");
    AddValue(146, "1.0");
    AddFloat(147, T.DrawFrame() ? -T.OffsetFromDimLine() : T.OffsetFromDimLine());
    AddValue(71, "0");
    AddValue(72, "0");
    // 1 asks for horizontal text, the reverse of the alignment property.
    AddValue(73, T.InsideAlign() ? "0" : "1");
    AddValue(74, T.OutsideAlign() ? "0" : "1");
    AddValue(75, BoolToDxf(L.ExtSuppressLine1()));
    AddValue(76, BoolToDxf(L.ExtSuppressLine2()));
    AddInt(77, T.VerticalPosition());
    AddInt(78, DxfDimZin(U.SuppressLeading(), U.SuppressTrailing()));
    AddValue(170, BoolToDxf(S->DispAltUnits()));
    AddInt(171, AU.Precision());
    // The dimension line is drawn between the extension lines with the text
    // outside them (DIMTOFL), as the program draws it.
    AddValue(172, "1");
    // Separate arrow blocks at the two ends.
    AddValue(173, BoolToDxf(Arrows.Sah));
    AddValue(174, S->BestFit() ? "0" : "1");
    AddValue(175, "0");
    AddValue(176, DxfColorIndex(L.Color()));
    AddValue(177, DxfColorIndex(L.ExtColor()));
    AddValue(178, DxfColorIndex(T.TextColor()));
    AddInt(79, DxfDimAzin(U.AngSuppressLeading(), U.AngSuppressTrailing()));
    AddValue(148, "0.0");
    AddInt(179, U.AngPrecision());
    AddInt(271, U.Precision());
    AddValue(272, "2");
    AddInt(273, AU.UnitFormat() + 1);
    // 274 is read back as the alternate units' precision (as by earlier
    // versions): it holds the same as 171, or the precision would come
    // back as 3 whatever it was.
    AddInt(274, AU.Precision());
    AddInt(275, U.AngUnitFormat());
    AddValue(276, "0");
    AddInt(277, U.UnitFormat() + 1);
    AddInt(278, DxfDimDsep(U.Decimal()));
    AddValue(279, "0");
    // A custom place has no code here and is written as centred, 0.
    AddInt(280, T.HorizontalPosition() > htpSecondExtensionLine ? 0 : T.HorizontalPosition());
    AddValue(281, BoolToDxf(L.SuppressLine1()));
    AddValue(282, BoolToDxf(L.SuppressLine2()));
    AddValue(283, "0");
    AddValue(284, "8");
    AddValue(285, "0");
    AddValue(286, "0");
    AddValue(288, "0");
    AddValue(289, "3");
    // The text style, by the handle of its STYLE entry (the standard style
    // for a style without one of its own).
    if (const TVxTextStyle* TS = DxfDimTextStyle(GetDocument(), T.TextStyle()))
      AddValue(340, DxfObjectHandle(*this, TS));
    // Arrow blocks by the codes of their arrows: 341 the leader's, 342 the
    // arrow of both ends (the first), 343 the first, 344 the second.  A
    // closed filled arrow, or one without a block, writes none.
    auto Arrow = [&](int32_t Code, TVxDimArrowKind Kind) {
      if (Kind == dakClosedFilled) return;
      // The records of arrow blocks are written by WriteBlockRecordTable, so this table has to
      // follow it.
      const std::string Handle = ArrowBlockHandle(Kind);
      if (!Handle.empty()) AddValue(Code, Handle);
    };
    Arrow(341, Arrows.Ldr);
    Arrow(342, Arrows.Blk);
    Arrow(343, Arrows.Blk1);
    Arrow(344, Arrows.Blk2);
    AddInt(371, L.LineWeight());
    AddInt(372, L.ExtLineWeight());
  }
  AddValue(0, "ENDTAB");
}
