// The BLOCKS section, the VIEWPORT entities of paper layouts and the
// LAYOUT objects of the OBJECTS section.

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxDrafting.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReadTables.h"
#include "VxDxfRecordSeen.h"
#include "VxDxfReader.h"
#include "VxEntityFit.h"
#include "VxEntityList.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxNumbers.h"
#include "VxPlotConfig.h"
#include "VxPrinters.h"
#include "VxStrings.h"
#include "VxText.h"
#include "VxViewport.h"

namespace {

double Num(const std::string& S, double Def = 0.0) {
  const double V = DxfReal(S, Def);
  return std::isfinite(V) ? V : Def;
}

// Name followed by " (2)", " (3)" ... : the first no layout but Self has.
std::string NumberedLayoutName(const TVxLayouts* Layouts, const std::string& Name,
                               const TVxLayout* Self) {
  for (int32_t N = 2;; ++N) {
    std::string Candidate = Name + " (" + std::to_string(N) + ")";
    const TVxLayout* Holder = Layouts->GetItemByName(Candidate);
    if (!Holder || Holder == Self) return Candidate;
  }
}

// A paper layout takes the name the file gives it.  The layouts were named
// in the order of their block records before the names were known: one
// holding the name yet gets a number, and takes its own name from the
// file when its turn comes.  The model keeps its name.
void NameDxfLayout(TVxLayouts* Layouts, TVxLayout* Layout, const std::string& FileName) {
  std::string Name = vxtext::Trim(FileName);
  if (!Layouts || Name.empty()) return;
  if (TVxLayout* Holder = Layouts->GetItemByName(Name); Holder && Holder != Layout) {
    if (Holder->ModelType())
      Name = NumberedLayoutName(Layouts, Name, Layout);
    else
      Holder->SetName(NumberedLayoutName(Layouts, Name, Holder));
  }
  Layout->SetName(Name);
}

}  // namespace

// ---------------------------------------------------------------------------
// BLOCKS

void TVxDxfReadBlocks::Read() {
  // The groups between the blocks are passed over: those of each block's
  // end (ENDBLK), looked at for a record run into it, and, before the first
  // block, those of a block whose name group (0) the file has lost.  The
  // first pass tells them.
  bool Start = true, InEnd = false;
  TVxDxfRecordSeen End(TVxDxfRecordSeen::rsEntity);
  for (;;) {
    Next();
    if (Current().Code != 0 && !FDimBlocksRead) {
      if (Start && Current().Code != 999) {
        Start = false;
        Reader()->NoteLeftOut("BLOCKS 段第一个块的对象标记（组 0）已丢失，该块没有读入");
      } else if (InEnd && !End.Merged() && End.Take(Current().Code, Current().Value)) {
        DxfNoteMergedRecord(Reader(), "ENDBLK 记录");
      }
    }
    if (Current().Code == 0) Start = false;
    if (Current().Code == 0 && Current().Value == "BLOCK") {
      // ReadBlock leaves Current on the group after the block's entities
      // (ENDBLK): look at it before reading on.
      do {
        ReadBlock();
        // A block followed by the next without its ENDBLK ends there: the
        // next is a block of its own.  The file has lost a group at least
        // (told once, in the first pass).
        if (Current().Code == 0 && Current().Value == "BLOCK" && !FDimBlocksRead)
          Reader()->NoteLeftOut("块\"" + FLastName +
                                "\"缺少结束标记 ENDBLK，已在下一个块定义处结束");
      } while (Current().Code == 0 && Current().Value == "BLOCK");
    }
    if (Current().Value == "ENDSEC" || Current().Value == "EOF") break;
    if (Current().Code == 0) {
      InEnd = Current().Value == "ENDBLK";
      End = TVxDxfRecordSeen(TVxDxfRecordSeen::rsEntity);
    }
  }
  // Inserts of blocks defined after them get their blocks now (those of
  // anonymous dimension blocks once these are read whole).
  if (!FDimBlocksRead) Reader()->ResolvePendingInserts(false);
  // The blocks' owners name the arrow blocks of a file without block
  // records: the styles take them before the entities are read.
  if (!FDimBlocksRead) Reader()->ResolveDimStyleArrows(false);
}

void TVxDxfReadBlocks::ReadDimBlocks(TDimBlocks& Into) {
  FDimBlocksRead = &Into;
  struct TReset {
    TDimBlocks*& Field;
    ~TReset() { Field = nullptr; }
  } Reset{FDimBlocksRead};
  Read();
}

bool TVxDxfReadBlocks::AtBlockEnd() const {
  const TVxDxfRecord& R = Current();
  return R.Code == 0 &&
         (R.Value == "ENDBLK" || R.Value == "ENDSEC" || R.Value == "EOF" || R.Value == "BLOCK");
}

void TVxDxfReadBlocks::PassOverEntities() {
  // The groups of the entities passed over (their names among them) make
  // no pieces.
  const size_t From = Reader()->PassOverFrom();
  while (Current().Code == 0 && !AtBlockEnd()) {
    do {
      Next();
    } while (Current().Code != 0);
  }
  Reader()->NotePassedOver(From);
}

