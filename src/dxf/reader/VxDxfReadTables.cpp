#include "VxDxfReadTables.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "VxBlocks.h"
#include "VxColors.h"
#include "VxDimLines.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocument.h"
#include "VxDxfColor.h"
#include "VxDxfDimSettings.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReadHeader.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLineTypes.h"
#include "VxNumbers.h"
#include "VxTTF.h"
#include "VxTextStyle.h"
#include "VxStrings.h"
#include "VxUtils.h"
#include "VxValueRange.h"

namespace {

bool IsEnd(const TVxDxfRecord& R) {
  return R.Code == 0 && (R.Value == "ENDSEC" || R.Value == "EOF");
}

bool FileExists(const std::string& Name) {
  std::error_code Ec;
  return !Name.empty() && std::filesystem::is_regular_file(Name, Ec);
}

// A font file name with the extension of a TrueType or OpenType font or
// collection.
bool IsTrueTypeFileName(const std::string& Name) {
  const size_t Dot = Name.find_last_of('.');
  if (Dot == std::string::npos || Dot == 0) return false;
  std::string Ext = Name.substr(Dot + 1);
  std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Ext == "ttf" || Ext == "ttc" || Ext == "otf";
}

uint8_t ByteOf(int32_t V) { return static_cast<uint8_t>(std::clamp(V, 0, 255)); }

// What a table looks a name up by: upper-cased, without blanks at its ends.
std::string ClaimKey(char Table, const std::string& Name) {
  return Table + vxtext::Upper(vxtext::Trim(Name));
}

bool HasBlankEnd(const std::string& Name) {
  return !Name.empty() && (Name.front() == ' ' || Name.back() == ' ');
}

// Whether the name of Rec is not the file's text as it stands.
bool IsMappedName(const TVxDxfRecord& Rec, const std::string& Name) {
  if (!Rec.Undecodable.empty() || HasBlankEnd(Name)) return true;
  const bool Escaped = Rec.Value.find('\\') != std::string::npos;
  return Name != (Escaped ? DecodeDxfUnicode(Rec.Value) : Rec.Value);
}

const char* TableItemName(char Table) {
  switch (Table) {
    case 'L': return "图层";
    case 'T': return "线型";
    case 'S': return "文字样式";
    case 'B': return "块";
    default: return "标注样式";
  }
}

// Group 78 and 285: 4 leading, 8 trailing, 12 both.
void ApplyZeros(TVxDimUnitsProp* P, int32_t V) {
  P->SetSuppressLeading(V == 4 || V == 12);
  P->SetSuppressTrailing(V == 8 || V == 12);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tolerance settings

namespace {

struct TToleranceSetting {
  int32_t Code;
  const char* Name;
};

// Of the DIMSTYLE table: on/off, the deviations and the text of the
// tolerances and limits.
const TToleranceSetting ToleranceSettings[] = {
    {71, "DIMTOL"},   {72, "DIMLIM"},   {47, "DIMTP"},    {48, "DIMTM"},     {146, "DIMTFAC"},
    {272, "DIMTDEC"}, {283, "DIMTOLJ"}, {284, "DIMTZIN"}, {286, "DIMALTTZ"},
};

}  // namespace

bool TVxDxfToleranceNote::Take(int32_t Code, const std::string& Value) {
  for (const TToleranceSetting& S : ToleranceSettings) {
    if (S.Code != Code) continue;
    if ((Code == 71 || Code == 72) && DxfInt(Value, 0) != 0) FShown = true;
    if (std::find(FGiven.begin(), FGiven.end(), S.Name) == FGiven.end()) FGiven.push_back(S.Name);
    return true;
  }
  return false;
}

bool TVxDxfToleranceNote::TakeHeader(const std::string& Name, const std::string& Value) {
  if (Name.size() < 2 || Name[0] != '$') return false;
  for (const TToleranceSetting& S : ToleranceSettings)
    if (Name.compare(1, std::string::npos, S.Name) == 0) return Take(S.Code, Value);
  return false;
}

void TVxDxfToleranceNote::Note(TVxDxfReader* Reader) const {
  if (!FShown || !Reader) return;
  for (const char* Name : FGiven)
    Reader->NoteUnused(std::string("{} 处标注的公差或极限设置 ") + Name +
                       " 未读入（标注不显示公差和极限）");
}

// ---------------------------------------------------------------------------

std::string TVxDxfReadTables::BareFontFileName(const std::string& Name) {
  std::string S = Name;
  std::replace(S.begin(), S.end(), '\\', '/');
  const size_t Slash = S.find_last_of("/:");
  if (Slash != std::string::npos) S.erase(0, Slash + 1);
  if (S == "." || S == "..") S.clear();
  return S;
}

std::string TVxDxfReadTables::FreeName(char Table, const std::string& Name,
                                       const TTaken& Taken) const {
  // Blanks at an end become "#20", as bytes a name may not hold; then a
  // number is added as long as the name is taken.
  std::string Base = vxtext::Trim(Name);
  const size_t Lead = Name.find_first_not_of(' ');
  const size_t Trail = Lead == std::string::npos ? 0 : Name.size() - 1 - Name.find_last_not_of(' ');
  std::string Blanks;
  for (size_t I = 0; I < (Lead == std::string::npos ? 0 : Lead); ++I) Blanks += "#20";
  Base = Blanks + Base;
  for (size_t I = 0; I < Trail; ++I) Base += "#20";
  auto Free = [&](const std::string& N) {
    return !FClaims.contains(ClaimKey(Table, N)) && !(Taken && Taken(N));
  };
  if (Base != Name && Free(Base)) return Base;
  for (int32_t N = 1;; ++N)
    if (const std::string C = Base + "~" + std::to_string(N); Free(C)) return C;
}

void TVxDxfReadTables::RenameSpelling(char Table, const std::string& Key, const std::string& Name) {
  if (Table == 'B')
    Reader()->RenameBlock(Key, Name);
  else
    Reader()->RenameName(Table, Key, Name);
}

std::string TVxDxfReadTables::EntryName(char Table, const TVxDxfRecord& Rec, const TTaken& Taken) {
  const std::string Name =
      Table == 'B' ? Reader()->BlockName(Rec) : Reader()->TableName(Table, Rec);
  if (Name.empty()) return Name;
  const auto It = FClaims.find(ClaimKey(Table, Name));
  if (It == FClaims.end()) return Name;
  TClaim& Before = It->second;
  // The same entry again: one spelling (a spelling renamed before names
  // the name it was given, whose claim holds it).
  const std::string Value = vxtext::Upper(Rec.Value);
  for (const auto& [V, U] : Before.Spellings)
    if (vxtext::Upper(V) == Value && vxtext::Upper(U) == vxtext::Upper(Rec.Undecodable))
      return Name;
  const bool Mapped = IsMappedName(Rec, Name);
  // Two names that differ in the file only as the drawing's names do not
  // (as upper and lower case) are one.
  if (!Mapped && !Before.Mapped) return Name;
  // The free name is made from the name that gives way: this entry's, else
  // the one's before (a blank at its end shows in the new name).
  std::string Giver = Name;
  if (!Mapped) {
    TVxDxfRecord First{Rec.Code, Before.Spellings.front().first};
    First.Undecodable = Before.Spellings.front().second;
    Giver = DxfName(First);
  }
  const std::string Free = FreeName(Table, Giver, Taken);
  const std::string Kind = TableItemName(Table);
  Reader()->NoteUnused(Kind + "\"" + Giver + "\"与文件中另一个写法不同的" + Kind +
                       "同名，其中一个改名为\"" + Free + "\"");
  if (Mapped) {
    // This entry gives the name up; the claim is made for the free name.
    RenameSpelling(Table, TVxDxfReader::NameKey(Rec), Free);
    return Free;
  }
  // The entry before gives its name up to this one.
  TClaim Moved = std::move(Before);
  FClaims.erase(It);
  if (Moved.Rename) Moved.Rename(Free);
  for (const auto& [V, U] : Moved.Spellings) RenameSpelling(Table, V + '\x1f' + U, Free);
  FClaims[ClaimKey(Table, Free)] = std::move(Moved);
  return Name;
}

void TVxDxfReadTables::Claim(char Table, const std::string& Name, const TVxDxfRecord& Rec,
                             std::function<void(const std::string&)> Rename) {
  TClaim& C = FClaims[ClaimKey(Table, Name)];
  if (C.Spellings.empty()) {
    C.Mapped = IsMappedName(Rec, Name);
    C.Rename = std::move(Rename);
  }
  C.Spellings.emplace_back(Rec.Value, Rec.Undecodable);
}

std::string TVxDxfReadTables::BlockEntryName(const TVxDxfRecord& Rec) {
  TVxBlocks* Blocks = GetDocument()->Blocks();
  const std::string Name = vxtext::Trim(
      EntryName('B', Rec, [&](const std::string& N) { return Blocks && Blocks->FindByName(N); }));
  if (Name.empty()) return Name;
  // The block that bears the name when another takes it from it: the
  // block of this definition, read by then (a block record has none yet).
  Claim('B', Name, Rec, [Blocks, Name](const std::string& N) {
    if (TVxBlock* B = Blocks ? Blocks->FindByName(Name) : nullptr) B->SetName(N);
  });
  return Name;
}

bool TVxDxfReadTables::HasBlockName(const std::string& Name) const {
  return FClaims.contains(ClaimKey('B', Name));
}

void TVxDxfReadTables::Read() {
  FClaims.clear();
  FStyleHandles.clear();
  FDimStyleArrows.clear();
  FPaperIndex = 1;
  int32_t Stray = 0;
  for (;;) {
    Next();
    if (Current().Code != 0) continue;
    if (IsEnd(Current())) break;
    // A record outside every table: the table's name group (0 TABLE) is
    // lost.
    if (Current().Value != "TABLE" && Current().Value != "ENDTAB") ++Stray;
    if (Current().Value != "TABLE") continue;
    Next();
    const std::string Table = Current().Value;
    void (TVxDxfReadTables::*Entry)() = nullptr;
    FNamedViews = 0;
    if (Table == "VPORT" || Table == "VIEW" || Table == "UCS")
      Entry = &TVxDxfReadTables::SkipVPortEntry;
    else if (Table == "LTYPE")
      Entry = &TVxDxfReadTables::ReadLTypeEntry;
    else if (Table == "LAYER")
      Entry = &TVxDxfReadTables::ReadLayerEntry;
    else if (Table == "STYLE")
      Entry = &TVxDxfReadTables::ReadStyleEntry;
    else if (Table == "DIMSTYLE")
      Entry = &TVxDxfReadTables::ReadDimStyleEntry;
    else if (Table == "BLOCK_RECORD")
      Entry = &TVxDxfReadTables::ReadBlockRecordEntry;
    FTable = Table;
    FEntry = NewEntrySeen();
    if (Entry)
      while (Current().Value == Table && !IsEnd(Current())) (this->*Entry)();
    while (!(Current().Code == 0 && (Current().Value == "ENDTAB" || IsEnd(Current())))) Next();
    if (FNamedViews > 0)
      Reader()->NoteUnused(Table == "VPORT"  ? "{} 个命名视口配置（VPORT 表）未读入"
                           : Table == "VIEW" ? "{} 个命名视图（VIEW 表）未读入"
                                             : "{} 个命名用户坐标系（UCS 表）未读入",
                           FNamedViews);
    if (IsEnd(Current())) break;
  }
  if (Stray > 0)
    Reader()->NoteLeftOut("{} 个表记录不在任何表中（表的对象标记 0/TABLE 已丢失），没有读入",
                          Stray);
  NoteMergedSpellings();
  // The header's current entries may have been renamed.
  Reader()->Header()->ResolveNames();
  // The block records name the arrow blocks the styles refer to: each style
  // has its arrows before any dimension (in a block or in a layout) takes
  // the style's values.
  Reader()->ResolveDimStyleArrows(false);
}

void TVxDxfReadTables::NoteMergedSpellings() {
  for (const auto& [Key, C] : FClaims) {
    // A block defined again under another spelling is told as a block
    // defined twice.
    if (Key.front() == 'B' || C.Spellings.size() < 2) continue;
    std::vector<std::string> Names;
    for (const auto& [Value, Undecodable] : C.Spellings) {
      TVxDxfRecord Rec{2, Value};
      Rec.Undecodable = Undecodable;
      std::string Name = DxfName(Rec);
      if (std::find(Names.begin(), Names.end(), Name) == Names.end())
        Names.push_back(std::move(Name));
    }
    if (Names.size() < 2) continue;
    const std::string Kind = TableItemName(Key.front());
    std::string Listed;
    for (const std::string& Name : Names) Listed += (Listed.empty() ? "\"" : "、\"") + Name + "\"";
    Reader()->NoteUnused(Kind + Listed + "只有大小写不同，这 {} 个" + Kind + "已合为一个（" + Kind +
                             "名不分大小写）",
                         static_cast<int32_t>(Names.size()));
  }
}

TVxDxfRecordSeen TVxDxfReadTables::NewEntrySeen() const {
  return TVxDxfRecordSeen(FTable == "DIMSTYLE" ? TVxDxfRecordSeen::rsDimStyleEntry
                                               : TVxDxfRecordSeen::rsTableEntry);
}

void TVxDxfReadTables::NextOfEntry() {
  // An entry starts at its name group (0).
  if (Current().Code == 0) FEntry = NewEntrySeen();
  for (;;) {
    Next();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) return;
    if (FEntry.Merged()) continue;
    if (!FEntry.Take(R.Code, R.Value)) return;
    DxfNoteMergedRecord(Reader(), FTable + " 表记录");
  }
}

void TVxDxfReadTables::SkipVPortEntry() {
  // The first call passes over the table's own groups.
  const bool Entry = Current().Code == 0;
  bool Named = false;
  do {
    NextOfEntry();
    // The viewport configuration in use ("*Active") is the view the
    // drawing opens with; the other entries are kept under their names.
    if (Current().Code == 2)
      Named = !vxtext::Trim(Current().Value).empty() &&
              vxtext::Upper(vxtext::Trim(Current().Value)) != "*ACTIVE";
  } while (Current().Code != 0);
  if (Entry && Named) ++FNamedViews;
}

void TVxDxfReadTables::ReadLTypeEntry() {
  std::string Comment;
  TVxDxfRecord NameRec{2, std::string()};
  TSingleDynArray Dashes;
  size_t Filled = 0;
  bool Counted = false;
  int32_t Embedded = 0;  // text and shape elements (74 not 0)
  for (;;) {
    NextOfEntry();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) break;
    switch (R.Code) {
      case 2: NameRec = R; break;
      case 3: Comment = DxfFreeText(R); break;
      case 73: {
        // Every element stands in a group of its own: the count is bounded
        // by the groups the file still holds.
        const int32_t N = DxfInt(R.Value, 0);
        const size_t Count = N > 0 ? std::min<size_t>(static_cast<size_t>(N), GroupsLeft()) : 0;
        Dashes.assign(Count, 0.0f);
        Filled = 0;
        Counted = true;
        break;
      }
      case 49:
        if (Counted && Filled < Dashes.size())
          Dashes[Filled++] = static_cast<float>(DxfReal(R.Value, 0));
        break;
      case 74:
        if (DxfInt(R.Value, 0) != 0) ++Embedded;
        break;
      default:
        // 46 is the scale of a shape or text element of the pattern: it
        // sizes that element only, never the dash lengths.
        break;
    }
  }
  // The line types have dashes and gaps only.
  if (Embedded > 0)
    Reader()->NoteUnused("线型中的 {} 个文字或形元素未读入（线型只有划线和间隔）", Embedded);
  TVxLineTypes* Types = GetDocument()->LineTypes();
  if (!Types) return;
  const std::string Name =
      EntryName('T', NameRec, [&](const std::string& N) { return Types->GetItemByName(N); });
  if (Name.empty()) return;
  TVxLineType* T = Types->GetItemByName(Name);
  if (!T) {
    auto New = std::make_unique<TVxLineType>();
    New->SetName(Name);
    T = Types->Add(std::move(New));
    if (!T) return;
  }
  T->SetName(Name);
  Claim('T', Name, NameRec, [T](const std::string& N) { T->SetName(N); });
  T->SetComment(Comment);
  bool Replaced = false;
  for (float& D : Dashes)
    if (!std::isfinite(D)) {
      D = 0;
      Replaced = true;
    }
  if (Replaced) Reader()->NoteLeftOut("{} 个线型的划线或间隔超出数值范围，已改为 0");
  T->SetValue(Dashes);
}

