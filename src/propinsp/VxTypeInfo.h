// Run-time type information of published properties as the property
// editors need it, read from Qt's meta-objects: the published properties of
// a class with name, type and presence of reader and writer (in declaration
// order, inherited ones first, or sorted by name), the kind and name of a
// type, the range of ordinal types, enumeration names, class types with an
// inheritance test, set element types, and reading and writing a property
// as an ordinal, a 64-bit integer, a floating-point number, a string, a
// variant or an object reference.
//
// One TVxTypeInfo exists per Qt meta type: two properties have the same
// type exactly when their TVxTypeInfo pointers are equal.  Enumerations
// declared with Q_ENUM have their names; enumerations without them are
// plain integers unless their names are registered here
// (VxRegisterEnumNames), as the pen and brush styles are.  Q_FLAG sets are
// sets whose elements are the bit numbers of the flag values.
#pragma once

#include <QMetaObject>
#include <QMetaProperty>
#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TVxObject;

enum TVxTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray
};
// A set of type kinds: bit k stands for kind k.
using TVxTypeKinds = uint32_t;
inline constexpr TVxTypeKinds tkAny = (1u << (tkDynArray + 1)) - 1;
inline constexpr TVxTypeKinds tkProperties = tkAny & ~((1u << tkMethod) | (1u << tkUnknown));

// Width and signedness of an ordinal type.
enum TVxOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TVxFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

class TVxTypeInfo {
 public:
  TVxTypeKind Kind = tkUnknown;
  std::string Name;
  QMetaType Type;
  // Ordinal types (integer, character, enumeration, set).
  TVxOrdType OrdType = otSLong;
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  // Floating-point types.
  TVxFloatType FloatType = ftDouble;
  // Enumerations: the names by ordinal value.
  std::vector<std::pair<int64_t, std::string>> EnumNames;
  // Sets: the element type (an enumeration of bit numbers); for a Q_FLAG
  // set the bit value of an element is 1 shl its ordinal.
  const TVxTypeInfo* CompType = nullptr;
  // Class types: the class's meta-object (nullptr for value classes such
  // as fonts and string lists); components are classes whose objects are
  // found by name (VxRegisterComponentClass).
  const QMetaObject* ClassMeta = nullptr;
  bool IsComponent = false;

  // The enumeration name of an ordinal; empty when none has that value.
  std::string GetEnumName(int64_t Value) const;
  // The ordinal of a name compared without regard to case; -1 when unknown.
  int64_t GetEnumValue(const std::string& Name) const;
  // Class types: whether this class is Base or descends from it.
  bool InheritsFrom(const TVxTypeInfo* Base) const;
  bool IsOrdinal() const {
    return Kind == tkInteger || Kind == tkChar || Kind == tkEnumeration || Kind == tkSet;
  }
  bool IsUnsigned32() const { return OrdType == otULong; }

  // How the value is stored in a variant of the type (used by the readers
  // and writers below).
  enum TStorage : uint8_t {
    stNone,
    stInt,
    stFloat,
    stDouble,
    stLongDouble,
    stStdString,
    stQString,
    stQByteArray,
    stQChar,
    stVariant,
    stPointer,
    stValue
  };

 private:
  TStorage Storage = stNone;
  int32_t Size = 0;
  bool Signed = true;
  friend class TVxPropAccess;
};

// Readers of a property's stored value registered by the class that
// declares it (VxRegisterDirectReader): the value as the property's reader
// gives it, read without a meta-call, for reads of a property over many
// objects.  At most the one of the property's kind is set, with or without
// its run reader: of Count objects from Objs on, the number that lead with
// Value (up to the first other value or missing object), read in one loop.
struct TVxDirectReader {
  int64_t (*Ord)(const TVxObject* Obj) = nullptr;
  double (*Float)(const TVxObject* Obj) = nullptr;
  const std::string& (*Str)(const TVxObject* Obj) = nullptr;
  size_t (*OrdRun)(TVxObject* const* Objs, size_t Count, int64_t Value) = nullptr;
  size_t (*FloatRun)(TVxObject* const* Objs, size_t Count, long double Value) = nullptr;
  size_t (*StrRun)(TVxObject* const* Objs, size_t Count, const std::string& Value) = nullptr;
};