void TVxDxfReadBlocks::ReadBlock() {
  std::string XrefPath, Description, Owner;
  TVxDxfRecord NameRec{2, std::string()};
  TPoint2D Base;
  bool Layout = false;
  std::string LayoutName;
  TVxDxfRecordSeen Seen(TVxDxfRecordSeen::rsEntity, {2, 3, 10, 70});
  for (;;) {
    Next();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) break;
    // The groups of a record run into the block's begin (its first
    // entity's) are not the block's.
    if (Seen.Merged()) continue;
    if (Seen.Take(R.Code, R.Value)) {
      if (!FDimBlocksRead) DxfNoteMergedRecord(Reader(), "BLOCK 记录");
      continue;
    }
    switch (R.Code) {
      case 1: XrefPath = R.Value; break;
      case 2:
      case 3: {
        const std::string Upper = vxtext::Upper(vxtext::Trim(DxfName(R)));
        if (Upper.find("MODEL_SPACE") != std::string::npos ||
            Upper.find("PAPER_SPACE") != std::string::npos) {
          Layout = true;
          LayoutName = Upper;
        } else if (!Layout) {
          NameRec = R;
        }
        break;
      }
      case 4: Description = DxfFreeText(R); break;
      case 10: Base.X = Num(R.Value); break;
      case 20: Base.Y = Num(R.Value); break;
      case 330: Owner = R.Value; break;
      default: break;
    }
  }
  FLastName = Layout ? LayoutName : DxfName(NameRec);
  TVxDocument* Doc = GetDocument();
  if (FDimBlocksRead) {
    if (!Layout) ReadDimBlock(NameRec, Base, Description);
    PassOverEntities();
    return;
  }
  if (Layout) {
    // "*Paper_Space" followed by a number: a paper layout after the first,
    // whose entities stand here.  Model space and the first paper layout
    // keep theirs in the ENTITIES section.
    const size_t At = LayoutName.find("PAPER_SPACE");
    int32_t Number = -1;
    if (At != std::string::npos) {
      const std::string Rest = LayoutName.substr(At + 11);
      if (!TryStrToInt(Rest, Number)) Number = -1;
    }
    if (Number >= 0)
      if (TVxLayout* L = Reader()->GetLayoutByHandle(Owner))
        if (auto* List = dynamic_cast<TVxEntities*>(L->GetActiveEntities())) {
          TVxDxfReadEntites Contents(Reader(), true);
          Contents.ReadEntities(List);
          return;
        }
    PassOverEntities();
    return;
  }
  // Names that differ in the file stay apart.
  const std::string Name = Reader()->Tables()->BlockEntryName(NameRec);
  const std::string Upper = vxtext::Upper(Name);
  if (Name.empty()) {
    // A definition without a name is no block.
    PassOverEntities();
    return;
  }
  FNamed.insert(Upper);
  // A name the file defines more than once names the block of its first
  // definition that has entities; the later ones are passed over, so that
  // what was read meanwhile (inserts in other blocks, inserts waiting in
  // that block for theirs) stays as it was read.
  TVxBlocks* Blocks = Doc->Blocks();
  TVxBlock* Same = Blocks ? Blocks->FindByName(Name) : nullptr;
  if (Same ? FDefinedBlocks.contains(Same) : FDefined.contains(Upper)) {
    Reader()->NoteUnused("块\"" + Name +
                         "\"的 {} 个重复定义未读入：同名的块只读入文件中的第一个定义");
    PassOverEntities();
    return;
  }
  if (Upper.starts_with("*D")) {
    // An anonymous dimension block is not kept; the place of its text
    // serves dimensions of old files that lack a text point.  An insert
    // of it has it read whole once the file is read (ReadDimBlock).  Of
    // its entities only the texts are read here.
    if (!AtBlockEnd()) FDefined.insert(Upper);
    auto Block = std::make_unique<TVxBlock>();
    Block->SetDocument(Doc, false);
    int32_t Nested = 0;
    {
      TVxDxfReadEntites Contents(Reader(), true);
      Contents.SetTextsOnly(true);
      Contents.ReadEntities(Block->Entities());
      Nested = Contents.AnonymousInsertsPassedOver();
    }
    TVxEntities* L = Block->Entities();
    for (int32_t I = 0; I < L->Count(); ++I)
      if (auto* T = dynamic_cast<TVxText*>(L->GetItem(I))) {
        Reader()->SetDimBlockTextPoint(Upper, T->Position());
        break;
      }
    Reader()->NoteDimBlock(Upper, Nested);
    Reader()->ForgetPendingInsertsIn(L);
    return;
  }
  if (Same) {
    // The program's own blocks (the arrow blocks are there before the file
    // is read) take the file's definition, in the same block object, so
    // that what refers to it stays valid.  A definition without entities
    // leaves the block as it was.
    AddHandleName(Owner, Upper);
    TVxEntities* List = Same->Entities();
    const TVxEntityArray Before = List->Items();
    {
      TVxDxfReadEntites Contents(Reader(), true);
      Contents.SetBlockDefinition(true);
      Contents.ReadEntities(List);
    }
    if (List->Count() == static_cast<int32_t>(Before.size())) return;
    FDefinedBlocks.insert(Same);
    const bool WasSilent = List->SilentAdd();
    List->SetSilentAdd(true);
    List->RemoveEntities(Before);
    List->SetSilentAdd(WasSilent);
    Reader()->ForgetPieceCounts();
    // The name keeps its spelling: dimension styles look arrow blocks up
    // by it.
    Same->SetDescription(Description);
    Same->SetOrigin(Base);
    Same->SetXrefFile(XrefPath);
    return;
  }
  auto Block = std::make_unique<TVxBlock>();
  Block->SetDocument(Doc, false);
  {
    TVxDxfReadEntites Contents(Reader(), true);
    Contents.SetBlockDefinition(true);
    Contents.ReadEntities(Block->Entities());
  }
  AddHandleName(Owner, Upper);
  Block->SetName(Name);
  Block->SetDescription(Description);
  Block->SetOrigin(Base);
  Block->SetXrefFile(XrefPath);
  // A block without entities is not kept (its name still names its arrow
  // kind).
  TVxEntities* List = Block->Entities();
  if (List->Count() == 0) return;
  TVxBlock* Added = Block.get();
  if (!Blocks || !Blocks->Add(Block)) {
    Reader()->ForgetPendingInsertsIn(List);
    return;
  }
  FDefinedBlocks.insert(Added);
}

