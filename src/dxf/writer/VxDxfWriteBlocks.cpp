/*
 * Writes two DXF sections as group code and value pairs: the block definitions, then the
 * dictionaries and layout objects. The block part first walks inserts and dimensions depth first
 * to settle an order, then writes each definition between a shared begin and end. The object part
 * draws handles before it writes the objects they belong to, so that dictionaries can point
 * forward. Both parts take the paper layouts' block names from the same helper and look up block
 * record handles by name, which ties a layout to its block. Those records must therefore have
 * their handles before either part runs.
 */
#include "VxDxfWriteBlocks.h"

#include <functional>
#include <unordered_set>
#include <vector>

#include "VxBlocks.h"
#include "VxDimension.h"
#include "VxInsert.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriteEntities.h"
#include "VxDxfWriteTables.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxPlotConfig.h"
#include "VxPrinters.h"
#include "VxViewport.h"
#include "tables/VxLayers.h"

namespace {

// Falls back to "0", the layer every DXF drawing has, when the active layer is missing or of
// another type.
std::string ActiveLayerName(TVxDocument* Doc) {
  if (auto* L = dynamic_cast<TVxLayer*>(Doc->ActiveLayer())) return L->Name();
  return "0";
}

}  // namespace

// The printer comes back changed: its capabilities are loaded and its paper set for this
// configuration. A second call may return the same object with other paper, so read margins and
// sizes before calling again.
TVxCustomPrinter* GetPlotPrinter(const TVxPlotConfig& Config) {
  TVxPrinters* Printers = GetPrinters();
  if (!Printers) return nullptr;
  TVxCustomPrinter* P = Printers->GetPrinter(Printers->IndexOfPrinter(Config.PrinterName));
  if (!P) P = Printers->GetCurrentPrinter();
  if (!P) return nullptr;
  P->LoadCapabilities();
  P->SetPaper(Config.PaperSize, Config.Orientation != 0, 0, 0);
  return P;
}

