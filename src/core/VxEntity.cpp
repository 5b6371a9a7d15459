#include "VxEntity.h"

#include <cmath>

#include "VxCoreText.h"
#include "VxDocument.h"
#include "VxDrawUtil.h"
#include "VxError.h"
#include "VxGeoText.h"
#include "VxLayout.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"
#include "tables/VxLayers.h"
#include "tables/VxLineTypes.h"

namespace {

uint64_t GBoundsGeneration = 1;

// Pixels added on every side of a repainted rectangle (line weights, grips).
constexpr int32_t RepaintInflate = 18;

bool ValidRect(const TRect2D& R) { return R.X2 >= R.X1 && R.Y2 >= R.Y1; }

bool XmlBool(const TVxXmlNode* Node, const char* Name, bool Default) {
  if (!Node->HasAttribute(Name)) return Default;
  std::string V = vxcore::Lower(vxcore::Trim(Node->GetAttribute(Name)));
  if (V == "true") return true;
  if (V == "false") return false;
  int32_t N = 0;
  if (TryStrToInt(V, N)) return N != 0;
  return Default;
}

// A line-type scale read from a file: positive and finite, else the default.
double SaneScale(double V) { return std::isfinite(V) && V > 0 ? V : 1.0; }

bool ValidLineWeight(int32_t V) { return V >= -3 && V <= 255; }
bool ValidPenStyle(int32_t V) { return V >= psSolid && V <= psAlternate; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TVxEntity::TVxEntity() { HookStyles(); }

TVxEntity::~TVxEntity() {
  FColor.OnChanging = nullptr;
  FColor.OnChanged = nullptr;
  FLineType.OnChanging = nullptr;
  FLineType.OnChanged = nullptr;
}

void TVxEntity::HookStyles() {
  FColor.SetOwner(this);
  FLineType.SetOwner(this);
  FColor.OnChanging = [this](TVxObject*, const std::string&, bool& Allow) {
    Allow = BeforeModify("Color");
  };
  FColor.OnChanged = [this](TVxObject*, const std::string&) {
    Invalidate();
    AfterModify("Color");
  };
  FLineType.OnChanging = [this](TVxObject*, const std::string&, bool& Allow) {
    Allow = BeforeModify("LineType");
  };
  FLineType.OnChanged = [this](TVxObject* Sender, const std::string& PropName) {
    if (Sender == GetActualLineType() && PropName != "Name" && PropName != "Comment") Update();
    AfterModify("LineType");
  };
}

void TVxEntity::InitWithDocument(TVxDocument* ADocument, bool ARegister) {
  SetDocument(ADocument, ARegister);
  if (!ADocument) return;
  FLayer = dynamic_cast<TVxLayer*>(ADocument->ActiveLayer());
  if (auto* C = dynamic_cast<TVxColor*>(ADocument->ActiveColor())) FColor.Assign(C);
  if (auto* L = dynamic_cast<TVxLineType*>(ADocument->ActiveLineType())) FLineType.Assign(L);
  if (TVxLineTypes* LT = ADocument->LineTypes()) FLineTypeScale = SaneScale(LT->CurrentScale());
  if (ADocument->LineWeights()) {
    int32_t W = ADocument->ActiveLineWeight();
    if (ValidLineWeight(W)) FLineWeight = static_cast<TVxLineWeight>(W);
  }
}

std::unique_ptr<TVxEntity> TVxEntity::CreateByTypeID(int32_t TypeID, TVxDocument* ADocument,
                                                     bool ARegister) {
  const TVxObjectClass* Cls = GetEntityClassByTypeID(TypeID);
  if (!Cls || !Cls->Create) return nullptr;
  std::unique_ptr<TVxObject> Obj = Cls->Create();
  auto* E = dynamic_cast<TVxEntity*>(Obj.get());
  if (!E) return nullptr;
  Obj.release();
  std::unique_ptr<TVxEntity> Result(E);
  Result->InitWithDocument(ADocument, ARegister);
  return Result;
}

std::unique_ptr<TVxEntity> TVxEntity::Clone() const {
  std::unique_ptr<TVxEntity> E = CreateByTypeID(GetTypeID(), GetDocument(), false);
  if (!E) return nullptr;
  E->BeginUpdate();
  E->Assign(this);
  E->EndUpdate();
  return E;
}

// ---------------------------------------------------------------------------
// Property writers

void TVxEntity::SetLayer(TVxLayer* Value) {
  if (Value == FLayer || !BeforeModify("Layer")) return;
  FLayer = Value;
  if (Value) {
    // Styles that follow the layer take its values; the line weight is the
    // entity's own choice and is left as it is (by layer resolves at draw
    // time).
    if (FColor.ByKind() == bkByLayer && Value->Color()) FColor.CopyFrom(Value->Color());
    if (FLineType.ByKind() == bkByLayer && Value->LineType())
      FLineType.CopyFrom(Value->LineType());
  }
  AfterModify("Layer");
  Invalidate();
}

void TVxEntity::SetColor(TVxColor* Value) {
  if (!Value || Value == &FColor || !BeforeModify("Color")) return;
  FColor.CopyFrom(Value);
  if (FColor.ByKind() == bkByLayer && FLayer && FLayer->Color()) FColor.CopyFrom(FLayer->Color());
  AfterModify("Color");
  Invalidate();
}

void TVxEntity::SetLineType(TVxLineType* Value) {
  if (!Value || Value == &FLineType || !BeforeModify("LineType")) return;
  FLineType.CopyFrom(Value);
  if (FLineType.ByKind() == bkByLayer && FLayer && FLayer->LineType())
    FLineType.CopyFrom(FLayer->LineType());
  Update();
  AfterModify("LineType");
}

void TVxEntity::SetLineTypeScale(double Value) {
  if (!(Value > 0) || !std::isfinite(Value) || std::fabs(Value - FLineTypeScale) <= 1e-8) return;
  if (!BeforeModify("LineTypeScale")) return;
  FLineTypeScale = Value;
  Update();
  AfterModify("LineTypeScale");
}

void TVxEntity::SetLineWeight(TVxLineWeight Value) {
  if (Value == FLineWeight || !BeforeModify("LineWeight")) return;
  FLineWeight = Value;
  Invalidate();
  AfterModify("LineWeight");
}

void TVxEntity::SetPenStyle(TPenStyle Value) {
  if (Value == FPenStyle || !BeforeModify("PenStyle")) return;
  FPenStyle = Value;
  Invalidate();
  AfterModify("PenStyle");
}

void TVxEntity::SetUsePenStyle(bool Value) {
  if (Value == FUsePenStyle || !BeforeModify("UsePenStyle")) return;
  FUsePenStyle = Value;
  Invalidate();
  AfterModify("UsePenStyle");
}

void TVxEntity::SetVisible(bool Value) {
  if (Value == FVisible || !BeforeModify("Visible")) return;
  FVisible = Value;
  AfterModify("Visible");
  Invalidate();
}

// ---------------------------------------------------------------------------
// Flags

bool TVxEntity::GetFlag(int32_t Index) const {
  if (Index < 0 || Index > 4) return false;
  return (FFlags >> Index) & 1u;
}

void TVxEntity::SetFlag(int32_t Index, bool Value) {
  if (Index < 0 || Index > 4 || GetFlag(Index) == Value) return;
  if (Value)
    FFlags |= 1u << Index;
  else
    FFlags &= ~(1u << Index);
  FlagChanged(Index);
  if (Index == 0)
    Update();
  else if (Index <= 3)
    Invalidate();
}

// ---------------------------------------------------------------------------
// Queries

bool TVxEntity::IsVisible() const {
  if (!FLayer) return GetVisible();
  return GetVisible() && FLayer->Visible() && !FLayer->Freeze();
}

bool TVxEntity::IsLayerLocked() const { return FLayer && FLayer->Lock(); }

TVxEntity* TVxEntity::GetParentEntity() const {
  TVxObject* O = Owner();
  if (!O) return nullptr;
  if (auto* E = dynamic_cast<TVxEntity*>(O)) return E;
  if (dynamic_cast<IVxEntityList*>(O)) return dynamic_cast<TVxEntity*>(O->Owner());
  return nullptr;
}

TVxColor* TVxEntity::GetActualColor() const {
  if (!GetFlag(efNormalDraw)) return nullptr;
  TVxEntity* Parent = GetParentEntity();
  switch (FColor.ByKind()) {
    case bkByLayer: {
      TVxLayer* L = Parent ? Parent->Layer() : FLayer;
      return L && L->Color() ? L->Color() : Color();
    }
    case bkByBlock:
      if (Parent) {
        TVxColor* C = Parent->GetActualColor();
        return C ? C : Color();
      }
      return Color();
    default:
      return Color();
  }
}

TVxLineType* TVxEntity::GetActualLineType() const {
  TVxEntity* Parent = GetParentEntity();
  switch (FLineType.ByKind()) {
    case bkByLayer: {
      TVxLayer* L = Parent ? Parent->Layer() : FLayer;
      return L && L->LineType() ? L->LineType() : LineType();
    }
    case bkByBlock:
      return Parent ? Parent->GetActualLineType() : LineType();
    default:
      return LineType();
  }
}

TVxLineWeight TVxEntity::GetActualLineWeight() const {
  TVxEntity* Parent = GetParentEntity();
  if (FLineWeight == lwByLayer) {
    TVxLayer* L = Parent ? Parent->Layer() : FLayer;
    return L ? L->LineWeight() : lwByLayer;
  }
  if (FLineWeight == lwByBlock) return Parent ? Parent->GetActualLineWeight() : lwByBlock;
  return FLineWeight;
}

double TVxEntity::GetActualLineTypeScale() const {
  double S = FLineTypeScale;
  if (auto* E = dynamic_cast<TVxEntity*>(Owner())) S = E->LineTypeScale();
  if (TVxDocument* Doc = GetDocument())
    if (TVxLineTypes* LT = Doc->LineTypes()) S *= LT->GlobalScale();
  return S;
}

TColor TVxEntity::GetDrawColor(int32_t Flags) const {
  TVxColor* C = GetActualColor();
  TVxLayout* L = GetLayout();
  if (C) {
    if (C->ByKind() == bkByBlock && L) return GetContrastColor(L->BackColor());
    return C->GetDrawRGB(Flags);
  }
  return L ? GetContrastColor(L->BackColor()) : clNone;
}

bool TVxEntity::HasLineTypePattern() const {
  TVxLineType* LT = GetActualLineType();
  return LT && GetFlag(efNormalDraw) && !FUsePenStyle && !LT->Value().empty();
}

TVxLayout* TVxEntity::GetLayout() const {
  if (TVxDocument* Doc = GetDocument())
    if (auto* L = dynamic_cast<TVxLayout*>(Doc->ActiveLayout())) return L;
  for (TVxObject* O = Owner(); O; O = O->Owner()) {
    if (auto* L = dynamic_cast<TVxLayout*>(O)) return L;
    if (O->Owner() == O) break;
  }
  return nullptr;
}

TColor TVxEntity::GetBackColor() const {
  TVxLayout* L = GetLayout();
  return L ? L->BackColor() : 0;
}

TRect2D TVxEntity::GetViewRect() const {
  TVxLayout* L = GetLayout();
  return L ? L->GetViewRect() : TRect2D{0, 0, 0, 0};
}

TVxPointStyle* TVxEntity::GetPointStyle() const {
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->PointStyle() : nullptr;
}

TVxTextStyles* TVxEntity::GetTextStyles() const {
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->TextStyles() : nullptr;
}

TVxObject* TVxEntity::GetDimStyles() const {
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->Part(TVxDocPart::DimStyles) : nullptr;
}

TVxObject* TVxEntity::GetHatchPatterns() const {
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->Part(TVxDocPart::HatchPatterns) : nullptr;
}

IVxAxes* TVxEntity::GetAxes(IVxAxes* Axes) const {
  if (Axes) return Axes;
  if (TVxDocument* Doc = GetDocument())
    if (auto* L = dynamic_cast<TVxLayout*>(Doc->ActiveLayout())) return L->GetActiveAxes();
  for (TVxObject* O = Owner(); O; O = O->Owner()) {
    if (auto* P = dynamic_cast<IVxAxesProvider*>(O)) return P->GetAxes();
    if (O->Owner() == O) break;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Update, drawing and repaint

int32_t TVxEntity::BeginUpdate() { return ++FUpdateDepth; }

int32_t TVxEntity::EndUpdate(IVxAxes* Axes) {
  if (FUpdateDepth > 0) --FUpdateDepth;
  if (FUpdateDepth == 0) Update(Axes);
  return FUpdateDepth;
}

bool TVxEntity::Update(IVxAxes* Axes) {
  if (FUpdateDepth > 0) return false;
  IVxAxes* A = GetAxes(Axes);
  return A ? DoUpdate(A) : false;
}

bool TVxEntity::Draw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  if (!Canvas) return false;
  IVxAxes* A = GetAxes(Axes);
  if (!A) return false;
  if (GetFlag(efSelectedOnly) && !GetFlag(efSelected)) return false;
  if (FUpdateDepth > 0 || !IsVisible()) return false;
  if ((Flags & dfPlot) && FLayer && !FLayer->Plot()) return false;
  return DoDraw(Canvas, A, Scale, Flags);
}

bool TVxEntity::RefreshRect(const TRect& Rect) {
  if (Rect.Right < Rect.Left || Rect.Bottom < Rect.Top) return false;
  if (TVxLayout* L = GetLayout()) {
    if (!L->IsRegenerating()) L->Invalidate();
  } else if (OnRefresh) {
    OnRefresh(this, Rect);
  }
  return true;
}

bool TVxEntity::InvalidateWorldRect(const TRect2D& Rect, IVxAxes* Axes) {
  IVxAxes* A = GetAxes(Axes);
  if (!A) return false;
  TRect R;
  R.Left = A->XToPixel(Rect.X1) - RepaintInflate;
  R.Right = A->XToPixel(Rect.X2) + RepaintInflate;
  R.Top = A->YToPixel(Rect.Y2) - RepaintInflate;
  R.Bottom = A->YToPixel(Rect.Y1) + RepaintInflate;
  return RefreshRect(R);
}

void TVxEntity::Invalidate(IVxAxes* Axes) { InvalidateWorldRect(FBounds, Axes); }

void TVxEntity::SetBounds(const TRect2D& Value) {
  if (Value.X1 == FBounds.X1 && Value.Y1 == FBounds.Y1 && Value.X2 == FBounds.X2 &&
      Value.Y2 == FBounds.Y2)
    return;
  FBounds = Value;
  // Only entities that belong somewhere can be in a display list; previews
  // and other loose entities change their bounds freely.
  if (Owner()) ++GBoundsGeneration;
}

uint64_t TVxEntity::BoundsGeneration() { return GBoundsGeneration; }

// ---------------------------------------------------------------------------
// Operations of the entity classes

void TVxEntity::FlagChanged(int32_t) {}
bool TVxEntity::DoUpdate(IVxAxes*) { return false; }
bool TVxEntity::DoDraw(TVxCanvas*, IVxAxes*, double, int32_t) { return false; }
void TVxEntity::GetGripPoints(TVxGripPointArray& Grips) const { Grips.clear(); }
void TVxEntity::GetOSnapPoints(TVxOSnapPointArray& Points) const { Points.clear(); }
bool TVxEntity::MoveGripPoint(const TVxGripPoint&) { return false; }
bool TVxEntity::HitTest(const TPoint2D&) const { return false; }
bool TVxEntity::HitTestRect(const TRect2D&, bool) const { return false; }
void TVxEntity::Intersect(const TVxEntity*, TPoint2DArray& Points) const { Points.clear(); }
void TVxEntity::GetPerpendicularPoints(const TPoint2D&, TPoint2DArray& Points) const {
  Points.clear();
}
bool TVxEntity::Move(double, double) { return false; }
bool TVxEntity::Mirror(const TPoint2D&, const TPoint2D&) { return false; }
bool TVxEntity::Offset(double, const TPoint2D&) { return false; }
bool TVxEntity::Rotate(const TPoint2D&, double) { return false; }
bool TVxEntity::Scale(const TPoint2D&, double) { return false; }
bool TVxEntity::Extend(const TVxEntityArray&, const TPoint2D&) { return false; }
void TVxEntity::ScaleXY(const TPoint2D&, std::vector<std::unique_ptr<TVxEntity>>& Entities, double,
                        double) const {
  Entities.clear();
}
void TVxEntity::BreakAt(const TPoint2D&, const TPoint2D&,
                        std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  Pieces.clear();
}
void TVxEntity::Trim(const TVxEntityArray&, const TPoint2D&,
                     std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  Pieces.clear();
}

bool TVxEntity::MoveFromTo(const TPoint2D& P1, const TPoint2D& P2) {
  BeforeModify("");
  bool Result = Move(P2.X - P1.X, P2.Y - P1.Y);
  AfterModify("");
  return Result;
}

// ---------------------------------------------------------------------------
// TVxObject

void TVxEntity::SetOwner(TVxObject* AOwner) {
  TVxObject::SetOwner(AOwner);
  if (dynamic_cast<TVxEntity*>(AOwner)) Update();
}

void TVxEntity::DocumentChanged(TVxDocument* ADocument, bool) {
  // The colour and line type are parts of the entity: attached to its
  // document but never registered on their own (the entity records their
  // changes under "Color" and "LineType").
  FColor.SetDocument(ADocument, false);
  FLineType.SetDocument(ADocument, false);
  Update();
}

void TVxEntity::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxEntity*>(Source);
  if (!S || S == this) return;
  TVxDocument* Doc = GetDocument();
  if (Doc && Doc == S->GetDocument()) FLayer = S->FLayer;
  FColor.CopyFrom(&S->FColor);
  FLineType.CopyFrom(&S->FLineType);
  FKey = S->FKey;
  FLineTypeScale = S->FLineTypeScale;
  FLineWeight = S->FLineWeight;
  FPenStyle = S->FPenStyle;
  FUsePenStyle = S->FUsePenStyle;
  FVisible = S->FVisible;
}

TVxLayer* TVxEntity::FindLayer(const std::string& Name) const {
  if (Name.empty()) return nullptr;
  TVxDocument* Doc = GetDocument();
  TVxLayers* Layers = Doc ? Doc->Layers() : nullptr;
  if (!Layers) return nullptr;
  // Records of one list mostly name the same few layers: the last answer
  // is checked first (still held by the table, same name).
  static thread_local const TVxLayers* LastTable = nullptr;
  static thread_local int32_t LastIndex = -1;
  static thread_local std::string LastName;
  if (LastTable == Layers && LastName == Name) {
    TVxLayer* L = Layers->GetItem(LastIndex);
    if (L && L->GetItemName() == Name) return L;
  }
  int32_t Index = Layers->IndexOfName(Name);
  LastTable = Layers;
  LastIndex = Index;
  LastName = Name;
  return Layers->GetItem(Index);
}

void TVxEntity::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteInteger(Stream, FVer);
  StreamWriteString(Stream, FKey);
  StreamWriteString(Stream, FLayer ? FLayer->Name() : std::string());
  FColor.SaveToStream(Stream);
  FLineType.SaveToStream(Stream);
  StreamWriteDouble(Stream, FLineTypeScale);
  StreamWriteInteger(Stream, FLineWeight);
  StreamWriteInteger(Stream, FPenStyle);
  StreamWriteBoolean(Stream, FUsePenStyle);
}

void TVxEntity::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  StreamReadInteger(Stream);  // record version: read and ignored
  FKey = StreamReadString(Stream);
  FLayer = FindLayer(StreamReadString(Stream));
  FColor.LoadFromStream(Stream);
  FLineType.LoadFromStream(Stream);
  FLineTypeScale = SaneScale(StreamReadDouble(Stream));
  int32_t Weight = StreamReadInteger(Stream);
  int32_t Pen = StreamReadInteger(Stream);
  if (!ValidLineWeight(Weight) || !ValidPenStyle(Pen)) throw EVxError("Invalid file format");
  FLineWeight = static_cast<TVxLineWeight>(Weight);
  FPenStyle = static_cast<TPenStyle>(Pen);
  FUsePenStyle = StreamReadBoolean(Stream);
}

