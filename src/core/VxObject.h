// The persistent base of every object that belongs to a drawing: identity
// within its document, owner and document links, the change protocol through
// which every property change may be refused and is recorded for undo, and
// the object record that opens every persisted object in the binary stream
// and in the XML form.
//
// Published properties are Qt meta-object properties: every class is a
// Q_GADGET, declares its published properties with Q_PROPERTY and overrides
// MetaObject() to give its own meta-object.  Undo and the property inspector
// read and write properties only through that (VxReadProperty and friends
// below).  Because the meta-object calls address an object through the
// pointer of its most derived gadget class, TVxObject must be the first base
// class of every class derived from it (interfaces come after it).
#pragma once

#include <QMetaObject>
#include <QMetaProperty>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VxEvent.h"

class TVxDocument;
class TVxObject;
class TVxXmlNode;
class TStream;

// Events: the sender comes first.
using TVxNotifyEvent = std::function<void(TVxObject* Sender)>;
using TVxChangedEvent = std::function<void(TVxObject* Sender, const std::string& APropName)>;
using TVxChangingEvent =
    std::function<void(TVxObject* Sender, const std::string& APropName, bool& AAllow)>;

class TVxObject {
  Q_GADGET
  Q_PROPERTY(int ID READ ID)

 public:
  TVxObject();
  virtual ~TVxObject();
  TVxObject(const TVxObject&) = delete;
  TVxObject& operator=(const TVxObject&) = delete;

  // The meta-object of the dynamic class; every gadget subclass overrides it.
  virtual const QMetaObject* MetaObject() const { return &staticMetaObject; }
  // The class name without its prefix "TVx" ("Layer" for TVxLayer): the
  // default element name of the XML form.
  std::string ClassName() const;

  // Kind of the object, written as "TypeID"; 0 here.
  virtual int32_t GetTypeID() const { return 0; }
  // Stores the owner; a null owner is ignored (the owner is never cleared).
  virtual void SetOwner(TVxObject* AOwner);
  TVxObject* Owner() const { return FOwner; }
  // Called after SetDocument changed the document or the registration flag.
  // Containers pass the document on to their children.
  virtual void DocumentChanged(TVxDocument* ADocument, bool ARegister);
  // Copies the values of another object of the same class; the body of
  // Assign.
  virtual void CopyFrom(const TVxObject* Source);

  // The object record: Int32 ID, then the registration flag as one byte.
  // Subclasses call these first and then write or read their own fields.
  virtual void SaveToStream(TStream& Stream) const;
  virtual void LoadFromStream(TStream& Stream);
  // Names the node (Name, else ClassName()) and writes "TypeID", and for a
  // registered object "IsDocRegister" and "ID".
  virtual void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const;
  virtual void LoadFromXml(TVxXmlNode* Node);

  int32_t ID() const { return FID; }
  // Stores the identifier unchanged (identifier registry, foreign readers).
  void SetID(int32_t Value) { FID = Value; }
  bool IsDocRegister() const { return FIsDocRegister; }

  // The document: a document answers itself; otherwise the Document link,
  // or when that is empty the owner's document.
  TVxDocument* GetDocument() const;
  // Attaches the object to a document with a registration flag; True when
  // something changed.  A registered object attached outside loading gets a
  // fresh identifier.  Refused by a document.
  bool SetDocument(TVxDocument* ADocument, bool ARegister);
  // The document's next identifier, -1 without a document.
  int32_t AllocateID();

  // CopyFrom followed by OnAssigned.
  void Assign(const TVxObject* Source);

  // The change protocol.  A setter calls BeforeModify with the published
  // property's name before it changes anything and returns without change
  // on False; after the change it calls AfterModify with the same name.
  // An object filled in a TLooseScope without handlers of its own only
  // counts the change; the checks are inlined into every setter.
  bool BeforeModify(const std::string& PropName, bool Record = true) {
    if (this == FLoose && !FOwner && !FSide) {
      NoteChange();
      return true;
    }
    return BeforeModifyHeard(PropName, Record);
  }
  void AfterModify(const std::string& PropName, bool Record = true) {
    if (this == FLoose && !FOwner && !FSide) {
      NoteChange();
      return;
    }
    AfterModifyHeard(PropName, Record);
  }

