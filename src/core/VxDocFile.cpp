#include "VxDocFile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "VxHeldValues.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxEntityTypeIDs.h"
#include "VxEntityList.h"
#include "VxError.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxNonFinite.h"
#include "VxNumbers.h"
#include "VxReadContext.h"
#include "VxStreams.h"
#include "VxStrings.h"
#include "VxTable.h"
#include "VxViewport.h"
#include "VxXml.h"

namespace {

struct TFilePart {
  TVxDocPart Slot;  // TVxDocPart::Count: the options
  const char* Name;
  int32_t ProgressAfter;  // 0: none
  // What the user knows the part by, when a value of its own is replaced.
  const char* Holder;
};

// The parts in file order.  Dimension styles and blocks are written and read
// through their slots: once the document holds them they take their place
// in both forms with no further change here.
constexpr TFilePart FileParts[VxFilePartCount] = {
    {TVxDocPart::Layers, "Layers", 0, "图层表"},
    {TVxDocPart::Colors, "Colors", 0, "颜色表"},
    {TVxDocPart::LineTypes, "LineTypes", 0, "线型比例"},
    {TVxDocPart::LineWeights, "LineWeights", 15, "线宽设置"},
    {TVxDocPart::PointStyle, "PointStyle", 0, "点样式"},
    {TVxDocPart::TextStyles, "TextStyles", 0, "文字样式表"},
    {TVxDocPart::DimStyles, "DimStyles", 0, "标注样式表"},
    {TVxDocPart::Units, "Units", 30, "单位设置"},
    {TVxDocPart::Blocks, "Blocks", 0, "块表"},
    {TVxDocPart::Count, "Options", 100, "选项"},
    {TVxDocPart::Layouts, "Layouts", 0, "布局表"},
};

TVxObject* FilePart(const TVxDocument& Doc, int32_t Index) {
  const TFilePart& P = FileParts[Index];
  return P.Slot == TVxDocPart::Count ? Doc.Options() : Doc.Part(P.Slot);
}

// Reports the final progress (-1 of 100) when a save or a read ends, also
// through an error.
class TFinalProgress {
 public:
  TFinalProgress(TVxDocument* Doc, bool Report) : FDoc(Doc), FReport(Report) {}
  ~TFinalProgress() {
    if (!FReport) return;
    try {
      FDoc->DoProgress(-1, 100, std::string());
    } catch (...) {
      // A progress handler cannot stop the end of the operation.
    }
  }
  TFinalProgress(const TFinalProgress&) = delete;
  TFinalProgress& operator=(const TFinalProgress&) = delete;

 private:
  TVxDocument* FDoc;
  bool FReport;
};

// Writes Data to a temporary file beside FileName and renames it over
// FileName once every byte is written; False (and no temporary file left)
// when anything fails.
bool WriteFileReplacing(const std::string& FileName, TMemoryStream& Data) {
  namespace fs = std::filesystem;
  const fs::path Target(FileName);
  fs::path Temp = Target;
  Temp += ".~tmp";
  try {
    {
      TFileStream File(Temp.string(), fmCreate);
      File.WriteBuffer(Data.Memory(), Data.Size());
    }
    std::error_code Error;
    fs::rename(Temp, Target, Error);
    if (!Error) return true;
  } catch (const std::exception&) {
  }
  std::error_code Ignored;
  fs::remove(Temp, Ignored);
  return false;
}

// Identifiers handed out while a read runs start here.
constexpr int32_t LoadingIDBase = 0x40000000;

bool IsFile(const std::string& FileName) {
  std::error_code Error;
  return std::filesystem::is_regular_file(std::filesystem::path(FileName), Error);
}

// The model shows its whole extents.
void ZoomModelExtents(TVxDocument& Doc) {
  if (TVxLayout* Model = Doc.GetModelLayout()) Model->ZoomExtents();
}

}  // namespace

const char* VxFilePartName(int32_t Index) {
  return Index >= 0 && Index < VxFilePartCount ? FileParts[Index].Name : "";
}

TVxFileFormat VxFileFormatOf(const std::string& FileName) {
  std::string Ext = std::filesystem::path(FileName).extension().string();
  for (char& C : Ext)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  if (Ext == ".DWG") return TVxFileFormat::Dwg;
  if (Ext == ".DXF") return TVxFileFormat::Dxf;
  if (Ext == ".XML") return TVxFileFormat::Xml;
  return TVxFileFormat::Native;
}

TVxDxfHooks& VxDxfHooks() {
  static TVxDxfHooks Hooks;
  return Hooks;
}