void TVxDxfReadBlocks::ReadDimBlock(const TVxDxfRecord& NameRec, const TPoint2D& Base,
                                    const std::string& Description) {
  const std::string Name = vxtext::Trim(Reader()->BlockName(NameRec));
  const std::string Upper = vxtext::Upper(Name);
  // The first definition of a name with entities is taken, as the first
  // pass took it (ReadBlock).
  if (!Reader()->IsDimBlock(Upper) || FDimBlocksRead->contains(Upper) || AtBlockEnd()) return;
  auto Block = std::make_unique<TVxBlock>();
  Block->SetDocument(GetDocument(), false);
  Block->SetName(Name);
  Block->SetDescription(Description);
  Block->SetOrigin(Base);
  {
    TVxDxfReadEntites Contents(Reader(), true);
    Contents.ReadEntities(Block->Entities());
  }
  (*FDimBlocksRead)[Upper] = std::move(Block);
}

void TVxDxfReader::ReadInsertedDimBlocks() {
  const auto Wants = [&](const TPendingInsert& P) {
    return FDimBlocks.contains(vxtext::Upper(vxtext::Trim(PendingBlockName(P))));
  };
  if (std::none_of(FPendingInserts.begin(), FPendingInserts.end(), Wants)) return;
  // The groups are read again from the start, for the anonymous dimension
  // blocks.
  TVxDxfReadBlocks::TDimBlocks Read;
  {
    TSecondPass Pass(*this);
    while (Pass.NextBlocksSection()) Blocks()->ReadDimBlocks(Read);
  }
  // Kept are the blocks the inserts of the drawing name, and those the
  // inserts in the blocks kept name.
  std::unordered_set<const TVxEntities*> Lists;
  for (const auto& [Upper, Block] : Read) Lists.insert(Block->Entities());
  // The upper-cased names the waiting inserts give, by the list each
  // stands in.
  std::unordered_map<const TVxEntities*, std::vector<std::string>> NamesIn;
  std::unordered_set<std::string> Awaited;
  for (const TPendingInsert& P : FPendingInserts) {
    std::string Upper = vxtext::Upper(vxtext::Trim(PendingBlockName(P)));
    Awaited.insert(Upper);
    NamesIn[P.List].push_back(std::move(Upper));
  }
  std::vector<std::string> Work;
  for (const auto& [List, Names] : NamesIn)
    if (!Lists.contains(List)) Work.insert(Work.end(), Names.begin(), Names.end());
  std::set<std::string> Taken;
  while (!Work.empty()) {
    const std::string Upper = std::move(Work.back());
    Work.pop_back();
    const auto It = Read.find(Upper);
    if (It == Read.end() || !Taken.insert(Upper).second) continue;
    if (const auto In = NamesIn.find(It->second->Entities()); In != NamesIn.end())
      Work.insert(Work.end(), In->second.begin(), In->second.end());
  }
  TVxBlocks* Blocks = FDocument->Blocks();
  // A name is free when no block of the drawing or of the file bears it and
  // no insert waits for it.
  const auto Free = [&](const std::string& Name) {
    return !Blocks->FindByName(Name) && !Tables()->HasBlockName(Name) &&
           !Awaited.contains(vxtext::Upper(Name));
  };
  // The inserts waiting in the blocks not kept are forgotten together.
  std::unordered_set<const TVxEntities*> Dropped;
  for (auto& [Upper, Block] : Read) {
    TVxEntities* List = Block->Entities();
    if (!Blocks || !Taken.contains(Upper) || List->Count() == 0) {
      Dropped.insert(List);
      continue;
    }
    // The drawing's blocks named "*D" are its dimensions' (a file written
    // makes them anew): the block becomes an anonymous block of another
    // kind, numbered as the file numbers it where that number is free.
    int32_t Given = 0;
    int64_t Number = TryStrToInt(Upper.substr(2), Given) && Given > 0 ? Given : 1;
    std::string Name;
    do {
      Name = "*U" + std::to_string(Number++);
    } while (!Free(Name));
    const std::string Was = Block->Name();
    Block->SetName(Name);
    if (!Blocks->Add(Block)) {
      Dropped.insert(List);
      continue;
    }
    KeepDimBlock(Upper, Name);
    NoteUnused("块插入引用的匿名标注块\"" + Was + "\"作为块\"" + Name + "\"读入");
  }
  if (!Dropped.empty())
    std::erase_if(FPendingInserts,
                  [&](const TPendingInsert& P) { return Dropped.contains(P.List); });
}

// ---------------------------------------------------------------------------
// VIEWPORT