  // Increases with every change of an object (before and after it: the
  // change protocol, children taken in or given up), of an entity's flags,
  // update bracket or geometry (TVxEntity::Update), and with every repaint
  // a layout is asked for that is no mere change of view.  What is worked
  // out from objects and kept across views (a layout's paint cache) holds
  // while it stays the same.
  static uint64_t ChangeGeneration() { return FChangeGeneration.load(std::memory_order_relaxed); }
  static void NoteChange() {
    if (FUncounted > 0) return;
    // A plain load and store: changes are made on one thread at a time,
    // and a step lost to a race still leaves a new value.
    FChangeGeneration.store(FChangeGeneration.load(std::memory_order_relaxed) + 1,
                            std::memory_order_relaxed);
  }
  // While one lives, the changes the calling thread makes are none of the
  // drawing's and leave ChangeGeneration as it is: the entities a drawn,
  // picked or snapped entity makes or moves for that and throws away (a
  // dimension's pieces made again from their points) change nothing
  // anyone keeps.
  class TUncountedScope {
   public:
    TUncountedScope();
    ~TUncountedScope();
    TUncountedScope(const TUncountedScope&) = delete;
    TUncountedScope& operator=(const TUncountedScope&) = delete;
  };

  // While one lives on a thread for Obj and Obj is loose -- no owner, and
  // a document (if any) that would do nothing with its change notices: not
  // being cleared, no change listener, Obj not held and no shared object
  // (TVxDocument::HearsChangesOf) -- Obj's change notices end with its own
  // handlers and the change counter: nobody else could hear them.  Obj must
  // keep its document and take no owner while the scope lives.  An object
  // that is not loose when the scope starts notifies as always.  For
  // readers filling an entity before it joins a list.
  class TLooseScope {
   public:
    explicit TLooseScope(const TVxObject* Obj);
    ~TLooseScope();
    TLooseScope(const TLooseScope&) = delete;
    TLooseScope& operator=(const TLooseScope&) = delete;

   private:
    const TVxObject* FPrevious;
  };

  // A container reports a child it has just taken in.
  void NotifyObjectAdded(TVxObject* Child, bool Record);
  // A container reports a child it has just given up, handing over the
  // ownership; Index is the child's position in the container's list before
  // the removal (-1 when the container keeps no positions).  The child is
  // freed here or kept by the undo history.
  void NotifyObjectRemoved(std::unique_ptr<TVxObject> Child, int32_t Index, bool Record);

  bool DoChanging(const std::string& PropName);
  void DoChanged(const std::string& PropName);
  void DoAssigned();

  using TAssignedEvent = TVxEvent<void(TVxObject* Sender)>;
  using TChangedEvent = TVxEvent<void(TVxObject* Sender, const std::string& APropName)>;
  using TChangingEvent =
      TVxEvent<void(TVxObject* Sender, const std::string& APropName, bool& AAllow)>;
  // The events.  Nearly no object of a drawing ever has a handler, so they
  // live in the side record (below), made when one of them is first asked
  // for through these:
  //   Obj->OnChanged() = [](TVxObject* Sender, const std::string& Name) { ... };
  //   Obj->OnChanged() = nullptr;
  TAssignedEvent& OnAssigned() { return GetSide().OnAssigned; }
  TChangedEvent& OnChanged() { return GetSide().OnChanged; }
  TChangingEvent& OnChanging() { return GetSide().OnChanging; }
  // Whether a handler is set, without making the side record.
  bool HasOnAssigned() const { return FSide && FSide->OnAssigned; }
  bool HasOnChanged() const { return FSide && FSide->OnChanged; }
  bool HasOnChanging() const { return FSide && FSide->OnChanging; }

  // A part (an object its owner keeps as a property value, such as a
  // group's colour) relays its changes to its owner: after its own
  // handlers, its changes are put to the owner's PartChanging and
  // PartChanged.  A flag, not a handler: a drawing holds millions of such
  // parts.
  void SetRelayToOwner(bool Value) { FRelayToOwner = Value; }
  bool RelaysToOwner() const { return FRelayToOwner; }