void TVxDxfReadTables::ReadLayerEntry() {
  std::string LineType, Handle;
  TVxDxfRecord NameRec{2, std::string()};
  int32_t Color = 7, Flags = 0, PlotFlag = 1, Weight = -3;
  int32_t TrueColor = -1;  // 420: none
  std::string App;         // the application of the extended data
  bool SeeThrough = false;
  for (;;) {
    NextOfEntry();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) break;
    switch (R.Code) {
      case 1001: App = R.Value; break;
      case 1071:
        // A transparency: bit 25 set, the alpha in the low byte (255 opaque).
        if (App == "AcCmTransparency") {
          const int32_t V = DxfInt(R.Value, 0);
          SeeThrough = SeeThrough || ((V & 0x02000000) != 0 && (V & 0xFF) != 0xFF);
        }
        break;
      case 2: NameRec = R; break;
      case 5: Handle = R.Value; break;
      case 6: LineType = Reader()->TableName('T', R); break;
      // A colour that is no number leaves the layer on, in the default
      // colour.
      case 62: Color = DxfInt(R.Value, 7); break;
      case 70: Flags = DxfInt(R.Value, 0); break;
      case 290: PlotFlag = DxfInt(R.Value, 1); break;
      case 420: TrueColor = DxfInt(R.Value, -1); break;
      case 370: Weight = DxfInt(R.Value, -3); break;
      default: break;
    }
  }
  TVxDocument* Doc = GetDocument();
  TVxLayers* Layers = Doc->Layers();
  if (!Layers) return;
  const std::string Name =
      EntryName('L', NameRec, [&](const std::string& N) { return Layers->GetItemByName(N); });
  if (Name.empty()) return;
  TVxLayer* L = Layers->GetItemByName(Name);
  if (!L) {
    L = Layers->Add(std::make_unique<TVxLayer>(Name));
    if (!L) return;
  }
  L->SetName(Name);
  Reader()->AddLayerHandle(Handle, L->Name());
  Claim('L', Name, NameRec, [this, L, Handle](const std::string& N) {
    L->SetName(N);
    Reader()->AddLayerHandle(Handle, N);
  });
  L->SetVisible(Color > 0);
  L->SetFreeze((Flags & 1) != 0);
  L->SetLock((Flags & 4) != 0);
  if (L->Color()) {
    const int64_t Abs = std::llabs(static_cast<int64_t>(Color));
    if (Abs <= 255) {
      TVxColor C;
      C.CopyFrom(L->Color());
      C.SetByKind(bkNone);
      C.SetColorType(ctIndexColor);
      C.SetIndexColor(static_cast<uint8_t>(Abs));
      // A true colour takes the place of the index colour (its nearest
      // index colour goes with it, for readers without true colours).
      if (TrueColor >= 0) {
        C.SetTrueColor(TrueColorFromDxf(TrueColor));
        C.SetColorType(ctTrueColor);
      }
      L->SetColor(&C);
      if (Abs > 0 && Doc->Colors()) Doc->Colors()->AddIndexColor(static_cast<uint8_t>(Abs));
    } else {
      Reader()->NoteLeftOut("{} 个图层的颜色号超出范围（1 到 255），已按默认颜色读入");
    }
  }
  if (TVxLineTypes* Types = Doc->LineTypes()) {
    TVxLineType* T = LineType.empty() ? nullptr : Types->GetItemByName(LineType);
    if (!T && !LineType.empty()) T = Types->FindLibraryLineType(vxtext::Upper(LineType));
    if (T) L->SetLineType(T);
  }
  // A weight outside what a layer holds (-3 to 255) leaves the default.
  if (Weight >= -3 && Weight <= 255)
    L->SetLineWeight(static_cast<int16_t>(Weight));
  else
    Reader()->NoteLeftOut("{} 个图层的线宽超出范围，已按默认线宽读入");
  L->SetPlot(PlotFlag == 1);
  if (SeeThrough) Reader()->NoteUnused("{} 个图层的透明度未读入（图层没有透明度，按不透明显示）");
}

