/*
 * Derives type information from Qt meta types, binds it to the properties of a meta-object, and
 * reads and writes property values through it. VxTypeInfoOf gives each type a kind, a range, names
 * and a storage tag; VxGetPropList attaches that to properties, and the get and set functions pick
 * their conversion by the tag. One static registry owns all of this and hands out plain pointers
 * into itself. Type information is built once and then reused, so enumeration names and kind
 * overrides have to be registered before their type is first looked up.
 */
#include "VxTypeInfo.h"

#include <QFont>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

#include "VxError.h"
#include "VxGraphics.h"
#include "VxObject.h"
#include "VxPropTypes.h"

namespace {

// Folds case for ASCII only. Bytes from 128 up must match exactly, so accented letters in UTF-8
// text that differ in case count as different.
bool SameText(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a < 128 && b < 128) {
      if (std::tolower(a) != std::tolower(b)) return false;
    } else if (a != b) {
      return false;
    }
  }
  return true;
}

// Names[i] belongs to the value First + i, so the values have no gaps.
struct TEnumNames {
  std::vector<std::string> Names;
  int64_t First = 0;
};

// Type and property information sits behind unique_ptr, so the pointers handed out stay valid
// while the containers grow. References to the cached lists also survive, because an unordered_map
// does not move its elements when it rehashes.
struct TRegistry {
  std::unordered_map<int, std::unique_ptr<TVxTypeInfo>> Types;
  // Element types of sets.
  std::vector<std::unique_ptr<TVxTypeInfo>> Elements;
  std::unordered_map<int, TEnumNames> EnumNames;
  // Overrides of kind and name, applied by VxTypeInfoOf after it has derived everything else.
  std::unordered_map<int, std::pair<TVxTypeKind, std::string>> Kinds;
  std::vector<const QMetaObject*> Components;
  std::unordered_map<const QMetaObject*, TVxPropList> Lists;
  std::unordered_map<const QMetaObject*, TVxPropList> SortedLists;
  // Owns the property information; the lists hold only pointers, and several lists may share one
  // entry.
  std::vector<std::unique_ptr<TVxPropInfo>> Props;

  // These names are matched by position, psSolid being 0 and psAlternate 8, so their order must
  // follow the values of the enumerations.
  TRegistry() {
    EnumNames[QMetaType::fromType<TPenStyle>().id()] = {
        {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame",
         "psUserStyle", "psAlternate"},
        0};
    EnumNames[QMetaType::fromType<TBrushStyle>().id()] = {
        {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
         "bsCross", "bsDiagCross"},
        0};
  }
};

void AddStandardTypes(TRegistry& R);

TRegistry& Registry() {
  static TRegistry R;
  // Runs once, after R is constructed. R is passed in because a call to Registry() from inside
  // AddStandardTypes would re-enter this initialisation.
  static bool Standard = (AddStandardTypes(R), true);
  (void)Standard;
  return R;
}

TVxOrdType OrdTypeOf(int Size, bool Signed) {
  if (Size <= 1) return Signed ? otSByte : otUByte;
  if (Size == 2) return Signed ? otSWord : otUWord;
  return Signed ? otSLong : otULong;
}

// Signed size 1 gives -128 to 127 and unsigned size 2 gives 0 to 65535. Sizes above 4 are held to
// the 32-bit range; the 64-bit kinds set their limits themselves.
void SetIntRange(TVxTypeInfo& T, int Size, bool Signed) {
  T.OrdType = OrdTypeOf(Size, Signed);
  int Bits = std::min(Size, 4) * 8;
  if (Signed) {
    T.MinValue = -(int64_t(1) << (Bits - 1));
    T.MaxValue = (int64_t(1) << (Bits - 1)) - 1;
  } else {
    T.MinValue = 0;
    T.MaxValue = (int64_t(1) << Bits) - 1;
  }
}

}  // namespace

// The storage access of the type information (friend of TVxTypeInfo).
class TVxPropAccess {
 public:
  // Size and Signed matter for stInt, where IntOf and VariantOfInt use them to choose the width;
  // the other storages are told apart by the tag alone.
  static void SetStorage(TVxTypeInfo& T, TVxTypeInfo::TStorage S, int Size, bool Signed) {
    T.Storage = S;
    T.Size = Size;
    T.Signed = Signed;
  }
  static TVxTypeInfo::TStorage Storage(const TVxTypeInfo& T) { return T.Storage; }