void TVxDxfReadEntites::ReadViewport(TVxEntities* List) {
  (void)List;
  TPoint2D Center, ViewCenter, SnapBase, Snap{10, 10}, Grid{10, 10};
  double Width = 0, Height = 0, ViewHeight = -1.0, Twist = 0;
  // Group 69: 1 the sheet itself, 2 and up the windows onto the model.
  int32_t Id = -1, Status = 0;
  std::vector<std::string> Frozen;
  bool AcadData = false;
  // R12 files give the view in the extended data of "ACAD" (after
  // "MVIEW"): its reals are the twist, the view height and the view
  // centre, then others.
  double AcadReals[4] = {0, 0, 0, 0};
  int32_t AcadRealCount = 0;
  bool HasViewHeight = false, HasTwist = false;
  std::string Owner, Layer;
  TVxDxfRecordSeen Seen(TVxDxfRecordSeen::rsEntity, {10, 69});
  for (;;) {
    Next();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) break;
    // The groups of a record run into the viewport are not its own.
    if (Seen.Merged()) continue;
    if (Seen.Take(R.Code, R.Value)) {
      NoteMerged("VIEWPORT");
      continue;
    }
    switch (R.Code) {
      case 10: Center.X = Num(R.Value); break;
      case 20: Center.Y = Num(R.Value); break;
      case 40: Width = Num(R.Value); break;
      case 41: Height = Num(R.Value); break;
      case 12: ViewCenter.X = Num(R.Value); break;
      case 22: ViewCenter.Y = Num(R.Value); break;
      case 13: SnapBase.X = Num(R.Value); break;
      case 23: SnapBase.Y = Num(R.Value); break;
      case 14: Snap.X = Num(R.Value, 10); break;
      case 24: Snap.Y = Num(R.Value, 10); break;
      case 15: Grid.X = Num(R.Value, 10); break;
      case 25: Grid.Y = Num(R.Value, 10); break;
      case 45:
        ViewHeight = Num(R.Value, -1.0);
        HasViewHeight = true;
        break;
      case 51:
        Twist = Num(R.Value);
        HasTwist = true;
        break;
      case 69: Id = DxfInt(R.Value, -1); break;
      case 90: Status = DxfInt(R.Value); break;
      case 330: Owner = R.Value; break;
      case 8: Layer = Reader()->TableName('L', R); break;
      // A frozen layer by its handle; in R12 files by its name, in the
      // extended data of the application "ACAD".
      case 331:
        if (std::string Name = Reader()->LayerNameOfHandle(R.Value); !Name.empty())
          Frozen.push_back(std::move(Name));
        break;
      case 1001: AcadData = R.Value == "ACAD"; break;
      case 1003:
        if (AcadData && !R.Value.empty()) Frozen.push_back(Reader()->TableName('L', R));
        break;
      case 1040:
        if (AcadData && AcadRealCount < 4) AcadReals[AcadRealCount++] = Num(R.Value);
        break;
      default: break;
    }
  }
  if (!HasViewHeight && AcadRealCount == 4) {
    ViewHeight = AcadReals[1] > 0 ? AcadReals[1] : -1.0;
    ViewCenter = TPoint2D{AcadReals[2], AcadReals[3]};
  }
  if (!HasTwist && AcadRealCount > 0) Twist = AcadReals[0];
  // Without an id the order tells: the sheet comes first.
  const bool Sheet = Id > 0 ? Id == 1 : FViewportCount == 0;
  const bool Taken = Sheet ? FSheetViewportRead : FModelViewportRead;
  (Sheet ? FSheetViewportRead : FModelViewportRead) = true;
  ++FViewportCount;
  TVxDxfLayoutRec* Rec = nullptr;
  if (FBlockMode) {
    TVxLayouts* Layouts = GetDocument()->Layouts();
    for (int32_t I = 0; Layouts && I < Layouts->Count() && !Rec; ++I)
      if (TVxLayout* L = Layouts->GetItem(I); L && L->GetActiveEntities() == FList)
        Rec = Reader()->FindLayoutRecByLayout(L);
  } else if (Owner.empty()) {
    // R12 files have no owner handles (nor block records): a viewport
    // belongs to the paper layout whose entities the ENTITIES section
    // holds, the first.
    TVxLayouts* Layouts = GetDocument()->Layouts();
    for (int32_t I = 0; Layouts && I < Layouts->Count() && !Rec; ++I)
      if (TVxLayout* L = Layouts->GetItem(I); L && !L->ModelType()) {
        Rec = Reader()->FindLayoutRecByLayout(L);
        if (!Rec) Rec = Reader()->AddLayoutRec(std::string(), L);
      }
  } else {
    Rec = Reader()->FindLayoutRec(Owner);
  }
  if (!Rec || !Rec->Layout || (!Owner.empty() && Rec->BlockRecordHandle != Owner)) {
    if (!Sheet) Reader()->NoteUnused("{} 个视口所在的布局不明，未读入");
    return;
  }
  if (Taken) {
    // A layout shows the model through one window.
    if (!Sheet) ++Rec->ViewsLeftOut;
    return;
  }
  // A layout's viewport is on no layer; it is written on layer 0.
  if (const std::string L = vxtext::Trim(Layer); !L.empty() && L != "0")
    Reader()->NoteUnused("{} 个视口所在的图层\"" + Layer +
                         "\"未读入（视口不在图层上，保存时在图层 0 上）");
  if (Sheet) {
    if (TVxDrafting* D = Rec->Layout->Drafting())
      if (TVxSnapGrid* S = D->SnapGrid()) {
        S->SetBase(SnapBase);
        S->SetSnapSpace(Snap);
        S->SetGridSpace(Grid);
      }
  } else {
    Rec->ViewCenter = ViewCenter;
    Rec->ViewHeight = ViewHeight;
    Rec->HasModelView = true;
    Rec->FrameCenter = Center;
    Rec->FrameWidth = Width;
    Rec->FrameHeight = Height;
    Rec->FrozenLayers = std::move(Frozen);
    Rec->ViewTwist = Twist;
    // Status bit 0x4000: the view is locked.
    Rec->ViewLocked = (Status & 0x4000) != 0;
    // Bit 0x10000: the view is clipped by the outline of another entity
    // (group 340); the frame stays its bounding rectangle.
    if ((Status & 0x10000) != 0)
      Reader()->NoteUnused("{} 个视口的多边形剪裁边界未读入（本程序的视口是矩形，按矩形显示）");
  }
}