void TVxDxfReadTables::ReadStyleEntry() {
  std::string Primary, Big, Handle, Family, App;
  TVxDxfRecord NameRec{2, std::string()};
  double Height = 2.5, Width = 1.0, Oblique = 0;
  int32_t Gen = 0, FontBits = 0, Flags = 0;
  for (;;) {
    NextOfEntry();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) break;
    switch (R.Code) {
      case 2: NameRec = R; break;
      case 50: Oblique = DxfReal(R.Value, 0.0); break;
      case 70: Flags = DxfInt(R.Value, 0); break;
      case 3: Primary = DxfFreeText(R); break;
      case 4: Big = DxfFreeText(R); break;
      case 5: Handle = R.Value; break;
      case 40: Height = DxfReal(R.Value, 2.5); break;
      case 41: Width = DxfReal(R.Value, 1.0); break;
      case 71: Gen = DxfInt(R.Value, 0); break;
      case 1000: Family = DxfFreeText(R); break;
      case 1001: App = R.Value; break;
      case 1071: FontBits = DxfInt(R.Value, 0); break;
      default: break;
    }
  }
  TVxTextStyles* Styles = GetDocument()->TextStyles();
  if (!Styles) return;
  const std::string Name =
      EntryName('S', NameRec, [&](const std::string& N) { return Styles->GetItemByName(N); });
  if (Name.empty()) return;
  TVxTextStyle* S = Styles->GetItemByName(Name);
  if (!S) {
    S = Styles->Add(std::make_unique<TVxTextStyle>(Name));
    if (!S) return;
  }
  S->SetName(Name);
  Claim('S', Name, NameRec, [S](const std::string& N) { S->SetName(N); });
  // Height 0: each text gives its own.
  const double WasHeight = S->Height(), WasWidth = S->WidthFactor();
  if (Height == 0)
    S->SetVariableHeight();
  else
    S->SetHeight(Height);
  S->SetWidthFactor(Width);
  // A height and a width factor that take a line of text past the range of
  // doubles are not read.
  if (!VxTextStyleFits(S, *S)) {
    if (WasHeight == 0)
      S->SetVariableHeight();
    else
      S->SetHeight(WasHeight);
    S->SetWidthFactor(WasWidth);
    Reader()->NoteLeftOut(
        "{} 个文字样式的高度与宽度比例使文字超出数值范围，未读入（保留原有的值）");
  }
  S->SetBackward((Gen & 2) != 0);
  S->SetUpsidedown((Gen & 4) != 0);
  if (std::isfinite(Oblique) && std::fabs(std::remainder(Oblique, 360.0)) > 1e-9)
    Reader()->NoteUnused(
        "{} 个文字样式的倾斜角度未读入（本程序的文字样式没有倾斜角度，按正体显示）");
  if ((Flags & 4) != 0)
    Reader()->NoteUnused(
        "{} 个文字样式的垂直书写未读入（本程序的文字样式没有垂直书写，按水平显示）");
  // A primary font that is a TrueType file names a TrueType style also when
  // the file gives no family of its own.
  const std::string PrimaryName = BareFontFileName(Primary);
  if (Family.empty() || App.empty()) {
    Family.clear();
    if (IsTrueTypeFileName(PrimaryName)) Family = FontFamilyOfFile(PrimaryName);
    FontBits = 0;
  }
  if (!Family.empty()) {
    S->SetFontKind(TVxTextStyle::fkTTF);
    if (TVxTTF* F = S->TTF()) {
      F->SetFontName(Family);
      TVxFontStyles Style = 0;
      if (FontBits & 0x1000000) Style |= fsItalic;
      if (FontBits & 0x2000000) Style |= fsBold;
      F->SetFontStyle(Style);
    }
  } else {
    // Only a bare file name is looked up, in the fonts folder.
    const std::string BigName = BareFontFileName(Big);
    std::string PrimaryFile =
        PrimaryName.empty() ? std::string() : Styles->ExpandShxFileName(PrimaryName);
    if (!FileExists(PrimaryFile)) PrimaryFile = Styles->ExpandShxFileName("txt");
    const std::string BigFile =
        BigName.empty() ? std::string() : Styles->ExpandShxFileName(BigName);
    const bool HasPrimary = FileExists(PrimaryFile), HasBig = FileExists(BigFile);
    if (HasPrimary || HasBig) {
      S->SetFontKind(TVxTextStyle::fkShx);
      try {
        if (HasPrimary) S->LoadShxFont(PrimaryFile);
        if (HasBig) S->LoadBigFont(BigFile);
      } catch (const std::exception&) {
        // A font file that does not read leaves the style without it.
      }
    }
  }
  if (!Handle.empty()) FStyleHandles.emplace_back(Handle, S);
}