  // Reads the value at its own width and then widens it, so the byte 0xFF becomes -1 for a signed
  // type and 255 for an unsigned one. Data must point to at least T.Size bytes, aligned for that
  // width.
  static int64_t IntOf(const TVxTypeInfo& T, const void* Data) {
    switch (T.Size) {
      case 1:
        return T.Signed ? int64_t(*static_cast<const int8_t*>(Data))
                        : int64_t(*static_cast<const uint8_t*>(Data));
      case 2:
        return T.Signed ? int64_t(*static_cast<const int16_t*>(Data))
                        : int64_t(*static_cast<const uint16_t*>(Data));
      case 4:
        return T.Signed ? int64_t(*static_cast<const int32_t*>(Data))
                        : int64_t(*static_cast<const uint32_t*>(Data));
      case 8: {
        int64_t V;
        std::memcpy(&V, Data, 8);
        return V;
      }
      default: return 0;
    }
  }

  // Narrows Value to the width of the type without a range check: 300 written to a one-byte type
  // becomes 44. The narrowed number is copied to the start of Buf, where the variant expects an
  // object of T.Type, so the result does not depend on byte order.
  static QVariant VariantOfInt(const TVxTypeInfo& T, int64_t Value) {
    unsigned char Buf[8] = {};
    switch (T.Size) {
      case 1: {
        uint8_t V = static_cast<uint8_t>(Value);
        std::memcpy(Buf, &V, 1);
        break;
      }
      case 2: {
        uint16_t V = static_cast<uint16_t>(Value);
        std::memcpy(Buf, &V, 2);
        break;
      }
      case 4: {
        uint32_t V = static_cast<uint32_t>(Value);
        std::memcpy(Buf, &V, 4);
        break;
      }
      default: std::memcpy(Buf, &Value, 8);
    }
    return QVariant(T.Type, Buf);
  }
};

namespace {

// Enters a type under its meta type id, so that VxTypeInfoOf finds it at once and never derives
// it. Only integer storage gets a size and a range; for the others Size stays 0.
template <class T>
void AddType(TRegistry& R, TVxTypeKind Kind, const char* Name, TVxTypeInfo::TStorage Storage,
             bool Signed = true, TVxFloatType Float = ftDouble) {
  auto Info = std::make_unique<TVxTypeInfo>();
  QMetaType Type = QMetaType::fromType<T>();
  Info->Kind = Kind;
  Info->Name = Name;
  Info->Type = Type;
  Info->FloatType = Float;
  int Size = Storage == TVxTypeInfo::stInt ? Type.sizeOf() : 0;
  TVxPropAccess::SetStorage(*Info, Storage, Size, Signed);
  if (Storage == TVxTypeInfo::stInt) SetIntRange(*Info, Size, Signed);
  R.Types[Type.id()] = std::move(Info);
}

// These types need their entries up front: derived from Qt alone, TColor would be an enumeration
// without names and TDate a plain record. TFontCharset and TShortCut are unsigned, giving 0 to 255
// and 0 to 65535.
void AddStandardTypes(TRegistry& R) {
  using namespace VxPropTypes;
  using S = TVxTypeInfo;
  AddType<VxPropTypes::TColor>(R, tkInteger, "TColor", S::stInt);
  AddType<TCursor>(R, tkInteger, "TCursor", S::stInt);
  AddType<TFontCharset>(R, tkInteger, "TFontCharset", S::stInt, false);
  AddType<TModalResult>(R, tkInteger, "TModalResult", S::stInt);
  AddType<TTabOrder>(R, tkInteger, "TTabOrder", S::stInt);
  AddType<TShortCut>(R, tkInteger, "TShortCut", S::stInt, false);
  AddType<TDate>(R, tkFloat, "TDate", S::stDouble);
  AddType<TTime>(R, tkFloat, "TTime", S::stDouble);
  AddType<TDateTime>(R, tkFloat, "TDateTime", S::stDouble);
  AddType<TComponentName>(R, tkLString, "TComponentName", S::stStdString);
  AddType<TCaption>(R, tkLString, "TCaption", S::stStdString);
  AddType<TFontName>(R, tkLString, "TFontName", S::stStdString);
  AddType<TImeName>(R, tkLString, "TImeName", S::stStdString);
}

}  // namespace

// An empty result means that no name belongs to Value; VxTypeInfoOf relies on this to detect
// aliases while it fills the list.
std::string TVxTypeInfo::GetEnumName(int64_t Value) const {
  for (const auto& [V, N] : EnumNames)
    if (V == Value) return N;
  return std::string();
}

