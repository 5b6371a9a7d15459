#include "VxLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <typeinfo>

#include "VxHeldValues.h"
#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxStrings.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxError.h"
#include "VxDisplayPaint.h"
#include "VxGeo2DEdit.h"
#include "VxGeoText.h"
#include "VxLayouts.h"
#include "VxNumbers.h"
#include "VxPaintFrame.h"
#include "VxPrinters.h"
#include "VxRela2D.h"
#include "VxStreams.h"
#include "VxTimer.h"
#include "VxXml.h"
#include "util/VxListMembers.h"
#include "util/VxResidentVector.h"
#include "util/VxWorkers.h"

namespace {

// An entity of an entity event as the display list holds it (once, when it
// is added or removed).
IVxDisplayEntity* AsDisplayEntity(TVxObject* Obj) { return VxCachedCast<IVxDisplayEntity>(Obj); }

// The entities as objects, for the layout's selection events; a selection
// of a million is megabytes, made resident at once.
TVxObjectArray AsObjects(const TVxEntityArray& Entities) {
  TVxObjectArray Objects;
  VxReserveResident(Objects, Entities.size());
  Objects.assign(Entities.begin(), Entities.end());
  return Objects;
}

// Shown (entities of List in its order) with Added put in among them: the
// entities of List that are in either, in the order of List.  Shown and
// Added in the order of List, or Added in the reverse order (an undo puts
// back the last removed first), take one walk of List; otherwise a sorted
// table of both is looked up for each entity of List.
void MergeInListOrder(TVxDisplayList& Shown, const TVxEntities* List, const TVxObjectArray& Added) {
  const auto Count = static_cast<size_t>(List->Count());
  TVxDisplayList Ordered;
  VxReserveResident(Ordered, Shown.size() + Added.size());
  const auto Walk = [&](bool Reverse) {
    Ordered.clear();
    const size_t N = Added.size();
    const auto AddedAt = [&](size_t B) { return AsDisplayEntity(Added[Reverse ? N - 1 - B : B]); };
    size_t A = 0, B = 0;
    const auto SkipNull = [&] {
      while (B < N && !AddedAt(B)) ++B;
    };
    SkipNull();
    for (size_t I = 0; I < Count; ++I) {
      IVxDisplayEntity* D = AsDisplayEntity(List->EntityAt(static_cast<int32_t>(I)));
      if (!D) continue;
      if (A < Shown.size() && Shown[A] == D) {
        Ordered.push_back(D);
        ++A;
      } else if (B < N && AddedAt(B) == D) {
        Ordered.push_back(D);
        ++B;
        SkipNull();
      }
    }
    return A == Shown.size() && B == N;
  };
  if (Walk(false) || Walk(true)) {
    Shown = std::move(Ordered);
    return;
  }
  std::vector<const IVxDisplayEntity*> Keys(Shown.begin(), Shown.end());
  for (TVxObject* O : Added)
    if (auto* D = AsDisplayEntity(O)) Keys.push_back(D);
  const std::vector<const IVxDisplayEntity*> Table = VxSortedKeys(std::move(Keys));
  Ordered.clear();
  for (size_t I = 0; I < Count; ++I)
    if (auto* D = AsDisplayEntity(List->EntityAt(static_cast<int32_t>(I)));
        D && VxSortedContains<const IVxDisplayEntity*>(Table, D))
      Ordered.push_back(D);
  Shown = std::move(Ordered);
}

const char* const DraftingFlagNames[VxDraftingFlagCount] = {"GridOn",  "SnapOn",  "OrthoOn",
                                                            "PolarOn", "OSnapOn", "LwtDisp"};

bool XmlBool(const TVxXmlNode* Node, const char* Name, bool Default) {
  if (!Node->HasAttribute(Name)) return Default;
  std::string V = vxtext::Lower(vxtext::Trim(Node->GetAttribute(Name)));
  if (V == "true") return true;
  if (V == "false") return false;
  return Default;
}

}  // namespace

// ---------------------------------------------------------------------------
// Dispatch scope

TVxLayout::TDispatch::TDispatch(TVxLayout* Layout) : FLayout(Layout) { ++FLayout->FDispatchDepth; }

TVxLayout::TDispatch::~TDispatch() {
  // The pops still count as part of the event, so that what they retire is
  // freed right below.
  if (FLayout->FDispatchDepth == 1) FLayout->PopFinished();
  if (--FLayout->FDispatchDepth == 0) FLayout->FreeRetired();
}

// ---------------------------------------------------------------------------
// Construction

TVxLayout::TVxLayout()
    : FAxes(std::make_unique<TVxAxes>()), FSelectionObj(std::make_unique<TVxSelection>(this)) {
  FAxes->SetOwner(this);
  FSelectionObj->OnAdd = [this](TVxObject*, const TVxEntityArray& E) {
    if (OnAddSelectedEntities) OnAddSelectedEntities(this, AsObjects(E));
    Invalidate();
  };
  FSelectionObj->OnRemove = [this](TVxObject*, const TVxEntityArray& E) {
    if (OnRemoveSelectedEntities) OnRemoveSelectedEntities(this, AsObjects(E));
    Invalidate();
  };
  FSelectionObj->OnRemoveAll = [this](TVxObject*) {
    if (OnRemoveAllSelectedEntities) OnRemoveAllSelectedEntities(this);
  };
  FAxes->OnChanging = [this](TVxObject*) { AxesChanging(); };
  FAxes->OnChanged = [this](TVxObject*) { AxesChanged(); };
  FDrafting = std::make_unique<TVxDrafting>();
  FDrafting->SetOwner(this);
  CreateOwnEntities();
  ApplyPaperSize();
  FRegenTimer =
      std::make_unique<TVxTimer>(RegenerateDelay, [this](TVxTimer*) { RegenerateView(); });
  FRetireTimer = std::make_unique<TVxSingleShot>([this]() { FRetiredIdle.clear(); });
  FIndexTimer = std::make_unique<TVxSingleShot>([this]() { BuildIndexAhead(); }, IndexAheadDelay);
}

TVxLayout::~TVxLayout() {
  // Nothing is reported while the layout goes.
  OnAddEntities = nullptr;
  OnRemoveEntities = nullptr;
  OnAddSelectedEntities = nullptr;
  OnRemoveSelectedEntities = nullptr;
  OnRemoveAllSelectedEntities = nullptr;
  OnActionChanged = nullptr;
  OnAxesChanging = nullptr;
  OnAxesChanged = nullptr;
  FRegenTimer->SetEnabled(false);
  FRetireTimer->Stop();
  FIndexTimer->Stop();
  FIdle.reset();
  while (!FStack.empty()) FStack.PopItem();
  FRetired.clear();
  FRetiredIdle.clear();
  if (auto* List = dynamic_cast<IVxEntityList*>(FOwnEntities.get()))
    List->SetEntityEvents(nullptr, nullptr);
  FSelectionObj->OnAdd = nullptr;
  FSelectionObj->OnRemove = nullptr;
  FSelectionObj->OnRemoveAll = nullptr;
  FSelectionObj->Clear(false);
  // The parts that go with the layout leave its document's registry.
  if (TVxDocument* Doc = IsDocRegister() ? GetDocument() : nullptr) {
    Doc->UnregisterObject(FOwnEntities.get());
    Doc->UnregisterObject(FViewPort.get());
  }
}

void TVxLayout::CreateOwnEntities() {
  // A class registered for the entity-list TypeID wins (test doubles);
  // otherwise the library's own entity list.
  std::unique_ptr<TVxObject> List = CreateEntityByTypeID(VxEntitiesTypeID, nullptr, false);
  if (!List || !dynamic_cast<IVxEntityList*>(List.get())) List = std::make_unique<TVxEntities>();
  FOwnEntities = std::move(List);
  FOwnEntities->SetOwner(this);
  FEntities = FOwnEntities.get();
  ConnectEntities();
}

void TVxLayout::ConnectEntities() {
  if (auto* List = dynamic_cast<IVxEntityList*>(FOwnEntities.get()))
    List->SetEntityEvents(
        [this](TVxObject* Sender, const TVxObjectArray& E) { EntitiesAdded(Sender, E); },
        [this](TVxObject* Sender, const TVxObjectArray& E) { EntitiesRemoved(Sender, E); });
}

void TVxLayout::ReleaseOwnEntities() {
  if (!FOwnEntities) return;
  if (FEntities == FOwnEntities.get()) FEntities = nullptr;
  if (auto* List = dynamic_cast<IVxEntityList*>(FOwnEntities.get()))
    List->SetEntityEvents(nullptr, nullptr);
  ForgetEntities();
  NotifyObjectRemoved(std::move(FOwnEntities), -1, false);
}

void TVxLayout::ApplyPaperSize() {
  // A new, reset or model-type layout starts from the default settings.
  InitPlotConfig(FPlotConfig);
  int32_t W = 0, H = 0;
  GetPlotPaperSize(FPlotConfig, W, H);
  FPaperLimMin = TPoint2D{0, 0};
  FPaperLimMax = TPoint2D{static_cast<double>(W), static_cast<double>(H)};
  SetPaperLimMax(FPaperLimMax);
}

// ---------------------------------------------------------------------------
// Paper set-up