// ---------------------------------------------------------------------------
// Native binary form

void TVxDocument::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  auto* Self = const_cast<TVxDocument*>(this);
  TFinalProgress Final(Self, true);
  StreamWriteString(Stream, VxNativeFileMark);
  StreamWriteInteger(Stream, FVer);
  StreamWriteInteger(Stream, FIDSeed);
  for (int32_t I = 0; I < VxFilePartCount; ++I) {
    if (const TVxObject* P = FilePart(*this, I)) P->SaveToStream(Stream);
    if (FileParts[I].ProgressAfter > 0) Self->DoProgress(FileParts[I].ProgressAfter, 100, {});
  }
}

namespace {

// Places on its paper, as for a new drawing, each paper viewport whose
// frame no drawing file could hold at its size (one centred at 1.7e308
// would be written 0 wide) or whose frame was read with a value replaced
// (TVxViewPort::FrameReplaced), and answers how many of the first: the
// others were counted with the values replaced.
int64_t PlaceUnfitFrames(TVxDocument& Doc) {
  TVxLayouts* Layouts = Doc.Layouts();
  int64_t Placed = 0;
  for (int32_t I = 0; Layouts && I < Layouts->Count(); ++I) {
    TVxLayout* L = Layouts->GetItem(I);
    TVxViewPort* VP = L ? L->GetViewPort() : nullptr;
    if (!VP) continue;
    const bool Replaced = VP->TakeFrameReplaced();
    if (L->ModelType()) continue;
    if (!Replaced &&
        (!VP->IsValid() || VxViewPortFrameFits(VP->Center(), VP->Width(), VP->Height())))
      continue;
    L->FitViewPortToPaper();
    if (!Replaced) ++Placed;
  }
  return Placed;
}

// Hands Context to the readers of Stream (or of Node's tree) while it
// lives, unless the stream has one already; the one it has is Context().
class TReadContextScope {
 public:
  explicit TReadContextScope(TStream& Stream) : FStream(&Stream) {
    if (Stream.ReadContext()) return;
    Stream.SetReadContext(&FOwn);
    FSet = true;
  }
  explicit TReadContextScope(TVxXmlNode& Node) : FNode(&Node) {
    if (Node.ReadContext()) return;
    Node.SetReadContext(&FOwn);
    FSet = true;
  }
  ~TReadContextScope() {
    if (!FSet) return;
    if (FStream) FStream->SetReadContext(nullptr);
    if (FNode) FNode->SetReadContext(nullptr);
  }
  TReadContextScope(const TReadContextScope&) = delete;
  TReadContextScope& operator=(const TReadContextScope&) = delete;

  TVxReadContext& Context() const {
    return *(FStream ? FStream->ReadContext() : FNode->ReadContext());
  }

 private:
  TStream* FStream = nullptr;
  TVxXmlNode* FNode = nullptr;
  TVxReadContext FOwn;
  bool FSet = false;
};

}  // namespace

void TVxDocument::ReadFileParts(TVxReadContext& Context,
                                const std::function<void(int32_t)>& ReadPart) {
  FState = dsLoading;
  struct TIdle {
    int32_t& State;
    ~TIdle() { State = dsIdle; }
  } Idle{FState};
  FSkippedEntities.clear();
  FRegistry.Clear();
  // Objects that register before their stored identifier is read (the
  // parts of a layer, an entity list) draw temporary identifiers far
  // above those of any drawing; the registry is rebuilt afterwards.
  FIDSeed = LoadingIDBase;
  // The inserts read count the pieces they will make, so that a file whose
  // blocks multiply beyond reason fails before it takes the memory.
  // The inserts make their copies once every insert is counted.
  TVxPieceBudget Pieces(FPieceLimit >= 0 ? FPieceLimit : VxMaxDrawingPieces);
  Pieces.SetDefersCopies(true);
  for (int32_t I = 0; I < VxFilePartCount; ++I) {
    // A value the part holds itself (not one of its items, a layout or a
    // block, which name themselves) is told by the part's name.
    const int64_t Replaced = Context.Replaced();
    const size_t Named = Context.Holders().size();
    ReadPart(I);
    if (Context.Holders().size() == Named) Context.NoteHolder(Replaced, FileParts[I].Holder);
    if (FileParts[I].ProgressAfter > 0) DoProgress(FileParts[I].ProgressAfter, 100, {});
  }
  Pieces.MakeDeferredCopies();
  FOutOfRangeEntities += VxLeaveOutPastRange(*this);
}

