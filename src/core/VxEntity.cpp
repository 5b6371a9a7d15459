#include "VxEntity.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <string_view>
#include <typeinfo>

#include "VxHeldValues.h"
#include "VxCodec.h"
#include "VxStrings.h"
#include "VxDocument.h"
#include "VxDrawUtil.h"
#include "VxEntityPool.h"
#include "VxError.h"
#include "VxGeoText.h"
#include "VxLayout.h"
#include "VxNumbers.h"
#include "VxPaintFrame.h"
#include "VxSelection.h"
#include "VxStreams.h"
#include "VxXml.h"
#include "VxSameValue.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLayers.h"
#include "tables/VxLineTypes.h"

namespace {

uint64_t GBoundsGeneration = 1;

// Pixels added on every side of a repainted rectangle (line weights, grips).
constexpr int32_t RepaintInflate = 18;

bool ValidRect(const TRect2D& R) { return R.X2 >= R.X1 && R.Y2 >= R.Y1; }

// Whether an object read from Node may take its registration from it (and
// draw a fresh identifier, see TVxObject::LoadFromXml).
bool RegistersFromXml(TVxXmlNode* Node) { return Node->HasAttribute("IsDocRegister"); }

// A line-type scale read from a file: positive and finite, else the default.
double SaneScale(double V) { return std::isfinite(V) && V > 0 ? V : 1.0; }

// Strings of the entity record.  ASCII text reads and writes the same in
// UTF-8 and in the file's code page, so it skips the conversion (the bytes
// are those of StreamWriteString / StreamReadString).
void WriteText(TStream& Stream, const std::string& Value) {
  if (!IsAsciiText(Value)) {
    StreamWriteString(Stream, Value);
    return;
  }
  StreamWriteInteger(Stream, static_cast<int32_t>(Value.size()));
  if (!Value.empty()) Stream.WriteBuffer(Value.data(), static_cast<int64_t>(Value.size()));
}

std::string ReadText(TStream& Stream, bool StreamErrors = false) {
  const int64_t At = Stream.Position();
  const int32_t Length = StreamReadInteger(Stream);
  if (Length <= 0) return std::string();
  if (Length > Stream.Remaining()) {
    if (!StreamErrors) throw EVxError("Invalid file format");
    // Fails as StreamReadString does.
    Stream.SetPosition(At);
    return StreamReadString(Stream);
  }
  std::string Text(static_cast<size_t>(Length), '\0');
  Stream.ReadBuffer(Text.data(), Length);
  return IsAsciiText(Text) ? Text : AnsiToUtf8(Text);
}

// The Integer whose four little-endian bytes start at B.
int32_t LittleEndianInteger(const uint8_t* B) {
  return static_cast<int32_t>(uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 |
                              uint32_t(B[3]) << 24);
}

// A text of the entity record read where it lies in a memory stream, when
// it is ASCII: the text ReadText would give, without a copy.  False, with
// the position unchanged, for another stream or another text.
bool ReadAsciiInPlace(TStream& Stream, std::string_view& Text) {
  const uint8_t* L = Stream.ReadInPlace(4);
  if (!L) return false;
  const int32_t Length = LittleEndianInteger(L);
  if (Length <= 0) {
    Text = std::string_view();
    return true;
  }
  if (const uint8_t* T = Stream.ReadInPlace(Length)) {
    Text = std::string_view(reinterpret_cast<const char*>(T), static_cast<size_t>(Length));
    if (IsAsciiText(Text)) return true;
    Stream.SetPosition(Stream.Position() - Length - 4);
    return false;
  }
  Stream.SetPosition(Stream.Position() - 4);
  return false;
}

bool ValidLineWeight(int32_t V) { return V >= -3 && V <= 255; }
bool ValidPenStyle(int32_t V) { return V >= psSolid && V <= psAlternate; }

double SumOfMagnitudes(const TSingleDynArray& Pattern) {
  double Sum = 0;
  for (float V : Pattern) Sum += std::fabs(static_cast<double>(V));
  return Sum;
}

// What an object's dynamic class is, as the entity base asks it on every
// regeneration and paint: a cast through the class hierarchy costs more than
// drawing a small entity, so the answer is found once per class.
// Interfaces are reached through their offset in the object, which is the
// same for every object of one class.
struct TClassKinds {
  const std::type_info* Type = nullptr;
  bool Entity = false;
  bool EntityList = false;
  bool Layout = false;
  std::ptrdiff_t AxesProvider = -1;
};

template <class I>
std::ptrdiff_t InterfaceOffset(const TVxObject* O) {
  auto* P = dynamic_cast<const I*>(O);
  return P ? reinterpret_cast<const char*>(P) - reinterpret_cast<const char*>(O) : -1;
}

template <class I>
I* AtOffset(TVxObject* O, std::ptrdiff_t Offset) {
  return Offset < 0 ? nullptr : reinterpret_cast<I*>(reinterpret_cast<char*>(O) + Offset);
}

const TClassKinds& KindsOf(const TVxObject* O) {
  static thread_local std::array<TClassKinds, 8> Cache;
  static thread_local size_t Next = 0;
  // Asked mostly for objects of the class asked last (the owners of a
  // list's entities).
  static thread_local const TClassKinds* Last = nullptr;
  const std::type_info* Type = &typeid(*O);
  if (Last && Last->Type == Type) return *Last;
  for (const TClassKinds& K : Cache)
    if (K.Type == Type) {
      Last = &K;
      return K;
    }
  TClassKinds& K = Cache[Next];
  Last = &K;
  Next = (Next + 1) % Cache.size();
  K.Type = Type;
  K.Entity = dynamic_cast<const TVxEntity*>(O) != nullptr;
  K.EntityList = dynamic_cast<const IVxEntityList*>(O) != nullptr;
  K.Layout = dynamic_cast<const TVxLayout*>(O) != nullptr;
  K.AxesProvider = InterfaceOffset<IVxAxesProvider>(O);
  return K;
}

TVxEntity* AsEntity(TVxObject* O) {
  return O && KindsOf(O).Entity ? static_cast<TVxEntity*>(O) : nullptr;
}

TVxLayout* AsLayout(TVxObject* O) {
  return O && KindsOf(O).Layout ? static_cast<TVxLayout*>(O) : nullptr;
}

// The background of the active layout of the document a colour belongs to;
// False without one.
bool ActiveBackColor(TVxDocument* Doc, TColor& Back) {
  TVxLayout* Layout = Doc ? Doc->ActiveLayout() : nullptr;
  if (!Layout) return false;
  Back = Layout->BackColor();
  return true;
}

// The colour object forwards its changes to the entity's change protocol
// under "Color", the line type under "LineType".
void HookColor(TVxEntity* Entity, TVxColor* Color) {
  Color->OnChanging() = [Entity](TVxObject*, const std::string&, bool& Allow) {
    Allow = Entity->BeforeModify("Color");
  };
  Color->OnChanged() = [Entity](TVxObject*, const std::string&) {
    Entity->Invalidate();
    Entity->AfterModify("Color");
  };
}

void HookLineType(TVxEntity* Entity, TVxLineType* LineType) {
  LineType->OnChanging() = [Entity](TVxObject*, const std::string&, bool& Allow) {
    Allow = Entity->BeforeModify("LineType");
  };
  LineType->OnChanged() = [Entity](TVxObject* Sender, const std::string& PropName) {
    if (Sender == Entity->GetActualLineType() && PropName != "Name" && PropName != "Comment")
      Entity->Update();
    Entity->AfterModify("LineType");
  };
}

// The loaded record replaces identity and values alike.
void CopyRecord(const TVxObject& From, TVxObject& To) {
  TMemoryStream S;
  From.SaveToStream(S);
  S.SetPosition(0);
  To.LoadFromStream(S);
}

void Unhook(TVxObject* Obj) {
  if (!Obj) return;
  if (Obj->HasOnChanging()) Obj->OnChanging() = nullptr;
  if (Obj->HasOnChanged()) Obj->OnChanged() = nullptr;
}

}  // namespace

