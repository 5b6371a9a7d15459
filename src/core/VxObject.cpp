/*
 * Implements the identity, ownership links, change notices and basic persistence that drawing
 * objects share, with a factory table keyed by type number and property access by name. A setter's
 * change passes through a before step, which can refuse it, and an after step, which reports it;
 * both reach the object's handlers, the document and, for relaying parts, the owner. The document
 * is found through the object's own link or by climbing the owners, so most of the code depends on
 * those links being set first. The property functions at the end go through the Qt meta-object and
 * report a missing name as an invalid property, false or null.
 */
#include "VxObject.h"

#include <atomic>
#include <map>

#include "VxStrings.h"
#include "VxDocument.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"
#include "tables/VxColors.h"

TVxObject::TVxObject() = default;

TVxObject::TVxObject(TDocumentTag)
    : FDocument(nullptr), FID(0), FIsDocRegister(true), FIsDocument(true) {}

TVxObject::~TVxObject() = default;

std::string TVxObject::ClassName() const {
  std::string Name = MetaObject()->className();
  // A class named exactly "TVx" keeps its name, so the result is not emptied.
  if (Name.size() > 3 && Name.compare(0, 3, "TVx") == 0) Name.erase(0, 3);
  return Name;
}

void TVxObject::SetOwner(TVxObject* AOwner) {
  if (AOwner) FOwner = AOwner;
}

void TVxObject::DocumentChanged(TVxDocument*, bool) {}

void TVxObject::CopyFrom(const TVxObject*) {}

TVxDocument* TVxObject::GetDocument() const {
  // Tested first because a document's own link stays null; the flag alone identifies it.
  if (FIsDocument) return static_cast<TVxDocument*>(const_cast<TVxObject*>(this));
  if (FDocument) return FDocument;
  // An object that is its own owner ends the climb here instead of recursing without end.
  if (FOwner && FOwner != this) return FOwner->GetDocument();
  return nullptr;
}

int32_t TVxObject::AllocateID() {
  TVxDocument* Doc = GetDocument();
  return Doc ? Doc->NextID() : -1;
}

// The same document with the same flag returns early, so the ID is kept. Otherwise the ID is
// replaced: registering an object with ID 7 as unregistered in its document leaves it with -1.
bool TVxObject::SetDocument(TVxDocument* ADocument, bool ARegister) {
  if (FIsDocument) return false;
  if (ADocument == FDocument && ARegister == FIsDocRegister) return false;
  // Reads the members when called, so it must run after the new link and flag are stored. During
  // loading it gives -1 and draws no number, leaving the ID to be set by the record being read.
  auto FreshID = [&]() {
    return (FIsDocRegister && FDocument && (FDocument->State() & TVxDocument::dsLoading) == 0)
               ? FDocument->NextID()
               : -1;
  };
  // Worked out before the link is overwritten, since DocumentChanged may ask for it below.
  FDocumentMoved = ADocument != FDocument;
  if (ADocument != FDocument) {
    // The old document must be told while the link and the ID are still the old ones.
    if (FIsDocRegister && FDocument) FDocument->UnregisterObject(this);
    FDocument = ADocument;
    FIsDocRegister = ADocument ? ARegister : false;
    FID = FreshID();
  } else if (!FDocument) {
    FIsDocRegister = false;
    FID = -1;
  } else {
    FIsDocRegister = ARegister;
    FID = FreshID();
  }
  DocumentChanged(FDocument, FIsDocRegister);
  return true;
}

void TVxObject::Assign(const TVxObject* Source) {
  if (!Source) return;
  CopyFrom(Source);
  DoAssigned();
}

// Saves the outer scope's object before replacing it, so scopes nest and must end in reverse
// order. An object that is not loose stores null, which also suspends the outer object's shortcut
// until this scope ends.
TVxObject::TLooseScope::TLooseScope(const TVxObject* Obj) : FPrevious(FLoose) {
  bool Loose = Obj && !Obj->FIsDocument && !Obj->FOwner;
  if (Loose) {
    const TVxDocument* Doc = Obj->GetDocument();
    Loose = !Doc || !Doc->HearsChangesOf(Obj);
  }
  FLoose = Loose ? Obj : nullptr;
}

TVxObject::TLooseScope::~TLooseScope() { FLoose = FPrevious; }

// A count per thread rather than a flag, so an inner scope that ends does not resume counting for
// the outer one.
TVxObject::TUncountedScope::TUncountedScope() { ++FUncounted; }

TVxObject::TUncountedScope::~TUncountedScope() { --FUncounted; }