namespace {

// Paper sizes outside this range are nonsense from a printer driver.
constexpr double MaxPaperExtent = 100000;

int32_t RoundPaper(double V) {
  if (!(V > 0)) return 0;
  return static_cast<int32_t>(std::lround(std::min(V, MaxPaperExtent)));
}

void TablePaperSize(const TVxPlotConfig& Config, int32_t& Width, int32_t& Height) {
  double W = 0, H = 0;
  if (GetPaperSize(Config.PaperSize, W, H)) {
    Width = RoundPaper(W);
    Height = RoundPaper(H);
  } else {
    Width = 297;
    Height = 210;
  }
  if (Config.Orientation != 0) std::swap(Width, Height);
}

}  // namespace

namespace {

// The printer the settings name, else the current one; nullptr for none.
TVxCustomPrinter* PlotPrinter(const TVxPlotConfig& Config) {
  TVxPrinters* Printers = GetPrinters();
  if (!Printers) return nullptr;
  const int32_t Index = Printers->IndexOfPrinter(Config.PrinterName);
  return Index >= 0 ? Printers->GetPrinter(Index) : Printers->GetCurrentPrinter();
}

}  // namespace

bool IsCustomPlotPaper(const TVxPlotConfig& Config) {
  const int32_t Code = Config.PaperSize & 0xFFFF;
  if (Code == VxPaperCustom) return true;
  double W = 0, H = 0;
  if (GetPaperSize(Code, W, H)) return false;
  TVxCustomPrinter* Printer = PlotPrinter(Config);
  if (!Printer) return true;
  Printer->LoadCapabilities();
  return Printer->IndexOfPaper(Code) < 0;
}

namespace {

// The paper of the settings in millimetres, as oriented, as the printer or
// the table has it (not rounded to whole millimetres).
void ExactPlotPaperSize(const TVxPlotConfig& Config, double& Width, double& Height) {
  if (TVxCustomPrinter* Printer = PlotPrinter(Config)) {
    Printer->LoadCapabilities();
    // A custom code takes the table's fallback size: the settings carry no
    // size of their own.
    int32_t FW = 0, FH = 0;
    TablePaperSize(Config, FW, FH);
    Printer->SetPaper(Config.PaperSize, Config.Orientation != 0, FW, FH);
    Width = std::min(Printer->PaperWidth(), MaxPaperExtent);
    Height = std::min(Printer->PaperHeight(), MaxPaperExtent);
    // A driver that reports no paper is no better than no printer.
    if (RoundPaper(Width) > 0 && RoundPaper(Height) > 0) return;
  }
  double W = 0, H = 0;
  if (GetPaperSize(Config.PaperSize, W, H)) {
    Width = std::min(W, MaxPaperExtent);
    Height = std::min(H, MaxPaperExtent);
  } else {
    Width = 297;
    Height = 210;
  }
  if (Config.Orientation != 0) std::swap(Width, Height);
}

}  // namespace

void GetPlotPaperSize(const TVxPlotConfig& Config, int32_t& Width, int32_t& Height) {
  double W = 0, H = 0;
  ExactPlotPaperSize(Config, W, H);
  Width = RoundPaper(W);
  Height = RoundPaper(H);
}

bool HasPlotWindow(const TVxPlotConfig& Config) {
  const TRect2D& R = Config.PlotWindow;
  return IsValidRect(R) && std::fabs(R.X2 - R.X1) > DefaultEps &&
         std::fabs(R.Y2 - R.Y1) > DefaultEps;
}

void GetPaperFrameSize(double PaperWidth, double PaperHeight, const TVxPlotConfig& Config,
                       double& FrameWidth, double& FrameHeight) {
  // 40 mm in the sheet's unit.
  const double Margin = 40 / PaperUnitMillimetres(Config);
  const double w = PaperWidth, h = PaperHeight;
  FrameWidth = 0;
  FrameHeight = 0;
  if (!(w > DefaultEps) || !(h > DefaultEps)) return;
  // A paper smaller than its margins has no frame.
  double W = std::max(w - Margin, 0.0);
  double H = std::max(h - (h / w) * Margin, 0.0);
  if (HasPlotWindow(Config)) {
    const double pw = std::fabs(Config.PlotWindow.X2 - Config.PlotWindow.X1);
    const double ph = std::fabs(Config.PlotWindow.Y2 - Config.PlotWindow.Y1);
    const double r = ph / pw;
    // r > H / W, compared without dividing by a frame width that may be 0.
    if (ph * W > H * pw) {
      H = h - Margin;
      W = H / r;
    } else {
      W = w - Margin;
      H = W * r;
    }
  }
  FrameWidth = std::max(W, 0.0);
  FrameHeight = std::max(H, 0.0);
}

namespace {

// Height over width of a viewport; 1 for a viewport without width.
double ViewPortRatio(double ViewWidth, double ViewHeight) {
  return ViewWidth > DefaultEps ? ViewHeight / ViewWidth : 1.0;
}

// One unit wider on each side, one unit of the proportion higher.
TRect2D WithFitMargin(TRect2D R, double Ratio) {
  R.X1 -= 1;
  R.X2 += 1;
  R.Y1 -= Ratio;
  R.Y2 += Ratio;
  return R;
}

}  // namespace

TRect2D GetViewPortFitRect(const TRect2D& Extents, double ViewWidth, double ViewHeight) {
  TRect2D R = Extents;
  const double Ratio = ViewPortRatio(ViewWidth, ViewHeight);
  const double dX = R.X2 - R.X1, dY = R.Y2 - R.Y1;
  // Each side is widened by half of what it lacks, reckoned from the
  // halves of the extents: a drawing near the range of doubles keeps finite
  // ends, and so its middle, where whole widths would overflow.
  const double HalfX = R.X2 / 2 - R.X1 / 2, HalfY = R.Y2 / 2 - R.Y1 / 2;
  if ((R.X2 > R.X1 || R.Y2 > R.Y1) && Ratio > DefaultEps) {
    if (std::fabs(dX) <= DefaultEps) {
      const double d = HalfY / Ratio;
      R.X1 -= d;
      R.X2 += d;
    } else if (std::fabs(dY) <= DefaultEps) {
      const double d = HalfX * Ratio;
      R.Y1 -= d;
      R.Y2 += d;
    } else if (dY / dX > Ratio) {
      const double d = HalfY / Ratio - HalfX;
      R.X1 -= d;
      R.X2 += d;
    } else {
      const double d = HalfX * Ratio - HalfY;
      R.Y1 -= d;
      R.Y2 += d;
    }
  } else {
    R = TRect2D{0, 0, 2 * ViewWidth, 2 * ViewHeight};
  }
  return WithFitMargin(R, Ratio);
}

double TVxLayout::GetPaperExtent(int32_t Index) const {
  if (Index == 0) return std::fabs(FPaperLimMax.X - FPaperLimMin.X);
  if (Index == 1) return std::fabs(FPaperLimMax.Y - FPaperLimMin.Y);
  return 0;
}

void TVxLayout::SetPaperLimMin(const TPoint2D& P) {
  FPaperLimMin = P;
  FAxes->SetLimits(
      TRect2D{std::min(FPaperLimMin.X, FPaperLimMax.X), std::min(FPaperLimMin.Y, FPaperLimMax.Y),
              std::max(FPaperLimMin.X, FPaperLimMax.X), std::max(FPaperLimMin.Y, FPaperLimMax.Y)});
}

void TVxLayout::SetPaperLimMax(const TPoint2D& P) {
  FPaperLimMax = P;
  SetPaperLimMin(FPaperLimMin);
}

void TVxLayout::GetConfigPaperSize(const TVxPlotConfig& Config, double& Width,
                                   double& Height) const {
  const double W = GetPaperExtent(0), H = GetPaperExtent(1);
  if (W > DefaultEps && H > DefaultEps && IsCustomPlotPaper(Config)) {
    // The sheet stays; only the orientation turns it.
    const bool Turn = W != H && (W > H) != (Config.Orientation != 0);
    Width = Turn ? H : W;
    Height = Turn ? W : H;
    return;
  }
  int32_t PW = 0, PH = 0;
  GetPlotPaperSize(Config, PW, PH);
  Width = PW;
  Height = PH;
  if (Config.PaperUnits == puInches) {
    // A sheet in inches has the paper's own size (Letter 8.5 x 11), to a
    // ten-thousandth of an inch, not whole millimetres turned to inches.
    double W = 0, H = 0;
    ExactPlotPaperSize(Config, W, H);
    Width = std::round(W / 25.4 * 1e4) / 1e4;
    Height = std::round(H / 25.4 * 1e4) / 1e4;
  }
}

bool TVxLayout::UpdatePaper() {
  if (!HasViewPort()) return false;
  double W = 0, H = 0;
  GetConfigPaperSize(FPlotConfig, W, H);
  SetPaperLimMax(TPoint2D{FPaperLimMin.X + W, FPaperLimMin.Y + H});
  return FitViewPortToPaper();
}

void TVxLayout::SetPlotConfig(const TVxPlotConfig& Config) {
  FPlotConfig = Config;
  if (HasViewPort()) {
    double W = 0, H = 0;
    GetConfigPaperSize(Config, W, H);
    if (std::fabs(W - GetPaperExtent(0)) > DefaultEps ||
        std::fabs(H - GetPaperExtent(1)) > DefaultEps) {
      SetPaperLimMax(TPoint2D{FPaperLimMin.X + W, FPaperLimMin.Y + H});
      FitViewPortToPaper();
      return;
    }
  }
  Invalidate();
}

