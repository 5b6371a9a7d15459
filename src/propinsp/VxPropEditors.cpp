/*
 * Turns the properties of one or more objects into text, choice lists and painted cells for an
 * inspector, and writes edited text back to those objects. BuildPropEditors keeps the properties
 * that the objects' classes have in common, asks a callback for an editor class for them, and lets
 * the new editors share one object list; VxSelectEditorClass picks a class from hooks, access
 * rules, the registered rows and the type's kind. The editors' values are then compared in one
 * pass before their attributes are read. On an edit, SetValue parses and checks the text, throwing
 * EVxError before anything is written, and the base setters then store the value in every object
 * and call Modified after each one. Sets, classes, components and variants hand out further
 * editors through GetProperties, and those work on the parent's objects or on the objects its
 * property refers to.
 */
#include "VxPropEditors.h"

#include <QColorDialog>
#include <QCursor>
#include <QDateTime>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxError.h"
#include "VxObject.h"
#include "VxPropConsts.h"
#include "VxPropStringsEdit.h"
#include "VxPropTypes.h"

namespace {

// Compares byte by byte, ignoring case. The cast to unsigned char is needed because std::tolower
// is undefined for negative values, which plain char gives for bytes above 127 where it is signed.
// UTF-8 text outside ASCII is therefore not case-folded as whole characters.
bool SameText(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) !=
        std::tolower(static_cast<unsigned char>(B[i])))
      return false;
  return true;
}

// Removes spaces and tabs from both ends; line breaks stay. Text made of blanks alone gives an
// empty string, which the callers treat as no input.
std::string Trim(const std::string& S) {
  size_t B = S.find_first_not_of(" \t");
  if (B == std::string::npos) return std::string();
  size_t E = S.find_last_not_of(" \t");
  return S.substr(B, E - B + 1);
}

// Replaces the first "%s" by plain insertion, not by printf formatting, so a percent sign in the
// user's text has no effect.
std::string Format1(const char* Fmt, const std::string& S) {
  std::string R = Fmt;
  size_t P = R.find("%s");
  if (P != std::string::npos) R.replace(P, 2, S);
  return R;
}

// Being noreturn, it can end an if/else chain: in TVxCharPropEditor::SetValue the compiler knows
// that C is assigned on every path that goes on.
[[noreturn]] void InvalidValue() { throw EVxError("Invalid property value"); }

// A 64-bit integer in decimal (with a sign) or hexadecimal with "$" or "0x".
bool TryStrToInt64(const std::string& Text, int64_t& Value) {
  std::string S = Trim(Text);
  if (S.empty()) return false;
  bool Neg = false;
  size_t i = 0;
  // The sign is taken off here because from_chars into an unsigned number accepts none. A second
  // sign thus makes the parse fail.
  if (S[i] == '-' || S[i] == '+') {
    Neg = S[i] == '-';
    ++i;
  }
  int Base = 10;
  if (i < S.size() && S[i] == '$') {
    Base = 16;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    Base = 16;
    i += 2;
  }
  // A lone sign or a prefix without digits, such as "-" or "$", is not a number.
  if (i >= S.size()) return false;
  uint64_t U = 0;
  // The whole text must be used up: "12a" stops at "a" and is refused, and so is a number that
  // needs more than 64 bits.
  auto [Ptr, Ec] = std::from_chars(S.data() + i, S.data() + S.size(), U, Base);
  if (Ec != std::errc() || Ptr != S.data() + S.size()) return false;
  // Decimal numbers must fit the signed range, where the negative side reaches one further.
  // Hexadecimal is taken as a bit pattern instead, so "$FFFFFFFFFFFFFFFF" passes and becomes -1.
  if (Base == 10) {
    if (!Neg && U > uint64_t(INT64_MAX)) return false;
    if (Neg && U > uint64_t(INT64_MAX) + 1) return false;
  }
  // Negating in unsigned arithmetic avoids signed overflow for the lowest value: for
  // "-9223372036854775808", U is 2^63, 0 - U is 2^63 again, and the cast gives INT64_MIN.
  Value = Neg ? int64_t(0 - U) : int64_t(U);
  return true;
}

// The throwing form used by the editors' SetValue methods. The message quotes the text as typed,
// before trimming.
int64_t StrToInt64(const std::string& Text) {
  int64_t V = 0;
  if (!TryStrToInt64(Text, V)) throw EVxError(Format1("'%s' is not a valid integer value", Text));
  return V;
}

std::string RangeMessage(int64_t Min, int64_t Max) {
  return "Value must be between " + std::to_string(Min) + " and " + std::to_string(Max);
}

// The general float format with Digits significant digits.
std::string FloatToText(long double V, int Digits) {
  if (std::isnan(V)) return "NAN";
  if (std::isinf(V)) return V > 0 ? "INF" : "-INF";
  char Buf[64];
  auto [Ptr, Ec] = std::to_chars(Buf, Buf + sizeof(Buf), V, std::chars_format::general, Digits);
  if (Ec != std::errc()) return "0";
  std::string S(Buf, Ptr);
  // Rewrites the C++ exponent in a shorter form: "1.5e-07" becomes "1.5E-7" and "1e+20" becomes
  // "1E20". The sign is taken off first so that the leading zeros can be stripped, and the last
  // digit is kept even when it is a zero.
  size_t E = S.find('e');
  if (E != std::string::npos) {
    std::string Mant = S.substr(0, E);
    std::string Exp = S.substr(E + 1);
    bool Neg = !Exp.empty() && Exp[0] == '-';
    if (!Exp.empty() && (Exp[0] == '-' || Exp[0] == '+')) Exp.erase(0, 1);
    while (Exp.size() > 1 && Exp[0] == '0') Exp.erase(0, 1);
    S = Mant + "E" + (Neg ? "-" : "") + Exp;
  }
  return S;
}

// Accepts a complete finite number with optional blanks around it. V may have been changed even
// when the result is false, so callers must look at the result first.
bool TryTextToFloat(const std::string& Text, long double& V) {
  std::string S = Trim(Text);
  if (S.empty()) return false;
  const char* B = S.data();
  // from_chars takes a minus sign but not a plus sign, so a leading plus is stepped over.
  if (*B == '+') ++B;
  auto [Ptr, Ec] = std::from_chars(B, S.data() + S.size(), V, std::chars_format::general);
  if (Ec != std::errc() || Ptr != S.data() + S.size()) return false;
  // from_chars also reads words such as "inf" and "nan"; these are refused here, so typed text
  // can't store a value that is not finite.
  return std::isfinite(V);
}

int FloatDigits(const TVxTypeInfo* T) {
  switch (T ? T->FloatType : ftDouble) {
    case ftSingle: return 7;
    case ftDouble: return 15;
    default: return 18;
  }
}

// Dates: days since 30 December 1899.
const QDate DateBase(1899, 12, 30);

// The whole part counts days and the fraction is the time of day, also before the base date: 29
// December 1899 at 18:00 is -1 + 0.75 = -0.25.
double ToDays(const QDateTime& DT) {
  return double(DateBase.daysTo(DT.date())) + DT.time().msecsSinceStartOfDay() / 86400000.0;
}

// The reverse of ToDays. Flooring, not truncating, keeps the fraction positive: -0.25 gives day -1
// and fraction 0.75, hence 29 December 1899 at 18:00.
QDateTime FromDays(double Days) {
  double Whole = std::floor(Days);
  double Frac = Days - Whole;
  QDate D = DateBase.addDays(static_cast<qint64>(Whole));
  // The fraction may round up to 86400000 ms, which is not a time of day; the clamp holds it at
  // the last millisecond of the same day.
  QTime T = QTime::fromMSecsSinceStartOfDay(
      std::clamp(static_cast<int>(std::lround(Frac * 86400000.0)), 0, 86399999));
  return QDateTime(D, T);
}

const char* const DateFormat = "yyyy-MM-dd";
const char* const TimeFormat = "HH:mm:ss";

// Tries the accepted layouts in turn. D ends up holding the last attempt, so it is an invalid date
// when the result is false.
bool ParseDate(const std::string& Text, QDate& D) {
  QString S = QString::fromStdString(Trim(Text));
  for (const char* F : {"yyyy-M-d", "yyyy/M/d"}) {
    D = QDate::fromString(S, F);
    if (D.isValid()) return true;
  }
  return false;
}

// Seconds may be left out and milliseconds may be added: "9:30", "9:30:15" and "9:30:15.250" are
// the three accepted shapes.
bool ParseTime(const std::string& Text, QTime& T) {
  QString S = QString::fromStdString(Trim(Text));
  for (const char* F : {"H:m:s", "H:m", "H:m:s.z"}) {
    T = QTime::fromString(S, F);
    if (T.isValid()) return true;
  }
  return false;
}

// Gives the class records a plain function pointer for creating an editor, so BuildPropEditors can
// make one without knowing its C++ type.
template <class T>
std::unique_ptr<TVxPropEditor> MakeEditor(void* Owner, int32_t Count) {
  return std::make_unique<T>(Owner, Count);
}

}  // namespace

// Defines the class record as a function-local static. It is built on first use and calls the
// parent's StaticClass while doing so, so the parent's record exists first, whatever the order of
// the definitions. Each class has one record, and code compares classes by its address.
#define VX_DEFINE_PROP_EDITOR(Class, ParentClass)                                \
  TVxPropEditorClass Class::StaticClass() {                                      \
    static const TVxPropEditorClassInfo Info{#Class, ParentClass::StaticClass(), \
                                             &MakeEditor<Class>};                \
    return &Info;                                                                \
  }