namespace {

// Reads a drawing file once, into new content that replaces Doc's drawing
// only when Read returns: whatever Read raises leaves the drawing, its
// undo history and its identifiers as they were, and passes on.  The final
// progress is reported either way.
void ReadFileReplacing(TVxDocument& Doc, const std::function<void()>& Read) {
  TFinalProgress Final(&Doc, true);
  // The options keep their object, whose record (identifier and register
  // flag) the file gives: the record is put back when the read fails.
  TVxOptions* Options = Doc.Options();
  TMemoryStream OptionsRecord;
  Options->TVxObject::SaveToStream(OptionsRecord);
  try {
    Doc.ReadIntoNewContent([&Read] {
      Read();
      return true;
    });
  } catch (...) {
    OptionsRecord.SetPosition(0);
    Options->TVxObject::LoadFromStream(OptionsRecord);
    throw;
  }
}

}  // namespace

int64_t VxLeaveOutPastRange(TVxDocument& Doc) {
  std::vector<TVxEntities*> Lists;
  if (TVxBlocks* Blocks = Doc.Blocks())
    for (int32_t I = 0; I < Blocks->GetCount(); ++I)
      if (TVxBlock* B = Blocks->GetItem(I)) Lists.push_back(B->Entities());
  if (TVxLayouts* Layouts = Doc.Layouts())
    for (int32_t I = 0; I < Layouts->Count(); ++I)
      if (TVxLayout* L = Layouts->GetItem(I))
        if (auto* List = dynamic_cast<TVxEntities*>(L->GetActiveEntities())) Lists.push_back(List);
  int64_t Gone = 0;
  for (TVxEntities* List : Lists) {
    if (!List) continue;
    TVxEntityArray Out;
    for (TVxEntity* E : List->Items())
      if (E && !VxShapeFits(*E)) Out.push_back(E);
    if (Out.empty()) continue;
    List->RemoveEntities(Out);
    Gone += static_cast<int64_t>(Out.size());
  }
  return Gone;
}

namespace {

// The name a user knows an entity's kind by.
std::string KindName(const TVxEntity& E) {
  const int32_t T = E.GetTypeID();
  if (T >= tidDimension && T <= tidDim3PointAngular) return "标注";
  switch (T) {
    case tidLine: return "直线";
    case tidRay: return "射线";
    case tidXLine: return "构造线";
    case tidRect: return "矩形";
    case tidCircle: return "圆";
    case tidArc: return "圆弧";
    case tidEllipse: return "椭圆";
    case tidPolyline: return "多段线";
    case tidSpline: return "样条曲线";
    case tidPoint: return "点";
    case tidSolid: return "二维填充";
    case tidText: return "文字";
    case tidLeader: return "引线";
    case tidTolerance: return "形位公差";
    case tidHatch: return "图案填充";
    case tidInsert: return "块参照";
    default: return "对象";
  }
}

// Whether writing Obj alone in the native and the XML form writes a value
// past the range of doubles.
bool WritesNonFinite(const TVxObject& Obj) {
  const int64_t Before = VxNonFiniteWritten();
  {
    TMemoryStreamEx Stream(4096);
    Obj.SaveToStream(Stream);
  }
  {
    TVxXMLDocument Xml;
    Obj.SaveToXml(Xml.Root()->AddChild());
  }
  return VxNonFiniteWritten() != Before;
}

}  // namespace

bool VxReadsBackWhole(TVxDocument& Doc) {
  const auto ListFits = [](TVxEntities* List) {
    if (!List) return true;
    for (TVxEntity* E : List->Items())
      if (E && !VxShapeFits(*E)) return false;
    return true;
  };
  if (TVxLayouts* Layouts = Doc.Layouts())
    for (int32_t I = 0; I < Layouts->Count(); ++I) {
      TVxLayout* L = Layouts->GetItem(I);
      if (!L) continue;
      if (!ListFits(dynamic_cast<TVxEntities*>(L->GetEntities()))) return false;
      if (TVxViewPort* VP = L->ModelType() ? nullptr : L->GetViewPort();
          VP && VP->IsValid() && !VxViewPortFrameFits(VP->Center(), VP->Width(), VP->Height()))
        return false;
    }
  if (TVxBlocks* Blocks = Doc.Blocks())
    for (int32_t I = 0; I < Blocks->GetCount(); ++I)
      if (TVxBlock* B = Blocks->GetItem(I); B && !ListFits(B->Entities())) return false;
  return true;
}