void TVxDxfReader::ApplyModelViews() {
  for (const auto& Rec : FLayoutRecs) {
    TVxLayout* L = Rec->Layout;
    TVxViewPort* VP = L && !L->ModelType() ? L->GetViewPort() : nullptr;
    if (!VP) continue;
    if (!Rec->HasModelView) {
      // A layout the file gives no window onto the model shows the whole
      // model, measured now that the inserts have made their copies.
      L->FitViewPortView();
      continue;
    }
    const std::string Layout = "布局\"" + L->Name() + "\"";
    if (Rec->ViewsLeftOut > 0)
      NoteUnused(Layout + "的 {} 个视口未读入：一个布局只有一个视口，读入的是第一个",
                 Rec->ViewsLeftOut);
    if (std::fabs(Rec->ViewTwist) > 1e-9)
      NoteUnused(Layout + "的视口转过的 " + FloatToStrG(Rec->ViewTwist, 10) +
                 " 度未读入：视口的视图不能转动");
    if (Rec->ViewLocked) NoteUnused(Layout + "的视口的锁定未读入");
    // A frame no drawing file could hold at its size leaves the layout's
    // own.
    if (Rec->FrameWidth > 0 && Rec->FrameHeight > 0) {
      if (VxViewPortFrameFits(Rec->FrameCenter, Rec->FrameWidth, Rec->FrameHeight))
        VP->SetCenterAndSize(Rec->FrameCenter, Rec->FrameWidth, Rec->FrameHeight);
      else
        NoteLeftOut(Layout + "的视口的位置或大小超出数值范围，未读入（按布局默认的视口）");
    }
    const TRect2D B = VP->GetBoundsRect();
    if (VP->IsValid() && IsValidRect(B) && Rec->ViewHeight > 0 &&
        VP->FitViewToRect(ComputeViewWindow(B, Rec->ViewCenter, Rec->ViewHeight)))
      VP->KeepFileView(Rec->ViewCenter, Rec->ViewHeight);
    VP->SetFrozenLayers(Rec->FrozenLayers);
    VP->RebuildDisplayList();
  }
}

void TVxDxfReader::ArrangeLayoutTabs() {
  TVxLayouts* Layouts = FDocument->Layouts();
  if (!Layouts) return;
  // By tab order; a layout without one keeps its place after those with
  // one, in the order of the file's block records.
  std::vector<const TVxDxfLayoutRec*> Ordered;
  for (const auto& Rec : FLayoutRecs)
    if (Rec->Layout && !Rec->Layout->ModelType() && Rec->TabOrder >= 0)
      Ordered.push_back(Rec.get());
  if (Ordered.size() < 2) return;
  std::stable_sort(
      Ordered.begin(), Ordered.end(),
      [](const TVxDxfLayoutRec* A, const TVxDxfLayoutRec* B) { return A->TabOrder < B->TabOrder; });
  std::vector<TVxLayout*> Order;
  for (const TVxDxfLayoutRec* Rec : Ordered) Order.push_back(Rec->Layout);
  Layouts->ArrangeLoaded(Order);
}

// ---------------------------------------------------------------------------
// OBJECTS

void TVxDxfReadObjects::Read() {
  FSeen.clear();
  FOthers.clear();
  for (;;) {
    if (Current().Code != 0) {
      Next();
    } else if (Current().Value == "LAYOUT") {
      ReadLayoutObject();
    } else if (Current().Value == "IMAGEDEF") {
      ReadImageDefObject();
    } else {
      PassOverObject();
    }
    if (Current().Code == 0 && (Current().Value == "ENDSEC" || Current().Value == "EOF")) break;
  }
  NoteObjectsLeftOut();
  NoteStatedPieces();
  FSeen.clear();
  FSeen.shrink_to_fit();
  FOthers.clear();
}

void TVxDxfReadObjects::PassOverObject() {
  const std::string Kind = Current().Value;
  const bool Dictionary = Kind == "DICTIONARY" || Kind == "ACDBDICTIONARYWDFLT";
  const bool Seen = Dictionary || Kind == "XRECORD" || Kind == "GROUP";
  TObjectSeen O;
  O.Kind = Kind;
  // The handle and the owner stand before the first subclass marker (100);
  // what follows is the object's own data, where the same codes mean other
  // things.
  bool Head = true, Reactors = false;
  std::string Key;
  for (;;) {
    Next();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) break;
    if (!Seen) {
      if (Head && R.Code == 5) FOthers.insert(R.Value);
      if (R.Code == 100) Head = false;
      continue;
    }
    if (R.Code == 100) {
      Head = false;
    } else if (Head) {
      if (R.Code == 5) O.Handle = R.Value;
      if (R.Code == 102) Reactors = R.Value.starts_with("{");
      if (R.Code == 330 && !Reactors && O.Owner.empty()) O.Owner = R.Value;
    } else if (Dictionary && R.Code == 3) {
      Key = R.Value;
    } else if (Dictionary && (R.Code == 350 || R.Code == 360) && !Key.empty()) {
      O.Entries.emplace_back(std::move(Key), R.Value);
      Key.clear();
    } else if (!Dictionary && R.Code == 160 && O.Number < 0) {
      int64_t N = -1;
      if (TryStrToInt64(vxtext::TrimView(R.Value), N) && N >= 0) O.Number = N;
    }
  }
  if (Seen) FSeen.push_back(std::move(O));
}