bool TVxLayout::FitViewPortToPaper() {
  if (!FViewPort || !GetDocument()) return false;
  double W = 0, H = 0;
  GetPaperFrameSize(GetPaperExtent(0), GetPaperExtent(1), FPlotConfig, W, H);
  FViewPort->SetCenterAndSize(
      TPoint2D{(FPaperLimMin.X + FPaperLimMax.X) / 2, (FPaperLimMin.Y + FPaperLimMax.Y) / 2}, W, H);
  const bool Result = FitViewPortView();
  ZoomAll();
  // The paper view changed: the viewport follows it and the display lists
  // are rebuilt at once rather than on the delayed regeneration.
  RegenerateView();
  return Result;
}

bool TVxLayout::FitViewPortView() {
  if (!FViewPort || !FViewPort->IsValid() || !GetDocument()) return false;
  const double W = FViewPort->Width(), H = FViewPort->Height();
  TRect2D R;
  if (HasPlotWindow(FPlotConfig)) {
    // The plot window as it is, with the margin.
    R = WithFitMargin(FPlotConfig.PlotWindow, ViewPortRatio(W, H));
  } else {
    TVxLayout* Model = DocumentModel();
    R = GetViewPortFitRect(Model ? Model->GetExtents() : TRect2D{}, W, H);
  }
  FViewPort->FitViewToRect(R);
  FViewPort->RebuildDisplayList();
  Invalidate();
  return true;
}

TVxLayout* TVxLayout::DocumentModel() const {
  if (auto* Layouts = dynamic_cast<TVxLayouts*>(Owner())) return Layouts->Model();
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->GetModelLayout() : nullptr;
}

bool TVxLayout::IsDocumentModel() const {
  TVxDocument* Doc = GetDocument();
  return Doc && DocumentModel() == this;
}

// ---------------------------------------------------------------------------
// Which view and which list are edited

bool TVxLayout::IsViewPortActive() const { return FViewPort && FViewPort->Active(); }

TVxAxes* TVxLayout::GetActiveAxes() const {
  if (IsViewPortActive()) return FViewPort->Axes();
  // The model, asked while another layout works in its viewport, answers
  // that viewport's axes.  Whether this is the model is asked last: every
  // regeneration of an entity comes here, mostly for the active layout.
  if (const TVxDocument* Doc = GetDocument())
    if (TVxLayout* Active = Doc->ActiveLayout())
      if (Active != this && Active->IsViewPortActive() && IsDocumentModel())
        return Active->FViewPort->Axes();
  return FAxes.get();
}

TVxObject* TVxLayout::GetActiveEntities() const {
  if (IsViewPortActive()) {
    TVxLayout* Model = GetDocument() ? DocumentModel() : nullptr;
    return Model && Model != this ? Model->FEntities : nullptr;
  }
  return FEntities;
}

const TVxDisplayList& TVxLayout::GetDisplayList() const {
  return IsViewPortActive() ? FViewPort->GetDisplayList() : FDisplayList;
}

bool TVxLayout::IsRegenerating() const {
  return IsViewPortActive() ? FViewPort->IsRebuilding() : FUpdating;
}

// ---------------------------------------------------------------------------
// Kind and look

void TVxLayout::SetName(const std::string& Value) {
  if (Value == FName || !BeforeModify("Name")) return;
  FName = Value;
  AfterModify("Name");
}

void TVxLayout::SetModelType(bool Value) {
  if (Value == FModelType || IsDocumentModel()) return;
  FModelType = Value;
  TVxDocument* Doc = GetDocument();
  if (Value) {
    ReleaseOwnEntities();
    TVxLayout* Model = Doc ? DocumentModel() : nullptr;
    FEntities = (Model && Model != this) ? Model->GetActiveEntities() : nullptr;
    ReleaseViewPort();
    ApplyPaperSize();
    SetBackColor(0);
  } else {
    if (!FOwnEntities) {
      CreateOwnEntities();
      if (FOwnEntities && Doc) {
        FOwnEntities->SetDocument(Doc, IsDocRegister());
        NotifyObjectAdded(FOwnEntities.get(), false);
      }
    }
    CreateViewPort(true);
    SetBackColor(clAppWorkSpace);
  }
}

void TVxLayout::CreateViewPort(bool SetUpPaper) {
  if (FViewPort) return;
  TVxDocument* Doc = GetDocument();
  FViewPort = CreateWithDocument<TVxViewPort>(Doc, Doc != nullptr);
  FViewPort->SetOwner(this);
  FViewPort->OnBoundsChanged = [this](TVxObject*) { ViewPortBoundsChanged(); };
  FViewPort->OnAxesChanging = [this](TVxObject*) { AxesChanging(); };
  if (Doc && DocumentModel()) {
    if (SetUpPaper) UpdatePaper();
    NotifyObjectAdded(FViewPort.get(), false);
  }
  FViewPort->SetViewPending(true);
}

void TVxLayout::ReleaseViewPort() {
  if (!FViewPort) return;
  FViewPort->OnBoundsChanged = nullptr;
  FViewPort->OnAxesChanging = nullptr;
  NotifyObjectRemoved(std::move(FViewPort), -1, false);
}

void TVxLayout::SetBackColor(TColor Value) {
  FBackColor = Value;
  if (FDrawPanel) FDrawPanel->SetPanelColor(Value);
}

// ---------------------------------------------------------------------------
// View, entities and display list

bool TVxLayout::AddEntity(std::unique_ptr<TVxObject>& Entity) {
  auto* List = dynamic_cast<IVxItemList*>(GetActiveEntities());
  return List && List->AddItem(Entity);
}

bool TVxLayout::RemoveEntity(TVxObject* Entity) {
  auto* List = dynamic_cast<IVxItemList*>(GetActiveEntities());
  return List && Entity && List->RemoveItem(Entity);
}

TRect2D TVxLayout::GetViewRect() const {
  if (FDrawPanel)
    return TRect2D{FAxes->PixelToX(0), FAxes->PixelToY(FDrawPanel->PanelHeight()),
                   FAxes->PixelToX(FDrawPanel->PanelWidth()), FAxes->PixelToY(0)};
  return TRect2D{std::min(FAxes->XMin(), FAxes->XMax()), std::min(FAxes->YMin(), FAxes->YMax()),
                 std::max(FAxes->XMin(), FAxes->XMax()), std::max(FAxes->YMin(), FAxes->YMax())};
}

TRect2D TVxLayout::GetAxesRange() const {
  const TVxAxes* A = GetActiveAxes();
  return TRect2D{A->XMin(), A->YMin(), A->XMax(), A->YMax()};
}

TRect2D TVxLayout::GetExtents() const {
  auto* List = dynamic_cast<IVxEntityList*>(FEntities);
  return List ? List->GetExtents() : TRect2D{};
}

void TVxLayout::UpdateDisplayList() {
  CollectDisplayList();
  FDisplayIndex.Build(FDisplayList);
}

void TVxLayout::RebuildDisplayList() {
  // The list is stale (entities came in that it was not told of): it is
  // collected anew, whatever the view.
  FListHoldsAll = false;
  if (FRegenTimer->Enabled())
    RegenerateView();
  else
    CollectDisplayList();
}

void TVxLayout::CollectDisplayList() {
  struct TFlag {
    bool& F;
    ~TFlag() { F = false; }
  } Guard{FUpdating};
  FUpdating = true;
  const TRect2D R = GetViewRect();
  FCollectedRect = R;
  std::vector<uint32_t> Unbounded;
  CollectShownEntities(FEntities, R, FDisplayList, &FListHoldsAll, &Unbounded);
  FollowersOutOfDate();
  FUnbounded = std::move(Unbounded);
  FUnboundedFound = FDisplayList.size();
  if (FViewPort && FViewPort->IsValid()) FViewPort->RebuildDisplayList();
  FollowViewScale();
  // The index over the list is built when it is first asked (a search or a
  // repaint of a part of the panel), or ahead once the list was shown.
  IndexOutOfDate(ListHoldsAll());
  ++FDisplayListBuilds;
}

bool TVxLayout::FollowViewScale() {
  // A curve keeps the outline of its last regeneration: one an edit made
  // while the view showed it far smaller (scaled up, zoomed out, scaled
  // back) would stay a polygon after any zoom.  What the view shows is
  // sampled for it; the regions repaint with the view.
  struct TFlag {
    bool& F;
    bool Was;
    ~TFlag() { F = Was; }
  } Guard{FUpdating, FUpdating};
  FUpdating = true;
  bool Any = false;
  // Only the entities that may follow the view are asked: a drawing of
  // lines asks none, however many it shows.
  const size_t Size = FDisplayList.size();
  if (FFollowersFound > Size) FollowersOutOfDate();
  for (size_t I = FFollowersFound; I < Size; ++I)
    if (FDisplayList[I]->FollowsView()) FFollowers.push_back(static_cast<uint32_t>(I));
  FFollowersFound = Size;
  for (const uint32_t I : FFollowers)
    if (I < Size && FDisplayList[I]->FollowView(FAxes.get(), false)) Any = true;
  // The model seen through a viewport shares its curves with the model's
  // own view: it only ever asks them finer.  A viewport nobody shows
  // collects nothing.
  if (FDrawPanel && FViewPort && FViewPort->IsValid())
    for (IVxDisplayEntity* D : FViewPort->GetDisplayList())
      if (D->FollowView(FViewPort->Axes(), true)) Any = true;
  return Any;
}