void TVxDxfWriteBlocks::WriteBlocks() {
  TVxDocument* Doc = GetDocument();
  TVxLayouts* Layouts = Doc->Layouts();
  // Names is indexed by layout number, with slot 0 standing for the model, so the paper loops
  // below start at 1 and use the same index for layout and name.
  const TVxDxfPaperNames Paper = DxfPaperSpaceNames(Doc);
  const std::string Layer = ActiveLayerName(Doc);
  AddValue(0, "SECTION");
  AddValue(2, "BLOCKS");

  // Opens a definition and leaves it open for the contents. Owner is the handle of the block's
  // record, while the BLOCK itself gets a fresh one. Flags goes to group 70, where 1 marks an
  // anonymous block and 4 an external reference.
  auto Begin = [&](const std::string& Name, const std::string& Owner, const std::string& LayerName,
                   const char* Flags, const char* Xref, const TPoint2D& Base, bool WithPath,
                   const std::string& Path) {
    AddValue(0, "BLOCK");
    AddValue(5, NewHandle());
    AddValue(330, Owner);
    AddValue(100, "AcDbEntity");
    AddText(8, LayerName);
    AddValue(100, "AcDbBlockBegin");
    AddText(2, Name);
    AddValue(70, Flags);
    AddValue(71, Xref);
    AddFloat(10, Base.X);
    AddFloat(20, Base.Y);
    AddValue(30, "0.0");
    AddText(3, Name);
    if (WithPath) AddText(1, Path);
  };
  // Must get the same owner and layer as the matching Begin. ENDBLK is an object in its own right
  // and so takes a new handle too.
  auto End = [&](const std::string& Owner, const std::string& LayerName, bool Paper67) {
    AddValue(0, "ENDBLK");
    AddValue(5, NewHandle());
    AddValue(330, Owner);
    AddValue(100, "AcDbEntity");
    if (Paper67) AddValue(67, "1");
    AddText(8, LayerName);
    AddValue(100, "AcDbBlockEnd");
  };

  // Model space: no contents.
  const std::string Model = GetModelSpaceHandle();
  Begin("*Model_Space", Model, Layer, "0", "0", TPoint2D{0, 0}, true, "");
  End(Model, Layer, true);

  // The document's blocks and the dimensions' anonymous blocks, each after
  // the blocks it refers to; then the paper layouts, whose entities refer
  // to them.  A block without a record (an anonymous dimension block of
  // the block table) is not written: its entry would have no owner.
  TVxBlocks* Blocks = Doc->Blocks();
  // One definition to write: exactly one of the two pointers is set, and that choice decides how
  // it is walked and written.
  struct TDef {
    TVxBlock* Block = nullptr;
    const TVxDimension* Dim = nullptr;
  };
  // Filled by Visit with referenced definitions ahead of those that use them, and written front to
  // back further down.
  std::vector<TDef> Order;
  std::unordered_set<const void*> Seen;
  // Visit and VisitList call each other, so this is declared first, captured by reference in
  // VisitList, and assigned before anything calls it.
  std::function<void(const TDef&)> Visit;
  auto VisitList = [&](const std::vector<TVxEntity*>& List) {
    for (TVxEntity* E : List) {
      if (auto* I = dynamic_cast<TVxInsert*>(E)) {
        TVxBlock* B = I->Block();
        // An insert whose block has no record leads nowhere here, the same test as in the loop
        // over the block table, so neither path can put an ownerless block into Order.
        if (B && !GetBlockRecordHandles().GetString(B->Name()).empty()) Visit(TDef{B, nullptr});
      } else if (auto* D = dynamic_cast<const TVxDimension*>(E)) {
        if (Writer()->DimBlockNames.count(D)) Visit(TDef{nullptr, D});
      }
    }
  };
  // Depth first, adding a definition only after everything it refers to. If A inserts B, Visit(A)
  // marks A, visits B, appends B and then A, giving B, A; when the table loop reaches B later, it
  // returns at once.
  Visit = [&](const TDef& Def) {
    const void* Key = Def.Block ? static_cast<const void*>(Def.Block) : Def.Dim;
    // Marked before descending, not after: a block that reaches itself through its inserts would
    // otherwise recurse without end.
    if (!Seen.insert(Key).second) return;
    // An external reference is not walked, since its contents are not written either, only its
    // name and file path.
    if (Def.Block && !Def.Block->IsXref()) {
      VisitList(Def.Block->Entities() ? Def.Block->Entities()->Items() : TVxEntityArray{});
    } else if (Def.Dim) {
      // Plain pointers borrowed from the dimension, which keeps ownership of its parts; the list
      // is needed only for the walk.
      std::vector<TVxEntity*> Children;
      for (const auto& C : Def.Dim->Children()) Children.push_back(C.get());
      VisitList(Children);
    }
    Order.push_back(Def);
  };
  for (int32_t I = 0; Blocks && I < Blocks->GetCount(); ++I) {
    TVxBlock* B = Blocks->GetItem(I);
    if (!GetBlockRecordHandles().GetString(B->Name()).empty()) Visit(TDef{B, nullptr});
  }
  // Picks up the dimensions not already reached through a block; Seen drops the others.
  for (const TVxDimension* D : Writer()->DimBlockOrder) Visit(TDef{nullptr, D});

  // The empty block of no arrow, where the drawing has none of its own.
  if (const std::string& None = Writer()->NoneArrowBlock; !None.empty()) {
    const std::string Owner = GetBlockRecordHandles().GetString(None);
    Begin(None, Owner, "0", "0", "0", TPoint2D{0, 0}, true, std::string());
    End(Owner, "0", false);
  }
  for (const TDef& Def : Order) {
    if (Def.Block) {
      TVxBlock* B = Def.Block;
      const std::string Owner = GetBlockRecordHandles().GetString(B->Name());
      const bool Xref = B->IsXref();
      // Group 71 becomes 1 only for an external reference that is not loaded; an ordinary block
      // gets 0 in both groups.
      Begin(B->Name(), Owner, "0", Xref ? "4" : "0", Xref && !B->IsXrefLoaded() ? "1" : "0",
            B->Origin(), true, Xref ? B->XrefFile() : std::string());
      if (!B->Description().empty()) AddFreeText(4, B->Description());
      if (!Xref) {
        TVxDxfWriteEntites Contents(Writer());
        Contents.WriteEntities(B->Entities(), Owner, false);
      }
      End(Owner, "0", false);
    } else {
      // at() throws for an unknown key. Dimensions found by VisitList were checked, but those from
      // DimBlockOrder were not, so each of them must have a name in DimBlockNames.
      const std::string& Name = Writer()->DimBlockNames.at(Def.Dim);
      const std::string Owner = GetBlockRecordHandles().GetString(Name);
      // Flag 1 marks the block as anonymous, and no path group is written for it.
      Begin(Name, Owner, "0", "1", "0", TPoint2D{0, 0}, false, std::string());
      std::vector<TVxEntity*> Children;
      for (const auto& C : Def.Dim->Children()) Children.push_back(C.get());
      TVxDxfWriteEntites Contents(Writer());
      Contents.WriteEntityList(Children, Owner, false);
      End(Owner, "0", false);
    }
  }

  // Paper layouts.
  const int32_t N = Layouts ? Layouts->Count() : 0;
  for (int32_t I = 1; I < N; ++I) {
    TVxLayout* L = Layouts->GetItem(I);
    const std::string& Name = Paper.Names[static_cast<size_t>(I)];
    const std::string Owner = GetBlockRecordHandles().GetString(Name);
    Begin(Name, Owner, Layer, "0", "0", TPoint2D{0, 0}, true, "");
    TVxViewPort* VP = L->GetViewPort();
    // The current layout gets an empty definition: DXF keeps the entities of the active paper
    // space in the ENTITIES section, and writing them here as well would double them.
    if (L != Paper.Current) {
      // Viewports when the layout has a frame; its entities in any case.
      TVxDxfWriteEntites Contents(Writer());
      if (VP && VP->IsValid()) {
        // Viewport 0 is written for any valid frame, viewport 1 only when the frame is visible.
        Contents.WriteViewport(L, Name, 0, Owner);
        if (VP->Visible()) Contents.WriteViewport(L, Name, 1, Owner);
      }
      Contents.WriteEntities(L->GetEntities(), Owner, true);
    }
    End(Owner, Layer, true);
  }
  AddValue(0, "ENDSEC");
}