void TVxDxfReadTables::ReadDimStyleEntry() {
  TVxDimStyle* Style = nullptr;
  // The style's values before the entry's, put back when those take a
  // dimension past the range of doubles.
  TVxDimStyle Before;
  bool Post = false, AltPost = false;
  TVxDxfToleranceNote Tolerances;
  for (;;) {
    NextOfEntry();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) break;
    Post = Post || R.Code == 3;
    AltPost = AltPost || R.Code == 4;
    if (Tolerances.Take(R.Code, R.Value)) continue;
    if (R.Code == 2) {
      TVxDimStyles* Styles = GetDocument()->DimStyles();
      if (!Styles) continue;
      const std::string Name =
          EntryName('D', R, [&](const std::string& N) { return Styles->GetItemByName(N); });
      Style = Styles->GetItemByName(Name);
      if (!Style) {
        auto New = std::make_unique<TVxDimStyle>();
        New->SetName(Name);
        Style = Styles->Add(std::move(New));
        if (!Style) continue;
      }
      // A later spelling of the name names the style, as in the other tables.
      Style->SetName(Name);
      Claim('D', Name, R, [Style](const std::string& N) { Style->SetName(N); });
      Before.Assign(Style);
      TVxDimStyleArrow Record;
      Record.DimStyle = Style;
      FDimStyleArrows.push_back(Record);
      continue;
    }
    // The arrow blocks, DIMSAH and the ticks, resolved once the blocks are
    // known.
    if (Style && FDimStyleArrows.back().Groups.Take(R.Code, R.Value)) continue;
    ApplyDimStyleGroup(Style, R);
  }
  if (!Style) return;
  if (!VxDimStyleFits(Style, *Style)) {
    const std::string Name = Style->Name();
    Style->Assign(&Before);
    Style->SetName(Name);
    Reader()->NoteLeftOut("{} 个标注样式的尺寸与比例使标注超出数值范围，未读入（保留原有的值）");
  }
  Tolerances.Note(Reader());
  if (Tolerances.Shown()) FToleranceStyles.insert(Style);
  // A style without the groups 3 and 4 has neither prefix nor suffix,
  // whatever the header's current settings gave the style of its name.
  if (!Post) {
    Style->UnitsProp()->SetPrefix(std::string());
    Style->UnitsProp()->SetSuffix(std::string());
    Style->AltUnitsProp()->SetAltPlacement(apAfterPrimary);
  }
  if (!AltPost) {
    Style->AltUnitsProp()->SetPrefix(std::string());
    Style->AltUnitsProp()->SetSuffix(std::string());
  }
}