void TVxLayout::ClipUnboundedToView() {
  const size_t Size = FDisplayList.size();
  if (FUnboundedFound > Size) FollowersOutOfDate();
  FindUnboundedShown(FDisplayList, FUnboundedFound, FUnbounded);
  FUnboundedFound = Size;
  if (!FUnbounded.empty()) ClipShownToView(FDisplayList, FUnbounded, GetViewRect());
}

void TVxLayout::IndexOutOfDate(bool HoldsAll) {
  FDisplayIndex.Invalidate();
  FIndexTimer->Stop();
  FIndexAhead = FDisplayList.size() >= TVxEntityGrid::MinIndexed && HoldsAll;
}

bool TVxLayout::WantsIndexAhead() const {
  // A list of a part of the drawing is collected anew by the next pan or
  // zoom: its index waits until a search asks for it.
  return FDisplayList.size() >= TVxEntityGrid::MinIndexed && ListHoldsAll();
}

bool TVxLayout::IndexAheadPending() const { return FIndexAhead || FIndexTimer->Active(); }

bool TVxLayout::DisplayIndexCurrent() const {
  TRect2D Range;
  return FDisplayIndex.Covers(FDisplayList, Range);
}

void TVxLayout::BuildIndexAhead() {
  FIndexTimer->Stop();
  FIndexAhead = false;
  // The list is about to be collected for another view: its paint arms
  // the build again.
  if (FRegenTimer->Enabled() || FUpdating) {
    FIndexAhead = true;
    return;
  }
  if (!WantsIndexAhead() || DisplayIndexCurrent()) return;
  FDisplayIndex.Build(FDisplayList);
}

void TVxLayout::ForgetEntities() {
  FDisplayList.clear();
  FollowersOutOfDate();
  IndexOutOfDate(false);
  FSelectionObj->Clear(false);
}

void TVxLayout::FindObjectsInRect(const TRect2D& R, TVxDisplayList& Objects) {
  RegenerateIfPending();
  FDisplayIndex.Query(FDisplayList, R, Objects);
}

void TVxLayout::FindEntitiesNear(const TPoint2D& P, double Aperture, TVxEntityArray& Entities) {
  Entities.clear();
  RegenerateIfPending();
  TVxDisplayList Objects;
  FDisplayIndex.Query(FDisplayList,
                      TRect2D{P.X - Aperture, P.Y - Aperture, P.X + Aperture, P.Y + Aperture},
                      Objects);
  Entities.reserve(Objects.size());
  for (IVxDisplayEntity* O : Objects)
    if (TVxEntity* E = O->DisplayedEntity()) Entities.push_back(E);
}

void TVxLayout::UpdateScrollBars() {
  if (!FDrawPanel) return;
  FDrawPanel->UpdateScrollBars(GetAxesRange(), FAxes->XPan() * FAxes->XValuePerPixel(),
                               FAxes->YPan() * FAxes->YValuePerPixel(), FAxes->Scale());
}

void TVxLayout::Reset() {
  ForgetEntities();
  if (!FModelType || IsDocumentModel())
    if (auto* List = dynamic_cast<IVxEntityList*>(FEntities)) List->ClearEntities();
  ApplyPaperSize();
  if (FViewPort) {
    FViewPort->SetActive(false);
    FViewPort->ClearDisplayList();
    // The frame is placed on the paper again as for a new drawing, so that
    // a cleared or newly read drawing has the paper layouts a program start
    // gives (a reader then places them as its file says).  Without a
    // document it waits until the layout is next shown.
    if (!GetDocument() || !DocumentModel() || !UpdatePaper())
      FViewPort->SetCenterAndSize(TPoint2D{0, 0}, 0, 0);
    // The model is fitted in when the layout is shown.
    FViewPort->SetViewPending(true);
  }
  ZoomAll();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Panel

void TVxLayout::SetDrawPanel(IVxDrawPanel* Panel) {
  FDrawPanel = Panel;
  if (!Panel) return;
  Panel->SetPanelColor(FBackColor);
  FAxes->SetMargin(Panel->ShowsScrollBars() ? Panel->BarSize() : 0);
  Resize(Panel->PanelWidth(), Panel->PanelHeight());
  UpdateScrollBars();
}

bool TVxLayout::Invalidate() {
  // A repaint asked for outside a change of view may show a change made
  // around the change protocol.
  NoteChange();
  return InvalidateView();
}

bool TVxLayout::InvalidateView() {
  TVxDocument* Doc = GetDocument();
  if (!Doc || !FDrawPanel) return false;
  if (!FPreviewMode && Doc->ActiveLayout() != this) return false;
  FDrawPanel->InvalidatePanel();
  return true;
}

bool TVxLayout::InvalidateOverlay() {
  TVxDocument* Doc = GetDocument();
  if (!Doc || !FDrawPanel) return false;
  if (!FPreviewMode && Doc->ActiveLayout() != this) return false;
  FDrawPanel->InvalidateOverlay();
  return true;
}

void TVxLayout::InvalidateAfterCommand() {
  NoteChange();
  TVxDocument* Doc = GetDocument();
  if (!Doc || !FDrawPanel) return;
  if (!FPreviewMode && Doc->ActiveLayout() != this) return;
  if (!FModelType || Doc->SharedChanges() != FSeenSharedChanges) {
    FSeenSharedChanges = Doc->SharedChanges();
    FDrawPanel->InvalidatePanel();
  } else {
    FDrawPanel->InvalidateOverlay();
  }
}

bool TVxLayout::InvalidateRect(const TRect& Rect, bool Erase) {
  NoteChange();
  if (!FDrawPanel) return false;
  TVxDocument* Doc = GetDocument();
  if (Doc && !FPreviewMode && Doc->ActiveLayout() != this) return false;
  FDrawPanel->InvalidatePanelRect(Rect, Erase);
  return true;
}

TVxCursorStyle TVxLayout::XCursorStyle() const {
  return FDrawPanel ? FDrawPanel->CursorStyle() : csIdle;
}

void TVxLayout::SetXCursorStyle(TVxCursorStyle Value) {
  if (FDrawPanel) FDrawPanel->SetCursorStyle(Value);
}

// ---------------------------------------------------------------------------
// Drafting switches

bool TVxLayout::GetDraftingFlag(TVxDraftingFlag Flag) const { return FDrafting->GetFlag(Flag); }

void TVxLayout::SetDraftingFlag(TVxDraftingFlag Flag, bool Value) {
  const int32_t Index = static_cast<int32_t>(Flag);
  if (Index >= 0 && Index < VxDraftingFlagCount && FDrafting->GetFlag(Flag) != Value &&
      BeforeModify(DraftingFlagNames[Index])) {
    FDrafting->SetFlag(Flag, Value);
    AfterModify(DraftingFlagNames[Index]);
  }
  Invalidate();
}

// ---------------------------------------------------------------------------
// Selection

const TVxEntityArray& TVxLayout::GetSelectedList() const { return FSelectionObj->Items(); }

bool TVxLayout::SelectEntity(TVxEntity* Entity) { return FSelectionObj->Add(Entity); }

bool TVxLayout::SelectEntities(const TVxEntityArray& Entities) {
  return FSelectionObj->AddEntities(Entities);
}

bool TVxLayout::UnselectEntity(TVxEntity* Entity) { return FSelectionObj->Remove(Entity, true); }

void TVxLayout::ClearSelection() {
  if (FSelectionObj->Clear(true)) Invalidate();
}

// The viewport's frame while it can be picked on the paper: a valid,
// visible viewport whose model is not being edited.
static TVxEntity* PickableFrame(const TVxViewPort* VP) {
  if (!VP || !VP->IsValid() || !VP->Visible() || VP->Active()) return nullptr;
  return dynamic_cast<TVxEntity*>(VP->Frame());
}

TVxEntity* TVxLayout::PickEntity(const TPoint2D& P) const {
  TVxEntity* E = FSelectionObj->PickEntity(P);
  if (!E)
    if (TVxEntity* Frame = PickableFrame(FViewPort.get()); Frame && Frame->HitTest(P)) E = Frame;
  return E;
}

void TVxLayout::PickEntities(const TRect2D& Rect, bool Crossing, TVxEntityArray& Entities) const {
  FSelectionObj->FindInRect(Rect, Crossing, Entities);
  if (TVxEntity* Frame = PickableFrame(FViewPort.get());
      Frame && Frame->HitTestRect(Rect, Crossing))
    Entities.push_back(Frame);
}

bool TVxLayout::IsViewPortFrame(const TVxObject* Object) const {
  return Object && FViewPort && Object == FViewPort->Frame();
}

TVxEntityArray TVxLayout::GetSelectedToCopy() const {
  const TVxEntityArray& Selected = GetSelectedList();
  TVxEntityArray Out;
  Out.reserve(Selected.size());
  for (TVxEntity* E : Selected)
    if (!IsViewPortFrame(E)) Out.push_back(E);
  return Out;
}

// ---------------------------------------------------------------------------
// Command stack

IVxAction* TVxLayout::GetIdleAction() const {
  if (FPreviewMode) return nullptr;
  if (!FIdle) {
    const TVxActionClass* Cls = TVxActions::IdleActionClass();
    if (Cls && Cls->Create) FIdle = Cls->Create(GetDocument(), const_cast<TVxLayout*>(this), "");
  }
  return FIdle.get();
}

IVxAction* TVxLayout::GetCurrentAction() const {
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It)
    if (!It->Done) return It->Action.get();
  return GetIdleAction();
}