// ---------------------------------------------------------------------------

void TVxDxfWriteObjects::Execute() {
  // Objects refer to each other by handle, and many are named before they are written. Each handle
  // drawn here must therefore be used again, unchanged, as group 5 of its object further down.
  TVxDocument* Doc = GetDocument();
  TVxLayouts* Layouts = Doc->Layouts();
  const TVxDxfPaperNames Paper = DxfPaperSpaceNames(Doc);
  AddValue(0, "SECTION");
  AddValue(2, "OBJECTS");

  // 1. Root dictionary.
  const std::string R = NewHandle();
  AddValue(0, "DICTIONARY");
  AddValue(5, R);
  AddValue(330, "0");
  AddValue(100, "AcDbDictionary");
  AddValue(281, "1");
  // The position of a key is its link to H and to the one-letter names below: key 1, ACAD_LAYOUT,
  // is H[1], which is L. Reordering the keys means reordering those names, and a new key needs the
  // array size and the loop limit raised.
  const char* const Keys[] = {"ACAD_GROUP",        "ACAD_LAYOUT",        "ACAD_MLINESTYLE",
                              "ACAD_PLOTSETTINGS", "ACAD_PLOTSTYLENAME", "KVELLPLAN_OBJECTS",
                              "DWGPROPS"};
  std::string H[7];
  for (int32_t I = 0; I < 7; ++I) {
    H[I] = NewHandle();
    AddValue(3, Keys[I]);
    AddValue(350, H[I]);
  }
  const std::string &G = H[0], &L = H[1], &M = H[2], &P = H[3], &NHandle = H[4], &V = H[5],
                    &D = H[6];
  // Writes the owner twice on purpose: once inside the reactor group and once as the object's
  // owner.
  auto Reactors = [&](const std::string& Owner) {
    AddValue(102, "{ACAD_REACTORS");
    AddValue(330, Owner);
    AddValue(102, "}");
    AddValue(330, Owner);
  };
  // Writes only the head. The 3 and 350 pairs that follow the call become entries of this
  // dictionary until the next group 0, so they must stay directly behind it.
  auto Dictionary = [&](const char* Type, const std::string& Handle) {
    AddValue(0, Type);
    AddValue(5, Handle);
    Reactors(R);
    AddValue(100, "AcDbDictionary");
    AddValue(281, "1");
  };
  // 2.
  Dictionary("DICTIONARY", G);
  Dictionary("DICTIONARY", L);
  const int32_t N = Layouts ? Layouts->Count() : 0;
  for (int32_t I = 1; I < N; ++I) {
    AddText(3, Layouts->GetItem(I)->Name());
    // The same call supplies group 5 of the LAYOUT object in step 3, so it has to give one handle
    // per layout however often it is asked.
    AddValue(350, DxfObjectHandle(*this, Layouts->GetItem(I)));
  }
  TVxLayout* ModelLayout = Layouts ? Layouts->Model() : nullptr;
  // A document without a model layout still gets a LAYOUT object for it, so a fresh handle is
  // drawn and kept for step 4.
  std::string ModelLayoutHandle = ModelLayout ? DxfObjectHandle(*this, ModelLayout) : NewHandle();
  // The format knows the model layout by the name "Model" alone.
  AddValue(3, "Model");
  AddValue(350, ModelLayoutHandle);
  Dictionary("DICTIONARY", M);
  const std::string S = NewHandle();
  AddValue(3, "Standard");
  AddValue(350, S);
  Dictionary("DICTIONARY", P);
  // A dictionary with a default: "Normal" and the default in group 340 both point at the
  // placeholder written in step 6.
  Dictionary("ACDBDICTIONARYWDFLT", NHandle);
  AddValue(3, "Normal");
  AddValue(350, GetPlotStyleHandle());
  AddValue(100, "AcDbDictionaryWithDefault");
  AddValue(340, GetPlotStyleHandle());
  Dictionary("DICTIONARY", V);
  const std::string X = NewHandle();
  AddValue(3, "SERIALNO");
  AddValue(350, X);
  const std::string Pieces = NewHandle();
  AddValue(3, VxDxfInsertPiecesKey);
  AddValue(350, Pieces);

  auto PrinterGroups = [&](TVxCustomPrinter* Printer) {
    AddText(2, Printer ? Printer->Name() : std::string("none_device"));
    std::string PaperName;
    if (Printer) {
      const int32_t Index = Printer->IndexOfPaper(Printer->PaperSize());
      // The paper name stays empty when the printer does not list its current paper size.
      if (Index >= 0) PaperName = Printer->Papers()[static_cast<size_t>(Index)].Name;
    }
    AddText(4, PaperName);
    AddValue(6, "");
  };
  // Needs a printer. A sheet size wins only if both sides are above zero; otherwise the printer's
  // paper is used, swapped when Orientation is zero. Width 297 and height 210 give 44 = 297 and 45
  // = 210 with a nonzero orientation, and 210 and 297 with zero.
  auto Margins = [&](TVxCustomPrinter* Printer, double SheetW = 0, double SheetH = 0) {
    AddFloat(40, Printer->LeftMargin());
    AddFloat(41, Printer->BottomMargin());
    AddFloat(42, Printer->RightMargin());
    AddFloat(43, Printer->TopMargin());
    if (SheetW > 0 && SheetH > 0) {
      AddFloat(44, SheetW);
      AddFloat(45, SheetH);
    } else if (Printer->Orientation()) {
      AddFloat(44, Printer->PaperWidth());
      AddFloat(45, Printer->PaperHeight());
    } else {
      AddFloat(44, Printer->PaperHeight());
      AddFloat(45, Printer->PaperWidth());
    }
  };
  // Common end of every LAYOUT object: a coordinate system at the origin with X axis (1, 0, 0) and
  // Y axis (0, 1, 0).
  auto Tail = [&] {
    AddValue(146, "0.0");
    AddValue(13, "0.0");
    AddValue(23, "0.0");
    AddValue(33, "0.0");
    AddValue(16, "1.0");
    AddValue(26, "0.0");
    AddValue(36, "0.0");
    AddValue(17, "0.0");
    AddValue(27, "1.0");
    AddValue(37, "0.0");
    AddValue(76, "0");
  };

  // 3. The paper layouts.
  for (int32_t I = 1; I < N; ++I) {
    TVxLayout* Item = Layouts->GetItem(I);
    TVxViewPort* VP = Item->GetViewPort();
    const bool HasView = VP && VP->IsValid();
    // Stays null for a layout without a valid frame and also when no printer is found; the margins
    // and paper size then go out as zeros.
    TVxCustomPrinter* Printer = HasView ? GetPlotPrinter(Item->PlotConfig()) : nullptr;
    const TVxPlotConfig& Config = Item->PlotConfig();
    AddValue(0, "LAYOUT");
    AddValue(5, DxfObjectHandle(*this, Item));
    Reactors(L);
    AddValue(100, "AcDbPlotSettings");
    AddValue(1, "");
    if (HasView) {
      PrinterGroups(Printer);
    } else {
      AddValue(2, "");
      AddValue(4, "");
      AddValue(6, "");
    }
    if (Printer && Printer->PaperSize() == VxPaperCustom) {
      // A paper of no standard size is the layout's sheet (44 and 45 are
      // millimetres whatever the sheet's unit).
      const double Unit = PaperUnitMillimetres(Config);
      // For a sheet in inches the factor is 25.4, so a width of 10 is written as 254. If either
      // extent is zero, Margins falls back to the printer's own paper.
      Margins(Printer, Item->GetPaperExtent(0) * Unit, Item->GetPaperExtent(1) * Unit);
    } else if (Printer) {
      Margins(Printer);
    } else {
      for (int32_t C = 40; C <= 45; ++C) AddValue(C, "0.0");
    }
    AddValue(46, "0");
    AddValue(47, "0");
    AddFloat(48, Config.PlotWindow.X1);
    AddFloat(49, Config.PlotWindow.Y1);
    AddFloat(140, Config.PlotWindow.X2);
    AddFloat(141, Config.PlotWindow.Y2);
    AddInt(142, Config.CopiesNumber);
    AddValue(143, "1");
    AddValue(70, "688");
    // The sheet's unit: 0 inches, 1 millimetres.
    AddInt(72, Config.PaperUnits == puInches ? 0 : 1);
    AddInt(73, Config.Orientation);
    AddValue(74, "5");
    AddValue(75, "16");
    AddValue(147, "1");
    AddValue(76, "0");
    AddValue(77, "2");
    AddValue(78, "300");
    // The plot origin is the window's first corner negated: a window starting at X1 = 5 gives -5.
    AddFloat(148, -Config.PlotWindow.X1);
    AddFloat(149, -Config.PlotWindow.Y1);
    AddValue(100, "AcDbLayout");
    AddText(1, Item->Name());
    AddValue(70, "1");
    // The tab position. Paper layouts count from 1 because the model layout takes 0 in step 4.
    AddInt(71, I);
    if (HasView) {
      AddFloat(10, Item->PaperLimMin().X);
      AddFloat(20, Item->PaperLimMin().Y);
      AddFloat(11, Item->PaperLimMax().X);
      AddFloat(21, Item->PaperLimMax().Y);
    } else {
      AddValue(10, "0.0");
      AddValue(20, "0.0");
      AddValue(11, "12.0");
      AddValue(21, "9.0");
    }
    AddValue(12, "0.0");
    AddValue(22, "0.0");
    AddValue(32, "0.0");
    if (HasView) {
      const TRect2D B = VP->GetBoundsRect();
      AddFloat(14, B.X1);
      AddFloat(24, B.Y1);
      AddValue(34, "0.0");
      AddFloat(15, B.X2);
      AddFloat(25, B.Y2);
      AddValue(35, "0.0");
    } else {
      for (int32_t C : {14, 24, 34, 15, 25, 35}) AddValue(C, "0.0");
    }
    Tail();
    const std::string& Name = Paper.Names[static_cast<size_t>(I)];
    // Links the layout to the block record whose definition WriteBlocks wrote under the same name.
    AddValue(330, GetBlockRecordHandles().GetString(Name));
    if (HasView && Item != Paper.Current) {
      const std::string VPHandle = GetViewportHandles().GetString(Name);
      // Looked up by block name, and left out if no viewport handle has been recorded under it by
      // now.
      if (!VPHandle.empty()) AddValue(331, VPHandle);
    }
    if (HasView) {
      AddValue(1001, "ACAD_PSEXT");
      AddValue(1000, "None");
      AddValue(1000, "None");
      AddValue(1000, "Not applicable");
      AddValue(1070, "0");
    }
  }

  // 4. The model layout.
  {
    // Declared outside the conditional because Config may refer to it until the end of this block.
    TVxPlotConfig DefaultConfig;
    const TVxPlotConfig& Config = ModelLayout ? ModelLayout->PlotConfig() : DefaultConfig;
    TVxCustomPrinter* Printer = GetPlotPrinter(Config);
    AddValue(0, "LAYOUT");
    AddValue(5, ModelLayoutHandle);
    Reactors(L);
    AddValue(100, "AcDbPlotSettings");
    AddValue(1, "");
    PrinterGroups(Printer);
    if (Printer) {
      Margins(Printer);
    } else {
      // Without a printer the model layout gets an A4 sheet, 210 by 297 millimetres, instead of
      // the zeros of a paper layout.
      AddValue(40, "7.5");
      AddValue(41, "20.0");
      AddValue(42, "7.5");
      AddValue(43, "20.0");
      AddValue(44, "210.0");
      AddValue(45, "297.0");
    }
    AddValue(46, "0");
    AddValue(47, "0");
    AddValue(48, "0.0");
    AddValue(49, "0.0");
    AddValue(140, "0.0");
    AddValue(141, "0.0");
    AddValue(142, "1");
    AddValue(143, "8.704084754739808");
    AddValue(70, "11952");
    AddValue(72, "1");
    AddInt(73, Config.Orientation);
    AddValue(74, "0");
    AddValue(7, "");
    AddValue(75, "0");
    AddValue(147, "0.1148885871608098");
    AddValue(76, "0");
    AddValue(77, "2");
    AddValue(78, "300");
    AddValue(148, "0.0");
    AddValue(149, "0.0");
    AddValue(100, "AcDbLayout");
    AddValue(1, "Model");
    AddValue(70, "1");
    AddValue(71, "0");
    AddValue(10, "0.0");
    AddValue(20, "0.0");
    AddValue(11, "12.0");
    AddValue(21, "9.0");
    AddValue(12, "0.0");
    AddValue(22, "0.0");
    AddValue(32, "0.0");
    for (int32_t C : {14, 24, 34, 15, 25, 35}) AddValue(C, "0.0");
    Tail();
    AddValue(330, GetModelSpaceHandle());
  }

  // 5.
  AddValue(0, "MLINESTYLE");
  AddValue(5, S);
  Reactors(M);
  AddValue(100, "AcDbMlineStyle");
  AddValue(2, "Standard");
  AddValue(70, "0");
  AddValue(3, "");
  AddValue(62, "256");
  AddValue(51, "90");
  AddValue(52, "90");
  // The number of line elements, which must match the groups of 49, 62 and 6 that follow: one at
  // offset 0.5, one at -0.5.
  AddValue(71, "2");
  AddValue(49, "0.5");
  AddValue(62, "256");
  AddValue(6, "BYLAYER");
  AddValue(49, "-0.5");
  AddValue(62, "256");
  AddValue(6, "BYLAYER");
  // 6.
  AddValue(0, "ACDBPLACEHOLDER");
  AddValue(5, GetPlotStyleHandle());
  Reactors(NHandle);
  // 7.
  AddValue(0, "XRECORD");
  AddValue(5, X);
  Reactors(V);
  AddValue(100, "AcDbXrecord");
  AddValue(280, "1");
  AddValue(1000, "5E1F0A3C-7D42-4B96-A8E1-3C2D9F604B17");
  AddValue(1070, "5");
  AddValue(1070, "1");
  // What the inserts of the file make, so that the reader admits as many
  // pieces again.
  AddValue(0, "XRECORD");
  AddValue(5, Pieces);
  Reactors(V);
  AddValue(100, "AcDbXrecord");
  AddValue(280, "1");
  // The count is taken at this moment, so whatever adds to it must have been written before this
  // section.
  AddInt(160, Writer()->InsertPieces());
  // 8.
  AddValue(0, "XRECORD");
  AddValue(5, D);
  // Unlike the two records above, this one hangs directly from the root dictionary, under the key
  // DWGPROPS.
  Reactors(R);
  AddValue(100, "AcDbXrecord");
  AddValue(280, "1");
  AddValue(1, "DWGPROPS COOKIE");
  for (int32_t C : {2, 3, 4, 6, 7, 8, 9}) AddValue(C, "");
  AddValue(40, "0");
  AddValue(41, "0");
  AddValue(42, "0");
  AddValue(1, "");
  AddValue(90, "0");
  AddValue(0, "ENDSEC");
}