TVxVerticalTextPoint TVxDxfReadTables::DimTextPlace(int32_t Dimtad) {
  static const char* const Lacked[] = {"外部", "JIS", "下方"};
  if (Dimtad >= 2 && Dimtad <= 4)
    Reader()->NoteUnused("{} 处标注文字的垂直位置 DIMTAD " + std::to_string(Dimtad) + "（" +
                         Lacked[Dimtad - 2] +
                         "）未读入（本程序的标注文字只有居中和上方，按上方显示）");
  return Dimtad == 0 ? vtpCentered : vtpAbove;
}

bool TVxDxfReadTables::ApplyDimStyleGroup(TVxDimStyle* Style, const TVxDxfRecord& Rec) {
  if (!Style) return false;
  const std::string& V = Rec.Value;
  const auto Real = [&](double Def) { return DxfReal(V, Def); };
  const auto Int = [&](int32_t Def) { return DxfInt(V, Def); };
  const auto Bool = [&] { return DxfInt(V, 0) != 0; };
  TVxDimLinesProp* Lines = Style->LinesProp();
  TVxDimSymbolArrowsProp* Arrows = Style->ArrowsProp();
  TVxDimTextProp* Text = Style->TextProp();
  TVxDimUnitsProp* Units = Style->UnitsProp();
  TVxDimAltUnitsProp* Alt = Style->AltUnitsProp();
  const auto Colour = [&](auto Setter) {
    TVxColor C;
    if (DxfColorToColor(GetDocument(), &C, std::to_string(Int(256)))) Setter(&C);
  };
  const auto UnitFormat = [&](TVxDimUnitsProp* P) {
    int32_t N = Int(2);
    if (N == 6) N = 2;
    if (N >= 1 && N <= 5) P->SetUnitFormat(static_cast<TVxLengthUnit>(N - 1));
  };
  switch (Rec.Code) {
    case 3: {
      std::string Work = DxfFreeText(V);
      const size_t X = Work.find("\\X");
      if (X != std::string::npos) {
        Work.erase(X, 2);
        Alt->SetAltPlacement(apBelowPrimary);
      } else {
        Alt->SetAltPlacement(apAfterPrimary);
      }
      const size_t P = Work.find("<>");
      if (P != std::string::npos) {
        Units->SetPrefix(Work.substr(0, P));
        Units->SetSuffix(Work.substr(P + 2));
      } else {
        Units->SetSuffix(Work);
      }
      break;
    }
    case 4: {
      const std::string Work = DxfFreeText(V);
      const size_t P = Work.find("[]");
      if (P != std::string::npos) {
        Alt->SetPrefix(Work.substr(0, P));
        Alt->SetSuffix(Work.substr(P + 2));
      } else {
        Alt->SetSuffix(Work);
      }
      break;
    }
    case 40: Style->SetOverallScale(Real(1.0)); break;
    case 41: Arrows->SetArrowSize(Real(2.5)); break;
    case 42: Lines->SetExtOriginOffset(Real(0.625)); break;
    case 43: Lines->SetBaselineSpacing(Real(3.75)); break;
    case 44: Lines->SetExtBeyondDimLines(Real(1.25)); break;
    case 45: Units->SetRoundOff(Real(2.5)); break;
    case 73: Text->SetInsideAlign(Int(1) == 0); break;
    case 74: Text->SetOutsideAlign(Int(1) == 0); break;
    case 75: Lines->SetExtSuppressLine1(Bool()); break;
    case 76: Lines->SetExtSuppressLine2(Bool()); break;
    case 77: Text->SetVerticalPosition(DimTextPlace(Int(0))); break;
    case 78: ApplyZeros(Units, Int(0)); break;
    case 79: {
      const int32_t N = Int(0);
      Units->SetAngSuppressLeading((N & 1) != 0);
      Units->SetAngSuppressTrailing((N & 2) != 0);
      break;
    }
    case 140: Text->SetTextHeight(Real(2.5)); break;
    case 141: Arrows->SetMarkSize(Real(2.5)); break;
    case 143: Alt->SetMeasurementScale(Real(0.03937)); break;
    case 144: Units->SetMeasurementScale(Real(1.0)); break;
    case 147: {
      const double D = Real(0.625);
      Text->SetOffsetFromDimLine(std::fabs(D));
      Text->SetDrawFrame(D < 0);
      break;
    }
    case 170: Style->SetDispAltUnits(Bool()); break;
    case 174: Style->SetBestFit(Int(0) != 1); break;
    case 176: Colour([&](TVxColor* C) { Lines->SetColor(C); }); break;
    case 177: Colour([&](TVxColor* C) { Lines->SetExtColor(C); }); break;
    case 178: Colour([&](TVxColor* C) { Text->SetTextColor(C); }); break;
    case 179: Units->SetAngPrecision(ByteOf(Int(0))); break;
    case 271: Units->SetPrecision(ByteOf(Int(3))); break;
    case 273:
    case 277: UnitFormat(Units); break;
    case 274: Alt->SetPrecision(ByteOf(Int(3))); break;
    case 275: {
      const int32_t N = Int(0);
      Units->SetAngUnitFormat(static_cast<TVxAngleUnit>(N >= 0 && N <= 3 ? N : 0));
      break;
    }
    case 278: Units->SetDecimal(DxfDimDecimal(Int(44))); break;
    case 280: {
      const int32_t N = Int(0);
      if (N >= 0 && N <= 2) Text->SetHorizontalPosition(static_cast<TVxHorizontalTextPoint>(N));
      break;
    }
    case 281: Lines->SetSuppressLine1(Bool()); break;
    case 282: Lines->SetSuppressLine2(Bool()); break;
    case 285: ApplyZeros(Alt, Int(0)); break;
    case 340:
      for (const auto& [Handle, S] : FStyleHandles)
        if (Handle == V) {
          Text->SetTextStyle(S->Name());
          break;
        }
      break;
    case 371:
      Lines->SetLineWeight(static_cast<TVxLineWeight>(std::clamp(Int(-3), -32768, 32767)));
      break;
    case 372:
      Lines->SetExtLineWeight(static_cast<TVxLineWeight>(std::clamp(Int(-3), -32768, 32767)));
      break;
    default: break;
  }
  return true;
}