// As above, but with no creation function: a nested editor needs its parent editor, which
// MakeEditor can't supply. BuildPropEditors skips classes whose Create is null, so such editors
// come from a parent's GetProperties.
#define VX_DEFINE_NESTED_PROP_EDITOR(Class, ParentClass)                                   \
  TVxPropEditorClass Class::StaticClass() {                                                \
    static const TVxPropEditorClassInfo Info{#Class, ParentClass::StaticClass(), nullptr}; \
    return &Info;                                                                          \
  }

// Walks up the parent chain comparing record addresses. A class counts as inheriting from itself,
// and a null Base gives false.
bool TVxPropEditorClassInfo::InheritsFrom(TVxPropEditorClass Base) const {
  for (TVxPropEditorClass C = this; C; C = C->Parent)
    if (C == Base) return true;
  return false;
}

// Paints one text cell: fills R with the current brush, then draws the text clipped to R. The
// brush colour must be the wanted background when this is called, which is why the DrawValue
// methods restore it first.
void VxTextRect(TVxCanvas& Canvas, const TRect& R, int32_t X, int32_t Y, const std::string& Text) {
  if (Canvas.Brush().Style != bsClear) Canvas.FillRect(R);
  Canvas.PushClipRect(R);
  TBrushStyle Old = Canvas.Brush().Style;
  // A clear brush keeps TextOut from painting its own background behind the letters. Only the
  // style is changed and put back, and the clip pushed above is popped again.
  Canvas.Brush().Style = bsClear;
  Canvas.TextOut(X, Y, Text);
  Canvas.Brush().Style = Old;
  Canvas.PopClip();
}

// ---------------------------------------------------------------------------
// TVxPropEditor

TVxPropEditorClass TVxPropEditor::StaticClass() {
  static const TVxPropEditorClassInfo Info{"TVxPropEditor", nullptr, &MakeEditor<TVxPropEditor>};
  return &Info;
}

// The count is fixed here, a negative one becoming zero, but the pairs come later through
// SetPropEntry or SharePropEntries. Pairs without a property count as read-only for now, and
// SetPropEntry corrects the count pair by pair.
TVxPropEditor::TVxPropEditor(void* AOwner, int32_t APropCount)
    : FPropCount(std::max(APropCount, 0)), FOwner(AOwner) {
  // No pair has a property yet.
  FReadOnlyCount = FPropCount;
}

// Lets a nested editor work on its parent's pairs. A shared object list is kept alive by the
// shared pointer, but FPropList is a borrowed pointer into the parent's own array, so the parent
// must outlive the nested editor.
TVxPropEditor::TVxPropEditor(TVxPropEditor* Parent)
    : FPropList(Parent->FPropList),
      FShared(Parent->FShared),
      FClassInfos(Parent->FClassInfos),
      FPropCount(Parent->FPropCount),
      FOwner(nullptr),
      FReadOnlyCount(Parent->FReadOnlyCount) {}

// Sets one pair, with i from 0 to FPropCount - 1; the index is not checked. The first call gives
// the editor an array of its own, so the change does not reach other editors that share the object
// list.
void TVxPropEditor::SetPropEntry(int32_t i, TVxObject* Instance, const TVxPropInfo* PropInfo) {
  if (!FOwnedList) {
    // The editor's own list, holding the pairs it had so far.
    FOwnedList = std::make_unique<TVxInstProp[]>(static_cast<size_t>(FPropCount));
    for (int32_t k = 0; k < FPropCount && (FShared || FPropList); ++k)
      FOwnedList[k] = TVxInstProp{GetInstanceAt(k), GetPropInfoAt(k)};
    // FPropList and FShared may be switched over only after the copy above, as GetInstanceAt and
    // GetPropInfoAt still read the old source there. When there was no source, the array stays
    // zeroed.
    FPropList = FOwnedList.get();
    FShared.reset();
    FClassInfos.clear();
  }
  // Keeps the read-only count right without a recount: replacing a writable property by a
  // read-only one adds 1, the reverse subtracts 1. It must run before the old entry is
  // overwritten.
  FReadOnlyCount += IsReadOnly(PropInfo) - IsReadOnly(FPropList[i].PropInfo);
  FPropList[i].Instance = Instance;
  FPropList[i].PropInfo = PropInfo;
}

// Points the editor at an object list shared with other editors instead of an array per editor.
// ClassInfos holds one property per class, in the order of the classes in Objects, so a thousand
// objects of two classes need just two entries here.
void TVxPropEditor::SharePropEntries(std::shared_ptr<const TVxSharedObjects> Objects,
                                     std::vector<const TVxPropInfo*> ClassInfos) {
  FOwnedList.reset();
  FPropList = nullptr;
  FShared = std::move(Objects);
  FClassInfos = std::move(ClassInfos);
  FPropCount = std::min(FPropCount, static_cast<int32_t>(FShared->Objects.size()));
  // Each class adds as many read-only pairs as it has objects: with class counts {3, 2} and a
  // read-only property in the second class, the result is 2.
  FReadOnlyCount = 0;
  for (size_t k = 0; k < FClassInfos.size(); ++k)
    FReadOnlyCount += IsReadOnly(FClassInfos[k]) * FShared->ClassCount[k];
}

TVxPropEditor::~TVxPropEditor() = default;

// The type is taken from the first pair and stands for the whole editor; BuildPropEditors matches
// properties by type, so there the others agree. It is null without pairs or before the first pair
// has a property.
const TVxTypeInfo* TVxPropEditor::GetPropType() {
  return FPropCount > 0 && GetPropInfoAt(0) ? GetPropInfoAt(0)->PropType : nullptr;
}

void TVxPropEditor::DrawValue(const std::string& Value, TVxCanvas& Canvas, bool, const TRect& R) {
  VxTextRect(Canvas, R, R.Left + 1, R.Top + 1, Value);
}

void TVxPropEditor::MeasureHeight(const std::string&, TVxCanvas&, int32_t&) {}
void TVxPropEditor::MeasureWidth(const std::string&, TVxCanvas&, int32_t&) {}
std::string TVxPropEditor::GetValue() { return "(Unknown)"; }
void TVxPropEditor::SetValue(const std::string&) {}
TVxPropAttributes TVxPropEditor::GetAttributes() { return paMultiSelect; }
void TVxPropEditor::GetValues(std::vector<std::string>&) {}
void TVxPropEditor::GetProperties(TVxPropEditorList&, bool, const TVxGetEditorClassFunc&) {}

std::string TVxPropEditor::GetName() {
  return FPropCount > 0 && GetPropInfoAt(0) ? GetPropInfoAt(0)->Name : std::string();
}

// The base class can't compare values, so it claims equality just for a single object. With
// several objects GetVisibleValue then shows blank, unless a derived class overrides this.
bool TVxPropEditor::AllEqual() { return FPropCount == 1; }
void TVxPropEditor::Edit() {}

// Takes the property's direct reader when there is one and the object is not null; otherwise the
// generic accessor handles the call, null objects included. GetFloatValueAt follows the same
// pattern.
int64_t TVxPropEditor::GetOrdValueAt(int32_t i) const {
  const TVxPropInfo* Info = GetPropInfoAt(i);
  if (Info && Info->Direct.Ord && GetInstanceAt(i)) return Info->Direct.Ord(GetInstanceAt(i));
  return VxGetOrdProp(GetInstanceAt(i), Info);
}
int64_t TVxPropEditor::GetInt64ValueAt(int32_t i) const {
  return VxGetInt64Prop(GetInstanceAt(i), GetPropInfoAt(i));
}
long double TVxPropEditor::GetFloatValueAt(int32_t i) const {
  const TVxPropInfo* Info = GetPropInfoAt(i);
  if (Info && Info->Direct.Float && GetInstanceAt(i)) return Info->Direct.Float(GetInstanceAt(i));
  return VxGetFloatProp(GetInstanceAt(i), Info);
}
std::string TVxPropEditor::GetStrValueAt(int32_t i) const {
  return VxGetStrProp(GetInstanceAt(i), GetPropInfoAt(i));
}
QVariant TVxPropEditor::GetVarValueAt(int32_t i) const {
  return VxGetVariantProp(GetInstanceAt(i), GetPropInfoAt(i));
}
TVxObject* TVxPropEditor::GetObjValueAt(int32_t i) const {
  return VxGetObjectProp(GetInstanceAt(i), GetPropInfoAt(i));
}

// Writes one value to all objects and reports each write separately, so OnModified runs once per
// object. An exception from a write ends the loop with the earlier objects already changed. The
// other setters below work the same way.
void TVxPropEditor::SetOrdValue(int64_t Value) {
  for (int32_t i = 0; i < FPropCount; ++i) {
    VxSetOrdProp(GetInstanceAt(i), GetPropInfoAt(i), Value);
    Modified();
  }
}
void TVxPropEditor::SetInt64Value(int64_t Value) {
  for (int32_t i = 0; i < FPropCount; ++i) {
    VxSetInt64Prop(GetInstanceAt(i), GetPropInfoAt(i), Value);
    Modified();
  }
}
void TVxPropEditor::SetFloatValue(long double Value) {
  for (int32_t i = 0; i < FPropCount; ++i) {
    VxSetFloatProp(GetInstanceAt(i), GetPropInfoAt(i), Value);
    Modified();
  }
}
void TVxPropEditor::SetStrValue(const std::string& Value) {
  for (int32_t i = 0; i < FPropCount; ++i) {
    VxSetStrProp(GetInstanceAt(i), GetPropInfoAt(i), Value);
    Modified();
  }
}
void TVxPropEditor::SetVarValue(const QVariant& Value) {
  for (int32_t i = 0; i < FPropCount; ++i) {
    VxSetVariantProp(GetInstanceAt(i), GetPropInfoAt(i), Value);
    Modified();
  }
}
void TVxPropEditor::SetObjValue(TVxObject* Value) {
  for (int32_t i = 0; i < FPropCount; ++i) {
    VxSetObjectProp(GetInstanceAt(i), GetPropInfoAt(i), Value);
    Modified();
  }
}

void TVxPropEditor::Modified() {
  if (OnModified) OnModified(this);
}

// The text for the inspector's cell: blank when the objects differ, so one object's value is not
// shown as if it were common to them.
std::string TVxPropEditor::GetVisibleValue() { return AllEqual() ? GetValue() : std::string(); }

bool TVxPropEditor::ScanAt(int32_t) { return false; }

// Compares a single editor's values. BeginScan says whether there is anything to compare, and
// ScanAt returns false once the outcome is known, which ends the loop early. ScanAt is not called
// for pair 0. A settled editor is left alone.
void TVxPropEditor::Scan() {
  if (FSettled || !BeginScan()) return;
  for (int32_t i = 1; i < FPropCount; ++i)
    if (!ScanAt(i)) break;
}

// Scans the pairs From up to but not including To. False means that the editor needs no further
// pairs, which lets VxSettleEditors drop it.
bool TVxPropEditor::ScanRange(int32_t From, int32_t To) {
  for (int32_t i = From; i < To; ++i)
    if (!ScanAt(i)) return false;
  return true;
}

// The one property record used by all classes, or null when the classes use different records or
// the pairs are not shared. With a result, a caller can read all objects through the same record.
const TVxPropInfo* TVxPropEditor::SharedInfo() const {
  if (!FShared || FClassInfos.empty()) return nullptr;
  for (const TVxPropInfo* Info : FClassInfos)
    if (Info != FClassInfos[0]) return nullptr;
  return FClassInfos[0];
}

// Does the work of Scan for many editors together, going through the objects block by block
// instead of editor by editor. Editors that are null or already settled are skipped, so a repeated
// call costs little.
void VxSettleEditors(const std::vector<TVxPropEditor*>& Editors) {
  std::vector<TVxPropEditor*> Active;
  int32_t Longest = 0;
  for (TVxPropEditor* E : Editors) {
    if (!E || E->FSettled) continue;
    // Marked before the scan starts, so an editor listed twice is scanned once, and one whose
    // BeginScan declines counts as settled too.
    E->FSettled = true;
    if (!E->BeginScan()) continue;
    Active.push_back(E);
    Longest = std::max(Longest, E->FPropCount);
  }
  // A block of pairs at a time: its objects stay in the cache while every
  // editor reads them.
  constexpr int32_t Block = 256;
  // Fetching ahead makes sense just when the editors read the same objects, so one editor with
  // another list turns it off for all.
  const TVxSharedObjects* Shared = Active.empty() ? nullptr : Active[0]->FShared.get();
  for (const TVxPropEditor* E : Active)
    if (E->FShared.get() != Shared) Shared = nullptr;
  // Starts at 1, as pair 0 is not scanned. With 600 pairs the blocks are 1 to 256, 257 to 512 and
  // 513 to 599. The loop ends early when no editor is left.
  for (int32_t From = 1; From < Longest && !Active.empty(); From += Block) {
    const int32_t To = From + std::min(Block, Longest - From);
    if (Shared) {
      // While this block is read, the next one is requested from memory, cut off at the end of the
      // list. The three requests cover the first cache lines of each object; a prefetch does not
      // fault, so it does not matter if an object is smaller.
      const int32_t Ahead = std::min(To + Block, static_cast<int32_t>(Shared->Objects.size()));
      for (int32_t i = To; i < Ahead; ++i) {
        const char* O = reinterpret_cast<const char*>(Shared->Objects[i]);
        __builtin_prefetch(O);
        __builtin_prefetch(O + 64);
        __builtin_prefetch(O + 128);
      }
    }
    // Packs the editors that still need pairs to the front, in order, and cuts off the rest. An
    // editor leaves when its pairs are used up or when ScanRange has found its answer, so later
    // blocks cost less.
    size_t Kept = 0;
    for (TVxPropEditor* E : Active)
      if (From < E->FPropCount && E->ScanRange(From, std::min(To, E->FPropCount)))
        Active[Kept++] = E;
    Active.resize(Kept);
  }
}

// Resolves a name through the hook. Without a hook, or when it finds nothing, the result is null,
// which TVxComponentPropEditor::SetValue reports as an invalid value.
TVxObject* TVxPropEditor::GetComponent(const std::string& Name) {
  TVxObject* Result = nullptr;
  if (OnGetComponent) OnGetComponent(this, Name, Result);
  return Result;
}

// Reads the component's own "Name" property if it is a readable string, then passes what was found
// to the hook. The hook runs for a null component too, with an empty name.
std::string TVxPropEditor::GetComponentName(TVxObject* Component) {
  std::string Name;
  if (Component)
    if (const TVxPropInfo* P = VxGetPropInfo(Component->MetaObject(), "Name");
        P && P->HasReader &&
        (P->PropType->Kind == tkString || P->PropType->Kind == tkLString ||
         P->PropType->Kind == tkWString))
      Name = VxGetStrProp(Component, P);
  if (OnGetComponentName) OnGetComponentName(this, Component, Name);
  return Name;
}

void TVxPropEditor::GetComponentNames(const TVxTypeInfo* Class, std::vector<std::string>& List) {
  if (OnGetComponentNames) OnGetComponentNames(this, Class, List);
}

// ---------------------------------------------------------------------------
// Nested editors

VX_DEFINE_NESTED_PROP_EDITOR(TVxNestedPropEditor, TVxPropEditor)

TVxNestedPropEditor::TVxNestedPropEditor(TVxPropEditor* AParent)
    : TVxPropEditor(AParent), FParent(AParent) {}

std::string TVxNestedPropEditor::GetName() { return "SubProp"; }

// ---------------------------------------------------------------------------
// Ordinals

VX_DEFINE_PROP_EDITOR(TVxOrdinalPropEditor, TVxPropEditor)

VX_DEFINE_PROP_EDITOR(TVxIntegerPropEditor, TVxOrdinalPropEditor)

std::string TVxIntegerPropEditor::GetValue() { return std::to_string(GetOrdValue()); }

// Checks the range of the property's type before writing, so a value that would not fit is
// reported instead of cut off. Derived editors fall back on this method when the text is not one
// of their names, which is how "-3" can be typed for a cursor.
void TVxIntegerPropEditor::SetValue(const std::string& Value) {
  int64_t V = StrToInt64(Value);
  const TVxTypeInfo* T = GetPropType();
  if (T && (V < T->MinValue || V > T->MaxValue))
    throw EVxError(RangeMessage(T->MinValue, T->MaxValue));
  SetOrdValue(V);
}

VX_DEFINE_PROP_EDITOR(TVxCharPropEditor, TVxOrdinalPropEditor)

std::string TVxCharPropEditor::GetValue() {
  // Codes 33 to 127 are shown as the character and others as "#" and the number: 65 gives "A", a
  // space gives "#32" and a line feed "#10".
  int64_t C = GetOrdValue();
  if (C > 32 && C < 128) return std::string(1, static_cast<char>(C));
  return "#" + std::to_string(C);
}

// Reads back what GetValue shows. A single character stands for itself, so "7" means code 55 and
// "#" means code 35; numbers need the prefix, as in "#7". Empty text means code 0.
void TVxCharPropEditor::SetValue(const std::string& Value) {
  int64_t C;
  if (Value.empty())
    C = 0;
  else if (Value.size() == 1)
    C = static_cast<unsigned char>(Value[0]);
  else if (Value[0] == '#')
    C = StrToInt64(Value.substr(1));
  else
    InvalidValue();
  const TVxTypeInfo* T = GetPropType();
  if (T && (C < T->MinValue || C > T->MaxValue))
    throw EVxError(RangeMessage(T->MinValue, T->MaxValue));
  SetOrdValue(C);
}

VX_DEFINE_PROP_EDITOR(TVxEnumPropEditor, TVxOrdinalPropEditor)

TVxPropAttributes TVxEnumPropEditor::GetAttributes() {
  // paListOnly tells the inspector that the value must come from the list, which fits SetValue
  // refusing text that is not a name of the type.
  return paValueList | paMultiSelect | paListOnly;
}

std::string TVxEnumPropEditor::GetValue() {
  const TVxTypeInfo* T = GetPropType();
  int64_t V = GetOrdValue();
  // A stored value outside the type's range is shown under the name of the highest value, so there
  // is a name to look up.
  if (V < T->MinValue || V > T->MaxValue) V = T->MaxValue;
  return T->GetEnumName(V);
}

void TVxEnumPropEditor::GetValues(std::vector<std::string>& List) {
  const TVxTypeInfo* T = GetPropType();
  int64_t Min = T->MinValue, Max = T->MaxValue;
  // A type whose range starts below zero is offered just its names for 0 and 1, which gives a
  // choice of two.
  if (Min < 0) {
    Min = 0;
    Max = 1;
  }
  for (const auto& [V, N] : T->EnumNames)
    if (V >= Min && V <= Max) List.push_back(N);
}

void TVxEnumPropEditor::SetValue(const std::string& Value) {
  const TVxTypeInfo* T = GetPropType();
  int64_t V = T->GetEnumValue(Value);
  // The name is looked up again from the number, because the number alone doesn't show whether
  // GetEnumValue found the text. The range check also refuses names that lie outside a narrowed
  // type.
  if (T->GetEnumName(V).empty() || V < T->MinValue || V > T->MaxValue) InvalidValue();
  SetOrdValue(V);
}

// ---------------------------------------------------------------------------
// Floating point, 64-bit, strings

VX_DEFINE_PROP_EDITOR(TVxFloatPropEditor, TVxPropEditor)

bool TVxFloatPropEditor::ReadValue(const std::string& Value, long double& V) {
  return TryTextToFloat(Value, V);
}

std::string TVxFloatPropEditor::GetValue() {
  return FloatToText(GetFloatValue(), FloatDigits(GetPropType()));
}

// V is set by ReadValue, and is used only when that succeeds. No range is checked here, apart from
// infinities and NaN being refused while parsing.
void TVxFloatPropEditor::SetValue(const std::string& Value) {
  long double V;
  if (!ReadValue(Value, V))
    throw EVxError(Format1("'%s' is not a valid floating point value", Value));
  SetFloatValue(V);
}

VX_DEFINE_PROP_EDITOR(TVxInt64PropEditor, TVxPropEditor)

std::string TVxInt64PropEditor::GetValue() { return std::to_string(GetInt64ValueAt(0)); }
void TVxInt64PropEditor::SetValue(const std::string& Value) { SetInt64Value(StrToInt64(Value)); }

VX_DEFINE_PROP_EDITOR(TVxStringPropEditor, TVxPropEditor)

bool TVxStringScan::Agrees(const TVxPropEditor& E, int32_t i, const std::string& First) {
  // Compares one object's string with First through the direct reader if there is one and the
  // object is not null, otherwise through the generic accessor. Both ways give the same kind of
  // answer, so a scan may mix objects of classes with and without a direct reader.
  const TVxPropInfo* Info = E.GetPropInfoAt(i);
  if (Info && Info->Direct.Str && E.GetInstanceAt(i))
    return Info->Direct.Str(E.GetInstanceAt(i)) == First;
  return E.GetStrValueAt(i) == First;
}

std::string TVxStringPropEditor::GetValue() { return GetStrValue(); }
void TVxStringPropEditor::SetValue(const std::string& Value) { SetStrValue(Value); }

// Its attributes lack paMultiSelect and contain paNotNestable, so BuildPropEditors drops it when
// several objects are selected and also inside an expanded component reference.
VX_DEFINE_PROP_EDITOR(TVxComponentNamePropEditor, TVxStringPropEditor)
TVxPropAttributes TVxComponentNamePropEditor::GetAttributes() { return paNotNestable; }

VX_DEFINE_PROP_EDITOR(TVxCaptionPropEditor, TVxStringPropEditor)
TVxPropAttributes TVxCaptionPropEditor::GetAttributes() { return paMultiSelect | paAutoUpdate; }

VX_DEFINE_PROP_EDITOR(TVxFontNamePropEditor, TVxStringPropEditor)
TVxPropAttributes TVxFontNamePropEditor::GetAttributes() {
  return paValueList | paMultiSelect | paSortList;
}
void TVxFontNamePropEditor::GetValues(std::vector<std::string>& List) {
  for (const QString& F : QFontDatabase::families()) List.push_back(F.toStdString());
}

VX_DEFINE_PROP_EDITOR(TVxImeNamePropEditor, TVxStringPropEditor)
TVxPropAttributes TVxImeNamePropEditor::GetAttributes() {
  return paValueList | paMultiSelect | paSortList;
}
// The platform offers no list of input methods.
void TVxImeNamePropEditor::GetValues(std::vector<std::string>&) {}

// ---------------------------------------------------------------------------
// Sets

VX_DEFINE_PROP_EDITOR(TVxSetPropEditor, TVxOrdinalPropEditor)

TVxPropAttributes TVxSetPropEditor::GetAttributes() {
  // The set's own text is read-only; it is changed through the sub-editors that GetProperties
  // makes, one per element.
  return paSubProperties | paMultiSelect | paReadOnly;
}

// Lists the names of the set bits in ascending order. With the names A, B and C for bits 0, 1 and
// 2, the value 5 gives "[A,C]" and 0 gives "[]". Bits without a name are left out, so the text may
// show less than is stored.
std::string TVxSetPropEditor::GetValue() {
  const TVxTypeInfo* Elem = GetPropType()->CompType;
  uint64_t S = static_cast<uint64_t>(GetOrdValue());
  std::string R = "[";
  bool First = true;
  for (int Bit = 0; Bit < 32; ++Bit) {
    if (!(S & (uint64_t(1) << Bit))) continue;
    std::string N = Elem ? Elem->GetEnumName(Bit) : std::string();
    if (N.empty()) continue;
    if (!First) R += ",";
    R += N;
    First = false;
  }
  return R + "]";
}

// Makes one sub-editor for each value of the element type, named or not. They use this editor's
// pairs, so they must not outlive it.
void TVxSetPropEditor::GetProperties(TVxPropEditorList& Result, bool,
                                     const TVxGetEditorClassFunc&) {
  const TVxTypeInfo* Elem = GetPropType()->CompType;
  if (!Elem) return;
  for (int64_t E = Elem->MinValue; E <= Elem->MaxValue; ++E)
    Result.push_back(std::make_unique<TVxSetElemPropEditor>(this, static_cast<int32_t>(E)));
}

VX_DEFINE_NESTED_PROP_EDITOR(TVxSetElemPropEditor, TVxNestedPropEditor)

TVxSetElemPropEditor::TVxSetElemPropEditor(TVxPropEditor* AParent, int32_t AElement)
    : TVxNestedPropEditor(AParent), FElement(AElement) {}

bool TVxSetElemPropEditor::Has(int32_t i) const {
  // Shifting by a negative count or by 64 and more is undefined, so elements outside 0 to 31, the
  // bits that GetValue shows, count as not contained.
  if (FElement < 0 || FElement > 31) return false;
  return (static_cast<uint64_t>(GetOrdValueAt(i)) >> FElement) & 1;
}

// Compares just this element's bit, so two objects with different sets still agree on the elements
// they share or both lack.
bool TVxSetElemPropEditor::AllEqual() {
  if (FPropCount <= 1) return true;
  bool V = Has(0);
  for (int32_t i = 1; i < FPropCount; ++i)
    if (Has(i) != V) return false;
  return true;
}

TVxPropAttributes TVxSetElemPropEditor::GetAttributes() {
  return paValueList | paMultiSelect | paSortList;
}

std::string TVxSetElemPropEditor::GetName() {
  // The element type has to come from the parent, because GetPropType of this class answers with
  // the Boolean type instead of the set type.
  const TVxTypeInfo* Elem = Parent()->GetPropType()->CompType;
  return Elem ? Elem->GetEnumName(FElement) : std::string();
}

// Presents the element as a Boolean to the inspector, although the property underneath is a set.
const TVxTypeInfo* TVxSetElemPropEditor::GetPropType() { return VxTypeInfo<bool>(); }

std::string TVxSetElemPropEditor::GetValue() { return Has(0) ? "True" : "False"; }

void TVxSetElemPropEditor::GetValues(std::vector<std::string>& List) {
  List.push_back("False");
  List.push_back("True");
}

// "True" in upper or lower case sets the bit and other text clears it, without an error. The other
// bits of the set that was read are kept, as the whole set is written back.
void TVxSetElemPropEditor::SetValue(const std::string& Value) {
  uint64_t S = static_cast<uint64_t>(GetOrdValue());
  if (FElement >= 0 && FElement <= 31) {
    if (SameText(Value, "True"))
      S |= uint64_t(1) << FElement;
    else
      S &= ~(uint64_t(1) << FElement);
  }
  SetOrdValue(static_cast<int64_t>(S));
}

// ---------------------------------------------------------------------------
// Classes

VX_DEFINE_PROP_EDITOR(TVxClassPropEditor, TVxPropEditor)

TVxPropAttributes TVxClassPropEditor::GetAttributes() {
  return paSubProperties | paMultiSelect | paReadOnly;
}

std::string TVxClassPropEditor::GetValue() { return "(" + GetPropType()->Name + ")"; }

// Expands the objects that the property refers to, not the objects being inspected. Null
// references are skipped, so the sub-properties come from the remaining ones, and there are none
// when all are null.
void TVxClassPropEditor::GetProperties(TVxPropEditorList& Result, bool Sort,
                                       const TVxGetEditorClassFunc& GetEditorClass) {
  std::vector<TVxObject*> Objects;
  for (int32_t i = 0; i < FPropCount; ++i)
    if (TVxObject* O = GetObjValueAt(i)) Objects.push_back(O);
  if (!Objects.empty())
    BuildPropEditors(FOwner, Objects, tkAny, Sort, Result, GetEditorClass, false);
}

VX_DEFINE_PROP_EDITOR(TVxFontPropEditor, TVxClassPropEditor)

TVxPropAttributes TVxFontPropEditor::GetAttributes() {
  return paSubProperties | paDialog | paMultiSelect | paReadOnly;
}

// Starts from the value read by GetVarValue and writes the chosen font to all objects, so fonts
// that differed before become equal. Cancelling writes nothing.
void TVxFontPropEditor::Edit() {
  QFontDialog Dialog;
  Dialog.setObjectName("font");
  Dialog.setCurrentFont(GetVarValue().value<QFont>());
  if (VxExecDialog(Dialog) == QDialog::Accepted) SetVarValue(QVariant(Dialog.selectedFont()));
}

VX_DEFINE_PROP_EDITOR(TVxStringsPropEditor, TVxClassPropEditor)

TVxPropAttributes TVxStringsPropEditor::GetAttributes() {
  return paDialog | paMultiSelect | paReadOnly;
}

// Converts the string list to UTF-8 lines for the dialog and back afterwards. As with fonts, the
// result goes to all objects, and just when the dialog is accepted.
void TVxStringsPropEditor::Edit() {
  auto Dialog = std::make_unique<TVxStringsEditorDlg>();
  std::vector<std::string> Lines;
  for (const QString& S : GetVarValue().toStringList()) Lines.push_back(S.toStdString());
  Dialog->SetLines(Lines);
  if (Dialog->Execute()) {
    QStringList L;
    for (const std::string& S : Dialog->GetLines()) L.push_back(QString::fromStdString(S));
    SetVarValue(QVariant(L));
  }
}

VX_DEFINE_PROP_EDITOR(TVxComponentPropEditor, TVxPropEditor)

bool TVxComponentPropEditor::AllEqual() {
  // Compares the references themselves: two components with the same name but different addresses
  // are not equal.
  if (FPropCount <= 1) return true;
  TVxObject* V = GetObjValueAt(0);
  for (int32_t i = 1; i < FPropCount; ++i)
    if (GetObjValueAt(i) != V) return false;
  return true;
}

// The attributes depend on the current values, so they must be asked for again after a change.
// Without a writer the reference can be shown but not chosen from a list.
TVxPropAttributes TVxComponentPropEditor::GetAttributes() {
  TVxPropAttributes A;
  if (FPropCount > 0 && GetPropInfoAt(0)->HasWriter)
    A = paValueList | paMultiSelect | paSortList | paComponentRef;
  else
    A = paMultiSelect | paReadOnly | paComponentRef;
  // Sub-properties are offered only when all objects refer to the same component. They are marked
  // volatile because choosing another component replaces them.
  if (FPropCount > 0 && GetObjValueAt(0) && AllEqual())
    A |= paSubProperties | paVolatileSubProperties;
  return A;
}

std::string TVxComponentPropEditor::GetValue() {
  TVxObject* C = GetObjValueAt(0);
  return C ? GetComponentName(C) : std::string();
}

void TVxComponentPropEditor::GetValues(std::vector<std::string>& List) {
  GetComponentNames(GetPropType(), List);
}

// Empty text clears the reference. Other text is resolved to a component by name before anything
// is written.
void TVxComponentPropEditor::SetValue(const std::string& Value) {
  if (Value.empty()) {
    SetObjValue(nullptr);
    return;
  }
  TVxObject* C = GetComponent(Value);
  const TVxTypeInfo* T = GetPropType();
  // The component must be of the property's class or derived from it. A name that is not found and
  // a property type without class data are refused in the same way.
  if (!C || !T->ClassMeta || !C->MetaObject()->inherits(T->ClassMeta)) InvalidValue();
  SetObjValue(C);
}

// As for plain classes, but with Nested set, so that editors marked paNotNestable, such as the
// component's name, do not appear under the reference.
void TVxComponentPropEditor::GetProperties(TVxPropEditorList& Result, bool Sort,
                                           const TVxGetEditorClassFunc& GetEditorClass) {
  std::vector<TVxObject*> Objects;
  for (int32_t i = 0; i < FPropCount; ++i)
    if (TVxObject* O = GetObjValueAt(i)) Objects.push_back(O);
  if (!Objects.empty())
    BuildPropEditors(FOwner, Objects, tkAny, Sort, Result, GetEditorClass, true);
}

// ---------------------------------------------------------------------------
// Variants

namespace {

// Lies outside the table of type names, so the type editor handles it separately by the name
// "String".
constexpr int varString = 256;

// Reduces a QVariant's type to a number that the functions below switch on and that indexes
// VariantTypeNames. Several types may share a number: QDate and QDateTime both give 7, strings and
// byte arrays both give varString. Unlisted types give 0xFFF, which has no name and no conversion
// from text.
int VarType(const QVariant& V) {
  if (!V.isValid()) return 0;
  switch (V.metaType().id()) {
    case QMetaType::Nullptr: return 1;
    case QMetaType::Short: return 2;
    case QMetaType::Int: return 3;
    case QMetaType::Float: return 4;
    case QMetaType::Double: return 5;
    case QMetaType::QDateTime:
    case QMetaType::QDate: return 7;
    case QMetaType::Bool: return 11;
    case QMetaType::UChar: return 17;
    case QMetaType::QString:
    case QMetaType::QByteArray: return varString;
    case QMetaType::LongLong: return 20;
    default:
      // std::string has no fixed built-in type number, so it can't be a case label and is compared
      // at run time.
      if (V.metaType() == QMetaType::fromType<std::string>()) return varString;
      return 0xFFF;
  }
}

// Turns a number from VarType back into a type to convert to. It does not restore the exact type:
// a QDate has number 7 and comes back as QDateTime, a std::string as QString. A number without an
// entry gives an invalid type, which callers have to check.
QMetaType VarMetaType(int Code) {
  switch (Code) {
    case 2: return QMetaType::fromType<short>();
    case 3: return QMetaType::fromType<int>();
    case 4: return QMetaType::fromType<float>();
    case 5:
    case 6: return QMetaType::fromType<double>();
    case 7: return QMetaType::fromType<QDateTime>();
    case 8:
    case varString: return QMetaType::fromType<QString>();
    case 11: return QMetaType::fromType<bool>();
    case 17: return QMetaType::fromType<uchar>();
    case 20: return QMetaType::fromType<qlonglong>();
    default: return QMetaType();
  }
}

// The text also serves as the round-trip test in TVxVariantPropEditor::SetValue, so a change of
// format here changes which typed values keep their type.
std::string VarToText(const QVariant& V) {
  switch (VarType(V)) {
    case 0: return std::string();
    case 1: return "(Null)";
    case 4: return FloatToText(V.toFloat(), 7);
    case 5: return FloatToText(V.toDouble(), 15);
    case 7: {
      QDateTime DT = V.toDateTime();
      return DT.toString(QString(DateFormat) + " " + TimeFormat).toStdString();
    }
    case 11: return V.toBool() ? "True" : "False";
    default:
      // QVariant::toString does not know std::string by itself and would give an empty text, so it
      // is taken out directly.
      if (V.metaType() == QMetaType::fromType<std::string>()) return V.value<std::string>();
      return V.toString().toStdString();
  }
}

// Parses text as a value of the given type number. Result may hold a partly converted value when
// false is returned, so callers should use it only after true.
bool TextToVar(const std::string& T, int Code, QVariant& Result) {
  switch (Code) {
    case 2:
    case 3:
    case 17:
    case 20: {
      int64_t I;
      if (!TryStrToInt64(T, I)) return false;
      Result = QVariant::fromValue(static_cast<qlonglong>(I));
      // Reading the number back catches values too large for the narrow type: 70000 does not
      // survive in a short, so the conversion is refused instead of storing a cut-off number.
      return Result.convert(VarMetaType(Code)) && Result.toLongLong() == I;
    }
    case 4:
    case 5: {
      long double F;
      if (!TryTextToFloat(T, F)) return false;
      Result = Code == 4 ? QVariant(static_cast<float>(F)) : QVariant(static_cast<double>(F));
      return true;
    }
    case 7: {
      QDate D;
      QTime Tm;
      std::string S = Trim(T);
      // The first space separates date and time. Without one the text must be a date alone, and
      // the time becomes midnight.
      size_t Sp = S.find(' ');
      if (Sp == std::string::npos) {
        if (!ParseDate(S, D)) return false;
        Result = QVariant(QDateTime(D, QTime(0, 0)));
        return true;
      }
      if (!ParseDate(S.substr(0, Sp), D) || !ParseTime(S.substr(Sp + 1), Tm)) return false;
      Result = QVariant(QDateTime(D, Tm));
      return true;
    }
    case 11:
      if (SameText(T, "True"))
        Result = QVariant(true);
      else if (SameText(T, "False"))
        Result = QVariant(false);
      else
        return false;
      return true;
    case 8:
    case varString: Result = QVariant(QString::fromStdString(T)); return true;
    default: return false;
  }
}

}  // namespace

VX_DEFINE_PROP_EDITOR(TVxVariantPropEditor, TVxPropEditor)

TVxPropAttributes TVxVariantPropEditor::GetAttributes() { return paSubProperties | paMultiSelect; }

std::string TVxVariantPropEditor::GetValue() { return VarToText(GetVarValue()); }

// Tries to keep the type that the variant has now. Empty text clears it, "(Null)" stores a null
// value, and text that doesn't fit the current type turns the variant into a string.
void TVxVariantPropEditor::SetValue(const std::string& Value) {
  int Code = VarType(GetVarValue());
  QVariant V;
  if (Value.empty()) {
    V = QVariant();
  } else if (SameText(Value, "(Null)")) {
    V = QVariant::fromValue(nullptr);
  } else {
    QVariant Converted;
    // The text must come back unchanged, so that nothing typed is lost: with an integer, "12"
    // stays an integer but "007" would show as "7" and is stored as a string. Dates are exempt,
    // because several spellings are accepted but one is displayed.
    if (Code != 0 && Code != 1 && TextToVar(Value, Code, Converted) &&
        (Code == 7 || VarToText(Converted) == Value))
      V = Converted;
    else
      V = QVariant(QString::fromStdString(Value));
  }
  SetVarValue(V);
}

// The one sub-editor shows and changes the type of the variant, next to the value shown by this
// editor.
void TVxVariantPropEditor::GetProperties(TVxPropEditorList& Result, bool,
                                         const TVxGetEditorClassFunc&) {
  Result.push_back(std::make_unique<TVxVariantTypePropEditor>(this));
}

VX_DEFINE_NESTED_PROP_EDITOR(TVxVariantTypePropEditor, TVxNestedPropEditor)

bool TVxVariantTypePropEditor::AllEqual() {
  // Compares the types, not the values: the numbers 1 and 2 agree here when both are integers.
  if (FPropCount <= 1) return true;
  int Code = VarType(GetVarValueAt(0));
  for (int32_t i = 1; i < FPropCount; ++i)
    if (VarType(GetVarValueAt(i)) != Code) return false;
  return true;
}

TVxPropAttributes TVxVariantTypePropEditor::GetAttributes() {
  return paValueList | paMultiSelect | paSortList;
}

std::string TVxVariantTypePropEditor::GetName() { return "Type"; }

std::string TVxVariantTypePropEditor::GetValue() {
  int Code = VarType(GetVarValue());
  int Base = Code & 0xFFF;
  // Checked before the table, since 256 lies past its end and would otherwise show as "(Unknown)".
  // The limit of 18 keeps the index inside the part of the table that is read here.
  if (Code == varString) return "String";
  if (Base < 18) return VariantTypeNames[Base];
  return "(Unknown)";
}

// Unused positions in the table have empty names and are skipped. "String" is added by hand
// because its number is not a table position.
void TVxVariantTypePropEditor::GetValues(std::vector<std::string>& List) {
  for (const char* N : VariantTypeNames)
    if (*N) List.push_back(N);
  List.push_back("String");
}

// Changes the type and keeps the value where it can be converted. The name must match exactly,
// including case, and an unknown one throws before anything is written.
void TVxVariantTypePropEditor::SetValue(const std::string& Value) {
  int Code = -1;
  for (size_t i = 0; i < VariantTypeNames.size(); ++i)
    if (*VariantTypeNames[i] && Value == VariantTypeNames[i]) Code = static_cast<int>(i);
  if (Value == "String") Code = varString;
  if (Code < 0) throw EVxError("Unknown Type");
  QVariant V;
  if (Code == 0) {
    V = QVariant();
  } else if (Code == 1) {
    V = QVariant::fromValue(nullptr);
  } else {
    V = GetVarValue();
    QMetaType Target = VarMetaType(Code);
    // A failed conversion leaves the cleared value of the new type.
    if (!Target.isValid() || !V.convert(Target)) V = QVariant(Target);
  }
  SetVarValue(V);
}

// ---------------------------------------------------------------------------
// Dates and times

VX_DEFINE_PROP_EDITOR(TVxDatePropEditor, TVxPropEditor)

std::string TVxDatePropEditor::GetValue() {
  double D = static_cast<double>(GetFloatValue());
  // Zero stands for no date, and SetValue stores zero for blank text, so both directions agree. 30
  // December 1899 itself therefore shows as blank.
  if (D == 0) return std::string();
  return FromDays(D).date().toString(DateFormat).toStdString();
}

void TVxDatePropEditor::SetValue(const std::string& Value) {
  if (Trim(Value).empty()) {
    SetFloatValue(0);
    return;
  }
  QDate D;
  if (!ParseDate(Value, D)) throw EVxError(Format1("'%s' is not a valid date", Value));
  // Stores midnight of the day, so a time of day that the value had before is lost.
  SetFloatValue(ToDays(QDateTime(D, QTime(0, 0))));
}

VX_DEFINE_PROP_EDITOR(TVxTimePropEditor, TVxPropEditor)

std::string TVxTimePropEditor::GetValue() {
  double D = static_cast<double>(GetFloatValue());
  // Zero shows as blank, so midnight without a day can't be told from no time. A value with a
  // whole part shows just its fraction: 1.75 gives "18:00:00".
  if (D == 0) return std::string();
  return FromDays(D).time().toString(TimeFormat).toStdString();
}

void TVxTimePropEditor::SetValue(const std::string& Value) {
  if (Trim(Value).empty()) {
    SetFloatValue(0);
    return;
  }
  QTime T;
  if (!ParseTime(Value, T)) throw EVxError(Format1("'%s' is not a valid time", Value));
  // Stores the fraction of a day without a day number: 18:00 is 64800000 / 86400000 = 0.75. A date
  // that the value had before is lost.
  SetFloatValue(T.msecsSinceStartOfDay() / 86400000.0);
}

VX_DEFINE_PROP_EDITOR(TVxDateTimePropEditor, TVxPropEditor)

std::string TVxDateTimePropEditor::GetValue() {
  double D = static_cast<double>(GetFloatValue());
  if (D == 0) return std::string();
  return FromDays(D).toString(QString(DateFormat) + " " + TimeFormat).toStdString();
}

void TVxDateTimePropEditor::SetValue(const std::string& Value) {
  std::string S = Trim(Value);
  if (S.empty()) {
    SetFloatValue(0);
    return;
  }
  QDate D;
  // Midnight is the default, kept when the text has no space and therefore no time.
  QTime T(0, 0);
  size_t Sp = S.find(' ');
  bool Ok = Sp == std::string::npos
                ? ParseDate(S, D)
                : ParseDate(S.substr(0, Sp), D) && ParseTime(S.substr(Sp + 1), T);
  if (!Ok) throw EVxError(Format1("'%s' is not a valid date and time", Value));
  SetFloatValue(ToDays(QDateTime(D, T)));
}

// ---------------------------------------------------------------------------
// Colours

namespace {

// A row of a table that links a name and a number in both directions, searched by IdentOf and
// ValueOf.
struct TIdent {
  const char* Name;
  int32_t Value;
};

// System colours are an index with the top bit set, so they differ from plain RGB values: index 27
// becomes 0x8000001B, which is negative as a 32-bit integer.
constexpr TColor SysColor(int32_t I) { return static_cast<TColor>(0x80000000u | uint32_t(I)); }

// The order matters twice: it is the order of the drop-down list, as the colour editor does not
// ask for sorting, and the first row wins when two names have the same value.
const TIdent ColorIdents[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", clActiveBorder},
    {"clActiveCaption", clActiveCaption},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clBackground", clBackground},
    {"clBtnFace", clBtnFace},
    {"clBtnHighlight", clBtnHighlight},
    {"clBtnShadow", clBtnShadow},
    {"clBtnText", clBtnText},
    {"clCaptionText", clCaptionText},
    {"clDefault", clDefault},
    {"clGradientActiveCaption", SysColor(27)},
    {"clGradientInactiveCaption", SysColor(28)},
    {"clGrayText", clGrayText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clHotLight", SysColor(26)},
    {"clInactiveBorder", clInactiveBorder},
    {"clInactiveCaption", clInactiveCaption},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clInfoBk", clInfoBk},
    {"clInfoText", clInfoText},
    {"clMenu", clMenu},
    {"clMenuBar", SysColor(30)},
    {"clMenuHighlight", SysColor(29)},
    {"clMenuText", clMenuText},
    {"clNone", clNone},
    {"clScrollBar", clScrollBar},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clWindowText", clWindowText},
};

// The last two names share the value -22, so both can be typed but the value is shown as
// "crSizeAll", the first of them.
const TIdent CursorIdents[] = {
    {"crDefault", 0},   {"crArrow", -2},      {"crCross", -3},      {"crIBeam", -4},
    {"crSizeNESW", -6}, {"crSizeNS", -7},     {"crSizeNWSE", -8},   {"crSizeWE", -9},
    {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},      {"crNoDrop", -13},
    {"crHSplit", -14},  {"crVSplit", -15},    {"crMultiDrag", -16}, {"crSQLWait", -17},
    {"crNo", -18},      {"crAppStart", -19},  {"crHelp", -20},      {"crHandPoint", -21},
    {"crSizeAll", -22}, {"crSize", -22},
};

const TIdent CharsetIdents[] = {
    {"ANSI_CHARSET", 0},     {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},     {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},     {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},  {"TURKISH_CHARSET", 162},    {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186},     {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},   {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// Linear search by number. The result points to the table's own text, which lives as long as the
// program, or is null when the number has no name.
template <size_t N>
const char* IdentOf(const TIdent (&Table)[N], int32_t Value) {
  for (const TIdent& I : Table)
    if (I.Value == Value) return I.Name;
  return nullptr;
}

// Finds a number by name, ignoring case. Value stays unchanged when the name is unknown;
// VxTextToShortCut and the cursor's DrawValue set a default beforehand and rely on that.
template <size_t N>
bool ValueOf(const TIdent (&Table)[N], const std::string& Name, int32_t& Value) {
  for (const TIdent& I : Table)
    if (SameText(I.Name, Name)) {
      Value = I.Value;
      return true;
    }
  return false;
}

// Maps cursor numbers to Qt shapes. Some share a shape, such as -12 and -16, and numbers without a
// case, including 0 and -2, give the arrow.
Qt::CursorShape CursorShape(int32_t Cursor) {
  switch (Cursor) {
    case -3: return Qt::CrossCursor;
    case -4: return Qt::IBeamCursor;
    case -6: return Qt::SizeBDiagCursor;
    case -7: return Qt::SizeVerCursor;
    case -8: return Qt::SizeFDiagCursor;
    case -9: return Qt::SizeHorCursor;
    case -10: return Qt::UpArrowCursor;
    case -11:
    case -17: return Qt::WaitCursor;
    case -12:
    case -16: return Qt::DragMoveCursor;
    case -13:
    case -18: return Qt::ForbiddenCursor;
    case -14: return Qt::SplitHCursor;
    case -15: return Qt::SplitVCursor;
    case -19: return Qt::BusyCursor;
    case -20: return Qt::WhatsThisCursor;
    case -21: return Qt::PointingHandCursor;
    case -22: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// The system's cursor size.
constexpr int32_t CursorCX = 32;
constexpr int32_t CursorCY = 32;

}  // namespace

std::string VxColorToIdent(TColor Color) {
  const char* N = IdentOf(ColorIdents, Color);
  return N ? N : std::string();
}

// Color is written only on success, so a caller must give it a value of its own when the name is
// not known.
bool VxIdentToColor(const std::string& Ident, TColor& Color) {
  int32_t V;
  if (!ValueOf(ColorIdents, Ident, V)) return false;
  Color = V;
  return true;
}

// Picks a frame that stands out: black around a colour with a channel above 192, otherwise white
// in a selected row. An unselected darker colour gets a frame of its own colour. It looks at
// single channels, so the colour must be resolved to RGB first.
TColor SwatchFrameColor(TColor C, bool Selected) {
  if (GetRValue(C) > 192 || GetGValue(C) > 192 || GetBValue(C) > 192) return clBlack;
  return Selected ? clWhite : C;
}

VX_DEFINE_PROP_EDITOR(TVxColorPropEditor, TVxIntegerPropEditor)

TVxPropAttributes TVxColorPropEditor::GetAttributes() {
  return paValueList | paDialog | paMultiSelect | paOwnerDrawValues;
}

std::string TVxColorPropEditor::GetValue() {
  TColor C = static_cast<TColor>(GetOrdValue());
  std::string N = VxColorToIdent(C);
  if (!N.empty()) return N;
  char Buf[16];
  // Eight digits with leading zeros, after a "$" that SetValue understands as hexadecimal:
  // 0x123456 gives "$00123456".
  std::snprintf(Buf, sizeof(Buf), "%.8X", static_cast<uint32_t>(C));
  return std::string("$") + Buf;
}

void TVxColorPropEditor::GetValues(std::vector<std::string>& List) {
  // FValues points to the caller's list just while it is being filled and is cleared afterwards,
  // so no pointer to a list that may be gone stays behind. The cursor and charset editors do the
  // same.
  FValues = &List;
  for (const TIdent& I : ColorIdents) FValues->push_back(I.Name);
  FValues = nullptr;
}

// Accepts a colour name, a number, or "text=colour", of which the part after the first "=" counts.
// DrawValue splits such entries at the same place.
void TVxColorPropEditor::SetValue(const std::string& Value) {
  std::string S = Value;
  size_t Eq = S.find('=');
  if (Eq != std::string::npos) S = S.substr(Eq + 1);
  TColor C;
  if (VxIdentToColor(S, C))
    SetOrdValue(C);
  else
    TVxIntegerPropEditor::SetValue(S);
}

void TVxColorPropEditor::Edit() {
  QColorDialog Dialog;
  Dialog.setObjectName("color");
  Dialog.setOptions({});
  Dialog.setCurrentColor(ToQColor(static_cast<TColor>(GetOrdValue())));
  if (VxExecDialog(Dialog) == QDialog::Accepted) {
    QColor Q = Dialog.currentColor();
    // Stores a plain RGB value, so accepting the dialog on a system colour turns it into a fixed
    // colour that no longer follows the system.
    SetOrdValue(RGB(Q.red(), Q.green(), Q.blue()));
  }
}

// Paints a square swatch as wide as the row is high, then the text to its right. In a row 16 high
// starting at 0, the background square covers 0 to 16, the swatch 1 to 15, and the text starts at
// 17.
void TVxColorPropEditor::DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                                   const TRect& R) {
  int32_t H = R.Bottom - R.Top;
  TColor OldPen = Canvas.Pen().Color, OldBrush = Canvas.Brush().Color;
  // The first rectangle uses the background colour for pen and brush, which clears the one-pixel
  // margin around the swatch.
  Canvas.Pen().Color = Canvas.Brush().Color;
  Canvas.Rectangle(R.Left, R.Top, R.Left + H, R.Bottom);
  std::string Text = Value, Ident = Value;
  size_t Eq = Value.find('=');
  if (Eq != std::string::npos) {
    Text = Value.substr(0, Eq);
    Ident = Value.substr(Eq + 1);
  }
  TColor C = clBlack;
  int64_t I;
  // The name comes first, then the number; text that is neither draws black instead of failing,
  // since painting has to cope with text that is still being typed.
  if (!VxIdentToColor(Ident, C)) C = TryStrToInt64(Ident, I) ? static_cast<TColor>(I) : clBlack;
  Canvas.Brush().Color = C;
  // ColorToRGB is needed because a system colour holds an index instead of colour channels.
  Canvas.Pen().Color = SwatchFrameColor(ColorToRGB(C), Selected);
  Canvas.Rectangle(R.Left + 1, R.Top + 1, R.Left + H - 1, R.Bottom - 1);
  // Must come before the text is drawn, because VxTextRect fills the rest of the row with the
  // current brush.
  Canvas.Pen().Color = OldPen;
  Canvas.Brush().Color = OldBrush;
  VxTextRect(Canvas, TRect{R.Left + H, R.Top, R.Right, R.Bottom}, R.Left + H + 1, R.Top + 1, Text);
}

void TVxColorPropEditor::MeasureHeight(const std::string&, TVxCanvas& Canvas, int32_t& Height) {
  Height = Canvas.TextHeight("Vx") + 2;
}

// Adds room for the swatch to the width passed in, while MeasureHeight replaces its value.
void TVxColorPropEditor::MeasureWidth(const std::string&, TVxCanvas& Canvas, int32_t& Width) {
  Width += Canvas.TextHeight("Vx");
}

VX_DEFINE_PROP_EDITOR(TVxCursorPropEditor, TVxIntegerPropEditor)

TVxPropAttributes TVxCursorPropEditor::GetAttributes() {
  return paValueList | paMultiSelect | paSortList | paOwnerDrawValues;
}

std::string TVxCursorPropEditor::GetValue() {
  int32_t C = static_cast<int32_t>(GetOrdValue());
  const char* N = IdentOf(CursorIdents, C);
  return N ? N : std::to_string(C);
}

void TVxCursorPropEditor::GetValues(std::vector<std::string>& List) {
  FValues = &List;
  for (const TIdent& I : CursorIdents) FValues->push_back(I.Name);
  FValues = nullptr;
}

// The number written for a name comes from the table, so it skips the range check that typed
// numbers get in the integer editor.
void TVxCursorPropEditor::SetValue(const std::string& Value) {
  int32_t C;
  if (ValueOf(CursorIdents, Value, C))
    SetOrdValue(C);
  else
    TVxIntegerPropEditor::SetValue(Value);
}

// Keeps a column 36 wide for the image, 32 for the cursor and 2 on either side, and starts the
// text one further at 37. The text stays in place when there is no image to draw.
void TVxCursorPropEditor::DrawValue(const std::string& Value, TVxCanvas& Canvas, bool,
                                    const TRect& R) {
  Canvas.FillRect(R);
  int32_t C = 0;
  int64_t I;
  // C is still 0 when the text is neither a name nor a number, and 0 is drawn as the arrow.
  if (!ValueOf(CursorIdents, Value, C) && TryStrToInt64(Value, I)) C = static_cast<int32_t>(I);
  QPixmap Image = QCursor(CursorShape(C)).pixmap();
  if (!Image.isNull() && Canvas.Painter())
    Canvas.Painter()->drawPixmap(R.Left + 2, R.Top + 2, Image);
  VxTextRect(Canvas, TRect{R.Left + CursorCX + 4, R.Top, R.Right, R.Bottom}, R.Left + CursorCX + 5,
             R.Top + 1, Value);
}

void TVxCursorPropEditor::MeasureHeight(const std::string&, TVxCanvas& Canvas, int32_t& Height) {
  // At least 32 + 4 = 36, so that the cursor image with its margin fits, or more for a large font.
  Height = std::max(Canvas.TextHeight("Vx"), CursorCY + 4);
}

void TVxCursorPropEditor::MeasureWidth(const std::string&, TVxCanvas&, int32_t& Width) {
  Width += CursorCX + 4;
}

VX_DEFINE_PROP_EDITOR(TVxFontCharsetPropEditor, TVxIntegerPropEditor)

TVxPropAttributes TVxFontCharsetPropEditor::GetAttributes() {
  return paValueList | paMultiSelect | paSortList;
}

std::string TVxFontCharsetPropEditor::GetValue() {
  int32_t C = static_cast<int32_t>(GetOrdValue());
  // Just the low byte is looked up, so 257 shows the name of 1, "DEFAULT_CHARSET". When there is
  // no name, the full number is shown.
  const char* N = IdentOf(CharsetIdents, C & 0xFF);
  return N ? N : std::to_string(C);
}

void TVxFontCharsetPropEditor::GetValues(std::vector<std::string>& List) {
  FValues = &List;
  for (const TIdent& I : CharsetIdents) FValues->push_back(I.Name);
  FValues = nullptr;
}

void TVxFontCharsetPropEditor::SetValue(const std::string& Value) {
  int32_t C;
  if (ValueOf(CharsetIdents, Value, C))
    SetOrdValue(C);
  else
    TVxIntegerPropEditor::SetValue(Value);
}

VX_DEFINE_PROP_EDITOR(TVxModalResultPropEditor, TVxIntegerPropEditor)

TVxPropAttributes TVxModalResultPropEditor::GetAttributes() { return paValueList | paMultiSelect; }

// The value is its own index into the table of names; values outside the table, negative ones
// included, are shown as numbers.
std::string TVxModalResultPropEditor::GetValue() {
  int64_t V = GetOrdValue();
  if (V >= 0 && V < int64_t(ModalResultNames.size())) return ModalResultNames[V];
  return std::to_string(V);
}

void TVxModalResultPropEditor::GetValues(std::vector<std::string>& List) {
  for (const char* N : ModalResultNames) List.push_back(N);
}

// Empty text stores 0. Names are compared without regard to case and give their position, so the
// order of the table must not change without the values it stands for.
void TVxModalResultPropEditor::SetValue(const std::string& Value) {
  if (Value.empty()) {
    SetOrdValue(0);
    return;
  }
  for (size_t i = 0; i < ModalResultNames.size(); ++i)
    if (SameText(Value, ModalResultNames[i])) {
      SetOrdValue(static_cast<int64_t>(i));
      return;
    }
  TVxIntegerPropEditor::SetValue(Value);
}

// With no attributes at all, paMultiSelect is missing too, so BuildPropEditors drops this editor
// as soon as more than one object is selected.
VX_DEFINE_PROP_EDITOR(TVxTabOrderPropEditor, TVxIntegerPropEditor)
TVxPropAttributes TVxTabOrderPropEditor::GetAttributes() { return 0; }

// ---------------------------------------------------------------------------
// Shortcuts

namespace {

const TIdent KeyNames[] = {
    {"BkSp", 0x08}, {"Tab", 0x09},   {"Enter", 0x0D}, {"Esc", 0x1B},  {"Space", 0x20},
    {"PgUp", 0x21}, {"PgDn", 0x22},  {"End", 0x23},   {"Home", 0x24}, {"Left", 0x25},
    {"Up", 0x26},   {"Right", 0x27}, {"Down", 0x28},  {"Ins", 0x2D},  {"Del", 0x2E},
};

// Digits and capital letters have their character code as key code. The 24 function keys follow
// each other from 0x70, so 0x74 gives "F5". Keys without a name give an empty string.
std::string KeyName(int32_t Key) {
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return std::string(1, char(Key));
  if (Key >= 0x70 && Key <= 0x87) return "F" + std::to_string(Key - 0x70 + 1);
  const char* N = IdentOf(KeyNames, Key);
  return N ? N : std::string();
}

}  // namespace

// The low 13 bits hold the key and the flags above them the modifiers. The modifiers are written
// in a fixed order, so equal shortcuts give equal text. A key without a name gives an empty text,
// even with modifiers.
std::string VxShortCutToText(uint16_t ShortCut) {
  std::string Key = KeyName(ShortCut & 0x1FFF);
  if (Key.empty()) return std::string();
  std::string R;
  if (ShortCut & scShift) R += "Shift+";
  if (ShortCut & scCtrl) R += "Ctrl+";
  if (ShortCut & scAlt) R += "Alt+";
  return R + Key;
}

// The reverse of VxShortCutToText, but more tolerant of case and order. ShortCut is written only
// on success.
bool VxTextToShortCut(const std::string& Text, uint16_t& ShortCut) {
  std::string S = Text;
  uint16_t Mods = 0;
  // Strips modifiers until a pass finds none, so they may come in any order: for "ctrl+shift+f5"
  // the first pass takes "ctrl+", the second "shift+", and "f5" is left as the key.
  for (;;) {
    bool Found = false;
    for (auto [Name, Bit] : {std::pair<const char*, uint16_t>{"Shift+", scShift},
                             {"Ctrl+", scCtrl},
                             {"Alt+", scAlt}}) {
      size_t L = std::char_traits<char>::length(Name);
      if (S.size() > L - 1 && SameText(S.substr(0, L), Name)) {
        Mods |= Bit;
        S = S.substr(L);
        Found = true;
      }
    }
    if (!Found) break;
  }
  // Modifiers alone, such as "Ctrl+", are not a shortcut.
  if (S.empty()) return false;
  int32_t Key = -1;
  if (S.size() == 1) {
    char C = static_cast<char>(std::toupper(static_cast<unsigned char>(S[0])));
    if ((C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z')) Key = C;
  } else if ((S[0] == 'F' || S[0] == 'f') && S.size() <= 3) {
    // At most two digits follow the "F". The digit check is needed because TryStrToInt64 also
    // accepts blanks and signs, so "F+5" would otherwise pass as F5.
    int64_t N;
    if (TryStrToInt64(S.substr(1), N) && N >= 1 && N <= 24 &&
        std::isdigit(static_cast<unsigned char>(S[1])))
      Key = 0x70 + static_cast<int32_t>(N) - 1;
  }
  // Tries the named keys when nothing matched so far. Key stays -1 if the name is unknown, which
  // the next line tests.
  if (Key < 0) ValueOf(KeyNames, S, Key);
  if (Key < 0) return false;
  ShortCut = static_cast<uint16_t>(Mods | Key);
  return true;
}

VX_DEFINE_PROP_EDITOR(TVxShortCutPropEditor, TVxOrdinalPropEditor)

TVxPropAttributes TVxShortCutPropEditor::GetAttributes() { return paValueList | paMultiSelect; }

std::string TVxShortCutPropEditor::GetValue() {
  uint16_t S = static_cast<uint16_t>(GetOrdValue());
  if (S == 0) return "(None)";
  return VxShortCutToText(S);
}

void TVxShortCutPropEditor::GetValues(std::vector<std::string>& List) {
  // The first entry of the table is replaced by "(None)", which SetValue turns back into 0, so the
  // loop starts at 1.
  List.push_back("(None)");
  for (size_t i = 1; i < ShortCutValues.size(); ++i)
    List.push_back(VxShortCutToText(ShortCutValues[i]));
}

void TVxShortCutPropEditor::SetValue(const std::string& Value) {
  if (Value.empty() || SameText(Value, "(None)")) {
    SetOrdValue(0);
    return;
  }
  uint16_t S;
  if (!VxTextToShortCut(Value, S)) InvalidValue();
  SetOrdValue(S);
}

// ---------------------------------------------------------------------------
// Pen and brush styles

VX_DEFINE_PROP_EDITOR(TVxPenStylePropEditor, TVxEnumPropEditor)

TVxPropAttributes TVxPenStylePropEditor::GetAttributes() {
  // Keeps the choices of the enumeration and adds painting of the entries, which the inspector
  // then does through DrawValue.
  return TVxEnumPropEditor::GetAttributes() | paOwnerDrawValues;
}

// Paints a sample box three times as wide as the row is high, with a line in the given style, and
// the name next to it. Pen and brush are shared with the caller, so what is changed here is saved
// first.
void TVxPenStylePropEditor::DrawValue(const std::string& Value, TVxCanvas& Canvas, bool,
                                      const TRect& R) {
  int32_t W = 3 * (R.Bottom - R.Top);
  TColor OldPen = Canvas.Pen().Color, OldBrush = Canvas.Brush().Color;
  TPenStyle OldStyle = Canvas.Pen().Style;
  Canvas.Pen().Color = Canvas.Brush().Color;
  Canvas.Rectangle(R.Left, R.Top, R.Left + W, R.Bottom);
  Canvas.Pen().Color = clGrayText;
  Canvas.Brush().Color = clWindow;
  Canvas.Rectangle(R.Left + 1, R.Top + 1, R.Left + W - 1, R.Bottom - 1);
  Canvas.Pen().Color = clWindowText;
  // Value is the entry to paint, which in an open list need not be the property's current value.
  // Unknown text is drawn as a solid line.
  int64_t Style = GetPropType() ? GetPropType()->GetEnumValue(Value) : -1;
  // The style is set after the boxes are drawn, so their frames do not take on the sampled
  // pattern.
  Canvas.Pen().Style = Style >= 0 ? static_cast<TPenStyle>(Style) : psSolid;
  int32_t Y = R.Top + (R.Bottom - R.Top) / 2;
  // Two lines on neighbouring rows make the sample two pixels thick. Y is the middle of the row:
  // with a top of 0 and a height of 16, the rows 8 and 9 are used.
  Canvas.MoveTo(R.Left + 1, Y);
  Canvas.LineTo(R.Left + W - 1, Y);
  Canvas.MoveTo(R.Left + 1, Y + 1);
  Canvas.LineTo(R.Left + W - 1, Y + 1);
  // Restored before VxTextRect, which fills the text area with the current brush colour.
  Canvas.Brush().Color = OldBrush;
  Canvas.Pen().Style = OldStyle;
  Canvas.Pen().Color = OldPen;
  VxTextRect(Canvas, TRect{R.Left + W, R.Top, R.Right, R.Bottom}, R.Left + W + 5, R.Top + 1, Value);
}

void TVxPenStylePropEditor::MeasureHeight(const std::string&, TVxCanvas& Canvas, int32_t& Height) {
  Height = Canvas.TextHeight("Vx") + 2;
}

void TVxPenStylePropEditor::MeasureWidth(const std::string&, TVxCanvas& Canvas, int32_t& Width) {
  Width += 2 * Canvas.TextHeight("Vx");
}

VX_DEFINE_PROP_EDITOR(TVxBrushStylePropEditor, TVxEnumPropEditor)

TVxPropAttributes TVxBrushStylePropEditor::GetAttributes() {
  return TVxEnumPropEditor::GetAttributes() | paOwnerDrawValues;
}

// Like the pen style, but the sample box itself is filled with the pattern. Both the colour and
// the style of the brush are saved, because VxTextRect needs the old ones for the text area.
void TVxBrushStylePropEditor::DrawValue(const std::string& Value, TVxCanvas& Canvas, bool,
                                        const TRect& R) {
  int32_t W = 3 * (R.Bottom - R.Top);
  TColor OldPen = Canvas.Pen().Color, OldBrush = Canvas.Brush().Color;
  TBrushStyle OldStyle = Canvas.Brush().Style;
  Canvas.Pen().Color = Canvas.Brush().Color;
  Canvas.Brush().Color = clWindow;
  Canvas.Rectangle(R.Left, R.Top, R.Left + W, R.Bottom);
  Canvas.Pen().Color = clWindowText;
  int64_t Style = GetPropType() ? GetPropType()->GetEnumValue(Value) : -1;
  TBrushStyle BS = Style >= 0 ? static_cast<TBrushStyle>(Style) : bsSolid;
  // A clear brush would paint nothing, so it is shown as an empty box in the window colour; other
  // styles are drawn in the text colour to make the pattern visible.
  if (BS == bsClear) {
    Canvas.Brush().Color = clWindow;
    Canvas.Brush().Style = bsSolid;
  } else {
    Canvas.Brush().Color = clWindowText;
    Canvas.Brush().Style = BS;
  }
  Canvas.Rectangle(R.Left + 1, R.Top + 1, R.Left + W - 1, R.Bottom - 1);
  Canvas.Brush().Color = OldBrush;
  Canvas.Brush().Style = OldStyle;
  Canvas.Pen().Color = OldPen;
  VxTextRect(Canvas, TRect{R.Left + W, R.Top, R.Right, R.Bottom}, R.Left + W + 5, R.Top + 1, Value);
}

void TVxBrushStylePropEditor::MeasureHeight(const std::string&, TVxCanvas& Canvas,
                                            int32_t& Height) {
  Height = Canvas.TextHeight("Vx") + 2;
}

void TVxBrushStylePropEditor::MeasureWidth(const std::string&, TVxCanvas& Canvas, int32_t& Width) {
  Width += 2 * Canvas.TextHeight("Vx");
}

// ---------------------------------------------------------------------------
// BuildPropEditors

void BuildPropEditors(void* Owner, const std::vector<TVxObject*>& Objects, TVxTypeKinds Kinds,
                      bool Sort, TVxPropEditorList& Result,
                      const TVxGetEditorClassFunc& GetEditorClass, bool Nested, bool ByClass,
                      bool KeepSettled, const TVxClassRuns* Runs) {
  // Just the first object is tested for null; the others must not be null, as their class is asked
  // for below unless Runs supplies it.
  if (Objects.empty() || !Objects[0]) return;
  const size_t N = Objects.size();
  // Runs tells the classes in advance as stretches of neighbouring objects, which saves asking
  // each object. It is used only if each run has a class and a length and the lengths add up to N:
  // runs of 3 and 2 fit 5 objects. Whether the objects really are of these classes is not checked.
  if (Runs) {
    size_t Covered = 0;
    bool Sound = true;
    for (const TVxClassRun& R : *Runs) {
      Covered += R.Count;
      Sound = Sound && R.Meta && R.Count > 0;
    }
    if (!Sound || Covered != N) Runs = nullptr;
  }
  // The properties of a class whose kind is in Kinds, a mask with one bit per kind.
  auto Listing = [&](const QMetaObject* Meta) {
    TVxPropList L;
    for (const TVxPropInfo* P : VxGetPropList(Meta, Sort))
      if (Kinds & (1u << P->PropType->Kind)) L.push_back(P);
    return L;
  };
  // The first object's properties are the candidates and set the order of the result. Other
  // classes can only remove candidates, so position c means the same property in all arrays of
  // length C below.
  const TVxPropList First = Listing(Runs ? Runs->front().Meta : Objects[0]->MetaObject());
  const size_t C = First.size();
  // The objects' classes: per class the match of every candidate and (by
  // class) the editor class chosen for it with the class's first object;
  // per object the index of its class.
  struct TClassMatch {
    TVxObject* Sample;
    std::vector<const TVxPropInfo*> Infos;
    std::vector<TVxPropEditorClass> Editors;
  };
  std::vector<TClassMatch> Classes;
  std::unordered_map<const QMetaObject*, uint32_t> IndexOf;
  std::vector<uint32_t> ClassOf(N);
  // One flag per candidate, cleared as soon as one class turns out to lack the property.
  std::vector<char> Alive(C, 1);
  // Objects of the class of the object before them (as a selection mostly
  // comes) need no look-up; objects of a known run are not asked.
  const QMetaObject* LastMeta = nullptr;
  // Meets the object at o, of class Meta.
  const auto Meet = [&](size_t o, const QMetaObject* Meta) {
    // The class before this one is known, so its index is copied from the object before. LastMeta
    // starts as null, so the first object takes the look-up and o - 1 does not go below 0.
    if (Meta == LastMeta) {
      ClassOf[o] = ClassOf[o - 1];
      return;
    }
    LastMeta = Meta;
    // The index offered is the place the class would get at the end of Classes. If the class was
    // met earlier, emplace keeps the old index and nothing more is needed: for classes A, B, A the
    // objects get 0, 1, 0.
    auto [Found, Added] = IndexOf.emplace(Meta, static_cast<uint32_t>(Classes.size()));
    ClassOf[o] = Found->second;
    if (!Added) return;
    TClassMatch M{Objects[o], std::vector<const TVxPropInfo*>(C, nullptr), {}};
    if (o == 0) {
      M.Infos = First;
    } else {
      // A property matches if it has the same type record and the same name apart from case. A
      // property with the same name but another type does not match, so the candidate is dropped.
      const TVxPropList L = Listing(Meta);
      for (size_t c = 0; c < C; ++c)
        for (const TVxPropInfo* P : L)
          if (P->PropType == First[c]->PropType && SameText(P->Name, First[c]->Name)) {
            M.Infos[c] = P;
            break;
          }
    }
    for (size_t c = 0; c < C; ++c)
      if (!M.Infos[c]) Alive[c] = 0;
    Classes.push_back(std::move(M));
  };
  if (Runs) {
    // The first object of a run is met, the rest take its class.
    size_t o = 0;
    for (const TVxClassRun& R : *Runs) {
      Meet(o, R.Meta);
      // The whole run must be filled in before the next is met, because Meet copies the index of
      // the object just before when two neighbouring runs have the same class.
      std::fill(ClassOf.begin() + static_cast<ptrdiff_t>(o) + 1,
                ClassOf.begin() + static_cast<ptrdiff_t>(o + R.Count), ClassOf[o]);
      o += R.Count;
    }
  } else {
    for (size_t o = 0; o < N; ++o) Meet(o, Objects[o]->MetaObject());
  }
  // Done after all classes are known, so the callback is not asked about candidates that have
  // already been dropped. Without a callback the editor classes stay null and no editors are made.
  for (TClassMatch& M : Classes) {
    M.Editors.assign(C, nullptr);
    for (size_t c = 0; c < C; ++c)
      if (Alive[c] && GetEditorClass) M.Editors[c] = GetEditorClass(M.Sample, M.Infos[c]);
  }
  // The editors share the objects' list; each holds its property per class.
  auto Shared = std::make_shared<TVxSharedObjects>();
  Shared->Objects = Objects;
  Shared->ClassCount.assign(Classes.size(), 0);
  // Counted before ClassOf is moved away below. For objects of classes A, A, B this gives {2, 1},
  // from which SharePropEntries works out the number of read-only pairs.
  for (uint32_t K : ClassOf) ++Shared->ClassCount[K];
  // The classes are kept only when there are several (then without a copy).
  if (Classes.size() > 1) Shared->ClassOf = std::move(ClassOf);
  const std::vector<uint32_t>& KeptClassOf = Shared->ClassOf;
  // An empty list means that there is a single class, so the index is 0.
  auto ClassAt = [&KeptClassOf](size_t o) -> uint32_t {
    return KeptClassOf.empty() ? 0 : KeptClassOf[o];
  };
  TVxPropEditorList Made;
  for (size_t c = 0; c < C; ++c) {
    if (!Alive[c]) continue;
    const TVxPropEditorClass Class = Classes[0].Editors[c];
    if (!Class || !Class->Create) continue;
    // One editor serves all objects, so all classes must have chosen the same editor class;
    // otherwise the property is left out.
    bool Same = std::all_of(Classes.begin(), Classes.end(),
                            [&](const TClassMatch& M) { return M.Editors[c] == Class; });
    // The callback may decide by object and not just by class, so the remaining objects are asked
    // one by one. Samples have been asked already. ByClass skips this when one answer per class is
    // enough, which saves a call per object and property.
    for (size_t o = 1; o < N && Same && !ByClass; ++o)
      if (Objects[o] != Classes[ClassAt(o)].Sample)
        Same = GetEditorClass(Objects[o], Classes[ClassAt(o)].Infos[c]) == Class;
    if (!Same) continue;
    std::unique_ptr<TVxPropEditor> Editor = Class->Create(Owner, static_cast<int32_t>(N));
    std::vector<const TVxPropInfo*> Infos;
    // Collected in the order of Classes, the order in which ClassOf and ClassCount number them.
    for (const TClassMatch& M : Classes) Infos.push_back(M.Infos[c]);
    Editor->SharePropEntries(Shared, std::move(Infos));
    Made.push_back(std::move(Editor));
  }
  // The editors compare their objects' values in one pass (their
  // attributes may depend on them).
  std::vector<TVxPropEditor*> Scanned;
  for (const auto& E : Made) Scanned.push_back(E.get());
  VxSettleEditors(Scanned);
  for (auto& Editor : Made) {
    TVxPropAttributes A = Editor->GetAttributes();
    // Several objects need an editor that supports them, and below a component reference
    // paNotNestable editors are unwanted. Skipped editors are destroyed together with Made.
    if ((N > 1 && !(A & paMultiSelect)) || (Nested && (A & paNotNestable))) continue;
    if (!KeepSettled) Editor->Unsettle();
    Result.push_back(std::move(Editor));
  }
}

// ---------------------------------------------------------------------------
// Choosing an editor class

namespace {

// One rule for choosing an editor: an exact type or, with Descendants, also the types derived from
// it.
struct TEditorRow {
  const TVxTypeInfo* Type;
  bool Descendants;
  TVxPropEditorClass Editor;
};

// Built at the first call, so registrations made while other static objects are initialised
// already find the standard rows in place.
std::vector<TEditorRow>& EditorRows() {
  static std::vector<TEditorRow> Rows = [] {
    using namespace VxPropTypes;
    return std::vector<TEditorRow>{
        {VxTypeInfo<TComponentName>(), false, TVxComponentNamePropEditor::StaticClass()},
        {VxTypeInfo<TDate>(), false, TVxDatePropEditor::StaticClass()},
        {VxTypeInfo<TTime>(), false, TVxTimePropEditor::StaticClass()},
        {VxTypeInfo<TDateTime>(), false, TVxDateTimePropEditor::StaticClass()},
        {VxTypeInfo<TCaption>(), false, TVxCaptionPropEditor::StaticClass()},
        {VxTypeInfo<VxPropTypes::TColor>(), false, TVxColorPropEditor::StaticClass()},
        {VxTypeInfo<TCursor>(), false, TVxCursorPropEditor::StaticClass()},
        {VxTypeInfo<TFontCharset>(), false, TVxFontCharsetPropEditor::StaticClass()},
        {VxTypeInfo<TFontName>(), false, TVxFontNamePropEditor::StaticClass()},
        {VxTypeInfo<TImeName>(), false, TVxImeNamePropEditor::StaticClass()},
        {VxTypeInfo<QFont>(), true, TVxFontPropEditor::StaticClass()},
        {VxTypeInfo<TModalResult>(), false, TVxModalResultPropEditor::StaticClass()},
        {VxTypeInfo<TPenStyle>(), false, TVxPenStylePropEditor::StaticClass()},
        {VxTypeInfo<TBrushStyle>(), false, TVxBrushStylePropEditor::StaticClass()},
        {VxTypeInfo<TTabOrder>(), false, TVxTabOrderPropEditor::StaticClass()},
        {VxTypeInfo<TShortCut>(), false, TVxShortCutPropEditor::StaticClass()},
        {VxTypeInfo<QStringList>(), true, TVxStringsPropEditor::StaticClass()},
    };
  }();
  return Rows;
}

}  // namespace

// The row goes to the end of the list, and VxStdEditorClass takes the first match, so it applies
// only to types that no earlier row covers. The editor class is not copied and must stay valid
// while it is registered.
void VxRegisterPropEditor(const TVxTypeInfo* Type, bool Descendants, TVxPropEditorClass Editor) {
  EditorRows().push_back({Type, Descendants, Editor});
}

void VxUnregisterPropEditor(const TVxTypeInfo* Type, TVxPropEditorClass Editor) {
  auto& Rows = EditorRows();
  // Searches from the end, so of several equal registrations the latest is removed, and just that
  // one. If there is none, nothing happens.
  for (auto It = Rows.rbegin(); It != Rows.rend(); ++It)
    if (It->Type == Type && It->Editor == Editor) {
      // A reverse iterator's base() points one element further on, so it is advanced first to get
      // the element it stands for. The loop has to end here, because erasing invalidates the
      // iterators.
      Rows.erase(std::next(It).base());
      return;
    }
}

// Gives the editor class by type: first the rows, in order, then the type's kind. A property with
// a type gets some class in any case, at the least the base editor that shows "(Unknown)".
TVxPropEditorClass VxStdEditorClass(const TVxPropInfo* PropInfo) {
  if (!PropInfo || !PropInfo->PropType) return nullptr;
  const TVxTypeInfo* T = PropInfo->PropType;
  for (const TEditorRow& Row : EditorRows())
    if (Row.Type == T || (Row.Descendants && T->InheritsFrom(Row.Type))) return Row.Editor;
  switch (T->Kind) {
    case tkInteger: return TVxIntegerPropEditor::StaticClass();
    case tkChar: return TVxCharPropEditor::StaticClass();
    case tkEnumeration: return TVxEnumPropEditor::StaticClass();
    case tkFloat: return TVxFloatPropEditor::StaticClass();
    case tkString:
    case tkLString:
    case tkWString: return TVxStringPropEditor::StaticClass();
    case tkSet: return TVxSetPropEditor::StaticClass();
    case tkClass:
      // Components are edited as references chosen by name, other classes by expanding their own
      // properties.
      return T->IsComponent ? TVxComponentPropEditor::StaticClass()
                            : TVxClassPropEditor::StaticClass();
    case tkVariant: return TVxVariantPropEditor::StaticClass();
    case tkInt64: return TVxInt64PropEditor::StaticClass();
    default: return TVxPropEditor::StaticClass();
  }
}

// Decides whether a property is shown and by which editor; null means that it is left out. The
// checks run from the hook down to the standard class, and the first one that settles the matter
// ends the search.
TVxPropEditorClass VxSelectEditorClass(TVxObject* Instance, const TVxPropInfo* PropInfo,
                                       TVxPropertyInspectorPropKinds Kinds,
                                       const TVxPropGetEditorClassHook& GetEditorClass,
                                       const TVxPropFilterHook& FilterProp) {
  if (!PropInfo) return nullptr;
  if (GetEditorClass) {
    TVxPropEditorClass Class = nullptr;
    GetEditorClass(Instance, PropInfo, Class);
    // A class named by the hook is final: the kind, access and filter checks below are skipped, so
    // a hook can show a property that would otherwise be hidden.
    if (Class) return Class;
  }
  TVxTypeKind K = PropInfo->PropType->Kind;
  // Methods belong to the events and other known kinds to the properties, so one property never
  // passes by both conditions. The bits are numbered by the pk constants.
  bool KindOk = ((Kinds & (1 << pkProperties)) && K != tkUnknown && K != tkMethod) ||
                ((Kinds & (1 << pkEvents)) && K == tkMethod);
  if (!KindOk) return nullptr;
  if (!PropInfo->HasReader) return nullptr;
  // Properties without a writer are hidden unless read-only ones are asked for. Classes are
  // exempt, because their sub-properties may be writable even if the reference itself is not.
  if (!PropInfo->HasWriter && !(Kinds & (1 << pkReadOnly)) && K != tkClass) return nullptr;
  if (FilterProp) {
    // Included unless the filter says otherwise, so a filter that does nothing hides nothing.
    bool Include = true;
    FilterProp(Instance, PropInfo, Include);
    if (!Include) return nullptr;
  }
  return VxStdEditorClass(PropInfo);
}