std::string VxPastRangeRefusal(TVxDocument& Doc, const std::string& Message,
                               const std::function<bool(const TVxEntity& Entity)>& EntityRefused,
                               const std::function<bool(TVxLayout& Layout)>& ViewPortRefused) {
  // The kinds in the order they are met, with their counts.
  std::vector<std::pair<std::string, int64_t>> Kinds;
  const auto Count = [&Kinds](const std::string& Kind) {
    auto It = std::find_if(Kinds.begin(), Kinds.end(),
                           [&Kind](const auto& K) { return K.first == Kind; });
    if (It == Kinds.end())
      Kinds.emplace_back(Kind, 1);
    else
      ++It->second;
  };
  // What holds a value outside the entities is named ("布局\"Layout1\"").
  const auto Name = [&Kinds](const std::string& Holder) { Kinds.emplace_back(Holder, 0); };
  const auto Finite = [](const TPoint2D& P) { return std::isfinite(P.X) && std::isfinite(P.Y); };
  for (int32_t I = 0; I < VxFilePartCount; ++I) {
    const TFilePart& P = FileParts[I];
    if (P.Slot == TVxDocPart::Blocks || P.Slot == TVxDocPart::Layouts) continue;
    const TVxObject* Part = FilePart(Doc, I);
    if (!Part || !WritesNonFinite(*Part)) continue;
    bool ItemNamed = false;
    if (TVxTableBase* T = P.Slot == TVxDocPart::Count ? nullptr : Doc.Table(P.Slot))
      for (int32_t J = 0; J < T->Count(); ++J)
        if (const TVxObject* Item = T->GetObject(J); Item && WritesNonFinite(*Item)) {
          Name(VxHolderName(*Item));
          ItemNamed = true;
        }
    if (!ItemNamed) Name(P.Holder);
  }
  if (TVxBlocks* Blocks = Doc.Blocks())
    for (int32_t I = 0; I < Blocks->GetCount(); ++I)
      if (TVxBlock* B = Blocks->GetItem(I); B && !Finite(B->Origin()))
        Name("块\"" + B->Name() + "\"");
  if (TVxLayouts* Layouts = Doc.Layouts())
    for (int32_t I = 0; I < Layouts->Count(); ++I)
      if (TVxLayout* L = Layouts->GetItem(I)) {
        const TRect2D& W = L->PlotConfig().PlotWindow;
        if (!Finite(L->PaperLimMin()) || !Finite(L->PaperLimMax()) ||
            !Finite(TPoint2D{W.X1, W.Y1}) || !Finite(TPoint2D{W.X2, W.Y2}) ||
            (L->Axes() && WritesNonFinite(*L->Axes())) ||
            (L->Drafting() && WritesNonFinite(*L->Drafting())))
          Name("布局\"" + L->Name() + "\"");
      }
  const auto Refused = [&EntityRefused](const TVxEntity& E) {
    return !VxValuesFit(E) || WritesNonFinite(E) || (EntityRefused && EntityRefused(E));
  };
  if (TVxLayouts* Layouts = Doc.Layouts())
    for (int32_t I = 0; I < Layouts->Count(); ++I) {
      TVxLayout* L = Layouts->GetItem(I);
      if (!L) continue;
      TVxEntityArray Found;
      if (auto* List = dynamic_cast<TVxEntities*>(L->GetEntities()))
        for (TVxEntity* E : List->Items())
          if (E && Refused(*E)) {
            Count(KindName(*E));
            Found.push_back(E);
          }
      if (TVxViewPort* VP = L->GetViewPort();
          VP && (WritesNonFinite(*VP) || (ViewPortRefused && ViewPortRefused(*L)) ||
                 (!L->ModelType() && VP->IsValid() &&
                  !VxViewPortFrameFits(VP->Center(), VP->Width(), VP->Height())))) {
        Count("视口");
        if (auto* Frame = dynamic_cast<TVxEntity*>(VP->Frame())) Found.push_back(Frame);
      }
      if (!Found.empty()) L->SelectEntities(Found);
    }
  if (TVxBlocks* Blocks = Doc.Blocks())
    for (int32_t I = 0; I < Blocks->GetCount(); ++I)
      if (TVxBlock* B = Blocks->GetItem(I))
        for (TVxEntity* E : B->Entities()->Items())
          if (E && Refused(*E)) Count(KindName(*E));
  if (Kinds.empty()) return Message;
  std::string Text = Message + "超出范围的对象：";
  for (size_t I = 0; I < Kinds.size(); ++I)
    Text += (I ? "，" : "") + Kinds[I].first +
            (Kinds[I].second > 0 ? " " + std::to_string(Kinds[I].second) + " 个" : "");
  return Text;
}