namespace {

// The names the property writers announce, each made once instead of on
// every change (a file read sets a few properties of every entity).
struct TPropNames {
  const std::string Color{"Color"};
  const std::string Layer{"Layer"};
  const std::string LineTypeScale{"LineTypeScale"};
  const std::string LineWeight{"LineWeight"};
};

const TPropNames& PropNames() {
  static const TPropNames Names;
  return Names;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TVxEntity::TVxEntity() : FLineTypeText(DefaultLineTypeText()) {}

// Under the address sanitizer the pool serves entities from the general
// heap, where it watches every object.
void* TVxEntity::operator new(std::size_t Size) { return TVxEntityPool::Entities().Allocate(Size); }
void TVxEntity::operator delete(void* P, std::size_t Size) noexcept {
  TVxEntityPool::Entities().Free(P, Size);
}

TVxEntity::~TVxEntity() {
  if (TEntitySide* S = FindEntitySide()) {
    Unhook(S->Color.get());
    Unhook(S->LineType.get());
    S->Color.reset();
    S->LineType.reset();
  }
}

// ---------------------------------------------------------------------------
// Key, colour and line type storage

void TVxEntity::SetKey(const std::string& Value) {
  if (Value.empty() && !FindSide()) return;
  EntitySide().Key = Value;
}

void TVxEntity::StoreLineTypeScale(double Value) {
  if (Value == 1.0 && !FindSide()) return;
  EntitySide().LineTypeScale = Value;
}

TVxEntity::TColorValue TVxEntity::ColorValue() const {
  TColorValue V;
  if (const TEntitySide* S = FindEntitySide()) {
    V.ID = S->ColorID;
    V.Status = S->ColorStatus;
  }
  V.TrueColor = FTrueColor;
  V.ByKind = static_cast<TVxByKind>(FColorByKind);
  V.Type = static_cast<TVxColorType>(FColorType);
  V.Index = FColorIndex;
  V.Registered = FColorRegistered;
  return V;
}

void TVxEntity::PutColorValue(const TColorValue& Value) {
  if (Value.ID != -1 || Value.Status != 0 || FindSide()) {
    TEntitySide& S = EntitySide();
    S.ColorID = Value.ID;
    S.ColorStatus = Value.Status;
  }
  FTrueColor = Value.TrueColor;
  FColorByKind = Value.ByKind;
  FColorType = Value.Type;
  FColorIndex = Value.Index;
  FColorRegistered = Value.Registered;
}

TVxEntity::TLineTypeValue TVxEntity::LineTypeValue() const {
  TLineTypeValue V;
  V.Text = FLineTypeText;
  if (const TEntitySide* S = FindEntitySide()) {
    V.ID = S->LineTypeID;
    V.Status = S->LineTypeStatus;
  }
  V.ByKind = static_cast<TVxByKind>(FLineTypeByKind);
  V.Registered = FLineTypeRegistered;
  return V;
}

void TVxEntity::PutLineTypeValue(TLineTypeValue Value) {
  if (Value.ID != -1 || Value.Status != 0 || FindSide()) {
    TEntitySide& S = EntitySide();
    S.LineTypeID = Value.ID;
    S.LineTypeStatus = Value.Status;
  }
  FLineTypeText = std::move(Value.Text);
  FLineTypeByKind = Value.ByKind;
  FLineTypeRegistered = Value.Registered;
}

const TVxEntity::TLineTypeRef& TVxEntity::DefaultLineTypeText() {
  static const TLineTypeRef Default(new TLineTypeText);
  return Default;
}

TVxEntity::TLineTypeRef& TVxEntity::LastLineTypeText() {
  static thread_local TLineTypeRef Last = DefaultLineTypeText();
  return Last;
}

bool TVxEntity::SameLineTypeText(const TLineTypeText& Text, std::string_view Name,
                                 std::string_view Comment, const uint8_t* Pattern, int32_t Count) {
  if constexpr (std::endian::native != std::endian::little) return false;
  return Text.Name == Name && Text.Comment == Comment &&
         Text.Value.size() == static_cast<size_t>(Count) &&
         (Count == 0 || std::memcmp(Text.Value.data(), Pattern, size_t(Count) * 4) == 0);
}

const TVxEntity::TLineTypeRef& TVxEntity::ShareLineTypeText(std::string_view Name,
                                                            std::string_view Comment,
                                                            const uint8_t* Pattern, int32_t Count) {
  // Compared as they lie in the record (little-endian singles) while the
  // bytes are those of the last text; else read and shared as usual.
  const TLineTypeRef& Last = LastLineTypeText();
  if (SameLineTypeText(*Last, Name, Comment, Pattern, Count)) return Last;
  TSingleDynArray Value(static_cast<size_t>(Count));
  for (int32_t I = 0; I < Count; ++I) {
    const uint8_t* B = Pattern + size_t(I) * 4;
    const uint32_t Bits =
        uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24;
    std::memcpy(&Value[static_cast<size_t>(I)], &Bits, 4);
  }
  ShareLineTypeText(std::string(Name), std::string(Comment), Value);
  return LastLineTypeText();
}

const TVxEntity::TLineTypeRef& TVxEntity::ShareLineTypeText(const std::string& Name,
                                                            const std::string& Comment,
                                                            const TSingleDynArray& Value) {
  // Entities mostly take their line type from the same few sources: the
  // last text made is handed out again while it matches, and so are the
  // few before it (a new entity starts with the drawing's current line type
  // and then takes its layer's: two texts in turn).
  TLineTypeRef& Last = LastLineTypeText();
  const auto Matches = [&](const TLineTypeRef& T) {
    return T && T->Name == Name && T->Comment == Comment && T->Value == Value;
  };
  if (Matches(Last)) return Last;
  static thread_local std::array<TLineTypeRef, 4> Earlier;
  for (TLineTypeRef& E : Earlier)
    if (Matches(E)) {
      std::swap(E, Last);
      return Last;
    }
  auto Text = std::make_unique<TLineTypeText>();
  Text->Name = Name;
  Text->Comment = Comment;
  Text->Value = Value;
  Text->PatternLength = SumOfMagnitudes(Text->Value);
  std::move_backward(Earlier.begin(), Earlier.end() - 1, Earlier.end());
  Earlier[0] = std::move(Last);
  Last = TLineTypeRef(Text.release());
  return Last;
}

TVxByKind TVxEntity::ColorKind() const {
  return ColorObject() ? ColorObject()->ByKind() : static_cast<TVxByKind>(FColorByKind);
}

TVxByKind TVxEntity::LineTypeKind() const {
  return LineTypeObject() ? LineTypeObject()->ByKind() : static_cast<TVxByKind>(FLineTypeByKind);
}

TVxColorType TVxEntity::OwnColorType() const {
  return ColorObject() ? ColorObject()->ColorType() : static_cast<TVxColorType>(FColorType);
}

uint8_t TVxEntity::OwnColorIndex() const {
  return ColorObject() ? ColorObject()->IndexColor() : FColorIndex;
}

TColor TVxEntity::OwnTrueColor() const {
  return ColorObject() ? ColorObject()->TrueColor() : FTrueColor;
}

void TVxEntity::CopyColor(const TVxColor* Source) {
  if (ColorObject()) {
    ColorObject()->CopyFrom(Source);
    return;
  }
  // As PutColorValue of the own value with the source's values and
  // status, the identity kept.
  const uint32_t Status = Source->Status();
  if (Status != 0 || FindSide()) EntitySide().ColorStatus = Status;
  FTrueColor = Source->TrueColor();
  FColorByKind = Source->ByKind();
  FColorType = Source->ColorType();
  FColorIndex = Source->IndexColor();
}

void TVxEntity::CopyLineType(const TVxLineType* Source) {
  if (LineTypeObject()) {
    LineTypeObject()->CopyFrom(Source);
    return;
  }
  // As PutLineTypeValue of the own value with the source's kind, status
  // and text; the text is taken only when it is another one.
  const uint32_t Status = Source->Status();
  if (Status != 0 || FindSide()) EntitySide().LineTypeStatus = Status;
  const TLineTypeRef& Text = ShareLineTypeText(Source->Name(), Source->Comment(), Source->Value());
  if (!(FLineTypeText == Text)) FLineTypeText = Text;
  FLineTypeByKind = Source->ByKind();
}

void TVxEntity::WriteColorRecord(TStream& Stream) const {
  if (ColorObject()) {
    ColorObject()->SaveToStream(Stream);
    return;
  }
  // The record of TVxColor::SaveToStream.
  const TEntitySide* S = FindEntitySide();
  StreamWriteInteger(Stream, S ? S->ColorID : -1);
  StreamWriteBoolean(Stream, FColorRegistered);
  StreamWriteByte(Stream, FColorByKind);
  StreamWriteByte(Stream, FColorType);
  StreamWriteInteger(Stream, FTrueColor);
  StreamWriteByte(Stream, FColorIndex);
}

void TVxEntity::WriteLineTypeRecord(TStream& Stream) const {
  if (LineTypeObject()) {
    LineTypeObject()->SaveToStream(Stream);
    return;
  }
  // The record of TVxLineType::SaveToStream.
  const TLineTypeText& Text = *FLineTypeText;
  const TEntitySide* S = FindEntitySide();
  StreamWriteInteger(Stream, S ? S->LineTypeID : -1);
  StreamWriteBoolean(Stream, FLineTypeRegistered);
  StreamWriteByte(Stream, FLineTypeByKind);
  WriteText(Stream, Text.Name);
  WriteText(Stream, Text.Comment);
  StreamWriteInteger(Stream, static_cast<int32_t>(Text.Value.size()));
  for (float V : Text.Value) StreamWriteSingle(Stream, V);
}

std::unique_ptr<TVxColor> TVxEntity::NewColorObject(TVxObject* AOwner,
                                                    TVxDocument* ADocument) const {
  auto C = std::make_unique<TVxColor>();
  C->SetOwner(AOwner);
  C->SetDocument(ADocument, false);
  // Identity and values exactly as stored, through the colour's own record.
  TMemoryStream S;
  WriteColorRecord(S);
  S.SetPosition(0);
  C->LoadFromStream(S);
  C->SetStatus(ColorObject() ? ColorObject()->Status() : ColorValue().Status);
  return C;
}

std::unique_ptr<TVxLineType> TVxEntity::NewLineTypeObject(TVxObject* AOwner,
                                                          TVxDocument* ADocument) const {
  auto L = std::make_unique<TVxLineType>();
  L->SetOwner(AOwner);
  L->SetDocument(ADocument, false);
  if (LineTypeObject()) {
    L->CopyFrom(LineTypeObject());
    return L;
  }
  // The identity through the record (with empty texts), the values copied
  // from a loose line type that holds them.
  const TLineTypeValue Own = LineTypeValue();
  TMemoryStream S;
  StreamWriteInteger(S, Own.ID);
  StreamWriteBoolean(S, Own.Registered);
  StreamWriteByte(S, Own.ByKind);
  StreamWriteInteger(S, 0);
  StreamWriteInteger(S, 0);
  StreamWriteInteger(S, 0);
  S.SetPosition(0);
  L->LoadFromStream(S);
  TVxLineType Values;
  Values.SetName(Own.Text->Name);
  Values.SetComment(Own.Text->Comment);
  Values.SetValue(Own.Text->Value);
  Values.SetByKind(Own.ByKind);
  Values.SetStatus(Own.Status);
  L->CopyFrom(&Values);
  return L;
}

void TVxEntity::CopyOwnColorTo(TVxColor& Target) const {
  if (ColorObject()) {
    Target.CopyFrom(ColorObject());
    return;
  }
  // The values of the colour's own record (WriteColorRecord), as
  // NewColorObject loads them.
  const TColorValue V = ColorValue();
  Target.FByKind = V.ByKind;
  Target.FColorType = V.Type;
  Target.FTrueColor = V.TrueColor;
  Target.FIndexColor = V.Index;
  Target.SetStatus(V.Status);
}

TVxColor* TVxEntity::Color() const {
  if (!ColorObject()) {
    auto* Self = const_cast<TVxEntity*>(this);
    EntitySide().Color = NewColorObject(Self, DocumentLink());
    HookColor(Self, ColorObject());
  }
  return ColorObject();
}

TVxLineType* TVxEntity::LineType() const {
  if (!LineTypeObject()) {
    auto* Self = const_cast<TVxEntity*>(this);
    EntitySide().LineType = NewLineTypeObject(Self, DocumentLink());
    HookLineType(Self, LineTypeObject());
  }
  return LineTypeObject();
}

void TVxEntity::ReadLineTypeRecord(TStream& Stream) {
  if (LineTypeObject()) {
    LineTypeObject()->LoadFromStream(Stream);
    return;
  }
  // The record of TVxLineType::LoadFromStream, read straight into the
  // plain value (ASCII texts without the code-page conversion): ID,
  // Registered and ByKind, six bytes taken at once, then the texts.
  uint8_t Head[6];
  Stream.ReadBuffer(Head, sizeof Head);
  const int32_t ID = LittleEndianInteger(Head);
  const bool Registered = Head[4] != 0;
  const uint8_t Kind = Head[5];
  if (Kind > bkByBlock) throw EVxError("Invalid line type record");
  // As PutLineTypeValue with the status kept.
  auto TakeIdentity = [&] {
    if (ID != -1 || FindSide()) EntitySide().LineTypeID = ID;
    // A registered object always has a document.
    FLineTypeRegistered = Registered && DocumentLink() != nullptr;
    FLineTypeByKind = Kind;
  };
  // The texts of a record in a memory stream mostly repeat, byte for byte,
  // those of the record before: the text they gave is taken again.
  struct TLastTexts {
    std::string Bytes;
    TLineTypeRef Text;
  };
  static thread_local TLastTexts Last;
  const uint8_t* Begin = Stream.ReadInPlace(0);
  if (Begin && !Last.Bytes.empty() &&
      Stream.Remaining() >= static_cast<int64_t>(Last.Bytes.size()) &&
      std::memcmp(Begin, Last.Bytes.data(), Last.Bytes.size()) == 0) {
    Stream.ReadInPlace(static_cast<int64_t>(Last.Bytes.size()));
    if (!(FLineTypeText == Last.Text)) FLineTypeText = Last.Text;
    TakeIdentity();
    return;
  }
  // Else a record of a memory stream is mostly compared where it lies with
  // the line type of the record before.
  bool Shared = false;
  std::string_view Name, Comment;
  if (const int64_t At = Stream.Position(); ReadAsciiInPlace(Stream, Name)) {
    const uint8_t* Pattern = nullptr;
    int32_t N = -1;
    if (ReadAsciiInPlace(Stream, Comment) && Stream.Remaining() >= 4) {
      N = StreamReadInteger(Stream);
      if (N >= 0 && N <= Stream.Remaining() / 4) Pattern = Stream.ReadInPlace(int64_t(N) * 4);
    }
    if (Pattern) {
      // The entity mostly holds that text already (a reused entity, or the
      // default one of a new entity).
      if (!SameLineTypeText(*FLineTypeText, Name, Comment, Pattern, N))
        FLineTypeText = ShareLineTypeText(Name, Comment, Pattern, N);
      Shared = true;
      // Short texts only: a long pattern is not worth keeping twice.
      const auto Size = static_cast<size_t>(Stream.Position() - At);
      if (Size <= 256) {
        Last.Bytes.assign(reinterpret_cast<const char*>(Begin), Size);
        Last.Text = FLineTypeText;
      }
    } else {
      Stream.SetPosition(At);
    }
  }
  if (!Shared) {
    const std::string Name = ReadText(Stream, true);
    const std::string Comment = ReadText(Stream, true);
    const int32_t N = StreamReadInteger(Stream);
    if (N < 0 || N > Stream.Remaining() / 4) throw EVxError("Stream read error");
    TSingleDynArray Pattern(static_cast<size_t>(N));
    for (float& V : Pattern) V = StreamReadSingle(Stream);
    FLineTypeText = ShareLineTypeText(Name, Comment, Pattern);
  }
  TakeIdentity();
}

void TVxEntity::ReadColorRecord(TStream& Stream) {
  if (ColorObject()) {
    // Read by a loose colour of the document the entity's own belongs to.
    TVxColor C;
    C.SetOwner(this);
    C.SetDocument(DocumentLink(), false);
    C.LoadFromStream(Stream);
    TakeColor(C);
    return;
  }
  // The record of TVxColor::LoadFromStream, read straight into the plain
  // value: ID, Registered, ByKind, ColorType, TrueColor, IndexColor, twelve
  // bytes taken at once.
  uint8_t Head[12];
  Stream.ReadBuffer(Head, sizeof Head);
  const int32_t ID = LittleEndianInteger(Head);
  const bool Registered = Head[4] != 0;
  const uint8_t Kind = Head[5];
  const uint8_t Type = Head[6];
  const TColor True = LittleEndianInteger(Head + 7);
  const uint8_t Index = Head[11];
  if (Kind > bkByBlock || Type > ctTrueColor) throw EVxError("Invalid colour record");
  // As PutColorValue with the status kept.
  if (ID != -1 || FindSide()) EntitySide().ColorID = ID;
  // A registered object always has a document.
  FColorRegistered = Registered && DocumentLink() != nullptr;
  FColorByKind = Kind;
  FColorType = Type;
  FTrueColor = True;
  FColorIndex = Index;
}

void TVxEntity::TakeColor(const TVxColor& Loaded) {
  if (ColorObject()) {
    CopyRecord(Loaded, *ColorObject());
    return;
  }
  TColorValue V = ColorValue();
  V.ID = Loaded.ID();
  V.Registered = Loaded.IsDocRegister();
  V.ByKind = Loaded.ByKind();
  V.Type = Loaded.ColorType();
  V.TrueColor = Loaded.TrueColor();
  V.Index = Loaded.IndexColor();
  PutColorValue(V);
}

void TVxEntity::TakeLineType(const TVxLineType& Loaded) {
  if (LineTypeObject()) {
    CopyRecord(Loaded, *LineTypeObject());
    return;
  }
  TLineTypeValue V = LineTypeValue();
  V.ID = Loaded.ID();
  V.Registered = Loaded.IsDocRegister();
  V.ByKind = Loaded.ByKind();
  V.Text = ShareLineTypeText(Loaded.Name(), Loaded.Comment(), Loaded.Value());
  PutLineTypeValue(std::move(V));
}

TColor TVxEntity::OwnDrawRGB(int32_t Flags) const {
  if (ColorObject()) return ColorObject()->GetDrawRGB(Flags);
  // As TVxColor::GetDrawRGB.
  const TVxColorType Type = static_cast<TVxColorType>(FColorType);
  const uint8_t Index = FColorIndex;
  if ((Flags & 2) != 0) return clBlack;
  if ((Flags & 1) != 0 && Type == ctIndexColor && Index == 7) return clBlack;
  TColor Back = clBlack;
  TVxDocument* Doc = DocumentLink() ? DocumentLink() : GetDocument();
  switch (Type) {
    case ctTrueColor: return FTrueColor;
    case ctIndexColor:
      if (Index == 0) return clNone;
      if (Index == 7 && ActiveBackColor(Doc, Back)) return GetContrastColor(Back);
      return PaletteColor(Index);
    case ctNone: return ActiveBackColor(Doc, Back) ? GetContrastColor(Back) : clWhite;
  }
  return clNone;
}

const TSingleDynArray& TVxEntity::OwnLinePattern() const {
  return LineTypeObject() ? LineTypeObject()->Value() : FLineTypeText->Value;
}

double TVxEntity::OwnPatternLength() const {
  return LineTypeObject() ? LineTypeObject()->GetPatternLength() : FLineTypeText->PatternLength;
}

void TVxEntity::InitWithDocument(TVxDocument* ADocument, bool ARegister) {
  SetDocument(ADocument, ARegister);
  if (!ADocument) return;
  FLayer = ADocument->ActiveLayer();
  if (TVxColor* C = ADocument->ActiveColor()) CopyColor(C);
  if (TVxLineType* L = ADocument->ActiveLineType()) CopyLineType(L);
  if (TVxLineTypes* LT = ADocument->LineTypes()) StoreLineTypeScale(SaneScale(LT->CurrentScale()));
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
  if (Value == FLayer || !BeforeModify(PropNames().Layer)) return;
  FLayer = Value;
  if (Value) {
    // Styles that follow the layer take its values.  The line weight is the
    // entity's own (ByLayer follows the layer when drawn): a change of layer
    // changes no other property.
    if (ColorKind() == bkByLayer && Value->Color()) CopyColor(Value->Color());
    if (LineTypeKind() == bkByLayer && Value->LineType()) CopyLineType(Value->LineType());
  }
  AfterModify(PropNames().Layer);
  Invalidate();
}

void TVxEntity::SetColor(TVxColor* Value) {
  if (!Value || Value == ColorObject() || !BeforeModify(PropNames().Color)) return;
  CopyColor(Value);
  if (ColorKind() == bkByLayer && FLayer && FLayer->Color()) CopyColor(FLayer->Color());
  AfterModify(PropNames().Color);
  Invalidate();
}

void TVxEntity::SetOwnColor(TVxByKind ByKind, TVxColorType Type, TColor TrueColor, uint8_t Index) {
  // The colour object, when made, is what SetColor hands the values to.
  const auto Through = [&](TVxColor& C) {
    C.FByKind = ByKind;
    C.FColorType = Type;
    C.FTrueColor = TrueColor;
    C.FIndexColor = Index;
  };
  if (ColorObject()) {
    TVxColor C;
    CopyOwnColorTo(C);
    Through(C);
    SetColor(&C);
    return;
  }
  const TEntitySide* Side = FindEntitySide();
  const uint32_t Status = Side ? Side->ColorStatus : 0;
  const std::string& Name = PropNames().Color;
  if (!BeforeModify(Name)) return;
  if (ColorObject()) {
    // Made meanwhile (by the undo record) from the values held before.
    TVxColor C;
    C.SetStatus(Status);
    Through(C);
    CopyColor(&C);
  } else {
    // The values alone change: identity and status stay.
    FColorByKind = ByKind;
    FColorType = Type;
    FTrueColor = TrueColor;
    FColorIndex = Index;
  }
  if (ColorKind() == bkByLayer && FLayer && FLayer->Color()) CopyColor(FLayer->Color());
  AfterModify(Name);
  Invalidate();
}

void TVxEntity::SetLineType(TVxLineType* Value) {
  if (!Value || Value == LineTypeObject() || !BeforeModify("LineType")) return;
  CopyLineType(Value);
  if (LineTypeKind() == bkByLayer && FLayer && FLayer->LineType()) CopyLineType(FLayer->LineType());
  Update();
  AfterModify("LineType");
}

void TVxEntity::SetLineTypeScale(double Value) {
  if (!(Value > 0) || !std::isfinite(Value) || IsSameValue(Value, LineTypeScale())) return;
  const std::string& Name = PropNames().LineTypeScale;
  if (!BeforeModify(Name)) return;
  StoreLineTypeScale(Value);
  Update();
  AfterModify(Name);
}

void TVxEntity::SetLineWeight(TVxLineWeight Value) {
  if (Value == FLineWeight) return;
  const std::string& Name = PropNames().LineWeight;
  if (!BeforeModify(Name)) return;
  FLineWeight = Value;
  Invalidate();
  AfterModify(Name);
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
  NoteChange();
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

bool TVxEntity::MarkSelected(bool Value) {
  if (GetFlag(efSelected) == Value) return false;
  NoteChange();
  if (Value)
    FFlags |= 1u << efSelected;
  else
    FFlags &= ~(1u << efSelected);
  FlagChanged(efSelected);
  return true;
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
  const TClassKinds& Kinds = KindsOf(O);
  if (Kinds.Entity) return static_cast<TVxEntity*>(O);
  if (Kinds.EntityList) return AsEntity(O->Owner());
  return nullptr;
}

TVxColor* TVxEntity::ResolveColor(const TVxEntity*& Own) const {
  Own = this;
  switch (ColorKind()) {
    case bkByLayer: {
      TVxEntity* Parent = GetParentEntity();
      TVxLayer* L = Parent ? Parent->Layer() : FLayer;
      return L ? L->Color() : nullptr;
    }
    case bkByBlock:
      // A parent without a colour of its own to give (flag 0 off) leaves
      // this entity's own.
      if (TVxEntity* Parent = GetParentEntity(); Parent && Parent->GetFlag(efNormalDraw))
        return Parent->ResolveColor(Own);
      return nullptr;
    default: return nullptr;
  }
}

TVxColor* TVxEntity::GetActualColor() const {
  if (!GetFlag(efNormalDraw)) return nullptr;
  const TVxEntity* Own = this;
  TVxColor* C = ResolveColor(Own);
  return C ? C : Own->Color();
}

TVxLineType* TVxEntity::ResolveLineType(const TVxEntity*& Own) const {
  Own = this;
  TVxEntity* Parent = GetParentEntity();
  switch (LineTypeKind()) {
    case bkByLayer: {
      TVxLayer* L = Parent ? Parent->Layer() : FLayer;
      return L ? L->LineType() : nullptr;
    }
    case bkByBlock: return Parent ? Parent->ResolveLineType(Own) : nullptr;
    default: return nullptr;
  }
}

TVxLineType* TVxEntity::GetActualLineType() const {
  const TVxEntity* Own = this;
  TVxLineType* L = ResolveLineType(Own);
  return L ? L : Own->LineType();
}

const TSingleDynArray& TVxEntity::GetActualLinePattern() const {
  const TVxEntity* Own = this;
  const TVxLineType* L = ResolveLineType(Own);
  return L ? L->Value() : Own->OwnLinePattern();
}

double TVxEntity::GetActualPatternLength() const {
  const TVxEntity* Own = this;
  const TVxLineType* L = ResolveLineType(Own);
  return L ? L->GetPatternLength() : Own->OwnPatternLength();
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
  double S = LineTypeScale();
  if (TVxEntity* E = AsEntity(Owner())) S = E->LineTypeScale();
  if (TVxDocument* Doc = GetDocument())
    if (TVxLineTypes* LT = Doc->LineTypes()) S *= LT->GlobalScale();
  return S;
}

TColor TVxEntity::GetDrawColor(int32_t Flags) const {
  if (!GetFlag(efNormalDraw)) {
    TVxLayout* L = GetLayout();
    return L ? GetContrastColor(L->BackColor()) : clNone;
  }
  const TVxEntity* Own = this;
  const TVxColor* C = ResolveColor(Own);
  const TVxByKind Kind = C ? C->ByKind() : Own->ColorKind();
  if (Kind == bkByBlock)
    if (TVxLayout* L = GetLayout()) return GetContrastColor(L->BackColor());
  return C ? C->GetDrawRGB(Flags) : Own->OwnDrawRGB(Flags);
}

bool TVxEntity::HasLineTypePattern() const {
  return GetFlag(efNormalDraw) && !FUsePenStyle && !GetActualLinePattern().empty();
}

TVxLayout* TVxEntity::GetLayout() const {
  if (TVxDocument* Doc = GetDocument())
    if (TVxLayout* L = Doc->ActiveLayout()) return L;
  for (TVxObject* O = Owner(); O; O = O->Owner()) {
    if (TVxLayout* L = AsLayout(O)) return L;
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

TVxDimStyles* TVxEntity::GetDimStyles() const {
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->DimStyles() : nullptr;
}

TVxHatchPatterns* TVxEntity::GetHatchPatterns() const {
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->HatchPatterns() : nullptr;
}

IVxAxes* TVxEntity::GetAxes(IVxAxes* Axes) const {
  if (Axes) return Axes;
  if (TVxDocument* Doc = GetDocument())
    if (TVxLayout* L = Doc->ActiveLayout()) return L->GetActiveAxes();
  for (TVxObject* O = Owner(); O; O = O->Owner()) {
    if (auto* P = AtOffset<IVxAxesProvider>(O, KindsOf(O).AxesProvider)) return P->GetAxes();
    if (O->Owner() == O) break;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Update, drawing and repaint

bool TVxEntity::UpdateOutsideBracket(IVxAxes* Axes) {
  IVxAxes* A = GetAxes(Axes);
  if (!A) return false;
  const TRect2D Old = FBounds;
  const bool Done = DoUpdate(A);
  // An entity whose bounds changed repaints where it was and where it is,
  // whatever its kind repainted itself.
  if (Done && Owner() &&
      (Old.X1 != FBounds.X1 || Old.Y1 != FBounds.Y1 || Old.X2 != FBounds.X2 ||
       Old.Y2 != FBounds.Y2))
    InvalidateWorldRect(VxRepaintBounds(Old, FBounds), A);
  return Done;
}

bool TVxEntity::Draw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  if (!Canvas) return false;
  IVxAxes* A = Axes ? Axes : GetAxes(nullptr);
  if (!A) return false;
  if (GetFlag(efSelectedOnly) && !GetFlag(efSelected)) return false;
  if (FUpdateDepth > 0 || !IsVisible()) return false;
  if ((Flags & dfPlot) && FLayer && !FLayer->Plot()) return false;
  return DoDraw(Canvas, A, Scale, Flags);
}

TVxPaintKind TVxEntity::PaintSegment(const TVxPaintFrame& Frame, double Scale, int32_t Flags,
                                     TVxPaintSegment& Out, TVxPaintEnds* Ends) const {
  // Draw's own tests, for the frame's canvas and view.
  if (!Frame.Canvas() || !Frame.Axes()) return TVxPaintKind::Draw;
  if (GetFlag(efSelectedOnly) && !GetFlag(efSelected)) return TVxPaintKind::None;
  if (FUpdateDepth > 0 || !IsVisible()) return TVxPaintKind::None;
  if ((Flags & dfPlot) && FLayer && !FLayer->Plot()) return TVxPaintKind::None;
  return DoPaintSegment(Frame, Scale, Flags, Out, Ends);
}

TVxPaintKind TVxEntity::DoPaintSegment(const TVxPaintFrame&, double, int32_t, TVxPaintSegment&,
                                       TVxPaintEnds*) const {
  return TVxPaintKind::Draw;
}

bool TVxEntity::RefreshRect(const TRect& Rect) {
  if (Rect.Right < Rect.Left || Rect.Bottom < Rect.Top) return false;
  if (TVxLayout* L = GetLayout()) {
    // An entity of the model shown in its own panel repaints its region
    // alone; an entity of no list (a command's preview) is never in the
    // drawing, only over it.
    if (!L->IsRegenerating()) {
      if (!Owner())
        L->InvalidateOverlay();
      else if (L->ModelType() && Owner() == L->GetEntities())
        L->InvalidateRect(Rect, true);
      else
        L->Invalidate();
    }
  } else if (const TEntitySide* S = FindEntitySide(); S && S->OnRefresh) {
    S->OnRefresh(this, Rect);
  }
  return true;
}

bool TVxEntity::InvalidateWorldRect(const TRect2D& Rect, IVxAxes* Axes) {
  // Nothing of a drawing being read is painted, and its whole view repaints
  // once the read ends (TVxDocument::FinishFileLoad): an entity read has no
  // region of its own to repaint meanwhile.  An entity an import is making
  // (in no list yet) is shown nowhere either, not even over the drawing.
  if (const TVxDocument* Doc = DocumentLink()) {
    const int32_t State = Doc->State();
    if (State == TVxDocument::dsLoading) return false;
    if ((State & TVxDocument::dsLoading) != 0 && !Owner()) return false;
  }
  if (const TVxEntity* O = AsEntity(Owner()); O && O->FBuildingParts) return false;
  IVxAxes* A = GetAxes(Axes);
  if (!A) return false;
  return RefreshRect(A->WorldToPixelRect(Rect, RepaintInflate));
}

TRect2D VxRepaintBounds(const TRect2D& Old, const TRect2D& New) {
  if (!(Old.X2 >= Old.X1 && Old.Y2 >= Old.Y1)) return New;
  if (!(New.X2 >= New.X1 && New.Y2 >= New.Y1)) return Old;
  return UnionRects(Old, New);
}

void TVxEntity::Invalidate(IVxAxes* Axes) { InvalidateWorldRect(FBounds, Axes); }

void TVxEntity::SetBounds(const TRect2D& Value) {
  if (Value.X1 == FBounds.X1 && Value.Y1 == FBounds.Y1 && Value.X2 == FBounds.X2 &&
      Value.Y2 == FBounds.Y2)
    return;
  FBounds = Value;
  // Only entities that belong somewhere can be in a display list; previews,
  // loose entities and entities no index holds yet change their bounds
  // freely.
  if (FIndexed && Owner()) ++GBoundsGeneration;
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
void TVxEntity::GetIntersectGeometry(TVxEntityGeometry& Geometry) const { Geometry.Kind = egNone; }
bool TVxEntity::GetNearestPoint(const TPoint2D& P, TPoint2D& Q) const {
  TVxEntityGeometry G;
  GetNearestGeometry(G);
  return GetNearestPointOnGeometry(P, G, Q);
}

// ---------------------------------------------------------------------------
// Edits: the common checks and the change bracket around the kinds' Do-edits

bool TVxEntity::CanEdit(TVxEdit) const { return false; }
bool TVxEntity::RecordBox(TRect2D&) const { return false; }

void TVxEntity::DoMove(double, double) {}
void TVxEntity::DoMirror(const TPoint2D&, const TPoint2D&) {}
void TVxEntity::DoOffset(double, const TPoint2D&) {}
void TVxEntity::DoRotate(const TPoint2D&, double) {}
void TVxEntity::DoScale(const TPoint2D&, double) {}
bool TVxEntity::DoExtend(const TVxEntityArray&, const TPoint2D&) { return false; }
void TVxEntity::DoScaleXY(const TPoint2D&, std::vector<std::unique_ptr<TVxEntity>>&, double,
                          double) const {}
void TVxEntity::DoBreakAt(const TPoint2D&, const TPoint2D&,
                          std::vector<std::unique_ptr<TVxEntity>>&) const {}
void TVxEntity::DoTrim(const TVxEntityArray&, const TPoint2D&,
                       std::vector<std::unique_ptr<TVxEntity>>&) const {}

bool TVxEntity::ApplyEdit(const std::function<void()>& Change) {
  BeforeModify("");
  Change();
  const bool Result = Update(nullptr);
  AfterModify("");
  return Result;
}

bool TVxEntity::Move(double DX, double DY) {
  if (!CanEdit(TVxEdit::Move) || IsLayerLocked() ||
      (IsEqual(DX, 0.0, VxEditEps) && IsEqual(DY, 0.0, VxEditEps)))
    return false;
  return ApplyEdit([&] { DoMove(DX, DY); });
}

bool TVxEntity::Mirror(const TPoint2D& P1, const TPoint2D& P2) {
  if (!CanEdit(TVxEdit::Mirror) || IsLayerLocked() || IsEqualPoint(P1, P2, VxEditEps)) return false;
  return ApplyEdit([&] { DoMirror(P1, P2); });
}

bool TVxEntity::AcceptsOffset(double, const TPoint2D&) const { return true; }

bool TVxEntity::Offset(double Distance, const TPoint2D& SidePoint) {
  if (!CanEdit(TVxEdit::Offset) || IsLayerLocked() || IsEqual(Distance, 0.0, VxEditEps) ||
      !AcceptsOffset(Distance, SidePoint))
    return false;
  return ApplyEdit([&] { DoOffset(Distance, SidePoint); });
}

bool TVxEntity::Rotate(const TPoint2D& Base, double Angle) {
  if (!CanEdit(TVxEdit::Rotate) || IsLayerLocked() || IsEqual(Angle, 0.0, VxEditEps)) return false;
  return ApplyEdit([&] { DoRotate(Base, Angle); });
}

bool TVxEntity::Scale(const TPoint2D& Base, double Factor) {
  if (!CanEdit(TVxEdit::Scale) || IsLayerLocked() || IsEqual(Factor, 0.0, VxEditEps) ||
      IsEqual(Factor, 1.0, VxEditEps))
    return false;
  return ApplyEdit([&] { DoScale(Base, Factor); });
}

bool TVxEntity::Extend(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint) {
  if (!CanEdit(TVxEdit::Extend) || IsLayerLocked()) return false;
  return DoExtend(Boundaries, PickPoint);
}

void TVxEntity::ScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                        double SX, double SY) const {
  Entities.clear();
  if (IsEqual(SX, 0.0, VxEditEps) || IsEqual(SY, 0.0, VxEditEps)) return;
  DoScaleXY(Base, Entities, SX, SY);
}

namespace {

// A piece of another kind (a circle's arc, a construction line's rays, a
// spline's polylines) is made without a document: assigned from its entity,
// it takes colour, line type and weights, but not the layer, a reference
// into the document's table.  Each piece of a break or a trim joins its
// entity's document (unregistered) and its layer.
void HandOverPieces(const TVxEntity& From, std::vector<std::unique_ptr<TVxEntity>>& Pieces) {
  TVxDocument* Doc = From.GetDocument();
  for (std::unique_ptr<TVxEntity>& Piece : Pieces) {
    if (!Piece) continue;
    if (Doc && Piece->GetDocument() != Doc) Piece->SetDocument(Doc, false);
    if (Piece->GetDocument() == Doc && Piece->Layer() != From.Layer())
      Piece->SetLayer(From.Layer());
  }
}

}  // namespace

void TVxEntity::BreakAt(const TPoint2D& P1, const TPoint2D& P2,
                        std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  Pieces.clear();
  if (IsLayerLocked()) return;
  DoBreakAt(P1, P2, Pieces);
  HandOverPieces(*this, Pieces);
}

void TVxEntity::Trim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
                     std::vector<std::unique_ptr<TVxEntity>>& Pieces) const {
  Pieces.clear();
  if (IsLayerLocked()) return;
  DoTrim(Boundaries, PickPoint, Pieces);
  HandOverPieces(*this, Pieces);
}

double TVxEntity::PickAperture() const {
  return VxPickAperture(GetAxes(nullptr), TVxSelection::Aperture);
}

bool TVxEntity::MoveFromTo(const TPoint2D& P1, const TPoint2D& P2) {
  return Move(P2.X - P1.X, P2.Y - P1.Y);
}

// ---------------------------------------------------------------------------
// TVxObject

void TVxEntity::SetOwner(TVxObject* AOwner) {
  TVxObject::SetOwner(AOwner);
  if (AsEntity(AOwner)) Update();
}

void TVxEntity::DocumentChanged(TVxDocument* ADocument, bool) {
  // The colour and line type are parts of the entity: attached to its
  // document but never registered on their own (the entity records their
  // changes under "Color" and "LineType").  As for any object, a change of
  // document or registration gives them a fresh (empty) identity.
  if (ColorObject()) ColorObject()->SetDocument(ADocument, false);
  if (LineTypeObject()) LineTypeObject()->SetDocument(ADocument, false);
  // Without a side record and unregistered, the identity is empty already
  // (a new entity, as every entity a file read makes).
  const bool Identified = FindSide() != nullptr;
  if ((DocumentMoved() || FColorRegistered) && (Identified || FColorRegistered)) {
    TColorValue V = ColorValue();
    V.ID = -1;
    V.Registered = false;
    PutColorValue(V);
  }
  if ((DocumentMoved() || FLineTypeRegistered) && (Identified || FLineTypeRegistered)) {
    TLineTypeValue V = LineTypeValue();
    V.ID = -1;
    V.Registered = false;
    PutLineTypeValue(std::move(V));
  }
  Update();
}

void TVxEntity::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxEntity*>(Source);
  if (!S || S == this) return;
  TVxDocument* Doc = GetDocument();
  if (Doc && Doc == S->GetDocument()) FLayer = S->FLayer;
  if (S->ColorObject()) {
    CopyColor(S->ColorObject());
  } else if (ColorObject()) {
    CopyColor(S->NewColorObject(nullptr, nullptr).get());
  } else {
    const TColorValue Mine = ColorValue();
    TColorValue V = S->ColorValue();
    V.ID = Mine.ID;
    V.Registered = Mine.Registered;
    PutColorValue(V);
  }
  if (S->LineTypeObject()) {
    CopyLineType(S->LineTypeObject());
  } else if (LineTypeObject()) {
    CopyLineType(S->NewLineTypeObject(nullptr, nullptr).get());
  } else {
    TLineTypeValue V = LineTypeValue();
    const TLineTypeValue From = S->LineTypeValue();
    V.ByKind = From.ByKind;
    V.Status = From.Status;
    V.Text = From.Text;
    PutLineTypeValue(std::move(V));
  }
  SetKey(S->Key());
  StoreLineTypeScale(S->LineTypeScale());
  FLineWeight = S->FLineWeight;
  FPenStyle = S->FPenStyle;
  FUsePenStyle = S->FUsePenStyle;
  FVisible = S->FVisible;
}

TVxLayer* TVxEntity::FindLayer(std::string_view Name) const {
  if (Name.empty()) return nullptr;
  TVxDocument* Doc = GetDocument();
  TVxLayers* Layers = Doc ? Doc->Layers() : nullptr;
  if (!Layers) return nullptr;
  // Records of one list mostly name the same few layers: the last answer
  // is checked first (still held by the table under that name).
  static thread_local const TVxLayers* LastTable = nullptr;
  static thread_local int32_t LastIndex = -1;
  if (LastTable == Layers) {
    TVxLayer* L = Layers->GetItem(LastIndex);
    if (L && L->Name() == Name) return L;
  }
  int32_t Index = Layers->IndexOfName(std::string(Name));
  LastTable = Layers;
  LastIndex = Index;
  return Layers->GetItem(Index);
}

void TVxEntity::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteInteger(Stream, FVer);
  WriteText(Stream, Key());
  WriteText(Stream, FLayer ? FLayer->Name() : std::string());
  WriteColorRecord(Stream);
  WriteLineTypeRecord(Stream);
  StreamWriteDouble(Stream, LineTypeScale());
  StreamWriteInteger(Stream, FLineWeight);
  StreamWriteInteger(Stream, FPenStyle);
  StreamWriteBoolean(Stream, FUsePenStyle);
}

void TVxEntity::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  StreamReadInteger(Stream);  // record version: read and ignored
  SetKey(ReadText(Stream));
  std::string_view LayerName;
  std::string Read;
  if (!ReadAsciiInPlace(Stream, LayerName)) LayerName = Read = ReadText(Stream);
  FLayer = FindLayer(LayerName);
  ReadColorRecord(Stream);
  ReadLineTypeRecord(Stream);
  StoreLineTypeScale(SaneScale(VxReadHeldDouble(Stream, 1.0)));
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
  Node->SetAttribute("Key", Key());
  if (FLayer) Node->SetAttribute("Layer", FLayer->Name());
  auto* Self = const_cast<TVxEntity*>(this);
  if (ColorObject())
    ColorObject()->SaveToXml(Node->AddChild(), "Color");
  else
    NewColorObject(Self, DocumentLink())->SaveToXml(Node->AddChild(), "Color");
  if (LineTypeObject())
    LineTypeObject()->SaveToXml(Node->AddChild(), "LineType");
  else
    NewLineTypeObject(Self, DocumentLink())->SaveToXml(Node->AddChild(), "LineType");
  Node->SetAttribute("LineTypeScale", RealToText(LineTypeScale()));
  Node->SetAttribute("LineWeight", IntToStr(FLineWeight));
  Node->SetAttribute("PenStyle", IntToStr(FPenStyle));
  Node->SetAttribute("UsePenStyle", FUsePenStyle ? "True" : "False");
}

void TVxEntity::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  SetKey(Node->GetAttribute("Key"));
  std::string_view Value;
  std::string Scratch;
  FLayer = Node->FindAttributeValue("Layer", Value, Scratch) ? FindLayer(Value) : nullptr;
  // A child is read over the current values by a loose copy of them.  The
  // outcome depends on nothing but the child's attribute text and the
  // values read over, unless the child registers (which draws an
  // identifier): the records of a list mostly repeat the same children
  // over the same values, so the last outcome is taken again when both
  // match.
  if (TVxXmlNode* C = Node->GetChildByName("Color")) {
    struct TMemo {
      bool Valid = false;
      bool WithDocument = false;
      std::string Attributes;
      TColorValue In, Out;
    };
    static thread_local TMemo Memo;
    if (!ColorObject() && Memo.Valid && Memo.WithDocument == (DocumentLink() != nullptr) &&
        Memo.In == ColorValue() && Memo.Attributes == C->Attributes()) {
      PutColorValue(Memo.Out);
    } else {
      const TColorValue In = ColorValue();
      std::unique_ptr<TVxColor> Loaded = NewColorObject(this, DocumentLink());
      Loaded->LoadFromXml(C);
      TakeColor(*Loaded);
      Memo.Valid = !ColorObject() && !RegistersFromXml(C);
      if (Memo.Valid) {
        Memo.WithDocument = DocumentLink() != nullptr;
        Memo.Attributes = C->Attributes();
        Memo.In = In;
        Memo.Out = ColorValue();
      }
    }
  }
  if (TVxXmlNode* L = Node->GetChildByName("LineType")) {
    struct TMemo {
      bool Valid = false;
      bool WithDocument = false;
      std::string Attributes;
      TLineTypeValue In, Out;
    };
    static thread_local TMemo Memo;
    if (!LineTypeObject() && Memo.Valid && Memo.WithDocument == (DocumentLink() != nullptr) &&
        Memo.In == LineTypeValue() && Memo.Attributes == L->Attributes()) {
      PutLineTypeValue(Memo.Out);
    } else {
      const TLineTypeValue In = LineTypeValue();
      std::unique_ptr<TVxLineType> Loaded = NewLineTypeObject(this, DocumentLink());
      Loaded->LoadFromXml(L);
      TakeLineType(*Loaded);
      Memo.Valid = !LineTypeObject() && !RegistersFromXml(L);
      if (Memo.Valid) {
        Memo.WithDocument = DocumentLink() != nullptr;
        Memo.Attributes = L->Attributes();
        Memo.In = In;
        Memo.Out = LineTypeValue();
      }
    }
  }
  Node->FindAttributeValue("LineTypeScale", Value, Scratch);
  StoreLineTypeScale(SaneScale(VxHeldText(Node, vxtext::TrimView(Value), 1.0)));
  Node->FindAttributeValue("LineWeight", Value, Scratch);
  int32_t Weight = StrToIntDef(vxtext::TrimView(Value), lwDefault);
  FLineWeight = static_cast<TVxLineWeight>(ValidLineWeight(Weight) ? Weight : lwDefault);
  Node->FindAttributeValue("PenStyle", Value, Scratch);
  int32_t Pen = StrToIntDef(vxtext::TrimView(Value), psSolid);
  FPenStyle = static_cast<TPenStyle>(ValidPenStyle(Pen) ? Pen : psSolid);
  FUsePenStyle = vxstyles::BoolAttr(Node, "UsePenStyle", false);
}

// ---------------------------------------------------------------------------
// Free routines

bool AppendEntities(TVxEntityArray& Target, const TVxEntityArray& Source) {
  if (Source.empty()) return false;
  Target.insert(Target.end(), Source.begin(), Source.end());
  return true;
}

bool IsEntitySelectable(const TVxEntity* Entity) {
  return Entity && Entity->IsVisible() && Entity->GetFlag(efSelectable) && !Entity->IsLayerLocked();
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

// ---------------------------------------------------------------------------
// Entity geometry

namespace {

// The smaller difference of two directions in degrees, across the 0/360
// seam.
double DirectionDiff(double A, double B) {
  double D = std::fmod(std::fabs(A - B), 360.0);
  return D > 180.0 ? 360.0 - D : D;
}

}  // namespace

bool GetNearestPointOnGeometry(const TPoint2D& P, const TVxEntityGeometry& G, TPoint2D& Foot) {
  switch (G.Kind) {
    case egSegment: Foot = GetNearestPointOnSegment(P, G.Segment); return true;
    case egLine: Foot = GetPerpFootOnLine(P, G.Line); return true;
    case egRay: {
      Foot = GetPerpFootOnLine(P, G.Line);
      const double A = GetAngle(G.Line.P1, Foot);
      // The base point itself lies on the ray.
      if (A < 0) return true;
      return DirectionDiff(A, GetAngle(G.Line.P1, G.Line.P2)) <= 1.0;
    }
    case egCircle: Foot = GetNearestPointOnCircle(P, G.Circle); return true;
    case egArc: Foot = GetNearestPointOnArc(P, G.Arc); return true;
    case egEllipse: Foot = GetNearestPointOnEllipse(P, G.Ellipse); return true;
    case egPolyline:
      if (G.Points.size() < 2) return false;
      Foot = GetNearestPointOnPolyline(P, G.Points);
      return true;
    case egSegarcs:
      if (G.Segarcs.empty()) return false;
      Foot = GetNearestPointOnSegarcs(P, G.Segarcs);
      return true;
    case egNone:
    case egChildren: return false;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Registered entity kinds

namespace {

std::map<int32_t, TVxEntityKindInfo>& EntityKinds() {
  static std::map<int32_t, TVxEntityKindInfo> Kinds;
  return Kinds;
}

}  // namespace

void RegisterEntitySample(int32_t TypeID, const std::string& Name, TVxEntitySampleFactory Sample) {
  EntityKinds()[TypeID] = TVxEntityKindInfo{TypeID, Name, std::move(Sample)};
}

std::vector<TVxEntityKindInfo> RegisteredEntityKinds() {
  std::vector<TVxEntityKindInfo> Kinds;
  for (const auto& [TypeID, Kind] : EntityKinds()) Kinds.push_back(Kind);
  return Kinds;
}

void VxUpdateEntity(TVxObject* Obj) {
  if (!Obj) return;
  if (TVxEntity* E = AsEntity(Obj))
    E->Update();
  else if (auto* U = dynamic_cast<IVxEntityUpdate*>(Obj))
    U->Update();
}