bool TVxObject::DoChanging(const std::string& PropName) {
  // Counted before any check, so even a change that is then refused moves the counter.
  NoteChange();
  TVxDocument* Doc = GetDocument();
  // A document being cleared refuses the change without asking the handlers.
  if (Doc && (Doc->State() & TVxDocument::dsClearing) != 0) return false;
  bool Allow = true;
  if (FSide && FSide->OnChanging) FSide->OnChanging(this, PropName, Allow);
  // The owner is asked only when the object's own handler has allowed the change.
  if (Allow && FRelayToOwner && FOwner) Allow = FOwner->PartChanging(this, PropName);
  return Allow;
}

void TVxObject::DoChanged(const std::string& PropName) {
  NoteChange();
  TVxDocument* Doc = GetDocument();
  if (Doc && (Doc->State() & TVxDocument::dsClearing) != 0) return;
  if (FSide && FSide->OnChanged) FSide->OnChanged(this, PropName);
  if (FRelayToOwner && FOwner) FOwner->PartChanged(this, PropName);
}

bool TVxObject::PartChanging(TVxObject*, const std::string&) { return true; }

void TVxObject::PartChanged(TVxObject*, const std::string&) {}

void TVxObject::DoAssigned() {
  if (FSide && FSide->OnAssigned) FSide->OnAssigned(this);
}

bool TVxObject::BeforeModifyHeard(const std::string& PropName, bool Record) {
  // Reached for a loose object that has a side record. Its handler can still refuse; the owner is
  // tested again in case one was set since the scope began.
  if (this == FLoose && !FOwner) {
    // As DoChanging, without the document.
    NoteChange();
    bool Allow = true;
    if (FSide && FSide->OnChanging) FSide->OnChanging(this, PropName, Allow);
    return Allow;
  }
  bool Allow = DoChanging(PropName);
  TVxDocument* Doc = GetDocument();
  // The document comes last, so it does not hear of a change that a handler or the owner has
  // already refused.
  if (Allow && Doc && FIsDocRegister) Allow = Doc->BeforeObjectModify(this, PropName, Record);
  return Allow;
}

void TVxObject::AfterModifyHeard(const std::string& PropName, bool Record) {
  if (this == FLoose && !FOwner) {
    // As DoChanged, without the document.
    NoteChange();
    if (FSide && FSide->OnChanged) FSide->OnChanged(this, PropName);
    return;
  }
  TVxDocument* Doc = GetDocument();
  // The document is told before the handlers, the reverse of the order in BeforeModifyHeard.
  if (Doc && FIsDocRegister) Doc->AfterObjectModify(this, PropName, Record);
  DoChanged(PropName);
}

void TVxObject::NotifyObjectAdded(TVxObject* Child, bool Record) {
  if (!Child) return;
  TVxDocument* Doc = GetDocument();
  // The child's registration flag decides, not the container's.
  if (Doc && Child->IsDocRegister()) Doc->RegisterAddedObject(this, Child, Record);
  DoChanged(std::string());
}

void TVxObject::NotifyObjectRemoved(std::unique_ptr<TVxObject> Child, int32_t Index, bool Record) {
  if (!Child) return;
  TVxDocument* Doc = GetDocument();
  if (Doc && Child->IsDocRegister())
    Doc->ReleaseRemovedObject(this, std::move(Child), Index, Record);
  else
    Child.reset();
  DoChanged(std::string());
}

void TVxObject::SaveToStream(TStream& Stream) const {
  StreamWriteInteger(Stream, FID);
  StreamWriteBoolean(Stream, FIsDocRegister);
}

void TVxObject::LoadFromStream(TStream& Stream) {
  // Both fields are read before the document test, so the stream stands after the record in every
  // case.
  int32_t NewID = StreamReadInteger(Stream);
  bool Register = StreamReadBoolean(Stream);
  if (FIsDocument) return;  // the document keeps ID 0 and its registration
  FID = NewID;
  // A registered object always has a document.
  FIsDocRegister = Register && FDocument != nullptr;
}

void TVxObject::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  Node->SetName(Name.empty() ? ClassName() : Name);
  Node->SetAttribute("TypeID", IntToStr(GetTypeID()));
  if (FIsDocRegister) {
    Node->SetAttribute("IsDocRegister", "True");
    // A negative ID is left out; LoadFromXml then allocates a new one for the registered object.
    if (FID >= 0) Node->SetAttribute("ID", IntToStr(FID));
  }
}

void TVxObject::LoadFromXml(TVxXmlNode* Node) {
  if (!Node || FIsDocument) return;
  std::string_view Value;
  std::string Scratch;
  // Without the attribute the object keeps its present registration and ID.
  if (!Node->FindAttributeValue("IsDocRegister", Value, Scratch)) return;
  bool Register = vxstyles::StrToBoolDef(Value, false);
  // Accepts a document reached through the owner, whereas LoadFromStream needs the object's own
  // link. ID text that is no number gives -1.
  if (Register && GetDocument()) {
    FIsDocRegister = true;
    if (Node->FindAttributeValue("ID", Value, Scratch))
      FID = StrToIntDef(Value, -1);
    else
      FID = AllocateID();
  } else {
    FIsDocRegister = false;
    FID = -1;
  }
}

