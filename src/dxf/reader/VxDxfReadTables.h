// The TABLES section of a DXF file: line types, layers, text styles,
// dimension styles and the layout block records.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "VxDimText.h"
#include "VxDxfReader.h"
#include "VxDxfRecordSeen.h"

class TVxTextStyle;

// The tolerance and limit settings given for one dimension style, for the
// header's current settings or in one dimension's overrides.  The
// dimensions show no tolerances and no limits: where the settings turn them
// on (DIMTOL, DIMLIM), each of them given there is named in the log with
// the count of the places that give it.
class TVxDxfToleranceNote {
 public:
  // Shown: tolerances or limits are on before these settings (in the style
  // the overrides apply to).
  explicit TVxDxfToleranceNote(bool Shown = false) : FShown(Shown) {}
  // Takes a group of a DIMSTYLE entry or of overrides when it is one of the
  // settings; False for any other.
  bool Take(int32_t Code, const std::string& Value);
  // Takes a header variable ($DIMTOL ...) the same way.
  bool TakeHeader(const std::string& Name, const std::string& Value);
  // Whether tolerances or limits are on.
  bool Shown() const { return FShown; }
  // When they are, each setting given counted in the reader's log.
  void Note(TVxDxfReader* Reader) const;

 private:
  bool FShown;
  std::vector<const char*> FGiven;
};

class TVxDxfReadTables : public TVxDxfReadSection {
 public:
  using TVxDxfReadSection::TVxDxfReadSection;

  void Read() override;
  // Interprets one group for a dimension style; False (nothing done) for no
  // style.  The arrow groups are not among them (TVxDxfArrowGroups).
  bool ApplyDimStyleGroup(TVxDimStyle* Style, const TVxDxfRecord& Rec);
  // The text's vertical place a DIMTAD value gives: 0 centred, any other
  // above.  The places the program's dimension texts lack (2 outside, 3
  // JIS, 4 below), read as above, are counted in the log.
  TVxVerticalTextPoint DimTextPlace(int32_t Dimtad);

  const std::vector<std::pair<std::string, TVxTextStyle*>>& StyleHandles() const {
    return FStyleHandles;
  }
  const TVxDimStyleArrowArray& DimStyleArrows() const { return FDimStyleArrows; }
  TVxDimStyleArrowArray& DimStyleArrowRecords() { return FDimStyleArrows; }
  // Whether a dimension style of the file turns tolerances or limits on.
  bool ShowsTolerances(const TVxDimStyle* Style) const { return FToleranceStyles.contains(Style); }
  int32_t PaperIndex() const { return FPaperIndex; }

  // Passes over an entry of the VPORT, VIEW or UCS table, counting the
  // named ones (FNamedViews): the program keeps none.
  void SkipVPortEntry();
  void ReadLTypeEntry();
  void ReadLayerEntry();
  void ReadStyleEntry();
  void ReadDimStyleEntry();
  void ReadBlockRecordEntry();
  // The next group of the entry being read (the first call: of the table's
  // own groups): the groups of a record run into it, whose name group (0)
  // the file has lost, are passed over and told (TVxDxfRecordSeen).
  void NextOfEntry();

  // The name a block of the file named by Rec (a block record or a block
  // definition) gets, trimmed: as the names of the other tables, a name that
  // another block of the file took before in another spelling makes way
  // (the log says so), and every later group of its spelling names the new
  // name (TVxDxfReader::BlockName).
  std::string BlockEntryName(const TVxDxfRecord& Rec);
  // Whether a block record or block definition read so far bears the name.
  bool HasBlockName(const std::string& Name) const;

  // The bare file name of a font file named in a file, without any folder
  // part: what is looked up in the fonts folder.
  static std::string BareFontFileName(const std::string& Name);

 private:
  // The entries of one table read so far, by the name they got: two names
  // that differ in the file never become one entry without a word.  A name
  // is "mapped" when it is not the file's text as it stands: bytes that do
  // not decode, characters a name may not hold, blanks at an end (which
  // the drawing's tables pass over).
  struct TClaim {
    // The spellings of the file: each value as read with its undecodable
    // bytes.
    std::vector<std::pair<std::string, std::string>> Spellings;
    bool Mapped = false;
    std::function<void(const std::string&)> Rename;
  };
  using TTaken = std::function<bool(const std::string&)>;
  // The name an entry of Table (a letter) named by Rec gets.  When an entry
  // of another spelling got that name before, the one whose name is mapped
  // takes a free name (Taken tells the names the drawing has), later
  // references of its spelling name it, and the log says so.
  std::string EntryName(char Table, const TVxDxfRecord& Rec, const TTaken& Taken);
  // Records the entry made for Name; Rename gives it another name.
  void Claim(char Table, const std::string& Name, const TVxDxfRecord& Rec,
             std::function<void(const std::string&)> Rename);
  std::string FreeName(char Table, const std::string& Name, const TTaken& Taken) const;
  // Later values of the spelling Key name Name.
  void RenameSpelling(char Table, const std::string& Key, const std::string& Name);
  // Tells in the log each entry of a symbol table that names of the file
  // differing only in letter case became, with those names.
  void NoteMergedSpellings();
  std::unordered_map<std::string, TClaim> FClaims;

  std::vector<std::pair<std::string, TVxTextStyle*>> FStyleHandles;
  TVxDimStyleArrowArray FDimStyleArrows;
  std::unordered_set<const TVxDimStyle*> FToleranceStyles;
  int32_t FPaperIndex = 1;
  int32_t FNamedViews = 0;
  // The table being read, and the groups of its entry read so far.
  std::string FTable;
  TVxDxfRecordSeen FEntry{TVxDxfRecordSeen::rsTableEntry};
  TVxDxfRecordSeen NewEntrySeen() const;
};