void TVxDxfReadObjects::NoteObjectsLeftOut() {
  if (FSeen.empty()) return;
  // The dictionary holding each object and the object's name there; the
  // root dictionary is the first without an owner.
  std::unordered_map<std::string, std::pair<const TObjectSeen*, std::string>> Holder;
  const TObjectSeen* Root = nullptr;
  int32_t Groups = 0;
  for (const TObjectSeen& O : FSeen) {
    if (O.Kind == "GROUP") ++Groups;
    if (O.Kind == "GROUP" || O.Kind == "XRECORD") continue;
    if (!Root && (O.Owner.empty() || O.Owner == "0")) Root = &O;
    for (const auto& [Key, Handle] : O.Entries) Holder.try_emplace(Handle, &O, Key);
  }
  // The entries of the root dictionary that every drawing has (named by
  // the format, or by the program that wrote the file: its own data and
  // the file's properties) hold nothing of the user's.
  const auto Standard = [](const std::string& Name) {
    const std::string Upper = vxtext::Upper(Name);
    return Upper.starts_with("ACAD_") || Upper.starts_with("ACDB") || Upper == "DWGPROPS" ||
           Upper == "KVELLPLAN_OBJECTS" || Upper == "EZDXF_META";
  };
  int32_t Dictionaries = 0, Records = 0, LayerStates = 0;
  for (const TObjectSeen& O : FSeen) {
    if (O.Kind == "GROUP") continue;
    // The name of the branch of the root dictionary that holds the object
    // (empty outside it: in the extension dictionary of an entity, a table
    // or an object), and whether a dictionary of layer states holds it.
    std::string Top;
    bool LayerState = false;
    const TObjectSeen* At = &O;
    for (int32_t Depth = 0; Depth < 64 && At != Root; ++Depth) {
      const auto It = Holder.find(At->Handle);
      if (It == Holder.end()) break;
      if (vxtext::Upper(It->second.second) == "ACAD_LAYERSTATES") LayerState = true;
      if (It->second.first == Root) Top = It->second.second;
      At = It->second.first;
    }
    if (O.Kind == "XRECORD") {
      // The records of an object the program passes over as a whole (a
      // material, a visual style) go with it.
      const bool OfOther = Top.empty() && At != Root && FOthers.contains(At->Owner);
      if (LayerState)
        ++LayerStates;
      else if ((Top.empty() && !OfOther) || (!Top.empty() && !Standard(Top)))
        ++Records;
    } else if (&O != Root && !Top.empty() && !Standard(Top)) {
      ++Dictionaries;
    }
  }
  TVxDxfReader* R = Reader();
  if (Groups > 0) R->NoteUnused("{} 个编组未读入（编组中的图元已读入）", Groups);
  if (Dictionaries > 0) R->NoteUnused("{} 个字典（DICTIONARY）未读入", Dictionaries);
  if (Records > 0) R->NoteUnused("{} 个扩展记录（XRECORD）未读入", Records);
  if (LayerStates > 0) R->NoteUnused("{} 个图层状态未读入", LayerStates);
}

void TVxDxfReadObjects::NoteStatedPieces() {
  const auto Find = [&](const std::string& Handle) -> const TObjectSeen* {
    for (const TObjectSeen& O : FSeen)
      if (O.Handle == Handle) return &O;
    return nullptr;
  };
  const auto Entry = [&](const TObjectSeen* O, std::string_view Name) -> const TObjectSeen* {
    if (!O) return nullptr;
    for (const auto& [Key, Handle] : O->Entries)
      if (Key == Name) return Find(Handle);
    return nullptr;
  };
  const auto Root = std::find_if(FSeen.begin(), FSeen.end(), [](const TObjectSeen& O) {
    return O.Kind != "GROUP" && O.Kind != "XRECORD" && (O.Owner.empty() || O.Owner == "0");
  });
  if (Root == FSeen.end()) return;
  const TObjectSeen* Record = Entry(Entry(&*Root, "KVELLPLAN_OBJECTS"), VxDxfInsertPiecesKey);
  if (Record && Record->Kind == "XRECORD" && Record->Number >= 0)
    Reader()->NoteStatedPieces(Record->Number);
}

void TVxDxfReadObjects::ReadImageDefObject() {
  do {
    Next();
  } while (Current().Code != 0);
}

TRect2D ComputeViewWindow(const TRect2D& Bounds, const TPoint2D& Center, double ViewHeight) {
  const double W = Bounds.X2 - Bounds.X1, H = Bounds.Y2 - Bounds.Y1;
  const double Half = H != 0 ? W * ViewHeight / H / 2 : ViewHeight / 2;
  return TRect2D{Center.X - Half, Center.Y - ViewHeight / 2, Center.X + Half,
                 Center.Y + ViewHeight / 2};
}