void TVxDocument::ReadNativeRecord(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);  // the document keeps ID 0
  if (StreamReadString(Stream) != VxNativeFileMark) throw EVxError("Invalid file format");
  StreamReadInteger(Stream);  // Ver: read and ignored
  const int32_t Seed = StreamReadInteger(Stream);
  if (Seed < 0) throw EVxError("Invalid file format");
  const TReadContextScope Scope(Stream);
  ReadFileParts(Scope.Context(), [&](int32_t I) {
    if (TVxObject* P = FilePart(*this, I)) P->LoadFromStream(Stream);
  });
  FinishFileLoad(Seed, Scope.Context());
}

void TVxDocument::LoadFromStream(TStream& Stream) {
  // An undo step that replays an image of the document itself restores
  // only its object record: replacing every object of the drawing under the
  // running undo would free what the undo history still works on.
  if (FUndoRedo && FUndoRedo->IsReplaying()) {
    TVxObject::LoadFromStream(Stream);
    return;
  }
  // Read once, into new content: the drawing is replaced only when the
  // whole record has read.
  ReadFileReplacing(*this, [&] { ReadNativeRecord(Stream); });
}

namespace {

// A paper layout nobody has shown yet fits the model into its viewport when
// it is first shown.  A file written before then stores the view the layout
// would show, and the layout keeps it: the drawing read back, here or by
// another program, shows what this one shows.
void FitWaitingViewPorts(TVxDocument& Doc) {
  TVxLayouts* Layouts = Doc.Layouts();
  if (!Layouts) return;
  for (int32_t I = 0; I < Layouts->Count(); ++I) {
    TVxLayout* Layout = Layouts->GetItem(I);
    TVxViewPort* VP = Layout ? Layout->GetViewPort() : nullptr;
    if (VP && VP->IsValid() && VP->ViewPending()) Layout->FitViewPortView();
  }
}

}  // namespace

namespace {

// Refuses a file being built when a value past the range of doubles was
// written into it since Before (VxNonFiniteWritten): the log and the error
// say so, naming what holds it (VxPastRangeRefusal), and nothing is
// written.
void RefuseNonFinite(TVxDocument& Doc, int64_t Before) {
  if (VxNonFiniteWritten() == Before && VxReadsBackWhole(Doc)) return;
  const std::string Why = VxPastRangeRefusal(Doc, VxFileValueOutOfRange);
  Doc.SetLastFileError(Why);
  Doc.Prompt(Why, pkLog);
  throw EVxError(Why);
}

}  // namespace

namespace {

// A drawing file whose read left entities out is read in part: the user is
// told, and the drawing is no longer saved over that file unasked
// (TVxDocument::LastFileWarning), as after a DXF file cut off.
void WarnReadInPart(TVxDocument& Doc, const std::string& FileName, const TVxReadContext& Context) {
  if (Context.Faults().empty()) return;
  const std::string Warning = "文件\"" + FileName + "\"：" + Context.Faults() +
                              "；已尽可能读取。请用另一个文件名保存图形，以保留原文件。";
  Doc.SetLastFileWarning(Warning);
  Doc.Prompt(Warning, pkLog);
}

}  // namespace

bool TVxDocument::SaveToFile(const std::string& FileName) {
  FitWaitingViewPorts(*this);
  TMemoryStreamEx Stream(VxNativeFileBlockSize);
  const int64_t NonFinite = VxNonFiniteWritten();
  SaveToStream(Stream);
  RefuseNonFinite(*this, NonFinite);
  return WriteFileReplacing(FileName, Stream);
}

bool TVxDocument::LoadFromFile(const std::string& FileName) {
  FLastFileError.clear();
  FLastFileWarning.clear();
  if (!IsFile(FileName)) {
    FLastFileError = "The file does not exist";
    return false;
  }
  TMemoryStreamEx Stream(VxNativeFileBlockSize);
  Stream.LoadFromFile(FileName);
  Stream.SetPosition(0);
  TVxReadContext Context;
  Stream.SetReadContext(&Context);
  try {
    LoadFromStream(Stream);
  } catch (const std::exception& E) {
    FLastFileError = VxErrorText(E);
    return false;
  }
  WarnReadInPart(*this, FileName, Context);
  return true;
}

// ---------------------------------------------------------------------------
// XML form