const TVxActionClass* TVxLayout::GetCurrentActionClass() const {
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It)
    if (!It->Done) return It->Cls;
  return GetIdleAction() ? TVxActions::IdleActionClass() : nullptr;
}

IVxAction* TVxLayout::ActionAt(int32_t Index) const {
  if (Index < 0 || Index >= ActionCount()) return nullptr;
  return FStack[static_cast<size_t>(Index)].Action.get();
}

bool TVxLayout::IsIdle() const {
  return std::all_of(FStack.begin(), FStack.end(), [](const TStackEntry& E) { return E.Done; });
}

bool TVxLayout::IsGripEditing() const {
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It)
    if (!It->Done) return It->Cls->IsGripAction;
  return GetIdleAction() == nullptr;
}

bool TVxLayout::StartAction(const TVxActionClass* Cls, const std::string& Args) {
  if (!Cls || Cls->IsIdleAction || !Cls->Create) return false;
  TDispatch Dispatch(this);
  // A command that finished during this event leaves the stack first.
  PopFinished();
  IVxAction* Top = FStack.PeekItem();
  if (Top && FStack.back().Cls == Cls) return false;
  if (Top && Cls->IsViewAction && FStack.back().Cls->IsViewAction) {
    // One view at a time: a view command started from another one takes
    // its place, so that Esc always ends the view and the next Esc the
    // command beneath (a stack of views would leave that command waiting
    // under a prompt that already reads as idle).
    FStack.back().Done = true;
    PopFinished();
    Top = FStack.PeekItem();
  }
  if (Top)
    Top->SetActive(false);
  else if (IVxAction* Idle = GetIdleAction())
    Idle->Reset();

  TVxDocument* Doc = GetDocument();
  if (Doc) Doc->BeginUndoGroup(Cls->CommandName);
  auto Restore = [&]() {
    if (Doc) Doc->EndUndoGroup();
    if (Top)
      Top->SetActive(true);
    else
      SetXCursorStyle(csIdle);
  };
  std::unique_ptr<IVxAction> A;
  FConstructing = true;
  FConstructedFinish = false;
  try {
    A = Cls->Create(Doc, this, Args);
  } catch (...) {
    FConstructing = false;
    Restore();
    throw;
  }
  FConstructing = false;
  bool Result = true;
  if (!A || A->Finished() || FConstructedFinish) {
    // Its work is done: freed at once (its constructor has returned).
    Result = !A || A->StartResult();
    A.reset();
    Restore();
  } else {
    FStack.PushItem(std::move(A), Cls);
    if (OnActionChanged) OnActionChanged(this);
  }
  InvalidateAfterCommand();
  return Result;
}

void TVxLayout::SendActionText(const std::string& Text) {
  TDispatch Dispatch(this);
  if (IVxAction* A = GetCurrentAction()) A->CommandInput(Text);
}

bool TVxLayout::FinishAction() {
  // A constructor that finishes its command: the command being built ends,
  // not the one below it.
  if (FConstructing) {
    FConstructedFinish = true;
    return true;
  }
  if (FStack.empty()) return false;
  if (FStack.back().Done) return true;
  FStack.back().Done = true;
  if (FDispatchDepth == 0) PopFinished();
  return true;
}

void TVxLayout::PopTop() {
  TStackEntry Entry = FStack.PopItem();
  if (!Entry.Done) Entry.Action->Cancel();
  (FDispatchDepth > 0 ? FRetired : FRetiredIdle).push_back(std::move(Entry.Action));
  if (FDispatchDepth == 0) FRetireTimer->Start();
  // Every pop closes the undo level its command opened.
  if (TVxDocument* Doc = GetDocument()) Doc->EndUndoGroup();
}

void TVxLayout::AfterPop() {
  if (!FStack.empty()) {
    FStack.back().Action->SetActive(true);
  } else {
    if (IVxAction* Idle = GetIdleAction()) Idle->Reset();
    if (FPreviewMode && FDrawPanel) FDrawPanel->SetArrowCursor();
    FLastPoint.reset();
  }
  InvalidateAfterCommand();
  SetOSnapMode(0);
  if (OnActionChanged) OnActionChanged(this);
}

void TVxLayout::PopFinished() {
  while (!FStack.empty() && FStack.back().Done) {
    // Snap and tracking state of the ending command goes with it.
    FDrafting->ResetTracking(true);
    PopTop();
    AfterPop();
  }
}

void TVxLayout::FreeRetired() {
  // Freeing may run a command's destructor, which may retire nothing new;
  // take the list first all the same.
  std::vector<std::unique_ptr<IVxAction>> Doomed = std::move(FRetired);
  FRetired.clear();
  Doomed.clear();
}

void TVxLayout::CancelActions() {
  PopFinished();
  if (!FStack.empty() && FStack.back().Cls->IsViewAction) {
    FStack.back().Done = true;
    PopFinished();
    return;
  }
  CancelAllActions();
}

void TVxLayout::CancelAllActions() {
  FDrafting->ResetTracking(true);
  while (!FStack.empty()) PopTop();
  // The idle command starts afresh too (a half-open selection window goes).
  if (FIdle) FIdle->Reset();
  FLastPoint.reset();
  if (FPreviewMode && FDrawPanel)
    FDrawPanel->SetArrowCursor();
  else
    SetXCursorStyle(csIdle);
  InvalidateAfterCommand();
  SetOSnapMode(0);
  if (OnActionChanged) OnActionChanged(this);
}

double TVxLayout::GetLastAngle() const {
  IVxAction* A = GetCurrentAction();
  return A ? A->GetLastAngle() : -1.0;
}

// ---------------------------------------------------------------------------
// Input

void TVxLayout::SnapPoint(IVxAction* Action, const TPoint& Pixel, TPoint2D& Point,
                          int32_t& SnapMode, bool UseObjectSnap) {
  TPoint2D P = GetActiveAxes()->PixelToPoint(Pixel);
  SnapMode = 0;
  Point = P;
  if (!Action) return;
  TVxDrafting* D = FDrafting.get();
  if (Action == GetIdleAction()) {
    TVxGripPointArray Grips;
    FindGripPoints(P, 1, Grips);
    if (!Grips.empty())
      Point = Grips[0].Point;
    else if (D->SnapOn() && Action->GetDraftingFlag(TVxActionPermission::GridSnap))
      Point = D->SnapToGrid(P);
    return;
  }
  const bool SnapOnly = Action->GetDraftingFlag(TVxActionPermission::ObjectSnapOnly);
  if (!SnapOnly && D->SnapOn() && Action->GetDraftingFlag(TVxActionPermission::GridSnap))
    P = D->SnapToGrid(P);
  TPoint2D O;
  bool OrthoFound = false;
  if (FLastPoint && D->OrthoOn() && Action->GetDraftingFlag(TVxActionPermission::Ortho)) {
    O = TVxDrafting::OrthoPoint(*FLastPoint, P);
    OrthoFound = true;
  }
  TPoint2D S;
  bool SnapFound = false;
  if (SnapOnly || Action->GetDraftingFlag(TVxActionPermission::ObjectSnap)) {
    D->ObjectSnap()->SetCanPerpend(Action->GetDraftingFlag(TVxActionPermission::Perpendicular));
    D->ObjectSnapAt(FLastPoint, P, S, SnapMode);
    SnapFound = SnapMode != 0;
  }
  Point = P;
  if (UseObjectSnap && SnapFound)
    Point = S;
  else if (OrthoFound)
    Point = O;
}

void TVxLayout::PanelMouse(IVxDrawPanel*, TVxMouseKind Kind, TPoint& Pixel, TShiftState Shift,
                           TMouseButton Button) {
  TDispatch Dispatch(this);
  IVxAction* C = GetCurrentAction();
  if (!C) return;
  const TVxActionClass* Cls = GetCurrentActionClass();
  const bool IsIdleCmd = C == GetIdleAction();
  int32_t SnapMode = 0;
  SnapPoint(C, Pixel, FCurrentPoint, SnapMode, Kind == mkMouseDown);
  Pixel = GetActiveAxes()->PointToPixel(FCurrentPoint);
  const bool SnapOnly = C->GetDraftingFlag(TVxActionPermission::ObjectSnapOnly);
  if (!SnapOnly && FDrafting->PolarOn() && !IsIdleCmd &&
      C->GetDraftingFlag(TVxActionPermission::Polar)) {
    TPoint2D T;
    bool Found = false;
    FDrafting->TrackPolar(FLastPoint, FCurrentPoint, T, Found);
    if (Found) FCurrentPoint = T;
  }
  if (Kind == mkMouseDown && Button == mbLeft && !IsIdleCmd && !(Cls && Cls->IsViewAction)) {
    FLastPoint = FCurrentPoint;
    SetOSnapMode(0);
  }
  // A command that takes snap points only never sees a left press beside
  // one.
  if (Kind == mkMouseDown && !(Shift & ssRight) && SnapOnly && SnapMode == 0) return;
  C->MouseEvent(this, Kind, Button, Shift, FCurrentPoint, Pixel);
}