// Ignores ASCII case and returns -1 when no name matches.
int64_t TVxTypeInfo::GetEnumValue(const std::string& AName) const {
  for (const auto& [V, N] : EnumNames)
    if (SameText(N, AName)) return V;
  return -1;
}

// Any type inherits from itself, whatever its kind. Beyond that both sides need a class
// meta-object, so TStrings and TFont, which have none, match only themselves.
bool TVxTypeInfo::InheritsFrom(const TVxTypeInfo* Base) const {
  if (!Base) return false;
  if (Base == this) return true;
  if (Kind != tkClass || Base->Kind != tkClass || !ClassMeta || !Base->ClassMeta) return false;
  return ClassMeta->inherits(Base->ClassMeta);
}

// Returns the cached entry or derives a new one from the meta type. Prop only helps to find the
// enumerator and counts only on the first call for a type, since later calls return the stored
// entry as it is.
const TVxTypeInfo* VxTypeInfoOf(QMetaType Type, const QMetaProperty* Prop) {
  TRegistry& R = Registry();
  int Id = Type.id();
  auto Found = R.Types.find(Id);
  if (Found != R.Types.end()) return Found->second.get();

  auto Info = std::make_unique<TVxTypeInfo>();
  TVxTypeInfo& T = *Info;
  T.Type = Type;
  T.Name = Type.name() ? Type.name() : "";
  using A = TVxPropAccess;
  using S = TVxTypeInfo;
  switch (Id) {
    // A bool is treated as an enumeration with two names, so it can be read and set by name like
    // any other.
    case QMetaType::Bool:
      T.Kind = tkEnumeration;
      T.Name = "Boolean";
      T.OrdType = otUByte;
      T.MinValue = 0;
      T.MaxValue = 1;
      T.EnumNames = {{0, "False"}, {1, "True"}};
      A::SetStorage(T, S::stInt, 1, false);
      break;
    case QMetaType::Char:
      T.Kind = tkChar;
      T.Name = "Char";
      SetIntRange(T, 1, false);
      A::SetStorage(T, S::stInt, 1, false);
      break;
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt: {
      bool Signed = Id == QMetaType::SChar || Id == QMetaType::Short || Id == QMetaType::Int;
      T.Kind = tkInteger;
      SetIntRange(T, Type.sizeOf(), Signed);
      A::SetStorage(T, S::stInt, Type.sizeOf(), Signed);
      break;
    }
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      T.Kind = tkInt64;
      T.MinValue = std::numeric_limits<int64_t>::min();
      T.MaxValue = std::numeric_limits<int64_t>::max();
      A::SetStorage(T, S::stInt, 8, true);
      break;
    case QMetaType::Float:
      T.Kind = tkFloat;
      T.FloatType = ftSingle;
      A::SetStorage(T, S::stFloat, 4, true);
      break;
    case QMetaType::Double:
      T.Kind = tkFloat;
      T.FloatType = ftDouble;
      A::SetStorage(T, S::stDouble, 8, true);
      break;
    case QMetaType::QString:
      T.Kind = tkWString;
      A::SetStorage(T, S::stQString, 0, false);
      break;
    case QMetaType::QByteArray:
      T.Kind = tkString;
      A::SetStorage(T, S::stQByteArray, 0, false);
      break;
    case QMetaType::QChar:
      T.Kind = tkWChar;
      A::SetStorage(T, S::stQChar, 2, false);
      break;
    case QMetaType::QVariant:
      T.Kind = tkVariant;
      T.Name = "Variant";
      A::SetStorage(T, S::stVariant, 0, false);
      break;
    // String lists and fonts have the kind of a class but are held by value. Their stValue storage
    // keeps VxGetObjectProp from treating them as pointers.
    case QMetaType::QStringList:
      T.Kind = tkClass;
      T.Name = "TStrings";
      A::SetStorage(T, S::stValue, 0, false);
      break;
    case QMetaType::QFont:
      T.Kind = tkClass;
      T.Name = "TFont";
      A::SetStorage(T, S::stValue, 0, false);
      break;
    default:
      if (Type == QMetaType::fromType<std::string>()) {
        T.Kind = tkLString;
        T.Name = "string";
        A::SetStorage(T, S::stStdString, 0, false);
      } else if (Type == QMetaType::fromType<long double>()) {
        T.Kind = tkFloat;
        T.FloatType = ftExtended;
        A::SetStorage(T, S::stLongDouble, sizeof(long double), true);
      } else if (Type.flags() & (QMetaType::PointerToGadget | QMetaType::PointerToQObject)) {
        T.Kind = tkClass;
        T.ClassMeta = Type.metaObject();
        if (T.ClassMeta) T.Name = T.ClassMeta->className();
        // Checks against the component classes registered so far; VxRegisterComponentClass updates
        // this entry for those that come later.
        T.IsComponent = std::any_of(
            R.Components.begin(), R.Components.end(),
            [&](const QMetaObject* M) { return T.ClassMeta && T.ClassMeta->inherits(M); });
        A::SetStorage(T, S::stPointer, sizeof(void*), false);
      } else if (Type.flags() & QMetaType::IsEnumeration) {
        int Size = Type.sizeOf();
        bool Signed = !(Type.flags() & QMetaType::IsUnsignedEnumeration);
        A::SetStorage(T, S::stInt, Size, Signed);
        QMetaEnum E;
        // The property's own enumerator comes first; the search through the type's meta-object is
        // the fallback.
        if (Prop && Prop->isEnumType()) E = Prop->enumerator();
        if (!E.isValid() && Type.metaObject()) {
          const QMetaObject* M = Type.metaObject();
          // indexOfEnumerator expects the bare name, so "Qt::Alignment" is cut after its last
          // colon to "Alignment".
          std::string Short =
              T.Name.substr(T.Name.rfind(':') == std::string::npos ? 0 : T.Name.rfind(':') + 1);
          int Index = M->indexOfEnumerator(Short.c_str());
          if (Index >= 0) E = M->enumerator(Index);
        }
        auto Names = R.EnumNames.find(Id);
        if (E.isValid() && E.isFlag()) {
          // A set of the flag's single bits.
          auto Elem = std::make_unique<TVxTypeInfo>();
          Elem->Kind = tkEnumeration;
          Elem->Name = E.enumName();
          // An inverted range, so that the first bit found sets both ends.
          Elem->MinValue = 64;
          Elem->MaxValue = -1;
          for (int i = 0; i < E.keyCount(); ++i) {
            uint32_t V = static_cast<uint32_t>(E.value(i));
            // Only keys with exactly one bit set become elements. 4 passes, as 4 & 3 is 0, and
            // becomes element 2; 3 fails, as 3 & 2 is 2, and so does 0.
            if (V == 0 || (V & (V - 1)) != 0) continue;
            int Bit = std::countr_zero(V);
            Elem->EnumNames.emplace_back(Bit, E.key(i));
            Elem->MinValue = std::min<int64_t>(Elem->MinValue, Bit);
            Elem->MaxValue = std::max<int64_t>(Elem->MaxValue, Bit);
          }
          // No key had a single bit, so the inverted start range collapses to 0..0.
          if (Elem->MaxValue < 0) Elem->MinValue = Elem->MaxValue = 0;
          // Sorts by bit and then by name. If two keys share a bit both stay, and GetEnumName
          // returns the alphabetically first.
          std::sort(Elem->EnumNames.begin(), Elem->EnumNames.end());
          Elem->OrdType = otUByte;
          T.Kind = tkSet;
          // The raw pointer stays good after the move into R.Elements below, because only the
          // owner changes and not the object's address.
          T.CompType = Elem.get();
          SetIntRange(T, Size, false);
          R.Elements.push_back(std::move(Elem));
        } else if (E.isValid() && E.keyCount() > 0) {
          T.Kind = tkEnumeration;
          T.Name = E.enumName();
          // Starts inverted and is narrowed key by key. Keys 0, 2 and 5 give the range 0 to 5, in
          // which 1, 3 and 4 have no name.
          T.MinValue = std::numeric_limits<int64_t>::max();
          T.MaxValue = std::numeric_limits<int64_t>::min();
          for (int i = 0; i < E.keyCount(); ++i) {
            int64_t V = E.value(i);
            if (!T.GetEnumName(V).empty()) continue;  // aliases keep the first name
            T.EnumNames.emplace_back(V, E.key(i));
            T.MinValue = std::min(T.MinValue, V);
            T.MaxValue = std::max(T.MaxValue, V);
          }
          // The ordinal type is signed only if some key is negative, whatever the underlying type
          // of the enumeration.
          T.OrdType = OrdTypeOf(Size, T.MinValue < 0);
        } else if (Names != R.EnumNames.end() && !Names->second.Names.empty()) {
          T.Kind = tkEnumeration;
          // Names from VxRegisterEnumNames or the registry's constructor are used only when Qt
          // supplies no keys.
          for (size_t i = 0; i < Names->second.Names.size(); ++i)
            T.EnumNames.emplace_back(Names->second.First + int64_t(i), Names->second.Names[i]);
          T.MinValue = Names->second.First;
          T.MaxValue = Names->second.First + int64_t(Names->second.Names.size()) - 1;
          T.OrdType = OrdTypeOf(Size, T.MinValue < 0);
        } else {
          // An enumeration without names is edited as its number.
          T.Kind = tkInteger;
          // Below four bytes the number is taken as unsigned, in the range and in the storage
          // alike: a one-byte enumeration runs from 0 to 255 and its byte 0xFF reads as 255.
          SetIntRange(T, Size, Signed && Size >= 4);
          A::SetStorage(T, S::stInt, Size, Signed && Size >= 4);
        }
      } else if (Type.flags() & QMetaType::IsGadget) {
        T.Kind = tkRecord;
      } else if (T.Name.find("List<") != std::string::npos ||
                 T.Name.find("vector<") != std::string::npos) {
        // Containers are recognised by their type name, for example QList<int>. This test must
        // precede the record case below, which accepts any valid type that is not a pointer.
        T.Kind = tkDynArray;
      } else if (Type.isValid() && !(Type.flags() & QMetaType::IsPointer)) {
        // Any other value type is a record of its own.
        T.Kind = tkRecord;
      } else {
        T.Kind = tkUnknown;
      }
  }
  // A registered kind and name win over the derived ones. Names, class and storage from above
  // remain, except where an integer or character kind needs integer storage and a new range.
  auto Kind = R.Kinds.find(Id);
  if (Kind != R.Kinds.end()) {
    T.Kind = Kind->second.first;
    T.Name = Kind->second.second;
    if (T.Kind == tkInteger || T.Kind == tkChar) {
      bool Signed =
          T.Kind == tkInteger && TVxPropAccess::Storage(T) == S::stInt && Type.sizeOf() >= 4;
      if (TVxPropAccess::Storage(T) != S::stInt) A::SetStorage(T, S::stInt, Type.sizeOf(), Signed);
      SetIntRange(T, Type.sizeOf(),
                  !(Type.flags() & QMetaType::IsUnsignedEnumeration) &&
                      !(Type.sizeOf() < 4 && T.Kind == tkChar));
    }
  }
  const TVxTypeInfo* Result = Info.get();
  R.Types.emplace(Id, std::move(Info));
  return Result;
}

