// Hatch patterns and the document's pattern library.
//
// A hatch pattern is a named set of pattern lines.  The library is filled
// with the built-in patterns when it is created; it belongs to the program
// and is never saved with a drawing.  A hatch looks a pattern up by name and
// keeps its own copy, which it writes in the pattern's binary or XML form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VxHatchLines.h"
#include "VxObject.h"
#include "VxTable.h"

class TVxHatchPattern : public TVxObject {
  Q_GADGET
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(std::string Comment READ Comment WRITE SetComment)
  Q_PROPERTY(TVxPatternLines* PatternLines READ PatternLines WRITE SetPatternLines)

 public:
  TVxHatchPattern();
  TVxHatchPattern(const std::string& Name, const std::string& Comment);
  ~TVxHatchPattern() override;

  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  // The pattern's name; "SOLID" marks a solid fill.  Stored without
  // notification.
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  const std::string& Comment() const { return FComment; }
  void SetComment(const std::string& Value) { FComment = Value; }
  // The line families, owned by the pattern.
  TVxPatternLines* PatternLines() const { return FPatternLines.get(); }
  // Copies the given lines unless they are null or the pattern's own.
  void SetPatternLines(TVxPatternLines* Value);

  // True for the name "SOLID" in any letter case, and for a pattern of one
  // line without any dashes whose spacing is at most 0.125 in size.
  bool IsSolid() const;

  void CopyFrom(const TVxObject* Source) override;
  // After the object record: Name, Comment, the line count, then per line
  // Angle, OriginX, OriginY, DeltaX, DeltaY and the dashes (count, values).
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  // Attributes "Name" and "Comment", and a child "PatternLines" with
  // "Count" and one attribute "PatternLine<i>" per line in its text form.
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  std::string FName;
  std::string FComment;
  std::unique_ptr<TVxPatternLines> FPatternLines;
};

using TVxHatchPatternEvent = std::function<void(TVxObject* Sender, TVxHatchPattern* Pattern)>;
using TVxHatchPatternAllowEvent =
    std::function<void(TVxObject* Sender, TVxHatchPattern* Pattern, bool& Allow)>;

// The document's pattern library: patterns in order under their upper-cased
// names, owned by the library.  No active item and no fixed items.
class TVxHatchPatterns : public TVxObject, public IVxItemList {
  Q_GADGET
  Q_PROPERTY(int Count READ Count)

 public:
  // The built-in patterns, in library order.
  static constexpr int32_t BuiltinCount = 54;

  TVxHatchPatterns();
  ~TVxHatchPatterns() override;

  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 135; }

  // Frees every pattern (last first), empties the list and reports the
  // change with an empty property name.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // nullptr outside 0 .. Count-1.
  TVxHatchPattern* GetItem(int32_t Index) const;
  int32_t IndexOf(const TVxHatchPattern* Pattern) const;
  // Position of the first pattern of that name (ignoring letter case), -1
  // when absent.
  int32_t IndexOfName(const std::string& Name) const;
  TVxHatchPattern* GetPatternByName(const std::string& Name) const;

  // Appends the pattern when CheckName is False or no pattern of its name is
  // listed: the library becomes its owner and it is attached to the
  // library's document with the library's registration flag.  Takes the
  // pattern only when it answers True.
  bool AddPattern(std::unique_ptr<TVxHatchPattern>& Pattern, bool CheckName);
  // Appends without a name check; refuses null.
  bool Add(std::unique_ptr<TVxHatchPattern>& Pattern);
  // Removes and frees the pattern at Index unless OnRemove refuses.  No undo
  // record is made.
  bool RemoveAt(int32_t Index);
  bool Remove(TVxHatchPattern* Pattern) { return RemoveAt(IndexOf(Pattern)); }

  // The built-in patterns not yet listed by name, in library order.
  void AddBuiltinPatterns();

  // IVxItemList
  bool AddItem(std::unique_ptr<TVxObject>& Obj) override;
  bool InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) override;
  bool RemoveItem(TVxObject* Obj) override;
  bool DeleteItem(int32_t Index) override { return RemoveAt(Index); }
  int32_t IndexOfItem(const TVxObject* Obj) const override;
  bool ContainsItem(const TVxObject* Obj) const override { return IndexOfItem(Obj) >= 0; }

  TVxHatchPatternEvent OnAdd;
  TVxHatchPatternAllowEvent OnRemove;

 private:
  void Append(std::unique_ptr<TVxHatchPattern> Pattern);
  void Release(std::unique_ptr<TVxHatchPattern> Pattern);

  // Upper-cased name and pattern.
  std::vector<std::pair<std::string, std::unique_ptr<TVxHatchPattern>>> FItems;
};
