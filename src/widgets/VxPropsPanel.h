// The properties panel "Properties" that the main window docks: a box that
// chooses which of the selected objects are shown (all of them or one
// class group), three small buttons and a property inspector filling the
// rest.  It groups the selected entities by class, shows the drawing
// document itself when nothing is selected, binds the document-aware
// property editors and makes every value change one undo group of the
// document, named after the property's type.
#pragma once

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "VxPropEditors.h"

class QComboBox;
class QToolButton;
class TVxDocument;
class TVxEntity;
class TVxObject;
class TVxPropertyInspector;
struct TVxPropInfo;

class TPropsForm : public QWidget {
 public:
  explicit TPropsForm(QWidget* Parent = nullptr);
  ~TPropsForm() override;

  static constexpr int ClientWidth = 260;
  static constexpr int ClientHeight = 461;

  TVxDocument* Document() const { return FDocument; }
  void SetDocument(TVxDocument* Value) { FDocument = Value; }
  TVxPropertyInspector* Inspector() const { return FInspector; }
  QComboBox* SelectionBox() const { return FCbxSelection; }
  QToolButton* PickModeButton() const { return FBtnPickMode; }
  QToolButton* SelectObjsButton() const { return FBtnSelectObjs; }

  // --- What the main window calls
  // True when the inspector holds exactly the document.
  bool ShowsDocument() const;
  int32_t GetObjectCount() const;
  void AddObject(TVxObject* Obj);
  void AddObjects(const std::vector<TVxObject*>* List);
  // The same for entities (a layout's selection, without a copy of it);
  // Classes, when given, holds the entities' classes in order (runs that
  // do not cover the list exactly are not taken).
  void AddEntities(const std::vector<TVxEntity*>& List, const TVxClassRuns* Classes = nullptr);
  void RemoveObject(TVxObject* Obj);
  void RemoveObjects(const std::vector<TVxObject*>* List);
  void ClearObjects();
  // Re-reads the rows when the inspector holds Obj (not while applying):
  // once for all the objects a change touches, when FlushRefresh is called
  // or else once control is back in the event loop.
  void RefreshObject(TVxObject* Obj);
  // The refresh RefreshObject asked for, now.
  void FlushRefresh();
  bool RefreshPending() const { return FRefreshPending; }

  // The class groups: class name and objects, in insertion order.
  const std::vector<std::pair<std::string, std::vector<TVxObject*>>>& Groups() const {
    return FGroups;
  }

  // --- Internal steps (open for tests)
  void ShowAllObjects();
  void FitNameColumn();
  static constexpr int DefaultNameColumn = 84;
  void RefreshSelectionBox();
  void cbxSelectionChange();
  void btnSelectObjsClick();
  void btnPickModeClick();
  void InspectorBeforeSetValue(const std::string& PropName, const TVxTypeInfo* Type);
  void InspectorAfterSetValue();
  void InspectorGetEditorClass(TVxObject* Instance, const TVxPropInfo* PropInfo,
                               TVxPropEditorClass& Class);

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  template <class T>
  void AddAll(const std::vector<T*>& List, const TVxClassRuns* Classes = nullptr);
  // Adds Obj (of class Meta) to the group of its class; the index of that
  // group.
  size_t Group(TVxObject* Obj, const QMetaObject* Meta);
  void Ungroup(TVxObject* Obj);
  // Drops the groups left empty.
  void DropEmptyGroups();
  // Shows the objects of the groups in order, their classes known.
  void ShowGroups(size_t First, size_t Last);

  TVxDocument* FDocument = nullptr;
  TVxPropertyInspector* FInspector = nullptr;
  QComboBox* FCbxSelection = nullptr;
  QToolButton* FBtnPickMode = nullptr;
  QToolButton* FBtnSelectObjs = nullptr;
  QToolButton* FBtnQuickSelect = nullptr;
  QWidget* FPnlPropInsp = nullptr;
  std::vector<std::pair<std::string, std::vector<TVxObject*>>> FGroups;
  // The class of each group's objects (nullptr: of several classes).
  std::vector<const QMetaObject*> FGroupClasses;
  bool FBoxHandler = true;
  bool FRefreshPending = false;
};