int16_t FindDxfPaperCode(const std::string& Device, const std::string& Paper) {
  int32_t Code = 0;
  if (!Device.empty() && vxtext::Lower(Device) != "none_device") {
    TVxPrinters* Printers = GetPrinters();
    const int32_t Index = Printers ? Printers->IndexOfPrinter(Device) : -1;
    if (TVxCustomPrinter* P = Index >= 0 ? Printers->GetPrinter(Index) : nullptr)
      for (const TVxCodeName& N : P->Papers())
        if (vxtext::SameText(N.Name, Paper)) {
          Code = N.Code;
          break;
        }
  }
  if (Code <= 0) {
    std::vector<std::string> Names;
    GetPaperNames(Names);
    const std::string Upper = vxtext::Upper(Paper);
    for (size_t I = 0; I < Names.size(); ++I)
      if (!Names[I].empty() && Upper.find(vxtext::Upper(Names[I])) != std::string::npos) {
        Code = GetPaperCode(static_cast<int32_t>(I));
        break;
      }
  }
  if (Code <= 0 || Code > 0x7FFF) Code = 9;
  return static_cast<int16_t>(Code);
}

namespace {

// The paper code of a sheet Width x Height millimetres: Code when its paper
// has that size (either way round) or is a printer's own (no standard
// paper), else the first standard paper of that size, else the custom
// size.
int32_t PaperCodeOfSize(int32_t Code, double Width, double Height) {
  const auto Fits = [&](int32_t C) {
    double W = 0, H = 0;
    if (!GetPaperSize(C, W, H)) return false;
    return (std::fabs(W - Width) < 1 && std::fabs(H - Height) < 1) ||
           (std::fabs(W - Height) < 1 && std::fabs(H - Width) < 1);
  };
  double W = 0, H = 0;
  if (Fits(Code) || (Code != VxPaperCustom && !GetPaperSize(Code, W, H))) return Code;
  for (int32_t I = 0; I < VxPaperCount; ++I)
    if (Fits(GetPaperCode(I))) return GetPaperCode(I);
  return VxPaperCustom;
}

}  // namespace

void TVxDxfReadObjects::ReadLayoutObject() {
  std::map<int32_t, std::string> Map;
  for (;;) {
    Next();
    if (Current().Code == 0) break;
    // Group 1 names the layout (and the page setup before it).
    Map[Current().Code] = Current().Code == 1 ? DxfName(Current()) : Current().Value;
  }
  const auto Get = [&](int32_t Code) -> std::string {
    const auto It = Map.find(Code);
    return It == Map.end() ? std::string() : It->second;
  };
  const auto Real = [&](int32_t Code, double Def) {
    const auto It = Map.find(Code);
    return It == Map.end() ? Def : Num(It->second, Def);
  };
  TVxDxfLayoutRec* Rec = Reader()->FindLayoutRec(Get(330));
  if (!Rec || !Rec->Layout) return;
  TVxLayout* Layout = Rec->Layout;
  // The layout's name (the last group 1, the one after the plot settings).
  if (!Layout->ModelType()) NameDxfLayout(GetDocument()->Layouts(), Layout, Get(1));
  TVxPlotConfig Config = Layout->PlotConfig();
  Config.PrinterName = Get(2);
  if (Config.PrinterName.size() > static_cast<size_t>(VxMaxPrinterNameBytes))
    Config.PrinterName.clear();
  Config.PlotWindow = TRect2D{Real(48, 0), Real(49, 0), Real(140, 0), Real(141, 0)};
  Config.Orientation = DxfInt(Get(73), 1);
  Config.PaperSize = FindDxfPaperCode(Config.PrinterName, Get(4));
  const TPoint2D LimMin{Real(10, 0), Real(20, 0)}, LimMax{Real(11, 297), Real(21, 210)};
  const TPoint2D F1{Real(14, 30), Real(24, 30)}, F2{Real(15, 260), Real(25, 180)};
  if (Layout->ModelType()) return;
  if (const auto It = Map.find(71); It != Map.end()) Rec->TabOrder = DxfInt(It->second, -1);
  // The extents of an empty layout are 1e20 and -1e20: no frame, but the
  // paper stands.  Other corners the wrong way round change nothing.
  constexpr double NoExtent = 1e19;
  const bool Empty = F1.X >= NoExtent && F1.Y >= NoExtent && F2.X <= -NoExtent && F2.Y <= -NoExtent;
  if (!Empty && (F2.X < F1.X || F2.Y < F1.Y)) return;
  // The sheet the limits give is the paper turned the way the file shows
  // it: the plot rotation (73) of other programs turns the plot on the
  // paper, not the sheet (ISO A3 420 x 297 with rotation 0 is a sheet 420
  // wide).  The limits, the viewports and the entities on the sheet are in
  // the plot settings' paper unit (72: 0 inches), which the layout keeps.
  Config.PaperUnits = DxfInt(Get(72), 1) == 0 ? puInches : puMillimetres;
  const double Unit = PaperUnitMillimetres(Config);
  const double SheetW = std::fabs(LimMax.X - LimMin.X), SheetH = std::fabs(LimMax.Y - LimMin.Y);
  // The paper is the layout's own size in millimetres (44 x 45), whatever
  // its name: turned as the limits show the sheet, or without limits by
  // the plot rotation (1 and 3 a quarter turn).
  double MediaW = Real(44, 0), MediaH = Real(45, 0);
  constexpr double MaxMedia = 100000;
  const bool HasMedia = MediaW > 0 && MediaH > 0 && MediaW < MaxMedia && MediaH < MaxMedia;
  TPoint2D Min = LimMin, Max = LimMax;
  if (HasMedia) {
    const bool Wide = SheetW > 0 && SheetH > 0
                          ? SheetW > SheetH
                          : (MediaW > MediaH) != ((DxfInt(Get(73), 0) & 1) != 0);
    if ((MediaW > MediaH) != Wide) std::swap(MediaW, MediaH);
    Config.PaperSize = PaperCodeOfSize(Config.PaperSize, MediaW, MediaH);
    double W = 0, H = 0;
    if (GetPaperSize(Config.PaperSize, W, H))
      Config.Orientation = std::fabs(W - MediaW) < 1 && std::fabs(H - MediaH) < 1 ? 0 : 1;
    else
      Config.Orientation = MediaW > MediaH ? 1 : 0;
    // An empty layout takes its sheet from the paper; a layout with
    // entities keeps the limits its entities are placed in.
    // The limits stand when they are that paper already (a sheet in inches
    // keeps 8.5 x 11 exactly).
    const bool LimitsArePaper = std::fabs(SheetW - MediaW / Unit) < 1e-6 &&
                                std::fabs(SheetH - MediaH / Unit) < 1e-6 && LimMax.X > LimMin.X &&
                                LimMax.Y > LimMin.Y;
    if (Empty && !LimitsArePaper) Max = TPoint2D{Min.X + MediaW / Unit, Min.Y + MediaH / Unit};
  } else {
    int32_t PaperW = 0, PaperH = 0;
    GetPlotPaperSize(Config, PaperW, PaperH);
    if (PaperW != PaperH && std::fabs(SheetW * Unit - PaperH) < 1 &&
        std::fabs(SheetH * Unit - PaperW) < 1)
      Config.Orientation = Config.Orientation != 0 ? 0 : 1;
  }
  Layout->SetPlotConfig(Config);
  Layout->SetPaperLimMin(Min);
  Layout->SetPaperLimMax(Max);
  // The paper view shows the sheet the layout has now, not the one the
  // plot settings gave it on the way (the view a file written keeps as the
  // layout's overall viewport).
  Layout->ZoomAll();
  TVxViewPort* VP = Layout->GetViewPort();
  // Without extents the viewport keeps the frame fitted to the paper.
  if (VP && Empty) Layout->FitViewPortToPaper();
  if (!VP || Empty) return;
  VP->SetBoundsRect(TRect2D{F1.X, F1.Y, F2.X, F2.Y});
  const TRect2D B = VP->GetBoundsRect();
  if (IsValidRect(B) && Rec->ViewHeight > 0) {
    if (VP->FitViewToRect(ComputeViewWindow(B, Rec->ViewCenter, Rec->ViewHeight)))
      VP->KeepFileView(Rec->ViewCenter, Rec->ViewHeight);
    VP->RebuildDisplayList();
  }
}