// Has no effect on a type whose information already exists, because VxTypeInfoOf returns that
// entry without looking here again. A second registration before that replaces the first.
void VxRegisterEnumNames(QMetaType Type, const std::vector<std::string>& Names, int64_t First) {
  Registry().EnumNames[Type.id()] = {Names, First};
}

// Like the enumeration names, this must come before the first lookup of the type. The types
// entered by AddStandardTypes are therefore out of its reach.
void VxRegisterTypeInfo(QMetaType Type, TVxTypeKind Kind, const std::string& Name) {
  Registry().Kinds[Type.id()] = {Kind, Name};
}

// May be called at any time: pointer types already known are marked here, and later ones are
// checked against R.Components when they are built. Classes derived from Meta count as well.
void VxRegisterComponentClass(const QMetaObject* Meta) {
  TRegistry& R = Registry();
  R.Components.push_back(Meta);
  for (auto& [Id, T] : R.Types)
    if (T->Kind == tkClass && T->ClassMeta && T->ClassMeta->inherits(Meta)) T->IsComponent = true;
}

// Builds the list on first use and caches it per class and order. Both orders point to the same
// information objects, so a change to one, such as a direct reader, shows in both. The returned
// reference stays valid as further classes are added.
const TVxPropList& VxGetPropList(const QMetaObject* Meta, bool Sorted) {
  TRegistry& R = Registry();
  auto& Cache = Sorted ? R.SortedLists : R.Lists;
  auto Found = Cache.find(Meta);
  if (Found != Cache.end()) return Found->second;
  TVxPropList List;
  if (Sorted) {
    List = VxGetPropList(Meta, false);
    // Starts from the declaration order, and the stable sort keeps that order for names that
    // differ only in case.
    std::stable_sort(List.begin(), List.end(), [](const TVxPropInfo* A, const TVxPropInfo* B) {
      return QString::fromStdString(A->Name).compare(QString::fromStdString(B->Name),
                                                     Qt::CaseInsensitive) < 0;
    });
  } else {
    // Qt counts inherited properties too, base classes first, so this covers the whole hierarchy.
    for (int i = 0; i < Meta->propertyCount(); ++i) {
      QMetaProperty P = Meta->property(i);
      // A property of a base class keeps one information for all classes.
      const TVxPropInfo* Shared = nullptr;
      const QMetaObject* Owner = P.enclosingMetaObject();
      if (Owner && Owner != Meta) {
        // Builds the list of the declaring class if needed. propertyIndex() counts from the root
        // of the hierarchy, so a property has the same index in the base and in the derived class.
        const TVxPropList& Base = VxGetPropList(Owner, false);
        for (const TVxPropInfo* B : Base)
          if (B->Prop.propertyIndex() == P.propertyIndex()) Shared = B;
      }
      if (!Shared) {
        auto Info = std::make_unique<TVxPropInfo>();
        Info->Name = P.name();
        Info->Prop = P;
        Info->PropType = VxTypeInfoOf(P.metaType(), &P);
        Info->HasReader = P.isReadable();
        Info->HasWriter = P.isWritable();
        // The class's generated reader writes an object of the property's type into the caller's
        // buffer, so the types must agree exactly. If a condition fails, Reader stays unset and
        // reads go through a variant.
        if (Owner && Owner->d.static_metacall && Info->HasReader &&
            P.metaType() == Info->PropType->Type) {
          Info->Reader = Owner;
          // static_metacall counts only the properties of its own class, hence the relative index.
          Info->ReaderIndex = P.relativePropertyIndex();
        }
        Shared = Info.get();
        R.Props.push_back(std::move(Info));
      }
      List.push_back(Shared);
    }
  }
  return Cache.emplace(Meta, std::move(List)).first->second;
}