void TVxLayout::PanelKey(IVxDrawPanel*, int32_t Kind, uint16_t& Key, TShiftState Shift) {
  TDispatch Dispatch(this);
  if (IVxAction* C = GetCurrentAction()) C->KeyEvent(this, Kind, Shift, Key);
}

void TVxLayout::PanelDblClick(IVxDrawPanel*, const TPoint& Pixel) {
  TDispatch Dispatch(this);
  IVxAction* C = GetCurrentAction();
  // While no command runs, a double click inside the viewport of a paper
  // layout turns to editing the model through it, one outside back to the
  // paper.
  if ((!C || C == GetIdleAction()) && FViewPort && FViewPort->IsValid()) {
    const TPoint2D P = FAxes->PixelToPoint(Pixel);
    const bool Inside = IsPointInRect(P, FViewPort->GetBoundsRect(), 1e-8);
    if (Inside != FViewPort->Active()) {
      FViewPort->SetActive(Inside);
      FViewPort->Axes()->ClearHistory();
      ClearSelection();
      Invalidate();
      return;
    }
  }
  if (C) C->DblClick(this, Pixel);
}

void TVxLayout::PanelWheel(IVxDrawPanel*, TShiftState, int16_t WheelDelta, int16_t X, int16_t Y) {
  TVxDocument* Doc = GetDocument();
  if (!Doc || !FDrawPanel) return;
  if (!FPreviewMode && Doc->ActiveLayout() != this) return;
  TPoint P = FDrawPanel->ScreenToClient(TPoint{X, Y});
  TVxAxes* A = GetActiveAxes();
  // A notch (120) in scales by 1.6, a notch out by 1 / 1.6, so that a notch
  // out undoes a notch in; a part of a notch scales by that part of it.
  constexpr double NotchFactor = 1.6;
  const double NewScale = A->Scale() * std::pow(NotchFactor, WheelDelta / 120.0);
  if (!std::isfinite(NewScale)) return;
  A->ZoomAt(A->PixelToPoint(P), NewScale);
}

void TVxLayout::Resize(int32_t Width, int32_t Height) {
  if (!FDrawPanel || Width < 0 || Height < 0) return;
  // The view is the part of the panel the drawing shows in: the strip of
  // tabs and scroll bars along the bottom and the bar on the right cover
  // the rest, and a fit keeps its margin inside what is left.
  if (FDrawPanel->ShowsScrollBars()) {
    Width = std::max(Width - FDrawPanel->BarSize(), 0);
    Height = std::max(Height - FDrawPanel->BarSize(), 0);
  }
  TVxAxes* A = FAxes.get();
  // A panel with no room inside its margins keeps the view: its scale would
  // be infinite or negative.
  if (Width <= 2 * A->Margin() || Height <= 2 * A->Margin()) return;
  // Each range grows or shrinks about its middle by the pixels gained or
  // lost, at the view's scale.  An axis keeps its range exactly when its
  // size is unchanged (scale times size may differ from the range in the
  // last place), and when its scale does not belong to its range and size:
  // a range read from a file was kept without the panel's size, and is
  // shown as it was saved.
  auto Growth = [](double ValuePerPixel, double OldSize, double NewSize, double Min, double Max) {
    const double Range = Max - Min;
    if (NewSize == OldSize) return 0.0;
    if (!(std::abs(ValuePerPixel * OldSize - Range) <= 1e-9 * std::abs(Range))) return 0.0;
    return (ValuePerPixel * NewSize - Range) / 2;
  };
  const double M2 = 2.0 * A->Margin();
  const double CX = Growth(A->XValuePerPixel(), A->Width() - M2, Width - M2, A->XMin(), A->XMax());
  const double CY =
      Growth(A->YValuePerPixel(), A->Height() - M2, Height - M2, A->YMin(), A->YMax());
  const TVxRange XR{A->XMin() - CX, A->XMax() + CX};
  const TVxRange YR{A->YMin() - CY, A->YMax() + CY};
  if (!std::isfinite(XR.Min) || !std::isfinite(XR.Max) || !std::isfinite(YR.Min) ||
      !std::isfinite(YR.Max))
    return;
  A->SetView(XR, YR, Width, Height);
  // The viewport's view follows the frame to its new pixels.
  if (FViewPort && FViewPort->IsValid()) FViewPort->UpdateView();
  UpdateDisplayList();
}

// ---------------------------------------------------------------------------
// Grips and erasing

void TVxLayout::FindGripPoints(const TPoint2D& Point, int32_t MaxCount, TVxGripPointArray& Grips) {
  Grips.clear();
  TVxSelection* S = FSelectionObj.get();
  if (MaxCount <= 0 || S->GetCount() == 0 || !S->CanShowGrips()) return;
  const double Tol = 4 / GetActiveAxes()->XPixelPerValue();
  Grips.reserve(static_cast<size_t>(MaxCount));
  // Grips of several entities at one place (the common end of two lines)
  // are collected together.
  for (TVxEntity* E : S->Items()) {
    if (!E->IsSelected()) continue;
    FGripBuffer.clear();
    E->GetGripPoints(FGripBuffer);
    for (const TVxGripPoint& G : FGripBuffer) {
      if (Grips.empty()) {
        if (IsEqualPoint(G.Point, Point, Tol)) Grips.push_back(G);
      } else if (IsEqualPoint(G.Point, Grips[0].Point, 0.001)) {
        Grips.push_back(G);
      }
      if (static_cast<int32_t>(Grips.size()) == MaxCount) return;
    }
  }
}

bool TVxLayout::EraseSelection() {
  TVxSelection* S = FSelectionObj.get();
  // The viewport's frame is never erased: selecting it and erasing hides
  // the viewport.
  if (FViewPort && FViewPort->IsValid() && FViewPort->Visible() && !FViewPort->Active())
    if (auto* Frame = dynamic_cast<TVxEntity*>(FViewPort->Frame());
        Frame && S->IndexOf(Frame) >= 0) {
      S->Remove(Frame, false);
      FViewPort->SetVisible(false);
    }
  const TVxEntityArray Items = S->Items();
  if (Items.empty()) return false;
  ClearSelection();
  auto* List = dynamic_cast<TVxEntities*>(GetActiveEntities());
  return List && List->RemoveEntities(Items);
}

void TVxLayout::PaintGrips(TVxCanvas* Canvas) { FSelectionObj->DrawGrips(Canvas); }
void TVxLayout::PaintDrafting(TVxCanvas* Canvas) { FDrafting->Paint(Canvas); }

void TVxLayout::PaintOverlay(IVxDrawPanel*, TVxCanvas* Canvas) {
  if (Canvas) PaintDrafting(Canvas);
  TDispatch Dispatch(this);
  if (IVxAction* C = GetCurrentAction()) C->Paint(this, Canvas);
}

// ---------------------------------------------------------------------------
// View operations

void TVxLayout::PanelScroll(IVxDrawPanel*, int32_t Kind, int32_t Position, TScrollCode) {
  TVxAxes* A = FAxes.get();
  if (Kind == 0)
    A->SetPan(-std::round(Position * A->XPixelPerValue()), A->YPan());
  else if (Kind == 1)
    A->SetPan(A->XPan(), std::round(Position * A->YPixelPerValue()));
}

bool TVxLayout::PanByPixels(int32_t DX, int32_t DY) {
  if (!IsViewPortActive()) {
    FAxes->PanBy(true, DX, DY);
    return true;
  }
  // The viewport's pans stay on its frame; its model ranges shift instead.
  TVxAxes* A = FViewPort->Axes();
  const double XV = A->XValuePerPixel(), YV = A->YValuePerPixel();
  A->SetXMin(A->XMin() - XV * DX);
  A->SetXMax(A->XMax() - XV * DX);
  A->SetYMin(A->YMin() + YV * DY);
  A->SetYMax(A->YMax() + YV * DY);
  FViewPort->UpdateView();
  FViewPort->RebuildDisplayList();
  Invalidate();
  return true;
}

void TVxLayout::NotePanelFit(TPanelFit Fit) {
  if (!FModelType) FPanelFit = FDrawPanel ? TPanelFit::None : Fit;
}

TRect2D TVxLayout::PaperExtents() const {
  TRect2D R{std::min(FPaperLimMin.X, FPaperLimMax.X), std::min(FPaperLimMin.Y, FPaperLimMax.Y),
            std::max(FPaperLimMin.X, FPaperLimMax.X), std::max(FPaperLimMin.Y, FPaperLimMax.Y)};
  const TRect2D Drawn = GetExtents();
  if (!IsValidRect(R)) return Drawn;
  return IsValidRect(Drawn) ? UnionRects(R, Drawn) : R;
}