void TVxDxfReader::DropEmptiedBlocks(const std::vector<TVxEntities*>& Lists) {
  TVxBlocks* Blocks = FDocument->Blocks();
  if (!Blocks || Lists.empty()) return;
  auto BlockOfList = [&](const TVxEntities* List) -> TVxBlock* {
    for (int32_t I = 0; I < Blocks->GetCount(); ++I)
      if (TVxBlock* B = Blocks->GetItem(I); B && B->Entities() == List) return B;
    return nullptr;
  };
  std::set<TVxBlock*> Emptied;
  for (const TVxEntities* List : Lists)
    if (List->Count() == 0)
      if (TVxBlock* B = BlockOfList(List)) Emptied.insert(B);
  while (!Emptied.empty()) {
    // Every list that may hold an insert: the layouts' and the blocks'.
    std::vector<TVxEntities*> All;
    if (TVxLayouts* Layouts = FDocument->Layouts())
      for (int32_t I = 0; I < Layouts->Count(); ++I)
        if (TVxLayout* L = Layouts->GetItem(I))
          if (auto* List = dynamic_cast<TVxEntities*>(L->GetActiveEntities())) All.push_back(List);
    for (int32_t I = 0; I < Blocks->GetCount(); ++I)
      if (TVxBlock* B = Blocks->GetItem(I); B && !Emptied.contains(B)) All.push_back(B->Entities());
    std::set<TVxBlock*> Next;
    for (TVxEntities* List : All) {
      TVxEntityArray Gone;
      for (int32_t I = 0; I < List->Count(); ++I)
        if (auto* Insert = dynamic_cast<TVxInsert*>(List->GetItem(I));
            Insert && Emptied.contains(Insert->Block())) {
          Gone.push_back(Insert);
          NoteUnused("{} 个块插入引用的块\"" + Insert->Block()->Name() +
                     "\"在文件中没有定义或没有内容，未读入");
        }
      if (Gone.empty()) continue;
      const bool WasSilent = List->SilentAdd();
      List->SetSilentAdd(true);
      List->RemoveEntities(Gone);
      List->SetSilentAdd(WasSilent);
      FEntitiesRead -= static_cast<int64_t>(Gone.size());
      if (List->Count() == 0)
        if (TVxBlock* B = BlockOfList(List)) Next.insert(B);
    }
    for (TVxBlock* B : Emptied) {
      this->Blocks()->ForgetBlock(B);
      Blocks->Remove(B);
    }
    ForgetPieceCounts();
    Emptied = std::move(Next);
  }
}

void TVxDxfReader::BreakBlockCycles() {
  TVxBlocks* Blocks = FDocument->Blocks();
  if (!Blocks) return;
  const std::vector<TVxEntities*> Lists =
      ::BreakBlockCycles(*Blocks, [&](const std::string& Note) { NoteUnused(Note); });
  if (Lists.empty()) return;
  FEntitiesRead -= static_cast<int64_t>(Lists.size());
  ForgetPieceCounts();
  DropEmptiedBlocks(Lists);
}