// Installs a function that the getters call in place of Qt's reader. The property must be declared
// by Meta itself and its name must match in case; derived classes get the reader through the
// shared information. Throws if there is no such property or the reader does not fit it.
void VxRegisterDirectReader(const QMetaObject* Meta, const char* Name, TVxDirectReader Reader) {
  for (const TVxPropInfo* P : VxGetPropList(Meta)) {
    if (P->Name != Name || P->Prop.enclosingMetaObject() != Meta) continue;
    const TVxTypeInfo::TStorage S = TVxPropAccess::Storage(*P->PropType);
    // One kind of reader, its run reader (if any) of the same kind.
    const int Kinds = (Reader.Ord || Reader.OrdRun) + (Reader.Float || Reader.FloatRun) +
                      (Reader.Str || Reader.StrRun);
    // Exactly one kind may be given, and its single-value reader is required: Ord with OrdRun
    // counts as 1 and passes, Ord with Float counts as 2 and fails. The kind must also match the
    // storage, so a stFloat property accepts none.
    const bool Fits = Kinds == 1 && ((Reader.Ord && S == TVxTypeInfo::stInt) ||
                                     (Reader.Float && S == TVxTypeInfo::stDouble) ||
                                     (Reader.Str && S == TVxTypeInfo::stStdString));
    if (!Fits || !P->HasReader) break;
    // The information is the registry's own.
    const_cast<TVxPropInfo*>(P)->Direct = Reader;
    return;
  }
  throw EVxError(std::string("No stored reader fits property ") + Name);
}