void TVxDxfReadTables::ReadBlockRecordEntry() {
  std::string Handle;
  TVxDxfRecord NameRec{2, std::string()};
  for (;;) {
    NextOfEntry();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) break;
    if (R.Code == 2)
      NameRec = R;
    else if (R.Code == 5)
      Handle = R.Value;
  }
  const std::string Name = DxfName(NameRec);
  const std::string Upper = vxtext::Upper(Name);
  // The handle by which dimension styles and their overrides name an arrow
  // block.
  if (!Handle.empty() && !Upper.empty()) AddHandleName(Handle, Upper);
  TVxDocument* Doc = GetDocument();
  if (Upper == "*MODEL_SPACE") {
    if (auto* Model = dynamic_cast<TVxLayout*>(Doc->GetModelLayout())) AddLayoutRec(Handle, Model);
  } else if (Upper.find("*PAPER_SPACE") != std::string::npos) {
    TVxLayouts* Layouts = Doc->Layouts();
    if (!Layouts) return;
    if (FPaperIndex >= Layouts->Count())
      Layouts->AddLayout("布局" + std::to_string(FPaperIndex), false);
    if (TVxLayout* L = Layouts->GetItem(FPaperIndex)) {
      AddLayoutRec(Handle, L);
      ++FPaperIndex;
    }
  } else if (!Name.empty()) {
    // The name of a block, which its definition and its inserts use: two
    // names that differ in the file stay two blocks.
    BlockEntryName(NameRec);
  }
}