// ---------------------------------------------------------------------------
// Class registry

namespace {

// Built on first use, so classes can be registered during static initialisation whatever the order
// of the source files.
std::map<int32_t, TVxObjectClass>& EntityClasses() {
  static std::map<int32_t, TVxObjectClass> Classes;
  return Classes;
}

}  // namespace

void RegisterEntityClass(int32_t TypeID, const std::string& Name, TVxObjectFactory Create) {
  EntityClasses()[TypeID] = TVxObjectClass{TypeID, Name, std::move(Create)};
}

const TVxObjectClass* GetEntityClassByTypeID(int32_t TypeID) {
  auto It = EntityClasses().find(TypeID);
  // An entry with an empty factory counts as unregistered, because calling an empty std::function
  // throws.
  return It == EntityClasses().end() || !It->second.Create ? nullptr : &It->second;
}

std::unique_ptr<TVxObject> CreateEntityByTypeID(int32_t TypeID, TVxDocument* ADocument,
                                                bool ARegister) {
  const TVxObjectClass* Cls = GetEntityClassByTypeID(TypeID);
  if (!Cls) return nullptr;
  std::unique_ptr<TVxObject> Obj = Cls->Create();
  // Attached only after construction, so DocumentChanged reaches the finished class. A registered
  // object gets its ID here unless the document is loading.
  if (Obj) Obj->SetDocument(ADocument, ARegister);
  return Obj;
}

// ---------------------------------------------------------------------------
// Published-property access

QMetaProperty VxFindProperty(const TVxObject* Obj, const char* Name) {
  if (!Obj || !Name || !*Name) return QMetaProperty();
  const QMetaObject* Meta = Obj->MetaObject();
  int Index = Meta->indexOfProperty(Name);
  return Index < 0 ? QMetaProperty() : Meta->property(Index);
}

bool VxReadProperty(const TVxObject* Obj, const char* Name, QVariant& Value) {
  QMetaProperty Prop = VxFindProperty(Obj, Name);
  if (!Prop.isValid() || !Prop.isReadable()) return false;
  Value = Prop.readOnGadget(static_cast<const void*>(Obj));
  return Value.isValid();
}

bool VxWriteProperty(TVxObject* Obj, const char* Name, const QVariant& Value) {
  QMetaProperty Prop = VxFindProperty(Obj, Name);
  if (!Prop.isValid() || !Prop.isWritable()) return false;
  return Prop.writeOnGadget(static_cast<void*>(Obj), Value);
}

bool VxIsObjectProperty(const QMetaProperty& Prop) {
  if (!Prop.isValid()) return false;
  QMetaType Type = Prop.metaType();
  // Only pointers to gadget types pass; a gadget held by value does not.
  if (!(Type.flags() & QMetaType::PointerToGadget)) return false;
  const QMetaObject* Meta = Type.metaObject();
  return Meta && Meta->inherits(&TVxObject::staticMetaObject);
}

TVxObject* VxVariantToObject(const QVariant& Value) {
  if (!Value.isValid()) return nullptr;
  QMetaType Type = Value.metaType();
  if (!(Type.flags() & QMetaType::PointerToGadget)) return nullptr;
  const QMetaObject* Meta = Type.metaObject();
  if (!Meta || !Meta->inherits(&TVxObject::staticMetaObject)) return nullptr;
  // TVxObject is the first base of every gadget class, so the pointer of
  // the derived class is the pointer of its TVxObject part.
  void* Ptr = *static_cast<void* const*>(Value.constData());
  return static_cast<TVxObject*>(Ptr);
}

QVariant VxObjectToVariant(const QMetaProperty& Prop, TVxObject* Obj) {
  void* Ptr = Obj;
  // QVariant copies from the address given, so the address of the pointer is passed. A null Obj
  // gives a valid variant holding a null pointer.
  return QVariant(Prop.metaType(), &Ptr);
}

TVxObject* VxGetObjectProperty(const TVxObject* Obj, const char* Name) {
  QMetaProperty Prop = VxFindProperty(Obj, Name);
  // A null Obj or unknown name yields an invalid property, which stops here before Obj is read.
  if (!VxIsObjectProperty(Prop) || !Prop.isReadable()) return nullptr;
  return VxVariantToObject(Prop.readOnGadget(static_cast<const void*>(Obj)));
}

std::string VxVariantToString(const QVariant& Value) {
  // std::string is taken out directly because toString has no built-in conversion for it.
  if (Value.metaType() == QMetaType::fromType<std::string>()) return Value.value<std::string>();
  return Value.toString().toStdString();
}