void TVxEntity::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("Ver", IntToStr(FVer));
  Node->SetAttribute("Key", FKey);
  if (FLayer) Node->SetAttribute("Layer", FLayer->Name());
  FColor.SaveToXml(Node->AddChild(), "Color");
  FLineType.SaveToXml(Node->AddChild(), "LineType");
  Node->SetAttribute("LineTypeScale", RealToText(FLineTypeScale));
  Node->SetAttribute("LineWeight", IntToStr(FLineWeight));
  Node->SetAttribute("PenStyle", IntToStr(FPenStyle));
  Node->SetAttribute("UsePenStyle", FUsePenStyle ? "True" : "False");
}

void TVxEntity::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  FKey = Node->GetAttribute("Key");
  FLayer = Node->HasAttribute("Layer") ? FindLayer(Node->GetAttribute("Layer")) : nullptr;
  if (TVxXmlNode* C = Node->GetChildByName("Color")) FColor.LoadFromXml(C);
  if (TVxXmlNode* L = Node->GetChildByName("LineType")) FLineType.LoadFromXml(L);
  double Scale = 1.0;
  FLineTypeScale =
      TryStrToFloat(vxcore::Trim(Node->GetAttribute("LineTypeScale")), Scale) ? SaneScale(Scale)
                                                                             : 1.0;
  int32_t Weight = StrToIntDef(vxcore::Trim(Node->GetAttribute("LineWeight")), lwDefault);
  FLineWeight = static_cast<TVxLineWeight>(ValidLineWeight(Weight) ? Weight : lwDefault);
  int32_t Pen = StrToIntDef(vxcore::Trim(Node->GetAttribute("PenStyle")), psSolid);
  FPenStyle = static_cast<TPenStyle>(ValidPenStyle(Pen) ? Pen : psSolid);
  FUsePenStyle = XmlBool(Node, "UsePenStyle", false);
}

// ---------------------------------------------------------------------------
// Free routines

bool AppendEntities(TVxEntityArray& Target, const TVxEntityArray& Source) {
  if (Source.empty()) return false;
  Target.insert(Target.end(), Source.begin(), Source.end());
  return true;
}

bool IsEntitySelectable(const TVxEntity* Entity) {
  return Entity && Entity->IsVisible() && Entity->GetFlag(efSelectable) &&
         !Entity->IsLayerLocked();
}

TRect2D GetEntityListBounds(const TVxEntityArray& Entities, bool VisibleOnly) {
  bool Any = false;
  TRect2D R{0, 0, 0, 0};
  for (const TVxEntity* E : Entities) {
    if (!E || !ValidRect(E->Bounds()) || (VisibleOnly && !E->IsVisible())) continue;
    const TRect2D& B = E->Bounds();
    if (!Any) {
      R = B;
      Any = true;
    } else {
      R.X1 = std::min(R.X1, B.X1);
      R.Y1 = std::min(R.Y1, B.Y1);
      R.X2 = std::max(R.X2, B.X2);
      R.Y2 = std::max(R.Y2, B.Y2);
    }
  }
  return R;
}