// Returns the first property whose name matches without regard to ASCII case, or nullptr. The
// registry keeps ownership.
const TVxPropInfo* VxGetPropInfo(const QMetaObject* Meta, const std::string& Name) {
  for (const TVxPropInfo* P : VxGetPropList(Meta))
    if (SameText(P->Name, Name)) return P;
  return nullptr;
}

namespace {

// Qt takes the object as a bare address here, so Info must come from the property list of the
// object's own class or of one of its bases.
QVariant Read(const TVxObject* Obj, const TVxPropInfo* Info) {
  if (!Obj || !Info || !Info->HasReader) throw EVxError("Property has no reader");
  return Info->Prop.readOnGadget(static_cast<const void*>(Obj));
}

void Write(TVxObject* Obj, const TVxPropInfo* Info, const QVariant& Value) {
  if (!Obj || !Info || !Info->HasWriter) throw EVxError("Property is read-only");
  // Qt returns false when it cannot convert Value to the property's type; that becomes an
  // exception instead of a lost write.
  if (!Info->Prop.writeOnGadget(static_cast<void*>(Obj), Value))
    throw EVxError("Invalid property value");
}

// Room for a value of a plain type (integers, enumerations, floating
// point), zeroed.
struct alignas(16) TPlain {
  unsigned char Bytes[16] = {};
};

// Reads a property straight into Target, an object of the property's own
// type (see IsPlain), through the class's reader as a variant would be
// filled, but without making one.
void ReadInto(const TVxObject* Obj, const TVxPropInfo* Info, void* Target) {
  // Checks only that a reader exists; callers must have tested IsPlain first, since Info->Reader
  // is used below without a check.
  if (!Obj || !Info || !Info->HasReader) throw EVxError("Property has no reader");
  int Status = -1;
  // Slot 0 is where the generated code assigns the property's value, so Target must already be a
  // constructed object. The object's address travels as a QObject pointer only because the
  // signature demands it.
  void* Argv[] = {Target, nullptr, &Status};
  Info->Reader->d.static_metacall(reinterpret_cast<QObject*>(const_cast<TVxObject*>(Obj)),
                                  QMetaObject::ReadProperty, Info->ReaderIndex, Argv);
}

// Whether a property's value can be read by ReadInto.
bool IsPlain(const TVxPropInfo* Info) { return Info->Reader != nullptr; }

}  // namespace