 protected:
  // The parts an object seldom has, kept on the heap in one record made on
  // first need, so that an object without them holds one null pointer: the
  // event handlers here, and what subclasses keep aside in records derived
  // from this one (each such subclass makes its own record in NewSide).
  struct TVxObjectSide {
    virtual ~TVxObjectSide() = default;
    TAssignedEvent OnAssigned;
    TChangedEvent OnChanged;
    TChangingEvent OnChanging;
  };
  // A new empty record of the class's own kind.  Never called before the
  // object is fully constructed (the record is made on first need).
  virtual std::unique_ptr<TVxObjectSide> NewSide() const {
    return std::make_unique<TVxObjectSide>();
  }
  // The record, made when there is none yet.
  TVxObjectSide& GetSide() const {
    if (!FSide) FSide = NewSide();
    return *FSide;
  }
  // The record when there is one, else nullptr.
  TVxObjectSide* FindSide() const { return FSide.get(); }
  // The document link alone (GetDocument also asks the owner).
  TVxDocument* DocumentLink() const { return FDocument; }
  // Whether the last SetDocument moved the object to another document (as
  // opposed to changing only its registration); read by DocumentChanged.
  bool DocumentMoved() const { return FDocumentMoved; }

  // Used by the document's constructor: ID 0, its own document, registered.
  struct TDocumentTag {};
  explicit TVxObject(TDocumentTag);
  bool IsDocumentObject() const { return FIsDocument; }

  // A part that relays to this object is about to change (False refuses
  // the change) or has changed; PropName is the part's own property.
  // Nothing here.
  virtual bool PartChanging(TVxObject* Part, const std::string& PropName);
  virtual void PartChanged(TVxObject* Part, const std::string& PropName);

 private:
  friend class TVxDocument;

  bool BeforeModifyHeard(const std::string& PropName, bool Record);
  void AfterModifyHeard(const std::string& PropName, bool Record);

  // The change counter (ChangeGeneration), the TUncountedScope objects
  // alive on the thread, and the object of the innermost TLooseScope on
  // the thread when it is loose.
  static inline constinit std::atomic<uint64_t> FChangeGeneration{1};
  static inline constinit thread_local int32_t FUncounted = 0;
  static inline constinit thread_local const TVxObject* FLoose = nullptr;

  TVxObject* FOwner = nullptr;
  TVxDocument* FDocument = nullptr;
  mutable std::unique_ptr<TVxObjectSide> FSide;
  int32_t FID = -1;
  bool FIsDocRegister = false;
  bool FIsDocument = false;
  bool FDocumentMoved = false;
  bool FRelayToOwner = false;
};

// Creates an object of class T and attaches it to a document (the virtual
// constructor with a document).
template <class T, class... TArgs>
std::unique_ptr<T> CreateWithDocument(TVxDocument* ADocument, bool ARegister, TArgs&&... Args) {
  auto Obj = std::make_unique<T>(std::forward<TArgs>(Args)...);
  Obj->SetDocument(ADocument, ARegister);
  return Obj;
}

// ---------------------------------------------------------------------------
// Class registry by TypeID: the factory of every concrete entity class.  The
// entity library registers its classes at start-up; entity lists create the
// object a record names through it.

using TVxObjectFactory = std::function<std::unique_ptr<TVxObject>()>;

struct TVxObjectClass {
  int32_t TypeID = 0;
  std::string Name;  // class name, "TVxLine"
  TVxObjectFactory Create;
};

// Registers (or replaces) the class of a TypeID.
void RegisterEntityClass(int32_t TypeID, const std::string& Name, TVxObjectFactory Create);
// The class registered for TypeID, nullptr for any other number.
const TVxObjectClass* GetEntityClassByTypeID(int32_t TypeID);
// A new object of the class of TypeID attached to a document, nullptr when
// no class is registered for it.
std::unique_ptr<TVxObject> CreateEntityByTypeID(int32_t TypeID, TVxDocument* ADocument,
                                                bool ARegister);

// ---------------------------------------------------------------------------
// Published-property access through the meta-object.

// The published property Name of Obj; an invalid property when there is none.
QMetaProperty VxFindProperty(const TVxObject* Obj, const char* Name);
bool VxReadProperty(const TVxObject* Obj, const char* Name, QVariant& Value);
// Writes through the property's writer (with its change protocol).
bool VxWriteProperty(TVxObject* Obj, const char* Name, const QVariant& Value);
// Whether a property holds a pointer to a TVxObject class.
bool VxIsObjectProperty(const QMetaProperty& Prop);
// The object a pointer-valued variant holds (nullptr for any other value).
TVxObject* VxVariantToObject(const QVariant& Value);
// A variant of the property's pointer type holding Obj.
QVariant VxObjectToVariant(const QMetaProperty& Prop, TVxObject* Obj);
// The object held by Obj's object-valued property Name, nullptr when absent.
TVxObject* VxGetObjectProperty(const TVxObject* Obj, const char* Name);
// Text of a string-valued variant (std::string or QString), UTF-8.
std::string VxVariantToString(const QVariant& Value);