// The run reader of a stored-value reader (see TVxDirectReader).
template <auto Read, class TValue>
size_t VxDirectRun(TVxObject* const* Objs, size_t Count, TValue Value) {
  size_t i = 0;
  while (i < Count && Objs[i] && Read(Objs[i]) == Value) ++i;
  return i;
}
// A stored-value reader together with its run reader.
template <int64_t (*Read)(const TVxObject*)>
constexpr TVxDirectReader VxOrdReader() {
  return {.Ord = Read, .OrdRun = &VxDirectRun<Read, int64_t>};
}
template <double (*Read)(const TVxObject*)>
constexpr TVxDirectReader VxFloatReader() {
  return {.Float = Read, .FloatRun = &VxDirectRun<Read, long double>};
}
template <const std::string& (*Read)(const TVxObject*)>
constexpr TVxDirectReader VxStrReader() {
  return {.Str = Read, .StrRun = &VxDirectRun<Read, const std::string&>};
}

// One published property of a class.
struct TVxPropInfo {
  std::string Name;
  const TVxTypeInfo* PropType = nullptr;
  QMetaProperty Prop;
  bool HasReader = false;
  bool HasWriter = false;
  // The class that declares the property and the property's index there,
  // when its reader fills a value of the property's own type (a gadget's
  // static meta-call); otherwise nullptr and -1.
  const QMetaObject* Reader = nullptr;
  int32_t ReaderIndex = -1;
  // The stored value's reader, when the declaring class registered one.
  TVxDirectReader Direct;
};
using TVxPropList = std::vector<const TVxPropInfo*>;

// The type information of a meta type (kept for the program run); a
// property hands its enumerator for enumeration and set types.
const TVxTypeInfo* VxTypeInfoOf(QMetaType Type, const QMetaProperty* Prop = nullptr);
template <class T>
const TVxTypeInfo* VxTypeInfo() {
  return VxTypeInfoOf(QMetaType::fromType<T>());
}
// Gives an enumeration without Q_ENUM its names: Names[i] is the name of the
// ordinal First + i.  Call before the type is first used.
void VxRegisterEnumNames(QMetaType Type, const std::vector<std::string>& Names, int64_t First = 0);
// Gives a type its kind and name (types the editors select by identity).
void VxRegisterTypeInfo(QMetaType Type, TVxTypeKind Kind, const std::string& Name);
// Marks the objects of a class (pointers to it) as components: referred to
// by name, listed by the inspector's host.
void VxRegisterComponentClass(const QMetaObject* Meta);

// The published properties of a class (kept for the program run): in
// declaration order with the inherited ones first, or sorted by name
// without regard to case.
const TVxPropList& VxGetPropList(const QMetaObject* Meta, bool Sorted = false);
// Gives the property Name that Meta itself declares a reader of its stored
// value, used by the readers below for that property in Meta and every
// class inheriting it.  The reader must give what the property's reader
// gives; its kind must fit the property's type (an ordinal stored as an
// integer, a double, a std::string), else EVxError.
void VxRegisterDirectReader(const QMetaObject* Meta, const char* Name, TVxDirectReader Reader);
// The published property of that name (without regard to case), nullptr
// when the class has none.
const TVxPropInfo* VxGetPropInfo(const QMetaObject* Meta, const std::string& Name);

// Reading and writing a property of an object by its information.  The
// writers go through the property's writer (so the object's change
// protocol applies) and fail with EVxError when the property has none.
// Ordinals are integers, characters, enumerations, sets (the set's bits)
// and object references.
int64_t VxGetOrdProp(const TVxObject* Obj, const TVxPropInfo* Info);
void VxSetOrdProp(TVxObject* Obj, const TVxPropInfo* Info, int64_t Value);
int64_t VxGetInt64Prop(const TVxObject* Obj, const TVxPropInfo* Info);
void VxSetInt64Prop(TVxObject* Obj, const TVxPropInfo* Info, int64_t Value);
long double VxGetFloatProp(const TVxObject* Obj, const TVxPropInfo* Info);
void VxSetFloatProp(TVxObject* Obj, const TVxPropInfo* Info, long double Value);
std::string VxGetStrProp(const TVxObject* Obj, const TVxPropInfo* Info);
void VxSetStrProp(TVxObject* Obj, const TVxPropInfo* Info, const std::string& Value);
// Variant properties give their variant; other properties their value as
// a variant of their own type.
QVariant VxGetVariantProp(const TVxObject* Obj, const TVxPropInfo* Info);
void VxSetVariantProp(TVxObject* Obj, const TVxPropInfo* Info, const QVariant& Value);
TVxObject* VxGetObjectProp(const TVxObject* Obj, const TVxPropInfo* Info);
void VxSetObjectProp(TVxObject* Obj, const TVxPropInfo* Info, TVxObject* Value);