void TVxDocument::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  TVxObject::SaveToXml(Node, Name);
  if (!Node) return;
  auto* Self = const_cast<TVxDocument*>(this);
  TFinalProgress Final(Self, true);
  Node->SetAttribute("Mark", VxXmlFileMark);
  Node->SetAttribute("Ver", IntToStr(FVer));
  Node->SetAttribute("IDSeed", IntToStr(FIDSeed));
  for (int32_t I = 0; I < VxFilePartCount; ++I) {
    if (const TVxObject* P = FilePart(*this, I)) P->SaveToXml(Node->AddChild(), FileParts[I].Name);
    if (FileParts[I].ProgressAfter > 0) Self->DoProgress(FileParts[I].ProgressAfter, 100, {});
  }
}

namespace {

// The root's IDSeed after its checks: a non-empty "Mark" (its value is not
// compared), a non-negative "Ver" and "IDSeed".
int32_t CheckXmlRoot(const TVxXmlNode& Node) {
  const std::string Mark = Node.GetAttribute("Mark");
  // A version or seed written past the range ("NAN") is taken as 0: the
  // version is not used, and new identifiers start above every identifier
  // the file used whatever seed it stored.
  const auto Number = [&Node](const char* Name) {
    const std::string Text = Node.GetAttribute(Name);
    return VxNumberPastRange(vxtext::TrimView(Text)) ? 0 : StrToIntDef(Text, -1);
  };
  const int32_t Ver = Number("Ver");
  const int32_t Seed = Number("IDSeed");
  if (Mark.empty() || Ver < 0 || Seed < 0) throw EVxError(VxXmlFileInvalid);
  return Seed;
}

}  // namespace

void TVxDocument::LoadFromXml(TVxXmlNode* Node) { LoadXmlTree(Node, {}); }

void TVxDocument::LoadXmlTree(TVxXmlNode* Node, const std::function<void()>& BeforeChange) {
  if (!Node) return;
  // A part whose element is missing keeps its content: its image is taken
  // before the drawing goes aside and read into the new content after the
  // tables, so that its entities take the tables read now (never the items
  // those replaced) and enter the registry again.
  const TReadContextScope Scope(*Node);
  std::unique_ptr<TVxXmlNode> Kept[VxFilePartCount];
  for (int32_t I = 0; I < VxFilePartCount; ++I) {
    const TFilePart& P = FileParts[I];
    if (P.Slot == TVxDocPart::Count || Node->IndexOfChild(P.Name) >= 0) continue;
    if (TVxObject* Part = FilePart(*this, I)) {
      Kept[I] = std::make_unique<TVxXmlNode>();
      Kept[I]->SetReadContext(&Scope.Context());
      Part->SaveToXml(Kept[I].get(), P.Name);
    }
  }
  ReadFileReplacing(*this, [&] {
    TVxObject::LoadFromXml(Node);  // the document keeps ID 0
    const int32_t Seed = CheckXmlRoot(*Node);
    ReadFileParts(Scope.Context(), [&](int32_t I) {
      TVxXmlNode* Child = Node->GetChildByName(FileParts[I].Name);
      if (!Child) Child = Kept[I].get();
      if (TVxObject* P = FilePart(*this, I); P && Child) P->LoadFromXml(Child);
    });
    // The read is refused here when it must be, before it is finished off.
    if (BeforeChange) BeforeChange();
    FinishFileLoad(Seed, Scope.Context());
  });
}