void TVxLayout::FitPaperViewForPanel() {
  const TPanelFit Fit = FPanelFit;
  FPanelFit = TPanelFit::None;
  if (FModelType || !FDrawPanel || Fit == TPanelFit::None) return;
  if (Fit == TPanelFit::Stored) {
    // The paper as the panel shows it now.
    const TRect2D P = PaperExtents(), V = GetViewRect();
    const double W = V.X2 - V.X1, H = V.Y2 - V.Y1;
    if (!IsValidRect(P) || !(W > 0) || !(H > 0)) return;
    const bool Misses = P.X2 < V.X1 || P.X1 > V.X2 || P.Y2 < V.Y1 || P.Y1 > V.Y2;
    const bool Lost = (P.X2 - P.X1) * 4 < W && (P.Y2 - P.Y1) * 4 < H;
    if (!Misses && !Lost) return;
  }
  if (Fit == TPanelFit::Extents)
    ZoomExtents();
  else
    ZoomAll();
  // The view the layout is shown with is the first of its history.
  FAxes->ClearHistory();
}

bool TVxLayout::ZoomAll() {
  if (IsViewPortActive()) return FitViewPortView();
  NotePanelFit(TPanelFit::All);
  TVxAxes* A = GetActiveAxes();
  TRect2D R = GetExtents();
  if (!IsValidRect(R)) R = A->Limits();
  A->ZoomToRect(R, false);
  return true;
}

bool TVxLayout::ZoomExtents() {
  if (IsViewPortActive()) return FitViewPortView();
  // On paper the sheet counts with what is drawn on it.
  const TRect2D R = FModelType ? GetExtents() : PaperExtents();
  if (!IsValidRect(R)) return false;
  NotePanelFit(TPanelFit::Extents);
  GetActiveAxes()->ZoomToRect(R, true);
  return true;
}

bool TVxLayout::SetZoomScale(double Scale) {
  GetActiveAxes()->SetScale(Scale);
  return true;
}

bool TVxLayout::ZoomWindow(const TRect2D& Rect, bool Exact) {
  GetActiveAxes()->ZoomToRect(Rect, Exact);
  return true;
}

bool TVxLayout::ZoomPrevious() {
  if (!FDrawPanel) return false;
  GetActiveAxes()->ZoomPrevious();
  return true;
}

bool TVxLayout::ZoomCenter(const TPoint2D& Point) {
  GetActiveAxes()->CenterAt(Point);
  return true;
}

// ---------------------------------------------------------------------------
// Printing

TVxPlotDialogHook& VxPlotDialogHook() {
  static TVxPlotDialogHook Hook;
  return Hook;
}

void TVxLayout::PrintLayout() {
  const TVxPlotDialogHook& Hook = VxPlotDialogHook();
  if (!Hook) return;
  TVxPlotConfig Result;
  InitPlotConfig(Result);
  const TVxPlotWindowEvent Picked = [this](TVxObject* S, const TRect2D& W) {
    PlotWindowPicked(S, W);
  };
  if (Hook(GetDocument(), this, nullptr, Picked, Result)) FSavedPlotConfig = Result;
}

void TVxLayout::PlotWindowPicked(TVxObject*, const TRect2D& Window) {
  TVxPlotConfig Config;
  if (FSavedPlotConfig) {
    Config = *FSavedPlotConfig;
    if (IsValidRect(Window)) Config.PlotWindow = Window;
    FSavedPlotConfig.reset();
  } else {
    InitPlotConfig(Config);
  }
  const TVxPlotDialogHook& Hook = VxPlotDialogHook();
  if (!Hook) return;
  TVxPlotConfig Result = Config;
  const TVxPlotWindowEvent Picked = [this](TVxObject* S, const TRect2D& W) {
    PlotWindowPicked(S, W);
  };
  if (Hook(GetDocument(), this, &Config, Picked, Result)) FSavedPlotConfig = Result;
}

void TVxLayout::ViewPortBoundsChanged() {
  if (!FViewPort) return;
  TVxAxes* V = FViewPort->Axes();
  const TPoint2D C = FViewPort->Center();
  const double HW = FViewPort->Width() / 2, HH = FViewPort->Height() / 2;
  const TRect2D R{V->PixelToX(FAxes->XToPixelF(C.X - HW)), V->PixelToY(FAxes->YToPixelF(C.Y - HH)),
                  V->PixelToX(FAxes->XToPixelF(C.X + HW)), V->PixelToY(FAxes->YToPixelF(C.Y + HH))};
  FViewPort->FitViewToRect(R);
  FViewPort->RebuildDisplayList();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Callbacks of the owned parts

namespace {

// The margin around an erased entity's bounds that is repainted.
constexpr int32_t RemovedInflate = 18;

}  // namespace

void TVxLayout::EntitiesAdded(TVxObject* Sender, const TVxObjectArray& Entities) {
  // Many entities put in among the others (undo of an erase) take their
  // places in the drawing order: the list shown keeps what it held, with
  // them, in the order of the entity list.
  auto* List = dynamic_cast<TVxEntities*>(Sender);
  bool Appended = true;
  if (List && Sender == FEntities && Entities.size() > 1) {
    const size_t Count = static_cast<size_t>(List->Count());
    Appended = Count >= Entities.size();
    for (size_t I = 0; Appended && I < Entities.size(); ++I)
      Appended = List->EntityAt(static_cast<int32_t>(Count - Entities.size() + I)) == Entities[I];
  }
  if (!Appended) {
    MergeInListOrder(FDisplayList, List, Entities);
    FollowersOutOfDate();
    IndexOutOfDate(ListHoldsAll());
  } else {
    // A long list grows by an eighth, not by doubling.
    if (const size_t Need = FDisplayList.size() + Entities.size(); Need > FDisplayList.capacity())
      FDisplayList.reserve(Need + FDisplayList.size() / 8 + 16);
    for (TVxObject* O : Entities)
      if (auto* D = AsDisplayEntity(O)) FDisplayList.push_back(D);
  }
  // An entity without end comes into the view shown, whatever view it was
  // made or last drawn in.
  ClipUnboundedOf(Entities, GetViewRect());
  // The model shown repaints where the entities are: an entity put back
  // (redo, undo of an erase) repaints nothing of itself.
  if (FModelType) {
    if (Entities.size() > 64) {
      Invalidate();
    } else {
      for (TVxObject* O : Entities)
        if (auto* E = dynamic_cast<TVxEntity*>(O); E && E->IsVisible())
          InvalidateRect(FAxes->WorldToPixelRect(E->Bounds(), RemovedInflate), true);
    }
  }
  if (FModelType && IsDocumentModel()) ModelEntitiesChanged();
  if (OnAddEntities) OnAddEntities(Sender, Entities);
}

void TVxLayout::EntitiesRemoved(TVxObject* Sender, const TVxObjectArray& Entities) {
  // The list still holds the entities that go.
  const bool HeldAll = ListHoldsAll();
  if (Entities.size() == 1) {
    IVxDisplayEntity* Gone = AsDisplayEntity(Entities[0]);
    FDisplayList.erase(std::remove(FDisplayList.begin(), FDisplayList.end(), Gone),
                       FDisplayList.end());
  } else {
    VxRemoveListed(FDisplayList, Entities, [](TVxObject* O) { return AsDisplayEntity(O); });
  }
  FollowersOutOfDate();
  IndexOutOfDate(HeldAll);
  // The model shown repaints where the entities were.
  const bool Regions = FModelType && Entities.size() <= 64;
  if (FModelType && !Regions) Invalidate();
  TVxEntityArray Selected;
  for (TVxObject* O : Entities) {
    auto* E = VxCachedCast<TVxEntity>(O);
    if (E && Regions) InvalidateRect(FAxes->WorldToPixelRect(E->Bounds(), RemovedInflate), true);
    if (E && E->IsSelected() && FSelectionObj->IndexOf(E) >= 0) VxPushResident(Selected, E);
  }
  if (!Selected.empty()) FSelectionObj->RemoveEntities(Selected, true);
  if (FModelType && IsDocumentModel()) ModelEntitiesChanged();
  if (OnRemoveEntities) OnRemoveEntities(Sender, Entities);
}

void TVxLayout::ModelEntitiesChanged() {
  // The windows of the paper layouts onto the model collect what it holds
  // when they are next painted or searched (an edit in the active viewport,
  // an undo or redo while a paper layout is shown); the one shown repaints.
  auto* Layouts = dynamic_cast<TVxLayouts*>(Owner());
  if (!Layouts) return;
  for (int32_t I = 0; I < Layouts->Count(); ++I) {
    TVxLayout* L = Layouts->GetItem(I);
    if (!L || L == this || !L->FViewPort || !L->FViewPort->RebuildDisplayList()) continue;
    if (L == Layouts->Active()) L->Invalidate();
  }
}

void TVxLayout::AxesChanging() {
  // Snap points and tracking paths belong to the old view.
  FDrafting->ResetTracking(false);
  FRegenTimer->SetEnabled(false);
  FRegenTimer->SetEnabled(true);
}

void TVxLayout::RegenerateView() {
  // A regeneration the timer waits for follows a change of view.
  const bool ViewChanged = FRegenTimer->Enabled();
  FRegenTimer->SetEnabled(false);
  if (FViewPort && FViewPort->IsValid()) FViewPort->UpdateView();
  // The list for the new view; its index waits until a search or a partial
  // repaint asks for it, so that the views a burst of zoom and pan steps
  // passes through are not indexed.
  // A pan of whole pixels over a list that holds every entity keeps the
  // list, and its index, which the pan's repaint searches.
  // A list kept clips the entities without end to the new view (a
  // collection does so itself).
  int32_t DX = 0, DY = 0;
  if (ViewChanged && ListHoldsAll() && PanOfShown(DX, DY)) {
    ClipUnboundedToView();
    TRect2D Range;
    if (FDisplayList.size() >= TVxEntityGrid::MinIndexed &&
        !FDisplayIndex.Covers(FDisplayList, Range))
      FDisplayIndex.Build(FDisplayList);
  } else if (!ViewChanged || !ListHoldsView()) {
    CollectDisplayList();
  } else {
    // The list holds the new view, at another scale: a curve sampled again
    // may have moved its bounds (a wide arc's outline).
    ClipUnboundedToView();
    if (FollowViewScale()) IndexOutOfDate(ListHoldsAll());
  }
  if (OnAxesChanging) OnAxesChanging(this);
  if (!ViewChanged)
    Invalidate();
  else if (!ScrollView())
    InvalidateView();
}

bool TVxLayout::ListHoldsAll() const {
  // Entities put in or taken out silently (a file read) were not added to
  // the list or taken from it.
  const auto* List = dynamic_cast<const TVxEntities*>(FEntities);
  return FListHoldsAll && List && FDisplayList.size() == static_cast<size_t>(List->Count());
}

bool TVxLayout::ListHoldsView() const {
  if (!ListHoldsAll() || (FViewPort && FViewPort->IsValid())) return false;
  const TRect2D R = GetViewRect();
  const TRect2D& C = FCollectedRect;
  return IsValidRect(R) && IsValidRect(C) && R.X1 <= C.X1 && R.Y1 <= C.Y1 && R.X2 >= C.X2 &&
         R.Y2 >= C.Y2;
}

void TVxLayout::RegenerateIfPending() {
  if (FRegenTimer->Enabled() && !IsRegenerating()) RegenerateView();
}

void TVxLayout::AxesChanged() {
  UpdateScrollBars();
  if (OnAxesChanged) OnAxesChanged(this);
}

// ---------------------------------------------------------------------------
// TVxObject

void TVxLayout::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  TVxLayout* Model = ADocument ? DocumentModel() : nullptr;
  if (FModelType && Model && Model != this) {
    ReleaseOwnEntities();
    FEntities = Model->GetActiveEntities();
  } else if (FOwnEntities) {
    FOwnEntities->SetDocument(ADocument, ARegister);
    if (ADocument) NotifyObjectAdded(FOwnEntities.get(), false);
  }
  FAxes->SetDocument(ADocument, false);
  if (FViewPort) {
    FViewPort->SetDocument(ADocument, ARegister);
    if (ADocument && DocumentModel()) {
      UpdatePaper();
      FViewPort->SetViewPending(true);
      NotifyObjectAdded(FViewPort.get(), false);
    }
  }
}

