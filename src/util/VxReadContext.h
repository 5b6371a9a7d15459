// What one read of a drawing file met that it could not take as it stood.
// The read makes one and hands it to its readers with what they read: the
// stream (TStream::ReadContext) or the XML tree (TVxXmlNode::ReadContext).
// A reader that replaces a value, or leaves out an entity for a number it
// could not read, tells it here, and the read tells the user when it ends.
// A stream or a tree no read has handed one (an undo step's image, a copy
// made in memory) has none: nothing from a file is read through it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TVxReadContext {
 public:
  // A value past the range of doubles (infinite, or no number) replaced by
  // the value a new drawing holds there.
  void NoteReplaced() { ++FReplaced; }
  int64_t Replaced() const { return FReplaced; }

  // Names Holder ("布局\"Layout1\"") once when a value was replaced since
  // Before (Replaced).
  void NoteHolder(int64_t Before, std::string Holder) {
    if (FReplaced != Before) FHolders.push_back(std::move(Holder));
  }
  // What holds the values replaced, in the order they were named.
  const std::vector<std::string>& Holders() const { return FHolders; }

  // An entity left out for a number its record could not give ("1E999", a
  // word where a number stands).
  void NoteUnreadableEntity() { ++FUnreadableEntities; }
  int64_t UnreadableEntities() const { return FUnreadableEntities; }

  // What the read lost, as the warning of a drawing read in part says it;
  // empty when the drawing was read whole.
  const std::string& Faults() const { return FFaults; }
  void SetFaults(std::string Text) { FFaults = std::move(Text); }

 private:
  int64_t FReplaced = 0;
  std::vector<std::string> FHolders;
  int64_t FUnreadableEntities = 0;
  std::string FFaults;
};
