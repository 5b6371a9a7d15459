// The property editor framework and the standard editors on a test gadget
// that publishes a property of every kind, and on the drawing's entities.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VxCanvas.h"
#include "VxCircle.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxError.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxObject.h"
#include "VxPropConsts.h"
#include "VxPropDocEditors.h"
#include "VxPropEditors.h"
#include "VxPropStringsEdit.h"
#include "VxPropTypes.h"
#include "VxText.h"
#include "VxTypeInfo.h"

namespace {

using namespace VxPropTypes;

// The object behind TTestGadget's Child property. A sub-row of the Child row writes straight into
// it, so Depth changes here while the gadget's pointer stays the same.
class TTestChild : public TVxObject {
  Q_GADGET
  Q_PROPERTY(int Depth READ Depth WRITE SetDepth)
  Q_PROPERTY(std::string Name READ Name WRITE SetName)

 public:
  // The override is needed because staticMetaObject is not virtual: without it an object of this
  // class would answer with the base's meta-object, and a lookup through MetaObject() would miss
  // Depth and Name.
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int Depth() const { return FDepth; }
  void SetDepth(int V) { FDepth = V; }
  std::string Name() const { return FName; }
  void SetName(const std::string& V) { FName = V; }

 private:
  int FDepth = 0;
  std::string FName;
};

// A gadget with a published property of every kind the editors know.
class TTestGadget : public TVxObject {
  Q_GADGET
  Q_PROPERTY(int Count READ Count WRITE SetCount)
  Q_PROPERTY(uchar Percent READ Percent WRITE SetPercent)
  Q_PROPERTY(uint Mask READ Mask WRITE SetMask)
  Q_PROPERTY(char Letter READ Letter WRITE SetLetter)
  Q_PROPERTY(TKind Kind READ Kind WRITE SetKind)
  Q_PROPERTY(TStyles Styles READ Styles WRITE SetStyles)
  Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
  Q_PROPERTY(double Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Size READ Size WRITE SetSize)
  Q_PROPERTY(qlonglong Big READ Big WRITE SetBig)
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
  Q_PROPERTY(QVariant Data READ Data WRITE SetData)
  Q_PROPERTY(TTestChild* Child READ Child WRITE SetChild)
  Q_PROPERTY(QFont Font READ Font WRITE SetFont)
  Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
  Q_PROPERTY(VxPropTypes::TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(VxPropTypes::TCursor Cursor READ Cursor WRITE SetCursor)
  Q_PROPERTY(VxPropTypes::TFontCharset Charset READ Charset WRITE SetCharset)
  Q_PROPERTY(VxPropTypes::TModalResult Result READ Result WRITE SetResult)
  Q_PROPERTY(VxPropTypes::TTabOrder TabOrder READ TabOrder WRITE SetTabOrder)
  Q_PROPERTY(VxPropTypes::TShortCut ShortCut READ ShortCut WRITE SetShortCut)
  Q_PROPERTY(VxPropTypes::TDate Date READ Date WRITE SetDate)
  Q_PROPERTY(VxPropTypes::TTime Time READ Time WRITE SetTime)
  Q_PROPERTY(VxPropTypes::TDateTime Stamp READ Stamp WRITE SetStamp)
  Q_PROPERTY(VxPropTypes::TCaption Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(VxPropTypes::TComponentName ComponentName READ ComponentName WRITE SetComponentName)
  Q_PROPERTY(TPenStyle PenStyle READ PenStyle WRITE SetPenStyle)
  Q_PROPERTY(TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle)
  Q_PROPERTY(int Fixed READ Fixed)
  Q_PROPERTY(QList<double> Dashes READ Dashes WRITE SetDashes)

 public:
  // The values run from 0 without gaps, so a value equals its position in the name list: 2 is
  // kArc. The fixed underlying type int makes it well defined to store a number beyond kCircle,
  // which the enumeration test does with 9.
  enum TKind : int { kNone, kLine, kArc, kCircle };
  Q_ENUM(TKind)
  enum TStyle { sBold = 1, sItalic = 2, sUnderline = 4, sStrike = 8 };
  // TStyles is a QFlags over single bits, so an ordinal written to it is a sum of elements: 5 is 1
  // + 4, sBold with sUnderline.
  Q_DECLARE_FLAGS(TStyles, TStyle)
  Q_FLAG(TStyles)

  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
// Makes a getter returning a copy, a setter, and a public field F##Name. The field is public so
// that a test can store a raw value directly. The macro must be used after TKind and TStyles are
// declared, because the getters' return types are looked up at once, unlike the types named in
// Q_PROPERTY.
#define VX_FIELD(Type, Name, Init)               \
  Type Name() const { return F##Name; }          \
  void Set##Name(const Type& V) { F##Name = V; } \
  Type F##Name = Init;
  VX_FIELD(int, Count, 0)
  VX_FIELD(uchar, Percent, 0)
  VX_FIELD(uint, Mask, 0)
  VX_FIELD(char, Letter, 'A')
  VX_FIELD(TKind, Kind, kNone)
  VX_FIELD(TStyles, Styles, {})
  VX_FIELD(bool, Flag, false)
  VX_FIELD(double, Width, 0)
  VX_FIELD(float, Size, 0)
  VX_FIELD(qlonglong, Big, 0)
  VX_FIELD(std::string, Name, "")
  VX_FIELD(QString, Title, "")
  VX_FIELD(QVariant, Data, QVariant())
  VX_FIELD(QFont, Font, QFont())
  VX_FIELD(QStringList, Lines, {})
  VX_FIELD(VxPropTypes::TColor, Color, VxPropTypes::TColor(0))
  VX_FIELD(TCursor, Cursor, TCursor(0))
  VX_FIELD(TFontCharset, Charset, TFontCharset(0))
  VX_FIELD(TModalResult, Result, TModalResult(0))
  VX_FIELD(TTabOrder, TabOrder, TTabOrder(0))
  VX_FIELD(TShortCut, ShortCut, TShortCut(0))
  VX_FIELD(TDate, Date, {})
  VX_FIELD(TTime, Time, {})
  VX_FIELD(TDateTime, Stamp, {})
  VX_FIELD(TCaption, Caption, {})
  VX_FIELD(TComponentName, ComponentName, {})
  VX_FIELD(TPenStyle, PenStyle, psSolid)
  VX_FIELD(TBrushStyle, BrushStyle, bsSolid)
  VX_FIELD(QList<double>, Dashes, {})
#undef VX_FIELD
  TTestChild* Child() const { return FChild; }
  // Keeps just the pointer. The gadget has no part in the child's lifetime, so the child must stay
  // alive while anything still reaches it through the gadget.
  void SetChild(TTestChild* V) { FChild = V; }
  // The property has no WRITE accessor, which makes it the read-only case. Its type is int, as
  // Count's is, so the two differ in writability and not in the editor chosen for them.
  int Fixed() const { return 42; }
  TTestChild* FChild = nullptr;
};

// Another class with a Count of another type and a Name of the same type.
class TOtherGadget : public TVxObject {
  Q_GADGET
  Q_PROPERTY(double Count READ Count WRITE SetCount)
  Q_PROPERTY(std::string name READ Name WRITE SetName)

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  // The value type is double against TTestGadget's int, so the two Count properties cannot share a
  // row. The other property is published as "name" in lower case, which lets the tests see which
  // class's property a row is using for an object.
  double Count() const { return FCount; }
  void SetCount(double V) { FCount = V; }
  std::string Name() const { return FName; }
  void SetName(const std::string& V) { FName = V; }
  double FCount = 0;
  std::string FName;
};

// A component: found by its name; its name property is a component name.
class TTestComponent : public TVxObject {
  Q_GADGET
  Q_PROPERTY(VxPropTypes::TComponentName Name READ Name WRITE SetName)
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  // The type TComponentName, not plain std::string, is what marks this property as the component's
  // name: it selects the component name editor, and the row is left out below a component
  // reference.
  VxPropTypes::TComponentName Name() const { return FName; }
  void SetName(const VxPropTypes::TComponentName& V) { FName = V; }
  int Tag() const { return FTag; }
  void SetTag(int V) { FTag = V; }
  VxPropTypes::TComponentName FName;
  int FTag = 0;
};

// Holds the two property types that need help from outside: Target becomes a component reference
// once TTestComponent is registered as a component class, and Where has a type for which no
// special editor exists until a test registers one.
class TTestHolder : public TVxObject {
  Q_GADGET
  Q_PROPERTY(TTestComponent* Target READ Target WRITE SetTarget)
  Q_PROPERTY(QPoint Where READ Where WRITE SetWhere)

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  TTestComponent* Target() const { return FTarget; }
  // A bare pointer without ownership; null means that no component is chosen, which the editor
  // shows as an empty text.
  void SetTarget(TTestComponent* V) { FTarget = V; }
  QPoint Where() const { return FWhere; }
  void SetWhere(const QPoint& V) { FWhere = V; }
  TTestComponent* FTarget = nullptr;
  QPoint FWhere;
};

// An editor a host adds for points.
class TPointEditor : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  // Formats the point as "x,y": QPoint(3, -4) gives "3,-4". toPoint() yields (0,0) when the
  // variant holds no point, so the text is never empty.
  std::string GetValue() override {
    QPoint P = GetVarValue().toPoint();
    return std::to_string(P.x()) + "," + std::to_string(P.y());
  }
};

// The address of the one static record is the identity of the editor class, and the tests compare
// these pointers. The record holds the class name, the parent's record that InheritsFrom can
// follow, and the factory. Returning a fresh record per call would break the comparisons.
TVxPropEditorClass TPointEditor::StaticClass() {
  static const TVxPropEditorClassInfo Info{
      "TPointEditor", TVxPropEditor::StaticClass(),
      [](void* Owner, int32_t Count) -> std::unique_ptr<TVxPropEditor> {
        return std::make_unique<TPointEditor>(Owner, Count);
      }};
  return &Info;
}

// Has the signature BuildPropEditors expects of its class callback. Both host hooks are null and
// the kinds are the default set, so what comes back is the framework's own choice.
TVxPropEditorClass StdClass(TVxObject* Obj, const TVxPropInfo* Info) {
  return VxSelectEditorClass(Obj, Info, pkDefault, nullptr, nullptr);
}

// The editor of one property of the objects.
std::unique_ptr<TVxPropEditor> EditorOf(const std::vector<TVxObject*>& Objects,
                                        const std::string& Name) {
  // Builds the rows for the whole selection, moves the wanted one out and lets the rest go with
  // the list. The name must match in case. The result is null when the property is not common to
  // the objects or has no editor. The editor works on the objects themselves, so they have to
  // outlive it.
  TVxPropEditorList List;
  BuildPropEditors(nullptr, Objects, tkAny, false, List, StdClass, false);
  for (auto& E : List)
    if (E->GetName() == Name) return std::move(E);
  return nullptr;
}

// Keeps the order of the list, so comparing the result with a literal vector checks the order of
// the rows as well as their presence.
std::vector<std::string> Names(const TVxPropEditorList& List) {
  std::vector<std::string> R;
  for (const auto& E : List) R.push_back(E->GetName());
  return R;
}

// Gives the refusal's message, or an empty string when the text was accepted. Just EVxError is
// caught: an exception of another type leaves the helper and fails the test.
std::string ErrorOf(TVxPropEditor& E, const std::string& Text) {
  try {
    E.SetValue(Text);
  } catch (const EVxError& Error) {
    return Error.what();
  }
  return std::string();
}

TEST(PropInspTypeInfoTest, KindsNamesAndRangesOfEveryPropertyType) {
  // The list is used further down for its order. The table goes through lookups by name instead,
  // so it does not depend on positions.
  const TVxPropList& L = VxGetPropList(&TTestGadget::staticMetaObject);
  struct TCase {
    const char* Name;
    TVxTypeKind Kind;
    const char* TypeName;
  };
  // An empty TypeName means that the name is not checked for that row. Aliased types keep names
  // and kinds of their own: Color is an integer named "TColor", and Date is a float named "TDate".
  // The kind alone therefore cannot tell Color from Count.
  const TCase Cases[] = {
      {"ID", tkInteger, "int"},
      {"Count", tkInteger, "int"},
      {"Letter", tkChar, "Char"},
      {"Kind", tkEnumeration, "TKind"},
      {"Styles", tkSet, ""},
      {"Flag", tkEnumeration, "Boolean"},
      {"Width", tkFloat, "double"},
      {"Big", tkInt64, ""},
      {"Name", tkLString, "string"},
      {"Title", tkWString, "QString"},
      {"Data", tkVariant, "Variant"},
      {"Child", tkClass, "TTestChild"},
      {"Font", tkClass, "TFont"},
      {"Lines", tkClass, "TStrings"},
      {"Color", tkInteger, "TColor"},
      {"Date", tkFloat, "TDate"},
      {"Caption", tkLString, "TCaption"},
      {"PenStyle", tkEnumeration, ""},
      {"Dashes", tkDynArray, ""},
  };
  for (const TCase& C : Cases) {
    const TVxPropInfo* P = VxGetPropInfo(&TTestGadget::staticMetaObject, C.Name);
    // Stops the test here, because the next checks dereference P.
    ASSERT_NE(P, nullptr) << C.Name;
    EXPECT_EQ(P->PropType->Kind, C.Kind) << C.Name;
    if (*C.TypeName) {
      EXPECT_EQ(P->PropType->Name, C.TypeName) << C.Name;
    }
  }
  // Declaration order, inherited first; the sorted listing by name.
  ASSERT_GE(L.size(), 3u);
  // ID comes from the base class and has no writer. It stands first in any unsorted listing of
  // these classes, which the later tests rely on when they index rows by number.
  EXPECT_EQ(L[0]->Name, "ID");
  EXPECT_EQ(L[1]->Name, "Count");
  EXPECT_FALSE(L[0]->HasWriter);
  // The second argument asks for the listing by name. Comparing neighbours is enough to prove the
  // whole order, and the comparison ignores case as the sorting does.
  const TVxPropList& S = VxGetPropList(&TTestGadget::staticMetaObject, true);
  for (size_t i = 1; i < S.size(); ++i)
    EXPECT_LE(QString::fromStdString(S[i - 1]->Name)
                  .compare(QString::fromStdString(S[i]->Name), Qt::CaseInsensitive),
              0);
  // The limits come from the C++ type: uchar gives 0 to 255, which is also the range named in the
  // integer editor's refusal.
  const TVxTypeInfo* Percent = VxGetPropInfo(&TTestGadget::staticMetaObject, "Percent")->PropType;
  EXPECT_EQ(Percent->MinValue, 0);
  EXPECT_EQ(Percent->MaxValue, 255);
  EXPECT_TRUE(VxGetPropInfo(&TTestGadget::staticMetaObject, "Mask")->PropType->IsUnsigned32());
  // "kind" is looked up in lower case on purpose of the check: property names match without regard
  // to case, and so do enumeration names, where "KCIRCLE" gives 3. An unknown name gives -1, which
  // is not an error here but has to be tested by the caller.
  const TVxTypeInfo* Kind = VxGetPropInfo(&TTestGadget::staticMetaObject, "kind")->PropType;
  EXPECT_EQ(Kind->GetEnumName(2), "kArc");
  EXPECT_EQ(Kind->GetEnumValue("KCIRCLE"), 3);
  EXPECT_EQ(Kind->GetEnumValue("kSquare"), -1);
  // Class types with the inheritance test; one information per type.
  const TVxTypeInfo* Line = VxTypeInfo<TVxLine*>();
  EXPECT_TRUE(Line->InheritsFrom(VxTypeInfo<TVxEntity*>()));
  EXPECT_FALSE(VxTypeInfo<TVxEntity*>()->InheritsFrom(Line));
  // Compares addresses. A type has one information record, however it is reached, so code may
  // compare types by pointer.
  EXPECT_EQ(VxTypeInfo<double>(), VxGetPropInfo(&TTestGadget::staticMetaObject, "Width")->PropType);
}

TEST(PropInspTypeInfoTest, ReadsAndWritesThroughThePublishedAccessors) {
  TTestGadget G;
  TTestChild Child;
  auto P = [](const char* N) { return VxGetPropInfo(&TTestGadget::staticMetaObject, N); };
  VxSetOrdProp(&G, P("Count"), -7);
  // The value has its top bit set. It must come back as 4294967280, not as -16, which is why
  // ordinals travel as int64_t and the reading is checked below.
  VxSetOrdProp(&G, P("Mask"), 0xFFFFFFF0u);
  VxSetOrdProp(&G, P("Kind"), 2);
  VxSetOrdProp(&G, P("Styles"), 5);
  // 1.5 is exact in binary, so it survives the way from long double to float and can be compared
  // with ==.
  VxSetFloatProp(&G, P("Size"), 1.5L);
  VxSetStrProp(&G, P("Name"), "墙");
  VxSetStrProp(&G, P("Title"), "标题");
  VxSetObjectProp(&G, P("Child"), &Child);
  EXPECT_EQ(G.Count(), -7);
  EXPECT_EQ(G.Mask(), 0xFFFFFFF0u);
  EXPECT_EQ(VxGetOrdProp(&G, P("Mask")), int64_t(0xFFFFFFF0u));
  EXPECT_EQ(G.Kind(), TTestGadget::kArc);
  EXPECT_EQ(int(G.Styles()), 5);
  EXPECT_EQ(G.Size(), 1.5f);
  EXPECT_EQ(G.Name(), "墙");
  EXPECT_EQ(VxGetStrProp(&G, P("Title")), "标题");
  EXPECT_EQ(VxGetObjectProp(&G, P("Child")), &Child);
  // A property without a writer refuses by throwing; it does not ignore the value silently.
  EXPECT_THROW(VxSetOrdProp(&G, P("Fixed"), 1), EVxError);
  // An object of another class is refused by an object reference.
  TOtherGadget Other;
  // The setter takes a TTestChild pointer, so letting a TOtherGadget through would leave a pointer
  // of the wrong type in the gadget. The class is checked before the write.
  EXPECT_THROW(VxSetObjectProp(&G, P("Child"), &Other), EVxError);
}

// A named function, because VxDirectRun takes its reader as a template argument.
int64_t ZeroOf(const TVxObject*) { return 0; }

// The readers of the entities' stored values give what the properties'
// own readers give, for entities of several classes and values.
TEST(PropInspTypeInfoTest, StoredReadersGiveWhatThePropertyReadersGive) {
  RegisterEntityTypes();
  VxRegisterDrawingReaders();
  TVxDocument Doc;
  std::vector<std::unique_ptr<TVxEntity>> Entities;
  Entities.push_back(CreateEntity<TVxLine>(&Doc, true));
  Entities.push_back(CreateEntity<TVxCircle>(&Doc, true));
  Entities.push_back(CreateEntity<TVxText>(&Doc, false));
  Entities.push_back(CreateEntity<TVxLine>(&Doc, false));
  // Starts at 1 so that the first entity keeps the values it was created with and those are
  // compared too. The second gets scale 0.5, weight 35 and psDash; the third 0.75, -1 and psDot;
  // the fourth 1.0 with the second's weight and pen style.
  for (size_t i = 1; i < Entities.size(); ++i) {
    TVxEntity* E = Entities[i].get();
    E->SetKey("钥匙" + std::to_string(i));
    E->SetLineTypeScale(0.25 * static_cast<double>(i + 1));
    // The negative weight checks that the sign survives the widening to int64_t.
    E->SetLineWeight(static_cast<TVxLineWeight>(i == 2 ? -1 : 35));
    E->SetPenStyle(i == 2 ? psDot : psDash);
    E->SetUsePenStyle(i != 2);
    E->SetVisible(i == 2);
  }
  for (const auto& Owned : Entities) {
    const TVxEntity* E = Owned.get();
    int Direct = 0;
    for (const TVxPropInfo* P : VxGetPropList(E->MetaObject())) {
      const TVxDirectReader& R = P->Direct;
      // Properties without a direct reader have nothing to compare. The counter guards the test
      // itself: if the readers were absent, the loop would otherwise pass without checking
      // anything.
      if (!R.Ord && !R.Float && !R.Str) continue;
      ++Direct;
      SCOPED_TRACE(P->Name);
      // Calls the property's READ accessor through Qt's meta-object system. This is the reference
      // against which the direct reader is held.
      const QVariant V = P->Prop.readOnGadget(static_cast<const void*>(E));
      if (R.Ord) {
        EXPECT_EQ(VxGetOrdProp(E, P), V.toLongLong());
      } else if (R.Float) {
        EXPECT_EQ(VxGetFloatProp(E, P), V.toDouble());
      } else {
        // The variant holds a std::string, a type QVariant has no built-in conversion for, so the
        // text is taken from its storage. The cast is valid only while a property with a Str
        // reader has exactly the type std::string.
        EXPECT_EQ(VxGetStrProp(E, P), *static_cast<const std::string*>(V.constData()));
      }
    }
    // ID, Key, LineTypeScale, LineWeight, PenStyle, UsePenStyle, Visible.
    EXPECT_EQ(Direct, 7) << E->MetaObject()->className();
  }
  // The run readers count the objects from the first on whose value is the
  // one given, up to the first other value or missing object.
  std::vector<TVxObject*> Objs;
  for (const auto& E : Entities) Objs.push_back(E.get());
  // With the entities numbered 0 to 3, the list ends up as 0, 1, 1, 2, 3, null, 2. It has a
  // neighbouring repeat, which gives runs longer than one, and an object behind the gap that a run
  // started before the null must not reach.
  Objs.insert(Objs.begin() + 2, Objs[1]);
  Objs.push_back(nullptr);
  Objs.push_back(Objs[3]);
  int Runs = 0;
  for (const TVxPropInfo* P : VxGetPropList(&TVxEntity::staticMetaObject)) {
    const TVxDirectReader& R = P->Direct;
    if (!R.OrdRun && !R.FloatRun && !R.StrRun) continue;
    ++Runs;
    // Tries each start position with the value of each object present, so the value sought is
    // often not the one at the start, and the run must then be 0. Starting at the null entry gives
    // 0 as well.
    for (size_t From = 0; From < Objs.size(); ++From)
      for (const TVxObject* O : Objs) {
        if (!O) continue;
        // Same is counted one object at a time with the single-value reader and serves as the
        // expected result. For Key, starting at position 1 with entity 1's value, it counts the
        // two entries of entity 1 and stops at entity 2, giving 2.
        size_t Same = 0;
        size_t Run = 0;
        // The run reader gets a pointer into the middle of the list and the number of objects left
        // from there, not the total; a total would let it read past the end.
        TVxObject* const* At = Objs.data() + From;
        const size_t Count = Objs.size() - From;
        if (R.OrdRun) {
          while (Same < Count && At[Same] && R.Ord(At[Same]) == R.Ord(O)) ++Same;
          Run = R.OrdRun(At, Count, R.Ord(O));
        } else if (R.FloatRun) {
          while (Same < Count && At[Same] && R.Float(At[Same]) == R.Float(O)) ++Same;
          Run = R.FloatRun(At, Count, R.Float(O));
        } else {
          while (Same < Count && At[Same] && R.Str(At[Same]) == R.Str(O)) ++Same;
          Run = R.StrRun(At, Count, R.Str(O));
        }
        EXPECT_EQ(Run, Same) << P->Name << " from " << From;
      }
  }
  // ID, Key, LineTypeScale, LineWeight, PenStyle, UsePenStyle, Visible.
  EXPECT_EQ(Runs, 7);
  // A reader must fit the property's type and the class must declare it.
  const auto Zero = [](const TVxObject*) -> int64_t { return 0; };
  // LineTypeScale is a floating-point property, so an ordinal reader does not fit it.
  EXPECT_THROW(VxRegisterDirectReader(&TVxEntity::staticMetaObject, "LineTypeScale", {.Ord = Zero}),
               EVxError);
  // TVxLine merely inherits LineWeight. The reader has to be registered on TVxEntity, the class
  // that declares it.
  EXPECT_THROW(VxRegisterDirectReader(&TVxLine::staticMetaObject, "LineWeight", {.Ord = Zero}),
               EVxError);
  // The single reader fits, but the run reader beside it is of the float sort. The two have to
  // agree in kind, otherwise runs would be compared in another type than single values.
  EXPECT_THROW(VxRegisterDirectReader(&TVxEntity::staticMetaObject, "LineWeight",
                                      {.Ord = Zero, .FloatRun = &VxDirectRun<ZeroOf, long double>}),
               EVxError);
  // Shows that the refused registrations left the table alone: with Zero in place the weight would
  // read 0 instead of the 35 set above.
  EXPECT_EQ(
      VxGetOrdProp(Entities[3].get(), VxGetPropInfo(&TVxLine::staticMetaObject, "LineWeight")), 35);
}

TEST(PropInspEditorsTest, EditorSelectionByTypeThenByKind) {
  struct TCase {
    const char* Prop;
    TVxPropEditorClass Class;
  };
  // The pairs worth noting are at the edges: Flag is handled as an enumeration, Fixed still gets
  // the integer editor under the default kinds, and Dashes, an array, falls back to the base
  // class.
  const TCase Cases[] = {
      {"Count", TVxIntegerPropEditor::StaticClass()},
      {"Letter", TVxCharPropEditor::StaticClass()},
      {"Kind", TVxEnumPropEditor::StaticClass()},
      {"Flag", TVxEnumPropEditor::StaticClass()},
      {"Styles", TVxSetPropEditor::StaticClass()},
      {"Width", TVxFloatPropEditor::StaticClass()},
      {"Big", TVxInt64PropEditor::StaticClass()},
      {"Name", TVxStringPropEditor::StaticClass()},
      {"Title", TVxStringPropEditor::StaticClass()},
      {"Data", TVxVariantPropEditor::StaticClass()},
      {"Child", TVxClassPropEditor::StaticClass()},
      {"Font", TVxFontPropEditor::StaticClass()},
      {"Lines", TVxStringsPropEditor::StaticClass()},
      {"Color", TVxColorPropEditor::StaticClass()},
      {"Cursor", TVxCursorPropEditor::StaticClass()},
      {"Charset", TVxFontCharsetPropEditor::StaticClass()},
      {"Result", TVxModalResultPropEditor::StaticClass()},
      {"TabOrder", TVxTabOrderPropEditor::StaticClass()},
      {"ShortCut", TVxShortCutPropEditor::StaticClass()},
      {"Date", TVxDatePropEditor::StaticClass()},
      {"Time", TVxTimePropEditor::StaticClass()},
      {"Stamp", TVxDateTimePropEditor::StaticClass()},
      {"Caption", TVxCaptionPropEditor::StaticClass()},
      {"ComponentName", TVxComponentNamePropEditor::StaticClass()},
      {"PenStyle", TVxPenStylePropEditor::StaticClass()},
      {"BrushStyle", TVxBrushStylePropEditor::StaticClass()},
      {"Fixed", TVxIntegerPropEditor::StaticClass()},
      {"Dashes", TVxPropEditor::StaticClass()},
  };
  TTestGadget G;
  for (const TCase& C : Cases)
    EXPECT_EQ(StdClass(&G, VxGetPropInfo(&TTestGadget::staticMetaObject, C.Prop)), C.Class)
        << C.Prop;
  const TVxPropInfo* Fixed = VxGetPropInfo(&TTestGadget::staticMetaObject, "Fixed");
  // Without pkReadOnly a property without writer is left out; the host's
  // answer comes first; the filter may exclude.
  EXPECT_EQ(VxSelectEditorClass(&G, Fixed, 1 << pkProperties, nullptr, nullptr), nullptr);
  EXPECT_EQ(VxSelectEditorClass(&G, Fixed, 1 << pkEvents, nullptr, nullptr), nullptr);
  // The kinds are 0 here, which would admit nothing, and the property has no writer, yet the
  // host's class is returned. A host's answer is therefore not subject to the kinds filter.
  EXPECT_EQ(VxSelectEditorClass(
                &G, Fixed, 0,
                [](TVxObject*, const TVxPropInfo*, TVxPropEditorClass& C) {
                  C = TVxColorPropEditor::StaticClass();
                },
                nullptr),
            TVxColorPropEditor::StaticClass());
  // The filter hook has the last word: with the default kinds Fixed would be listed, and clearing
  // Include turns the result into null.
  EXPECT_EQ(
      VxSelectEditorClass(&G, Fixed, pkDefault, nullptr,
                          [](TVxObject*, const TVxPropInfo*, bool& Include) { Include = false; }),
      nullptr);
  // Follows the parent links of the class records. An enumeration editor is not an integer editor,
  // so a test for the integer class does not catch enumerations.
  EXPECT_TRUE(TVxColorPropEditor::StaticClass()->InheritsFrom(TVxOrdinalPropEditor::StaticClass()));
  EXPECT_FALSE(TVxEnumPropEditor::StaticClass()->InheritsFrom(TVxIntegerPropEditor::StaticClass()));
}

TEST(PropInspEditorsTest, BuildListsCommonPropertiesInDeclarationOrder) {
  TTestGadget A, B;
  TOtherGadget O;
  TVxPropEditorList One;
  BuildPropEditors(nullptr, {&A}, tkAny, false, One, StdClass, false);
  ASSERT_FALSE(One.empty());
  EXPECT_EQ(One[0]->GetName(), "ID");
  EXPECT_EQ(One[1]->GetName(), "Count");
  // A kind without an editor of its own shows "(Unknown)".
  auto Dashes =
      std::find_if(One.begin(), One.end(), [](auto& E) { return E->GetName() == "Dashes"; });
  // Guards the dereference of the iterator in the next check.
  ASSERT_NE(Dashes, One.end());
  EXPECT_EQ((*Dashes)->GetValue(), "(Unknown)");
  // Several objects: the component name serves one object only.
  TVxPropEditorList Two;
  BuildPropEditors(nullptr, {&A, &B}, tkAny, false, Two, StdClass, false);
  std::vector<std::string> N2 = Names(Two);
  EXPECT_EQ(std::count(N2.begin(), N2.end(), "ComponentName"), 0);
  // TabOrder is withheld from several objects too. Together with ComponentName this accounts for
  // the difference of exactly two rows between the lists of one and of two objects.
  EXPECT_EQ(std::count(N2.begin(), N2.end(), "TabOrder"), 0);
  EXPECT_EQ(std::count(N2.begin(), N2.end(), "Count"), 1);
  EXPECT_EQ(Two.size() + 2, One.size());
  // Another class: Count differs in type and is left out; name matches
  // "Name" without regard to case; ID is inherited by both.
  TVxPropEditorList Mixed;
  BuildPropEditors(nullptr, {&A, &O}, tkAny, false, Mixed, StdClass, false);
  EXPECT_EQ(Names(Mixed), (std::vector<std::string>{"ID", "Name"}));
  // The row takes its name "Name" from the first object, while the pair for the second object
  // keeps that object's own property, spelled "name".
  EXPECT_EQ(Mixed[1]->GetPropInfoAt(1)->Name, "name");
  // Different editor classes for the objects: left out.
  TVxPropEditorList Split;
  BuildPropEditors(
      nullptr, {&A, &B}, tkAny, false, Split,
      [&](TVxObject* Obj, const TVxPropInfo* Info) -> TVxPropEditorClass {
        // The callback is asked per object, so it can answer differently for B alone. A row needs
        // one editor class that serves all its objects, and Count has none here.
        if (Obj == &B && Info->Name == "Count") return TVxColorPropEditor::StaticClass();
        return StdClass(Obj, Info);
      },
      false);
  EXPECT_EQ(
      std::count_if(Split.begin(), Split.end(), [](auto& E) { return E->GetName() == "Count"; }),
      0);
  // Kinds filter and sorting.
  TVxPropEditorList Floats;
  // The kinds argument is a bit mask indexed by kind. Dates and times are floats underneath, so
  // they pass the filter along with Size and Width.
  BuildPropEditors(nullptr, {&A}, 1u << tkFloat, true, Floats, StdClass, false);
  EXPECT_EQ(Names(Floats), (std::vector<std::string>{"Date", "Size", "Stamp", "Time", "Width"}));
}

// Editors made together compare their objects in one pass over them: each
// shows what its own comparison gives, also when the editors have different
// numbers of objects, and follows later changes of the objects; the objects
// of different classes keep their own class's property.
TEST(PropInspEditorsTest, EditorsMadeTogetherCompareInOnePassAndFollowChanges) {
  TTestGadget A, B, C;
  TOtherGadget O;
  for (TTestGadget* G : {&A, &B, &C}) {
    G->SetCount(3);
    G->SetName("same");
  }
  A.SetWidth(1.5);
  B.SetWidth(1.5);
  C.SetWidth(2.5);
  // Returns a pointer that the list still owns: it is valid while that list lives. A property that
  // is not listed gives null.
  auto Find = [](TVxPropEditorList& L, const std::string& Name) -> TVxPropEditor* {
    for (auto& E : L)
      if (E->GetName() == Name) return E.get();
    return nullptr;
  };
  TVxPropEditorList Three, Two;
  BuildPropEditors(nullptr, {&A, &B, &C}, tkAny, false, Three, StdClass, false);
  BuildPropEditors(nullptr, {&A, &B}, tkAny, false, Two, StdClass, false);
  struct TCase {
    TVxPropEditorList* List;
    const char* Name;
    const char* Shown;
  };
  // An empty Shown stands for objects that differ, and the AllEqual expectation is derived from
  // it. A case whose common value is itself an empty text would not fit this table.
  const TCase Cases[] = {{&Three, "Count", "3"},
                         {&Three, "Name", "same"},
                         {&Three, "Width", ""},
                         {&Two, "Count", "3"},
                         {&Two, "Width", "1.5"}};
  // Settled together (the shorter list's editors end first), then each by
  // itself: the same answers.
  std::vector<TVxPropEditor*> All;
  for (const TCase& Case : Cases) All.push_back(Find(*Case.List, Case.Name));
  // A missing row would put a null among the editors handed to VxSettleEditors, so the test stops
  // before that.
  ASSERT_EQ(std::count(All.begin(), All.end(), nullptr), 0);
  // Compares the objects for all these editors together and stores each answer. Three objects
  // stand behind some of them and two behind the others.
  VxSettleEditors(All);
  for (int Round = 0; Round < 2; ++Round)
    for (const TCase& Case : Cases) {
      TVxPropEditor* E = Find(*Case.List, Case.Name);
      // In the first round the stored answer is used. Unsettle at the end of the body drops it, so
      // the second round finds the editor unsettled and makes it compare for itself.
      EXPECT_EQ(E->Settled(), Round == 0) << Case.Name;
      EXPECT_EQ(E->GetVisibleValue(), Case.Shown) << Case.Name << " " << Round;
      EXPECT_EQ(E->AllEqual(), *Case.Shown != 0) << Case.Name << " " << Round;
      E->Unsettle();
    }
  // A change of an object after the editors were made shows.
  C.SetCount(4);
  EXPECT_EQ(Find(Three, "Count")->GetVisibleValue(), "");
  // Writing a text to a row whose objects differ gives the value to all of them, which makes them
  // equal again.
  Find(Three, "Count")->SetValue("5");
  EXPECT_EQ(C.Count(), 5);
  EXPECT_EQ(Find(Three, "Count")->GetVisibleValue(), "5");
  // Read-only pairs are counted over all objects.
  EXPECT_TRUE(Find(Three, "Fixed")->IsAnyReadOnly());
  EXPECT_FALSE(Find(Three, "Count")->IsAnyReadOnly());
  // Interleaved classes: each object with its own class's property.
  TVxPropEditorList Mixed;
  BuildPropEditors(nullptr, {&A, &O, &B}, tkAny, false, Mixed, StdClass, false);
  TVxPropEditor* Name = Find(Mixed, "Name");
  ASSERT_NE(Name, nullptr);
  EXPECT_EQ(Name->GetInstanceAt(1), &O);
  EXPECT_EQ(Name->GetPropInfoAt(1)->Name, "name");
  EXPECT_EQ(Name->GetInstanceAt(2), &B);
  EXPECT_EQ(Name->GetPropInfoAt(2)->Name, "Name");
  // O's name is still empty at this point while A and B have "same", so the row is blank until O
  // gets that name too.
  EXPECT_EQ(Name->GetVisibleValue(), "");
  O.SetName("same");
  EXPECT_EQ(Name->GetVisibleValue(), "same");
  // Classes given in runs: each object with its own class's property; runs
  // that do not cover the objects exactly are not taken.
  const QMetaObject* Test = &TTestGadget::staticMetaObject;
  const QMetaObject* Other = &TOtherGadget::staticMetaObject;
  // The objects are A, B, O, C. The first set of runs covers them as 2 + 1 + 1. The second covers
  // three of the four. The third adds up to four but contains an empty run. The rows must come out
  // the same in all three cases.
  const TVxClassRuns Given[] = {{{Test, 2}, {Other, 1}, {Test, 1}},
                                {{Test, 2}, {Other, 1}},
                                {{Test, 2}, {Other, 1}, {Test, 0}, {Test, 1}}};
  for (const TVxClassRuns& Runs : Given) {
    TVxPropEditorList ByRuns;
    BuildPropEditors(nullptr, {&A, &B, &O, &C}, tkAny, false, ByRuns, StdClass, false, false, false,
                     &Runs);
    TVxPropEditor* N = Find(ByRuns, "Name");
    ASSERT_NE(N, nullptr);
    // Position 2 is O, the one object whose class spells the property in lower case.
    for (int32_t k = 0; k < 4; ++k)
      EXPECT_EQ(N->GetPropInfoAt(k)->Name, k == 2 ? "name" : "Name") << k;
    EXPECT_EQ(N->GetVisibleValue(), "same");
    EXPECT_EQ(Find(ByRuns, "Count"), nullptr);
  }
  // A run of several objects of the second class: each of them with that
  // class's property.
  const TVxClassRuns Twice = {{Test, 1}, {Other, 2}, {Test, 1}};
  TVxPropEditorList ByTwice;
  // O is given twice, so the second run has two entries, at positions 1 and 2. Taking the class's
  // property for the first entry of a run and not for the rest would show at position 2.
  BuildPropEditors(nullptr, {&A, &O, &O, &C}, tkAny, false, ByTwice, StdClass, false, false, false,
                   &Twice);
  ASSERT_NE(Find(ByTwice, "Name"), nullptr);
  for (int32_t k = 0; k < 4; ++k)
    EXPECT_EQ(Find(ByTwice, "Name")->GetPropInfoAt(k)->Name, k == 1 || k == 2 ? "name" : "Name")
        << k;
  // A pair set afterwards is the editor's own.
  Name->SetPropEntry(1, &C, VxGetPropInfo(&TTestGadget::staticMetaObject, "Name"));
  EXPECT_EQ(Name->GetInstanceAt(0), &A);
  EXPECT_EQ(Name->GetInstanceAt(1), &C);
  EXPECT_EQ(Name->GetInstanceAt(2), &B);
  EXPECT_EQ(Name->GetVisibleValue(), "same");
}

TEST(PropInspEditorsTest, CommonPropertiesOfSelectedEntities) {
  RegisterEntityTypes();
  TVxDocument Doc;
  auto L1 = CreateEntity<TVxLine>(&Doc, false);
  auto L2 = CreateEntity<TVxLine>(&Doc, false);
  auto C = CreateEntity<TVxCircle>(&Doc, false);
  // The segments share their start at the origin and differ in length: 3, 4 gives 5 and 6, 8 gives
  // 10. So StartX has a common value to show and Length has none.
  L1->SetXData(TSegment2D{{0, 0}, {3, 4}});
  L2->SetXData(TSegment2D{{0, 0}, {6, 8}});
  TVxPropEditorList Lines;
  BuildPropEditors(nullptr, {L1.get(), L2.get()}, tkAny, false, Lines, StdClass, false);
  std::vector<std::string> N = Names(Lines);
  for (const char* Name : {"Layer", "Color", "LineType", "LineWeight", "StartX", "EndY", "Length"})
    EXPECT_NE(std::find(N.begin(), N.end(), Name), N.end()) << Name;
  auto Find = [&](TVxPropEditorList& L, const std::string& Name) -> TVxPropEditor* {
    for (auto& E : L)
      if (E->GetName() == Name) return E.get();
    return nullptr;
  };
  TVxPropEditor* Length = Find(Lines, "Length");
  ASSERT_NE(Length, nullptr);
  EXPECT_FALSE(Length->AllEqual());
  EXPECT_EQ(Length->GetVisibleValue(), "");
  TVxPropEditor* StartX = Find(Lines, "StartX");
  EXPECT_EQ(StartX->GetVisibleValue(), "0");
  int Modified = 0;
  StartX->OnModified = [&](TVxPropEditor*) { ++Modified; };
  StartX->SetValue("1.25");
  // The notification comes once per object written, not once per SetValue, so a host must not take
  // it as a count of edits.
  EXPECT_EQ(Modified, 2);
  EXPECT_DOUBLE_EQ(L1->StartX(), 1.25);
  EXPECT_DOUBLE_EQ(L2->StartX(), 1.25);
  // The layer row shows the class and expands into the layer's properties.
  TVxPropEditor* Layer = Find(Lines, "Layer");
  ASSERT_NE(Layer, nullptr);
  EXPECT_EQ(Layer->GetValue(), "(TVxLayer)");
  EXPECT_TRUE(Layer->GetAttributes() & paSubProperties);
  TVxPropEditorList Sub;
  // Expands the row into rows for the layer's own properties, with the same class callback as for
  // the top level.
  Layer->GetProperties(Sub, false, StdClass);
  EXPECT_FALSE(Sub.empty());
  // A line and a circle share the entity's properties only.
  TVxPropEditorList Mixed;
  BuildPropEditors(nullptr, {L1.get(), C.get()}, tkAny, false, Mixed, StdClass, false);
  EXPECT_NE(Find(Mixed, "LineWeight"), nullptr);
  EXPECT_EQ(Find(Mixed, "StartX"), nullptr);
}

// The line-type row of entities whose own line types are "ByLayer" draws
// the common line type's sample only while every entity's line type has
// the same name and pattern length, entities sharing one stored line type
// among them.
TEST(PropInspEditorsTest, ByLayerLineTypeSampleOnlyForACommonLineType) {
  RegisterEntityTypes();
  TVxDocument Doc;
  std::vector<std::unique_ptr<TVxEntity>> Lines;
  for (int i = 0; i < 6; ++i) Lines.push_back(CreateEntity<TVxLine>(&Doc, false));
  // A line type of the test's own that carries the name of the document's "ByLayer" entry, so that
  // the row regards the lines as taking theirs from the layer.
  TVxLineType ByLayer;
  ByLayer.SetName(Doc.LineTypes()->ByLayer()->Name());
  std::vector<TVxObject*> Objects;
  for (const auto& L : Lines) {
    L->SetLineType(&ByLayer);
    Objects.push_back(L.get());
  }
  TVxPropEditorList List;
  BuildPropEditors(
      nullptr, Objects, tkAny, false, List,
      [](TVxObject* I, const TVxPropInfo* P) -> TVxPropEditorClass {
        // The document's editors are asked first, and the standard choice fills in where they give
        // null. In the other order the standard editor would hide the drawing's special line-type
        // row.
        const TVxPropEditorClass C = VxDocEditorClass(I, P);
        return C ? C : VxStdEditorClass(P);
      },
      false);
  TVxPropEditor* Row = nullptr;
  for (auto& E : List)
    if (E->GetName() == "LineType") Row = E.get();
  ASSERT_NE(Row, nullptr);
  ASSERT_EQ(Row->GetVisibleValue(), ByLayer.Name());
  // Whether the row draws a sample in its first 80 pixels.
  auto DrawsSample = [&] {
    QImage Image(160, 18, QImage::Format_ARGB32);
    Image.fill(Qt::white);
    TVxCanvas C;
    // The canvas draws into the image. It is detached again below, before the pixels are read and
    // the image goes out of scope.
    C.SetHandle(&Image);
    C.Brush().Color = clWhite;
    C.Pen().Color = clBlack;
    Row->DrawValue(Row->GetVisibleValue(), C, false, TRect{0, 0, 160, 18});
    C.SetHandle(nullptr);
    // Any pixel that is not pure white counts as a sample. The scan stops at column 80, so ink in
    // the right half of the 160 pixels has no influence on the answer.
    for (int X = 0; X < 80; ++X)
      for (int Y = 0; Y < 18; ++Y)
        if (Image.pixelColor(X, Y) != QColor(255, 255, 255)) return true;
    return false;
  };
  EXPECT_TRUE(DrawsSample());
  // One line's "ByLayer" has a pattern of another length: after the first,
  // amid lines sharing one stored line type, or last.
  TVxLineType Dashed;
  Dashed.SetName(ByLayer.Name());
  Dashed.SetValue({5, -2});
  // Putting the shared line type back before the next index keeps one odd line per round, and it
  // checks that the sample returns, so the row does not hold on to an earlier answer.
  for (size_t Other : {1, 3, 5}) {
    Lines[Other]->SetLineType(&Dashed);
    EXPECT_FALSE(DrawsSample()) << Other;
    Lines[Other]->SetLineType(&ByLayer);
    EXPECT_TRUE(DrawsSample()) << Other;
  }
}

TEST(PropInspEditorsTest, IntegerAndCharacterTextsAndRefusals) {
  TTestGadget G;
  auto Count = EditorOf({&G}, "Count");
  auto Percent = EditorOf({&G}, "Percent");
  auto Mask = EditorOf({&G}, "Mask");
  auto Letter = EditorOf({&G}, "Letter");
  Count->SetValue("-12");
  EXPECT_EQ(Count->GetValue(), "-12");
  // A leading "$" marks hexadecimal: "$10" is stored as 16.
  Count->SetValue("$10");
  EXPECT_EQ(G.Count(), 16);
  // There are two kinds of refusal: a text that is no integer is quoted back, while a number
  // outside the type's limits is answered with the range.
  EXPECT_EQ(ErrorOf(*Count, "1e2"), "'1e2' is not a valid integer value");
  EXPECT_EQ(ErrorOf(*Count, "3000000000"), "Value must be between -2147483648 and 2147483647");
  EXPECT_EQ(ErrorOf(*Percent, "256"), "Value must be between 0 and 255");
  // The refused 256 must leave the property untouched, neither cut to 255 nor wrapped to 0 by a
  // write, and the property was 0 from the start.
  EXPECT_EQ(G.Percent(), 0);
  Percent->SetValue("200");
  EXPECT_EQ(Percent->GetValue(), "200");
  // The largest 32-bit unsigned value. It has to pass both ways without turning into -1, and -1
  // itself is refused below.
  Mask->SetValue("4294967295");
  EXPECT_EQ(Mask->GetValue(), "4294967295");
  EXPECT_EQ(ErrorOf(*Mask, "-1"), "Value must be between 0 and 4294967295");
  struct TCase {
    const char* Text;
    int Code;
  };
  // An empty text stores code 0, a single character stands for itself, and "#" with a decimal
  // number gives the code.
  for (TCase C : {TCase{"", 0}, {"A", 65}, {"#65", 65}, {"#9", 9}}) {
    Letter->SetValue(C.Text);
    // char may be signed, so the cast makes the comparison with a code independent of the
    // platform.
    EXPECT_EQ(static_cast<unsigned char>(G.Letter()), C.Code) << C.Text;
  }
  EXPECT_EQ(ErrorOf(*Letter, "AB"), "Invalid property value");
  EXPECT_EQ(ErrorOf(*Letter, "#300"), "Value must be between 0 and 255");
  // A blank would be invisible in the row, so it is shown by its code, "#32", a form the editor
  // also accepts as input. A visible character is shown as it is.
  G.SetLetter(' ');
  EXPECT_EQ(Letter->GetValue(), "#32");
  G.SetLetter('z');
  EXPECT_EQ(Letter->GetValue(), "z");
}

TEST(PropInspEditorsTest, EnumerationsBooleansAndSets) {
  TTestGadget G, H;
  auto Kind = EditorOf({&G}, "Kind");
  EXPECT_TRUE(Kind->GetAttributes() & paListOnly);
  std::vector<std::string> L;
  Kind->GetValues(L);
  EXPECT_EQ(L, (std::vector<std::string>{"kNone", "kLine", "kArc", "kCircle"}));
  Kind->SetValue("KARC");
  EXPECT_EQ(G.Kind(), TTestGadget::kArc);
  EXPECT_EQ(ErrorOf(*Kind, "kSquare"), "Invalid property value");
  // Writes past the last name directly into the field. The editor shows the last name, kCircle,
  // and does not fail or index beyond the names.
  G.FKind = static_cast<TTestGadget::TKind>(9);
  EXPECT_EQ(Kind->GetValue(), "kCircle");
  auto Flag = EditorOf({&G, &H}, "Flag");
  H.SetFlag(true);
  EXPECT_FALSE(Flag->AllEqual());
  EXPECT_EQ(Flag->GetVisibleValue(), "");
  // The text is matched without regard to case, while the row shows the proper spelling, "True".
  Flag->SetValue("true");
  EXPECT_TRUE(G.Flag());
  EXPECT_EQ(Flag->GetVisibleValue(), "True");
  // A set: its text, its element rows.
  auto Styles = EditorOf({&G}, "Styles");
  // The first operand is wrapped in TStyles because no flag operators are declared for the bare
  // enumerators; a plain | between them would give an int.
  G.SetStyles(TTestGadget::TStyles(TTestGadget::sBold) | TTestGadget::sItalic);
  EXPECT_EQ(Styles->GetValue(), "[sBold,sItalic]");
  // The set's own text cannot be typed over. Changes go through the element rows, which read and
  // write single bits of the same property.
  EXPECT_TRUE(Styles->GetAttributes() & paReadOnly);
  TVxPropEditorList Elements;
  Styles->GetProperties(Elements, false, StdClass);
  ASSERT_EQ(Names(Elements),
            (std::vector<std::string>{"sBold", "sItalic", "sUnderline", "sStrike"}));
  EXPECT_EQ(Elements[0]->GetValue(), "True");
  EXPECT_EQ(Elements[2]->GetValue(), "False");
  EXPECT_EQ(Elements[2]->GetPropType(), VxTypeInfo<bool>());
  // Starting from sBold and sItalic, 3, this sets bit 4 and gives 7; the next write clears bit 1
  // and leaves 6. "no" is accepted as a false value.
  Elements[2]->SetValue("true");
  EXPECT_EQ(Styles->GetValue(), "[sBold,sItalic,sUnderline]");
  Elements[0]->SetValue("no");
  EXPECT_EQ(Styles->GetValue(), "[sItalic,sUnderline]");
  G.SetStyles({});
  EXPECT_EQ(Styles->GetValue(), "[]");
}

TEST(PropInspEditorsTest, FloatsInt64StringsAndDates) {
  TTestGadget G, H;
  auto Width = EditorOf({&G}, "Width");
  auto Size = EditorOf({&G}, "Size");
  struct TCase {
    double Value;
    const char* Text;
  };
  // The text is the short form that names the value, so 0.1 does not show its binary tail. Large
  // and small magnitudes get an exponent written with a capital E and no plus sign.
  for (TCase C :
       {TCase{1.5, "1.5"}, {0.1, "0.1"}, {1e20, "1E20"}, {-2.5e-7, "-2.5E-7"}, {100, "100"}}) {
    G.SetWidth(C.Value);
    EXPECT_EQ(Width->GetValue(), C.Text);
  }
  // 0.1f widened to double is about 0.10000000149. Showing "0.1" requires formatting with the
  // precision of float, not that of double.
  G.SetSize(0.1f);
  EXPECT_EQ(Size->GetValue(), "0.1");
  // Blanks around the number are accepted. The list below holds what is not: a decimal comma,
  // infinities, hexadecimal notation and the empty text among them.
  Width->SetValue(" 2.75 ");
  EXPECT_EQ(G.Width(), 2.75);
  for (const char* Bad : {"abc", "1,5", "inf", "nan", "0x10", ""})
    EXPECT_EQ(ErrorOf(*Width, Bad),
              std::string("'") + Bad + "' is not a valid floating point value");
  auto Big = EditorOf({&G}, "Big");
  // The value does not fit in 32 bits, so a detour through int anywhere on the way would show.
  Big->SetValue("-9000000000");
  EXPECT_EQ(G.Big(), -9000000000LL);
  EXPECT_EQ(Big->GetValue(), "-9000000000");
  auto Names2 = EditorOf({&G, &H}, "Name");
  Names2->SetValue("墙体");
  EXPECT_TRUE(Names2->AllEqual());
  H.SetName("墙");
  EXPECT_FALSE(Names2->AllEqual());
  auto Caption = EditorOf({&G}, "Caption");
  EXPECT_EQ(Caption->GetAttributes(), paMultiSelect | paAutoUpdate);
  Caption->SetValue("标题");
  EXPECT_EQ(G.Caption().Value, "标题");
  // Dates: 0 is empty; texts round-trip; refusals carry the platform texts.
  auto Date = EditorOf({&G}, "Date");
  auto Time = EditorOf({&G}, "Time");
  auto Stamp = EditorOf({&G}, "Stamp");
  EXPECT_EQ(Date->GetValue(), "");
  Date->SetValue("");
  EXPECT_EQ(G.Date().Value, 0);
  Date->SetValue("2000-01-01");
  // A date is stored as a number of days, 36526 for this one, and a time as a fraction of a day:
  // noon is 0.5. A date with a time is their sum, so six o'clock on the same day is 36526.25.
  EXPECT_EQ(G.Date().Value, 36526);
  EXPECT_EQ(Date->GetValue(), "2000-01-01");
  Time->SetValue("12:00:00");
  EXPECT_DOUBLE_EQ(G.Time().Value, 0.5);
  EXPECT_EQ(Time->GetValue(), "12:00:00");
  Stamp->SetValue("2000-01-01 06:00:00");
  EXPECT_DOUBLE_EQ(G.Stamp().Value, 36526.25);
  EXPECT_EQ(Stamp->GetValue(), "2000-01-01 06:00:00");
  EXPECT_EQ(ErrorOf(*Date, "tomorrow"), "'tomorrow' is not a valid date");
  EXPECT_EQ(ErrorOf(*Time, "25:99"), "'25:99' is not a valid time");
  EXPECT_EQ(ErrorOf(*Stamp, "x y"), "'x y' is not a valid date and time");
}

TEST(PropInspEditorsTest, VariantsAndTheirTypeRow) {
  TTestGadget G;
  auto Data = EditorOf({&G}, "Data");
  G.SetData(QVariant(5));
  EXPECT_EQ(Data->GetValue(), "5");
  // The variant held an int and the text converts to one, so the type is kept. "seven" does not
  // convert, and the variant becomes a string instead of refusing the text.
  Data->SetValue("7");
  EXPECT_EQ(G.Data().metaType(), QMetaType::fromType<int>());
  EXPECT_EQ(G.Data().toInt(), 7);
  Data->SetValue("seven");
  EXPECT_EQ(G.Data().metaType(), QMetaType::fromType<QString>());
  // An empty text makes the variant unassigned, which differs from Null: one shows as an empty
  // text, the other as "(Null)".
  Data->SetValue("");
  EXPECT_FALSE(G.Data().isValid());
  EXPECT_EQ(Data->GetValue(), "");
  Data->SetValue("(NULL)");
  EXPECT_EQ(Data->GetValue(), "(Null)");
  G.SetData(QVariant(5));
  TVxPropEditorList Sub;
  Data->GetProperties(Sub, false, StdClass);
  ASSERT_EQ(Sub.size(), 1u);
  TVxPropEditor& Type = *Sub[0];
  EXPECT_EQ(Type.GetName(), "Type");
  EXPECT_EQ(Type.GetValue(), "Integer");
  std::vector<std::string> L;
  Type.GetValues(L);
  EXPECT_EQ(
      L, (std::vector<std::string>{"Unassigned", "Null", "Smallint", "Integer", "Single", "Double",
                                   "Currency", "Date", "OleStr", "Boolean", "Byte", "String"}));
  // Changing the type converts the value it holds: the int 5 becomes the double 5.0.
  Type.SetValue("Double");
  EXPECT_EQ(G.Data().metaType(), QMetaType::fromType<double>());
  EXPECT_EQ(G.Data().toDouble(), 5.0);
  // Type names have to match in case, unlike the enumeration names elsewhere.
  EXPECT_EQ(ErrorOf(Type, "double"), "Unknown Type");
  // A string that is no number turns into 0 when the type becomes Integer; the change is not
  // refused, and the text is lost.
  G.SetData(QVariant(QString("abc")));
  Type.SetValue("Integer");
  EXPECT_EQ(G.Data().metaType(), QMetaType::fromType<int>());
  EXPECT_EQ(G.Data().toInt(), 0);
  Type.SetValue("Unassigned");
  EXPECT_FALSE(G.Data().isValid());
}

TEST(PropInspEditorsTest, ColoursCursorsCharsetsResultsAndShortcuts) {
  TTestGadget G;
  auto Color = EditorOf({&G}, "Color");
  G.SetColor(VxPropTypes::TColor(clRed));
  EXPECT_EQ(Color->GetValue(), "clRed");
  // A colour without a name is shown as "$" with eight hexadecimal digits, a form that SetValue
  // reads back.
  G.SetColor(VxPropTypes::TColor(0x123456));
  EXPECT_EQ(Color->GetValue(), "$00123456");
  // Of a text with "=", the part after it is used, so "Red=clBlue" gives clBlue.
  Color->SetValue("Red=clBlue");
  EXPECT_EQ(G.Color(), clBlue);
  Color->SetValue("$0000FF00");
  EXPECT_EQ(G.Color(), clLime);
  Color->SetValue("clbtnface");
  EXPECT_EQ(G.Color(), clBtnFace);
  EXPECT_EQ(ErrorOf(*Color, "clPink"), "'clPink' is not a valid integer value");
  std::vector<std::string> L;
  Color->GetValues(L);
  ASSERT_EQ(L.size(), 52u);
  EXPECT_EQ(L.front(), "clBlack");
  EXPECT_EQ(L.back(), "clWindowText");
  // A light colour gets a black frame and a dark one its own colour; a dark one that is selected
  // gets a white frame.
  EXPECT_EQ(SwatchFrameColor(clWhite, false), clBlack);
  EXPECT_EQ(SwatchFrameColor(clNavy, false), clNavy);
  EXPECT_EQ(SwatchFrameColor(clNavy, true), clWhite);
  auto Cursor = EditorOf({&G}, "Cursor");
  Cursor->SetValue("crHandPoint");
  EXPECT_EQ(G.Cursor(), -21);
  EXPECT_EQ(Cursor->GetValue(), "crHandPoint");
  // 5 has no cursor name here, so it is kept and shown as a number. The charset and modal result
  // rows treat unnamed values the same way.
  Cursor->SetValue("5");
  EXPECT_EQ(Cursor->GetValue(), "5");
  auto Charset = EditorOf({&G}, "Charset");
  Charset->SetValue("GB2312_CHARSET");
  EXPECT_EQ(G.Charset(), 134);
  Charset->SetValue("3");
  EXPECT_EQ(Charset->GetValue(), "3");
  auto Result = EditorOf({&G}, "Result");
  Result->SetValue("MRCANCEL");
  EXPECT_EQ(G.Result(), 2);
  EXPECT_EQ(Result->GetValue(), "mrCancel");
  Result->SetValue("");
  EXPECT_EQ(G.Result(), 0);
  Result->SetValue("42");
  EXPECT_EQ(Result->GetValue(), "42");
  auto ShortCut = EditorOf({&G}, "ShortCut");
  // L still holds the colour names from above, and the exact count below needs an empty start.
  L.clear();
  ShortCut->GetValues(L);
  // One entry for "(None)" and 108 shortcuts. The Ctrl letters start at 1, and after 26 of them
  // Ctrl+Alt+A follows at 27.
  ASSERT_EQ(L.size(), 109u);
  EXPECT_EQ(L[0], "(None)");
  EXPECT_EQ(L[1], "Ctrl+A");
  EXPECT_EQ(L[27], "Ctrl+Alt+A");
  EXPECT_EQ(L[108], "Shift+Alt+BkSp");
  ShortCut->SetValue("Shift+Ctrl+F3");
  // 0x72 is the key code of F3, two above F1's 0x70. The modifiers are bits added to the code, so
  // their order in the text does not affect the value.
  EXPECT_EQ(G.ShortCut(), scShift | scCtrl | 0x72);
  EXPECT_EQ(ShortCut->GetValue(), "Shift+Ctrl+F3");
  ShortCut->SetValue("(NONE)");
  EXPECT_EQ(G.ShortCut(), 0);
  EXPECT_EQ(ShortCut->GetValue(), "(None)");
  EXPECT_EQ(ErrorOf(*ShortCut, "Ctrl+"), "Invalid property value");
  // Starts at 1 because entry 0 is the "no shortcut" value. The other table entries must survive
  // the way to text and back, or choosing one from the list would store something else.
  for (size_t i = 1; i < ShortCutValues.size(); ++i) {
    uint16_t S = 0;
    ASSERT_TRUE(VxTextToShortCut(VxShortCutToText(ShortCutValues[i]), S)) << i;
    EXPECT_EQ(S, ShortCutValues[i]);
  }
}

TEST(PropInspEditorsTest, ClassStringsAndFontRowsAndTheirDialogs) {
  TTestGadget G;
  TTestChild Child;
  Child.SetDepth(3);
  G.SetChild(&Child);
  auto ChildEd = EditorOf({&G}, "Child");
  EXPECT_EQ(ChildEd->GetValue(), "(TTestChild)");
  TVxPropEditorList Sub;
  ChildEd->GetProperties(Sub, false, StdClass);
  EXPECT_EQ(Names(Sub), (std::vector<std::string>{"ID", "Depth", "Name"}));
  // Row 1 is Depth, after the inherited ID. The write lands in Child itself.
  Sub[1]->SetValue("9");
  EXPECT_EQ(Child.Depth(), 9);
  auto Font = EditorOf({&G}, "Font");
  EXPECT_EQ(Font->GetValue(), "(TFont)");
  EXPECT_EQ(Font->GetAttributes(), paSubProperties | paDialog | paMultiSelect | paReadOnly);
  // The string list dialog: OK writes the lines, Cancel leaves them.
  G.SetLines({"one"});
  auto Lines = EditorOf({&G}, "Lines");
  EXPECT_EQ(Lines->GetValue(), "(TStrings)");
  QString Error;
  // The first handler takes the place of the user: Edit() runs the dialog, and the handler fills
  // it in and gives its result.
  VxSetDialogAnswerers(
      [&](QDialog& D) {
        auto& S = static_cast<TVxStringsEditorDlg&>(D);
        EXPECT_EQ(S.objectName(), "strings");
        EXPECT_EQ(S.windowTitle(), "文本列表编辑器");
        return VxAnswerDialog(D, {{"lines", "a\nb\nc"}}, true, Error);
      },
      nullptr);
  Lines->Edit();
  EXPECT_EQ(G.Lines(), (QStringList{"a", "b", "c"}));
  VxSetDialogAnswerers(
      [&](QDialog& D) {
        // The false makes the answer a cancel: "x" is entered, but the property must keep the
        // three lines from before.
        return VxAnswerDialog(D, {{"lines", "x"}}, false, Error);
      },
      nullptr);
  Lines->Edit();
  EXPECT_EQ(G.Lines(), (QStringList{"a", "b", "c"}));
  // The handlers hold references to this test's locals, so they have to be removed before the test
  // returns.
  VxSetDialogAnswerers(nullptr, nullptr);
  EXPECT_TRUE(Error.isEmpty()) << Error.toStdString();
}

TEST(PropInspEditorsTest, StringListDialogCountsLines) {
  TVxStringsEditorDlg D;
  D.SetLines({});
  QString Error;
  std::vector<QString> Counts;
  VxSetDialogAnswerers(
      [&](QDialog&) {
        // The first reading is taken before any text is set: an empty editor counts 0 lines,
        // although its text document always holds one block. "1" without a line break counts 1.
        Counts.push_back(D.lbLineCount->text());
        D.memMain->setPlainText("1");
        Counts.push_back(D.lbLineCount->text());
        D.memMain->setPlainText("1\n2\n3");
        Counts.push_back(D.lbLineCount->text());
        // The cancel makes Execute() false, but GetLines() below still gives the text last
        // entered. A caller has to look at the result of Execute() before it takes the lines.
        return int(QDialog::Rejected);
      },
      nullptr);
  EXPECT_FALSE(D.Execute());
  VxSetDialogAnswerers(nullptr, nullptr);
  // Saves a picture of the dialog when the environment variable names a file; otherwise it has no
  // effect on the test.
  if (const char* Path = std::getenv("VX_STRINGS_PNG")) D.grab().save(Path);
  EXPECT_EQ(Counts, (std::vector<QString>{"行数: 0", "行数: 1", "行数: 3"}));
  EXPECT_EQ(D.btnOk->text(), "确认(&O)");
  EXPECT_EQ(D.btnCancel->text(), "取消");
  EXPECT_EQ(D.GetLines(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(D.size(), QSize(431, 279));
}

TEST(PropInspEditorsTest, ComponentReferencesByName) {
  // This must come before the editor is made. It turns a pointer to this class into a component
  // reference; an unregistered class such as TTestChild gets the plain class editor.
  VxRegisterComponentClass(&TTestComponent::staticMetaObject);
  TTestComponent A, B;
  A.SetName({"Alpha"});
  B.SetName({"Beta"});
  TTestHolder H1, H2;
  auto Target = EditorOf({&H1, &H2}, "Target");
  ASSERT_NE(Target, nullptr);
  EXPECT_EQ(Target->ClassType(), TVxComponentPropEditor::StaticClass());
  // The host resolves names to objects. Leaving C null means that the name is unknown, which is
  // why "Gamma" is refused further down.
  Target->OnGetComponent = [&](TVxPropEditor*, const std::string& Name, TVxObject*& C) {
    C = Name == "Alpha" ? static_cast<TVxObject*>(&A) : Name == "Beta" ? &B : nullptr;
  };
  Target->OnGetComponentNames = [&](TVxPropEditor*, const TVxTypeInfo* Class,
                                    std::vector<std::string>& L) {
    EXPECT_EQ(Class->Name, "TTestComponent");
    // The names are not in alphabetical order, and GetValues hands them on as given even though
    // the row has paSortList set.
    L = {"Beta", "Alpha"};
  };
  EXPECT_EQ(Target->GetValue(), "");
  // The attributes depend on the current value: without a component there is nothing to expand,
  // and the sub-property flags appear once Target is set.
  EXPECT_EQ(Target->GetAttributes(), paValueList | paMultiSelect | paSortList | paComponentRef);
  Target->SetValue("Alpha");
  EXPECT_EQ(H1.Target(), &A);
  EXPECT_EQ(H2.Target(), &A);
  EXPECT_EQ(Target->GetVisibleValue(), "Alpha");
  EXPECT_TRUE(Target->GetAttributes() & paVolatileSubProperties);
  std::vector<std::string> L;
  Target->GetValues(L);
  EXPECT_EQ(L, (std::vector<std::string>{"Beta", "Alpha"}));
  EXPECT_EQ(ErrorOf(*Target, "Gamma"), "Invalid property value");
  // Below a component reference the component's name is left out.
  TVxPropEditorList Sub;
  Target->GetProperties(Sub, false, StdClass);
  EXPECT_EQ(Names(Sub), (std::vector<std::string>{"ID", "Tag"}));
  H2.SetTarget(&B);
  EXPECT_EQ(Target->GetVisibleValue(), "");
  // The empty text clears the reference and does not ask for a component without a name.
  Target->SetValue("");
  EXPECT_EQ(H1.Target(), nullptr);
  // A host may rename what is shown.
  H1.SetTarget(&B);
  // The hook gets the finished name and may change it in place. GetValue reads the first object,
  // so H2's empty target does not matter here.
  Target->OnGetComponentName = [](TVxPropEditor*, TVxObject*, std::string& Name) { Name += "!"; };
  EXPECT_EQ(Target->GetValue(), "Beta!");
}

TEST(PropInspEditorsTest, RegisteredEditorsPlugInByPropertyType) {
  TTestHolder H;
  H.SetWhere(QPoint(3, -4));
  const TVxPropInfo* Where = VxGetPropInfo(&TTestHolder::staticMetaObject, "Where");
  // With no editor registered for QPoint the base class is chosen. The same check at the end
  // proves that the registration was undone.
  EXPECT_EQ(VxStdEditorClass(Where), TVxPropEditor::StaticClass());
  {
    VxRegisterPropEditor(Where->PropType, false, TPointEditor::StaticClass());
    // The table is the process's: the row goes when the test ends.
    struct TRowScope {
      const TVxTypeInfo* Type;
      // A destructor does this so that the row also goes when a failed ASSERT leaves the test
      // early. E is declared after Row, so the editor is destroyed before its class is
      // unregistered.
      ~TRowScope() { VxUnregisterPropEditor(Type, TPointEditor::StaticClass()); }
    } Row{Where->PropType};
    EXPECT_EQ(VxStdEditorClass(Where), TPointEditor::StaticClass());
    auto E = EditorOf({&H}, "Where");
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->GetValue(), "3,-4");
    EXPECT_STREQ(E->ClassType()->ClassName, "TPointEditor");
  }
  EXPECT_EQ(VxStdEditorClass(Where), TVxPropEditor::StaticClass());
}

TEST(PropInspEditorsTest, ConstantTables) {
  int Named = 0;
  // The table has empty entries for numbers without a name, since it is indexed by the type's
  // number: 17 gives "Byte". The entries must be strings, not null, for this loop.
  for (const char* N : VariantTypeNames) Named += *N != 0;
  EXPECT_EQ(Named, 11);
  EXPECT_STREQ(VariantTypeNames[17], "Byte");
  EXPECT_STREQ(ModalResultNames[10], "mrYesToAll");
  EXPECT_EQ(ShortCutValues[0], 0);
  EXPECT_EQ(ShortCutValues[1], scCtrl | 'A');
  // Positions 1 to 52 hold the two groups of 26 letter shortcuts, so the function keys begin at
  // 53.
  EXPECT_EQ(ShortCutValues[53], 0x70);   // F1
  EXPECT_EQ(ShortCutValues[101], 0x2D);  // Ins
}

TEST(PropInspEditorsTest, OwnerDrawnValuesPaintSwatchAndSamples) {
  TTestGadget G;
  QImage Image(120, 18, QImage::Format_ARGB32);
  Image.fill(Qt::white);
  TVxCanvas C;
  C.SetHandle(&Image);
  C.Brush().Color = clWhite;
  auto Color = EditorOf({&G}, "Color");
  Color->DrawValue("clMaroon", C, false, TRect{0, 0, 120, 18});
  // The height is measured first because the expected width is built on it. W goes in as the width
  // so far, and the editor adds the swatch, H - 2 wide: with H at 20, the 10 would become 28.
  int32_t H = 0, W = 10;
  Color->MeasureHeight("clRed", C, H);
  Color->MeasureWidth("clRed", C, W);
  C.SetHandle(nullptr);
  // A dark swatch is filled inside a frame of its own colour.
  EXPECT_EQ(Image.pixelColor(8, 9), QColor(128, 0, 0));
  EXPECT_EQ(Image.pixelColor(1, 1), QColor(128, 0, 0));
  EXPECT_EQ(Image.pixelColor(0, 0), QColor(255, 255, 255));
  EXPECT_GT(H, 2);
  EXPECT_EQ(W, 10 + H - 2);
  // A light colour's frame is black.
  Image.fill(Qt::white);
  C.SetHandle(&Image);
  Color->DrawValue("clYellow", C, false, TRect{0, 0, 120, 18});
  C.SetHandle(nullptr);
  EXPECT_EQ(Image.pixelColor(1, 1), QColor(0, 0, 0));
  EXPECT_EQ(Image.pixelColor(8, 9), QColor(255, 255, 0));
  // A pen style draws its sample and then its name.
  Image.fill(Qt::white);
  C.SetHandle(&Image);
  // The temporary editor lives until the end of this statement, which is long enough for the
  // drawing.
  EditorOf({&G}, "PenStyle")->DrawValue("psSolid", C, false, TRect{0, 0, 120, 18});
  C.SetHandle(nullptr);
  EXPECT_EQ(Image.pixelColor(20, 9), QColor(0, 0, 0));
  bool Text = false;
  // The name is looked for from column 59 on, to the right of the sample; one pixel that is not
  // white is enough.
  for (int X = 59; X < 120; ++X)
    for (int Y = 0; Y < 18; ++Y) Text = Text || Image.pixelColor(X, Y) != QColor(255, 255, 255);
  EXPECT_TRUE(Text);
}

}  // namespace

#include "PropInspEditorsTest.moc"