bool TVxDocument::SaveToXmlFile(const std::string& FileName) {
  FitWaitingViewPorts(*this);
  TVxXMLDocument Xml;
  Xml.SetFormatted(true);
  const int64_t NonFinite = VxNonFiniteWritten();
  SaveToXml(Xml.Root());
  RefuseNonFinite(*this, NonFinite);
  try {
    Xml.SaveToFile(FileName);  // a temporary file renamed over the target
  } catch (const std::bad_alloc&) {
    throw;  // as while the tree was made
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TVxDocument::LoadFromXmlFile(const std::string& FileName) {
  FLastFileError.clear();
  FLastFileWarning.clear();
  if (!IsFile(FileName)) {
    FLastFileError = "The file does not exist";
    return false;
  }
  TVxXMLDocument Xml;
  // Entities stay in the file until they are read: the whole element tree of
  // a large drawing would take more memory than the drawing itself.
  Xml.SetChildrenInFile({"Entities"});
  Xml.LoadFromFile(FileName);
  TVxReadContext Context;
  Xml.Root()->SetReadContext(&Context);
  try {
    // The entities are read from the file after its tree: a file changed in
    // between is refused while the drawing is still as it was.
    LoadXmlTree(Xml.Root(), [&Xml] {
      if (Xml.FileChanged()) throw EVxError("The file changed while it was read");
    });
  } catch (const EVxXmlFormatError&) {
    throw;  // not well-formed, as if found while the file was parsed
  } catch (const std::exception& E) {
    FLastFileError = VxErrorText(E);
    return false;
  }
  WarnReadInPart(*this, FileName, Context);
  return true;
}

// ---------------------------------------------------------------------------
// After a read

void TVxDocument::FinishFileLoad(int32_t Seed, TVxReadContext& Context) {
  // Objects keep the identifiers the file gave them.  Entries left under a
  // temporary identifier (an object registered before its stored one was
  // read), or under one the object no longer holds, go; objects still
  // holding a temporary identifier, or 0, get new ones, in the order of
  // their identifiers.  New identifiers start above every identifier the
  // file used, whatever seed it stored.
  int32_t Top = std::max(Seed, 0);
  std::vector<TVxObject*> Moved;
  std::vector<int32_t> Gone;
  FRegistry.ForEach([&](int32_t Key, TVxObject* Obj) {
    const int32_t ID = Obj->ID();
    if (Obj != this && ID < LoadingIDBase) Top = std::max(Top, ID);
    if (Obj == this || (Key == ID && ID != 0 && ID < LoadingIDBase)) return;
    Moved.push_back(Obj);
    Gone.push_back(Key);
  });
  for (int32_t Key : Gone) FRegistry.Remove(Key);
  std::sort(Moved.begin(), Moved.end(), [](const TVxObject* A, const TVxObject* B) {
    return A->ID() != B->ID() ? A->ID() < B->ID() : std::less<const TVxObject*>()(A, B);
  });
  Moved.erase(std::unique(Moved.begin(), Moved.end()), Moved.end());
  FIDSeed = Top;
  // The document keeps identifier 0.
  FRegistry.Put(0, this);
  for (TVxObject* Obj : Moved) {
    if (Obj->ID() >= LoadingIDBase || Obj->ID() == 0) Obj->SetID(-1);
    RegisterObject(Obj);
  }
  // The document and its parts are registered again, so that their changes
  // are recorded for undo; so are the items of a table the read kept.
  RegisterObject(FOptions.get());
  static const TVxDocPart Order[] = {
      TVxDocPart::Layers,        TVxDocPart::Colors,     TVxDocPart::LineTypes,
      TVxDocPart::LineWeights,   TVxDocPart::PointStyle, TVxDocPart::TextStyles,
      TVxDocPart::DimStyles,     TVxDocPart::Units,      TVxDocPart::Blocks,
      TVxDocPart::HatchPatterns, TVxDocPart::Layouts};
  for (TVxDocPart Slot : Order)
    if (TVxObject* P = Part(Slot)) RegisterObject(P);
  for (TVxDocPart Slot : Order)
    if (TVxTableBase* T = Table(Slot))
      for (int32_t I = 0; I < T->Count(); ++I)
        if (TVxObject* Item = T->GetObject(I); Item->IsDocRegister() && !IsObjectHeld(Item))
          RegisterObject(Item);
  const int64_t FramesPlaced = PlaceUnfitFrames(*this);
  FUndoRedo->Clear();
  UpdateLayoutTabs();
  // A drawing that opens on its model shows the model's extents; one that
  // opens on a paper layout keeps the model view its file holds, shown as
  // it was saved when the model is shown (the model has no panel to fit
  // its extents into meanwhile).
  if (TVxLayout* Model = GetModelLayout(); Model && Model == ActiveLayout()) Model->ZoomExtents();
  // The layouts' display lists, left alone while the layouts were read, for
  // the views shown after the zoom: the model's is made once, and the first
  // paint shows the drawing whole.
  if (TVxLayouts* L = Layouts())
    for (int32_t I = 0; I < L->Count(); ++I) L->GetItem(I)->RebuildDisplayList();
  // The entities read repainted nothing of their own: the view shows the
  // drawing read now.
  if (TVxLayout* Active = ActiveLayout()) Active->Invalidate();
  ReportSkippedEntities(Context, FramesPlaced);
}

void TVxDocument::NoteSkippedEntity(const std::string& TypeID) {
  int32_t Number = -1;
  if (TryStrToInt(TypeID, Number) && Number >= 0)
    ++FSkippedEntities[{Number, std::string()}];
  else
    ++FSkippedEntities[{-1, TypeID}];
}

void TVxDocument::ReportSkippedEntities(TVxReadContext& Context, int64_t FramesPlaced) {
  // One line per kind; a file of countless kinds gets the rest in one line.
  constexpr size_t MaxLines = 20;
  size_t Lines = 0;
  int64_t RestKinds = 0, RestCount = 0;
  for (const auto& [Kind, Count] : FSkippedEntities) {
    if (Lines++ >= MaxLines) {
      ++RestKinds;
      RestCount += Count;
      continue;
    }
    if (Kind.first >= 0)
      Prompt("已跳过 " + std::to_string(Count) + " 个未知类型的实体 (TypeID " +
                 std::to_string(Kind.first) + ").",
             pkLog);
    else
      Prompt(
          "已跳过 " + std::to_string(Count) + " 个类型无效的实体 (TypeID \"" + Kind.second + "\").",
          pkLog);
  }
  if (RestKinds > 0)
    Prompt("已跳过另外 " + std::to_string(RestKinds) + " 种未知类型的 " +
               std::to_string(RestCount) + " 个实体.",
           pkLog);
  int64_t Unknown = 0;
  for (const auto& [Kind, Count] : FSkippedEntities) Unknown += Count;
  FSkippedEntities.clear();
  if (FOutOfRangeEntities > 0)
    Prompt("已跳过 " + std::to_string(FOutOfRangeEntities) + " 个数值超出范围的实体.", pkLog);
  const int64_t Unreadable = Context.UnreadableEntities();
  if (Unreadable > 0)
    Prompt("XML：" + std::to_string(Unreadable) +
               " 个实体的数值无法读取（超出数值范围或不是数值），未读入。",
           pkLog);
  if (FramesPlaced > 0)
    Prompt("已跳过 " + std::to_string(FramesPlaced) +
               " 个位置或大小超出数值范围的视口（按图纸重新放置）.",
           pkLog);
  std::string HeldFault;
  if (Context.Replaced() > 0) {
    const std::string Count = std::to_string(Context.Replaced()),
                      Where = VxHolderList(Context.Holders());
    Prompt("已将 " + Count + " 个超出数值范围的数值改为默认值（" + Where + "）.", pkLog);
    HeldFault = Count + " 个数值超出范围，已改为默认值（" + Where + "）";
  }
  // The entities and frames left out are lost to a save over the file.
  std::string Faults;
  if (const int64_t Gone = Unknown + FOutOfRangeEntities + Unreadable; Gone > 0)
    Faults = std::to_string(Gone) + " 个实体未读入（类型未知、数值超出范围或无法读取）";
  if (FramesPlaced > 0)
    Faults += (Faults.empty() ? "" : "；") + std::to_string(FramesPlaced) +
              " 个视口超出数值范围，已按图纸重新放置";
  if (!HeldFault.empty()) Faults += (Faults.empty() ? "" : "；") + HeldFault;
  Context.SetFaults(std::move(Faults));
  FOutOfRangeEntities = 0;
}

// ---------------------------------------------------------------------------
// DXF

bool TVxDocument::SaveToDxf(const std::string& FileName) {
  FLastFileError.clear();
  FitWaitingViewPorts(*this);
  const TVxDxfHooks& Hooks = VxDxfHooks();
  return Hooks.SaveDxf && Hooks.SaveDxf(this, FileName);
}

bool TVxDocument::LoadFromDxf(const std::string& FileName) {
  const TVxDxfHooks& Hooks = VxDxfHooks();
  FLastFileError.clear();
  FLastFileWarning.clear();
  if (!Hooks.LoadDxf) return false;
  bool Result = false;
  {
    FState = dsImporting;
    struct TIdle {
      int32_t& State;
      ~TIdle() { State = dsIdle; }
    } Idle{FState};
    Result = Hooks.LoadDxf(this, FileName);
    // A refused file leaves the drawing, and its view, as they were.
    if (Result) ZoomModelExtents(*this);
  }
  UpdateLayoutTabs();
  if (Result) {
    // The entities read went into no display list: the lists are made for
    // the views after the zoom, so that the first paint shows the drawing
    // and the regeneration the zoom asked for has nothing left to do.
    if (TVxLayouts* L = Layouts())
      for (int32_t I = 0; I < L->Count(); ++I) L->GetItem(I)->RebuildDisplayList();
    if (TVxLayout* Active = ActiveLayout()) Active->Invalidate();
  }
  return Result;
}