void TVxLayout::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxLayout*>(Source);
  if (!S) return;
  SetModelType(S->FModelType);
  FName = S->FName;
  FModelType = S->FModelType;
  FBackColor = S->FBackColor;
  FPlotConfig = S->FPlotConfig;
  FPaperLimMin = S->FPaperLimMin;
  FPaperLimMax = S->FPaperLimMax;
  FAxes->Assign(S->FAxes.get());
  if (!FModelType && FOwnEntities && S->FEntities) FOwnEntities->Assign(S->FEntities);
}

namespace {

// Whether a layout writes its entity list: paper layouts, the first layout
// of its collection and the document's model (the shared list once).
bool WritesEntities(const TVxLayout& L) {
  if (!L.GetEntities()) return false;
  if (!L.ModelType() || L.IsDocumentModel()) return true;
  auto* Layouts = dynamic_cast<TVxLayouts*>(L.Owner());
  return Layouts && Layouts->IndexOf(&L) == 0;
}

}  // namespace

void TVxLayout::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteString(Stream, FName);
  StreamWriteBoolean(Stream, FModelType);
  StreamWriteInteger(Stream, FBackColor);
  SavePlotConfigToStream(Stream, FPlotConfig);
  StreamWritePoint2D(Stream, FPaperLimMin);
  StreamWritePoint2D(Stream, FPaperLimMax);
  FAxes->SaveToStream(Stream);
  FDrafting->SaveToStream(Stream);
  const bool HasEntities = WritesEntities(*this);
  StreamWriteBoolean(Stream, HasEntities);
  if (HasEntities) FEntities->SaveToStream(Stream);
  StreamWriteBoolean(Stream, HasViewPort());
  if (FViewPort) FViewPort->SaveToStream(Stream);
}

void TVxLayout::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  ClearSelection();
  const TVxHeldNaming Naming(Stream.ReadContext());
  FName = StreamReadString(Stream);
  FModelType = StreamReadBoolean(Stream);
  FBackColor = StreamReadInteger(Stream);
  LoadPlotConfigFromStream(Stream, FPlotConfig);
  FPaperLimMin = VxReadHeldPoint(Stream, FPaperLimMin);
  FPaperLimMax = VxReadHeldPoint(Stream, FPaperLimMax);
  FAxes->LoadFromStream(Stream);
  NotePanelFit(TPanelFit::Stored);
  FDrafting->LoadFromStream(Stream);
  ForgetEntities();
  if (StreamReadBoolean(Stream)) {
    if (!FModelType && !FOwnEntities) {
      CreateOwnEntities();
      if (FOwnEntities) FOwnEntities->SetDocument(GetDocument(), IsDocRegister());
    }
    if (!FEntities) throw EVxError("Invalid file format");
    FEntities->LoadFromStream(Stream);
  }
  if (StreamReadBoolean(Stream)) {
    CreateViewPort(false);
    FViewPort->LoadFromStream(Stream);
  } else {
    ReleaseViewPort();
  }
  Naming.Name("布局\"" + FName + "\"");
  // A viewport keeps the view it was saved with; its pixel placement
  // follows the paper view once the layout is shown in a panel.  A drawing
  // being read rebuilds the display lists once, after the whole read.
  if (!GetDocument() || GetDocument()->State() != TVxDocument::dsLoading) UpdateDisplayList();
}

void TVxLayout::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("Name", FName);
  Node->SetAttribute("ModelType", FModelType ? "True" : "False");
  Node->SetAttribute("BackColor", IntToStr(FBackColor));
  Node->SetAttribute("PaperLimMin", Point2DToStr(FPaperLimMin));
  Node->SetAttribute("PaperLimMax", Point2DToStr(FPaperLimMax));
  const bool HasEntities = WritesEntities(*this);
  Node->SetAttribute("HasEntities", HasEntities ? "True" : "False");
  Node->SetAttribute("HasViewPort", HasViewPort() ? "True" : "False");
  SavePlotConfigToXml(Node->AddChild(), FPlotConfig);
  FAxes->SaveToXml(Node->AddChild(), "Axes");
  FDrafting->SaveToXml(Node->AddChild(), "Drafting");
  if (HasEntities) FEntities->SaveToXml(Node->AddChild(), "Entities");
  if (FViewPort) FViewPort->SaveToXml(Node->AddChild(), "ViewPort");
}

void TVxLayout::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  ClearSelection();
  const TVxHeldNaming Naming(Node->ReadContext());
  FName = Node->GetAttribute("Name");
  FModelType = XmlBool(Node, "ModelType", true);
  FBackColor = VxHeldIntAttr(Node, "BackColor", 0);
  FPaperLimMin = VxHeldPointAttr(Node, "PaperLimMin", FPaperLimMin);
  FPaperLimMax = VxHeldPointAttr(Node, "PaperLimMax", FPaperLimMax);
  LoadPlotConfigFromXml(Node->GetChildByName("PlotConfig"), FPlotConfig);
  if (TVxXmlNode* Axes = Node->GetChildByName("Axes")) FAxes->LoadFromXml(Axes);
  NotePanelFit(TPanelFit::Stored);
  if (TVxXmlNode* Drafting = Node->GetChildByName("Drafting")) FDrafting->LoadFromXml(Drafting);
  ForgetEntities();
  if (XmlBool(Node, "HasEntities", true)) {
    if (TVxXmlNode* Child = Node->GetChildByName("Entities")) {
      if (!FModelType && !FOwnEntities) {
        CreateOwnEntities();
        if (FOwnEntities) FOwnEntities->SetDocument(GetDocument(), IsDocRegister());
      }
      if (FEntities) FEntities->LoadFromXml(Child);
    }
  }
  if (XmlBool(Node, "HasViewPort", false)) {
    CreateViewPort(false);
    FViewPort->LoadFromXml(Node->GetChildByName("ViewPort"));
  } else {
    ReleaseViewPort();
  }
  Naming.Name("布局\"" + FName + "\"");
  // A viewport keeps the view it was saved with; its pixel placement
  // follows the paper view once the layout is shown in a panel.  A drawing
  // being read rebuilds the display lists once, after the whole read.
  if (!GetDocument() || GetDocument()->State() != TVxDocument::dsLoading) UpdateDisplayList();
}