// Tries three routes, cheapest first: the direct reader, a read into a local buffer, and a
// variant. A null Obj or Info falls through to ReadInto or Read, which throw.
int64_t VxGetOrdProp(const TVxObject* Obj, const TVxPropInfo* Info) {
  if (Info && Info->Direct.Ord && Obj) return Info->Direct.Ord(Obj);
  if (Info && TVxPropAccess::Storage(*Info->PropType) == TVxTypeInfo::stInt && IsPlain(Info)) {
    TPlain Buf;
    ReadInto(Obj, Info, Buf.Bytes);
    return TVxPropAccess::IntOf(*Info->PropType, Buf.Bytes);
  }
  // Must come before Info->PropType is used, because Read is what rejects a null Info.
  QVariant V = Read(Obj, Info);
  const TVxTypeInfo& T = *Info->PropType;
  switch (TVxPropAccess::Storage(T)) {
    case TVxTypeInfo::stInt:
      if (V.metaType() == T.Type) return TVxPropAccess::IntOf(T, V.constData());
      return V.toLongLong();
    case TVxTypeInfo::stPointer:
      // The variant holds the pointer itself, so the result is the object's address as a number.
      return reinterpret_cast<intptr_t>(*static_cast<void* const*>(V.constData()));
    case TVxTypeInfo::stQChar: return V.toChar().unicode();
    default: return V.toLongLong();
  }
}

// Info must not be null, as its type is read before Write checks anything. MinValue and MaxValue
// are not consulted, and an integer is cut to the property's width.
void VxSetOrdProp(TVxObject* Obj, const TVxPropInfo* Info, int64_t Value) {
  const TVxTypeInfo& T = *Info->PropType;
  switch (TVxPropAccess::Storage(T)) {
    case TVxTypeInfo::stInt: Write(Obj, Info, TVxPropAccess::VariantOfInt(T, Value)); break;
    // The number is taken as an address without a class check; VxSetObjectProp is the setter that
    // makes one.
    case TVxTypeInfo::stPointer: {
      void* Ptr = reinterpret_cast<void*>(static_cast<intptr_t>(Value));
      Write(Obj, Info, QVariant(T.Type, &Ptr));
      break;
    }
    case TVxTypeInfo::stQChar:
      Write(Obj, Info, QVariant(QChar(static_cast<char16_t>(Value))));
      break;
    // Storages without an ordinal form get a 64-bit integer variant, and Qt converts it on writing
    // or makes Write throw.
    default: {
      QVariant V(static_cast<qlonglong>(Value));
      Write(Obj, Info, V);
    }
  }
}

// Needs no route of its own, as VxGetOrdProp already widens every value to 64 bits.
int64_t VxGetInt64Prop(const TVxObject* Obj, const TVxPropInfo* Info) {
  return VxGetOrdProp(Obj, Info);
}

void VxSetInt64Prop(TVxObject* Obj, const TVxPropInfo* Info, int64_t Value) {
  VxSetOrdProp(Obj, Info, Value);
}

// Follows the routes of VxGetOrdProp. Only float and double use the buffer; long double and
// storages that are not floating point go through the variant.
long double VxGetFloatProp(const TVxObject* Obj, const TVxPropInfo* Info) {
  if (Info && Info->Direct.Float && Obj) return Info->Direct.Float(Obj);
  if (Info && IsPlain(Info)) {
    TPlain Buf;
    switch (TVxPropAccess::Storage(*Info->PropType)) {
      case TVxTypeInfo::stFloat:
        ReadInto(Obj, Info, Buf.Bytes);
        return *reinterpret_cast<const float*>(Buf.Bytes);
      case TVxTypeInfo::stDouble:
        ReadInto(Obj, Info, Buf.Bytes);
        // TDate, TTime and TDateTime also land here. Each consists of a single double, so their
        // bytes read as one; another member placed before Value would break this.
        return *reinterpret_cast<const double*>(Buf.Bytes);
      default: break;
    }
  }
  QVariant V = Read(Obj, Info);
  switch (TVxPropAccess::Storage(*Info->PropType)) {
    case TVxTypeInfo::stFloat: return *static_cast<const float*>(V.constData());
    case TVxTypeInfo::stDouble: return *static_cast<const double*>(V.constData());
    case TVxTypeInfo::stLongDouble: return *static_cast<const long double*>(V.constData());
    default: return V.toDouble();
  }
}

void VxSetFloatProp(TVxObject* Obj, const TVxPropInfo* Info, long double Value) {
  const TVxTypeInfo& T = *Info->PropType;
  switch (TVxPropAccess::Storage(T)) {
    case TVxTypeInfo::stFloat: {
      // Narrowing to float may round, so reading the property back need not give exactly Value.
      float F = static_cast<float>(Value);
      Write(Obj, Info, QVariant(T.Type, &F));
      break;
    }
    case TVxTypeInfo::stLongDouble: Write(Obj, Info, QVariant(T.Type, &Value)); break;
    default: {
      double D = static_cast<double>(Value);
      Write(Obj, Info, QVariant(T.Type, &D));
    }
  }
}

std::string VxGetStrProp(const TVxObject* Obj, const TVxPropInfo* Info) {
  if (Info && Info->Direct.Str && Obj) return Info->Direct.Str(Obj);
  if (Info && TVxPropAccess::Storage(*Info->PropType) == TVxTypeInfo::stStdString &&
      IsPlain(Info)) {
    // The reader assigns to this string, so it has to be constructed first. TCaption and the other
    // text types are read the same way, which relies on their one member being a std::string.
    std::string Value;
    ReadInto(Obj, Info, &Value);
    return Value;
  }
  QVariant V = Read(Obj, Info);
  switch (TVxPropAccess::Storage(*Info->PropType)) {
    case TVxTypeInfo::stStdString: return *static_cast<const std::string*>(V.constData());
    case TVxTypeInfo::stQByteArray: return V.toByteArray().toStdString();
    // Other types are converted to text by Qt and returned as UTF-8; an int property holding 5
    // gives "5".
    default: return V.toString().toStdString();
  }
}

// Byte arrays take the bytes unchanged, while the default case decodes them as UTF-8 and leaves
// any further conversion to Qt, with an exception from Write if that fails.
void VxSetStrProp(TVxObject* Obj, const TVxPropInfo* Info, const std::string& Value) {
  const TVxTypeInfo& T = *Info->PropType;
  switch (TVxPropAccess::Storage(T)) {
    case TVxTypeInfo::stStdString: Write(Obj, Info, QVariant(T.Type, &Value)); break;
    case TVxTypeInfo::stQByteArray:
      Write(Obj, Info, QVariant(QByteArray::fromStdString(Value)));
      break;
    default: Write(Obj, Info, QVariant(QString::fromStdString(Value)));
  }
}

QVariant VxGetVariantProp(const TVxObject* Obj, const TVxPropInfo* Info) {
  // A variant property reads as the variant it holds.
  return Read(Obj, Info);
}

void VxSetVariantProp(TVxObject* Obj, const TVxPropInfo* Info, const QVariant& Value) {
  Write(Obj, Info, Value);
}

// Properties that hold no pointer, and those that point to a QObject, give nullptr before any
// read, so they do not throw even if they have no reader.
TVxObject* VxGetObjectProp(const TVxObject* Obj, const TVxPropInfo* Info) {
  if (TVxPropAccess::Storage(*Info->PropType) != TVxTypeInfo::stPointer) return nullptr;
  if (Info->PropType->Type.flags() & QMetaType::PointerToQObject) return nullptr;
  return VxVariantToObject(Read(Obj, Info));
}

void VxSetObjectProp(TVxObject* Obj, const TVxPropInfo* Info, TVxObject* Value) {
  // Null passes, which lets a reference be cleared. Otherwise the object's class must be the
  // property's class or derive from it.
  if (Value && Info->PropType->ClassMeta &&
      !Value->MetaObject()->inherits(Info->PropType->ClassMeta))
    throw EVxError("Invalid property value");
  Write(Obj, Info, VxObjectToVariant(Info->Prop, Value));
}
