/*
 * Implements a text style that owns either an SHX or a TrueType font object, and the table that
 * looks up font files in its fonts folder and builds the default styles. Loading a style sets the
 * font kind, makes an empty font object of that kind and then fills it. SHX names are looked up
 * through the owning table, so the owner must be set before loading for the files to be found.
 * Rebuilding the table scans the folder first, because the default styles are picked from the
 * scanned lists. Setters go through BeforeModify and AfterModify, while loading writes the fields
 * directly.
 */
#include "VxTextStyle.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "VxHeldValues.h"
#include "VxStrings.h"
#include "VxDocument.h"
#include "VxError.h"
#include "VxNumbers.h"
#include "VxProgramFolder.h"
#include "VxShx.h"
#include "VxStreams.h"
#include "VxTTF.h"
#include "VxXml.h"
#include "VxColors.h"

namespace fs = std::filesystem;

namespace {

// The file part of a stored font name: whatever folder or drive a drawing
// gives is dropped, so that no path from a file reaches the file system.
std::string BaseName(std::string_view Name) {
  // Cuts after the last slash, backslash or colon: "C:\fonts\txt.shx" gives "txt.shx", and a name
  // ending in a separator gives an empty string.
  std::string T = vxtext::Trim(Name);
  const size_t P = T.find_last_of("/\\:");
  if (P != std::string::npos) T.erase(0, P + 1);
  if (T == "." || T == "..") return std::string();
  return T;
}

// A stored height: 0 is a style of no fixed height.
double ValidHeight(double V) {
  // NaN, infinities and negative values become 2.5, while 0 passes through.
  return std::isfinite(V) && V >= 0 ? V : TVxTextStyle::DefaultHeight;
}
// Replaces just NaN and infinities; zero and negative factors are kept.
double ValidFactor(double V) { return std::isfinite(V) ? V : 1.0; }

// The match is exact, so callers pass lower-case names, the form in which the scanned lists are
// held.
bool Contains(const std::vector<std::string>& L, const std::string& Name) {
  return std::find(L.begin(), L.end(), Name) != L.end();
}

}  // namespace

// ---------------------------------------------------------------------------
// TVxTextStyle

TVxTextStyle::TVxTextStyle() { MakeFont(fkShx); }

TVxTextStyle::TVxTextStyle(const std::string& Name, TVxFontKind Kind)
    : FName(Name), FFontKind(Kind) {
  MakeFont(Kind);
}

TVxTextStyle::~TVxTextStyle() = default;

// Dropping both objects first keeps exactly one of FShx and FTTF non-null. FFontKind is not
// touched here, so it must agree with Kind. Pointers obtained earlier from Shx() or TTF() are
// invalid afterwards.
void TVxTextStyle::MakeFont(TVxFontKind Kind) {
  FShx.reset();
  FTTF.reset();
  FShxName.clear();
  FBigName.clear();
  if (Kind == fkTTF)
    FTTF = std::make_unique<TVxTTF>();
  else
    FShx = std::make_unique<TVxShx>();
}

void TVxTextStyle::SetName(const std::string& Value) {
  // An unchanged name returns before BeforeModify is asked, and a refusal there leaves the style
  // as it was. The other setters follow the same pattern.
  if (Value == FName || !BeforeModify("Name")) return;
  FName = Value;
  NameChanged();
  AfterModify("Name");
}

void TVxTextStyle::SetHeight(double Value) {
  // Written as !(Value > 0) so that NaN is refused too; Value <= 0 would be false for it. Height 0
  // is set through SetVariableHeight.
  if (!(Value > 0) || !std::isfinite(Value) || Value == FHeight || !BeforeModify("Height")) return;
  FHeight = Value;
  AfterModify("Height");
}

void TVxTextStyle::SetVariableHeight() {
  if (FHeight == 0 || !BeforeModify("Height")) return;
  FHeight = 0;
  AfterModify("Height");
}

void TVxTextStyle::SetWidthFactor(double Value) {
  // NaN differs from every value, so the equality test cannot stop it; the isfinite test does.
  if (Value == FWidthFactor || !std::isfinite(Value) || !BeforeModify("WidthFactor")) return;
  FWidthFactor = Value;
  AfterModify("WidthFactor");
}

void TVxTextStyle::SetBackward(bool Value) {
  if (Value == FBackward || !BeforeModify("Backward")) return;
  FBackward = Value;
  AfterModify("Backward");
}

void TVxTextStyle::SetUpsidedown(bool Value) {
  if (Value == FUpsidedown || !BeforeModify("Upsidedown")) return;
  FUpsidedown = Value;
  AfterModify("Upsidedown");
}

void TVxTextStyle::SetFontKind(TVxFontKind Value) {
  // A value cast from a number may be neither kind, and MakeFont would treat it as SHX.
  if (Value != fkShx && Value != fkTTF) return;
  if (Value == FFontKind || !BeforeModify("FontKind")) return;
  FFontKind = Value;
  MakeFont(Value);
  AfterModify("FontKind");
}

void TVxTextStyle::LoadShxFont(const std::string& FileName) {
  // A blank main name leaves the current font in place, unlike a blank name in LoadBigFont.
  if (!FShx || vxtext::Trim(FileName).empty()) return;
  FShx->LoadShxFile(FileName);
  FShxName = BaseName(FileName);
}

void TVxTextStyle::LoadBigFont(const std::string& FileName) {
  if (!FShx) return;
  // A blank name is passed on as well, and FBigName then becomes empty.
  FShx->LoadBigFont(FileName);
  FBigName = BaseName(FileName);
}

std::string TVxTextStyle::ShxFileName() const { return FShx ? FShxName : std::string(); }
std::string TVxTextStyle::BigFileName() const { return FShx ? FBigName : std::string(); }

// Worked out on each call, so loading a main font later switches an SHX style back to SHX drawing
// with no further step.
bool TVxTextStyle::DrawsWithTTF() const { return FFontKind == fkTTF || !FShx || !FShx->Font(); }

// The style keeps ownership of the returned font. For an SHX style without a main font the
// substitute is made on first use and then reused, which is why the member is mutable.
TVxTTF* TVxTextStyle::DrawingTTF() const {
  if (FTTF) return FTTF.get();
  if (!DrawsWithTTF()) return nullptr;
  if (!FFallbackTTF) FFallbackTTF = std::make_unique<TVxTTF>();
  return FFallbackTTF.get();
}

// Needs FShx to exist, so both loaders call MakeFont first. Without an owning table no file is
// loaded and just the names are kept.
void TVxTextStyle::LoadStoredShxFonts(const std::string& Main, const std::string& Big) {
  auto* Table = dynamic_cast<const TVxTextStyles*>(Owner());
  const std::string M = BaseName(Main), B = BaseName(Big);
  if (Table) {
    if (std::string P = Table->FontFilePath(M); !P.empty()) FShx->LoadShxFile(P);
    if (std::string P = Table->FontFilePath(B); !P.empty()) FShx->LoadBigFont(P);
  }
  // Set whether or not a file was found, so a style naming a missing font saves the same name
  // again.
  FShxName = M;
  FBigName = B;
}

void TVxTextStyle::CopyFrom(const TVxObject* Source) {
  TVxTableItem::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxTextStyle*>(Source);
  // A source of another type has given its base part by now. Copying from itself must stop here,
  // since MakeFont below would destroy the font about to be read.
  if (!S || S == this) return;
  FName = S->FName;
  NameChanged();
  SetFontKind(S->FFontKind);
  if (FFontKind == fkTTF) {
    FTTF->SetFontName(S->FTTF->Font().Name);
    FTTF->SetFontStyle(S->FTTF->Font().Style);
  } else {
    // A fresh font object: a font the source lacks is not kept from before.
    MakeFont(fkShx);
    // Uses the source's own file paths rather than a lookup by name, so the copy does not depend
    // on this style's owner or its fonts folder.
    if (!S->FShx->FileName().empty()) FShx->LoadShxFile(S->FShx->FileName());
    if (!S->FShx->BigFileName().empty()) FShx->LoadBigFont(S->FShx->BigFileName());
    // Copied separately because the source may remember a name whose file was never loaded.
    FShxName = S->FShxName;
    FBigName = S->FBigName;
  }
  FHeight = S->FHeight;
  FWidthFactor = S->FWidthFactor;
  FBackward = S->FBackward;
  FUpsidedown = S->FUpsidedown;
}

// The order of writes is the record format, and LoadFromStream must read in the same order. The
// kind byte precedes the font data because it decides whether a name and style bits or two file
// names follow.
void TVxTextStyle::SaveToStream(TStream& Stream) const {
  TVxTableItem::SaveToStream(Stream);
  StreamWriteString(Stream, FName);
  StreamWriteDouble(Stream, FHeight);
  StreamWriteDouble(Stream, FWidthFactor);
  StreamWriteBoolean(Stream, FBackward);
  StreamWriteBoolean(Stream, FUpsidedown);
  StreamWriteByte(Stream, static_cast<uint8_t>(FFontKind));
  if (FFontKind == fkTTF) {
    StreamWriteString(Stream, FTTF->Font().Name);
    StreamWriteCardinal(Stream, FTTF->Font().Style);
  } else {
    StreamWriteString(Stream, ShxFileName());
    StreamWriteString(Stream, BigFileName());
  }
}

void TVxTextStyle::LoadFromStream(TStream& Stream) {
  TVxTableItem::LoadFromStream(Stream);
  FName = StreamReadString(Stream);
  NameChanged();
  FHeight = ValidHeight(VxReadHeldDouble(Stream, DefaultHeight));
  FWidthFactor = ValidFactor(VxReadHeldDouble(Stream, 1.0));
  FBackward = StreamReadBoolean(Stream);
  FUpsidedown = StreamReadBoolean(Stream);
  const uint8_t Kind = StreamReadByte(Stream);
  // The layout of the rest depends on the kind, so an unknown value cannot be skipped over.
  if (Kind > fkTTF) throw EVxError("Invalid font kind");
  FFontKind = static_cast<TVxFontKind>(Kind);
  MakeFont(FFontKind);
  if (FFontKind == fkTTF) {
    FTTF->SetFontName(StreamReadString(Stream));
    // Keeps the low four style bits: 0x13 becomes 0x3.
    FTTF->SetFontStyle(StreamReadCardinal(Stream) & 0xF);
  } else {
    // Read into named variables because C++ does not fix the order in which function arguments are
    // evaluated; two reads inside the call could swap the names.
    const std::string Main = StreamReadString(Stream);
    const std::string Big = StreamReadString(Stream);
    LoadStoredShxFonts(Main, Big);
  }
}

void TVxTextStyle::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxTableItem::SaveToXml(Node, Name);
  Node->SetAttribute("Name", FName);
  // Reals are written so that they read back exactly.
  Node->SetAttribute("Height", FloatToStrRT(FHeight));
  Node->SetAttribute("WidthFactor", FloatToStrRT(FWidthFactor));
  Node->SetAttribute("Backward", FBackward ? "True" : "False");
  Node->SetAttribute("Upsidedown", FUpsidedown ? "True" : "False");
  Node->SetAttribute("FontKind", IntToStr(FFontKind));
  if (FFontKind == fkTTF) {
    Node->SetAttribute("FontName", FTTF->Font().Name);
    Node->SetAttribute("FontStyle", IntToStr(FTTF->Font().Style));
  } else {
    Node->SetAttribute("ShxFile", ShxFileName());
    Node->SetAttribute("BigFile", BigFileName());
  }
}

void TVxTextStyle::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxTableItem::LoadFromXml(Node);
  FName = Node->GetAttribute("Name");
  NameChanged();
  FHeight = ValidHeight(VxHeldAttr(Node, "Height", DefaultHeight));
  FWidthFactor = ValidFactor(VxHeldAttr(Node, "WidthFactor", 1.0));
  FBackward = vxstyles::StrToBoolDef(Node->GetAttribute("Backward"), false);
  FUpsidedown = vxstyles::StrToBoolDef(Node->GetAttribute("Upsidedown"), false);
  const int32_t Kind = VxHeldIntAttr(Node, "FontKind", 0);
  // Any number other than 1 means SHX. Unlike the stream, attributes are found by name, so an odd
  // kind does not upset the reading of the others.
  FFontKind = Kind == 1 ? fkTTF : fkShx;
  MakeFont(FFontKind);
  if (FFontKind == fkTTF) {
    FTTF->SetFontName(Node->GetAttribute("FontName"));
    FTTF->SetFontStyle(static_cast<uint32_t>(VxHeldIntAttr(Node, "FontStyle", 0)) & 0xF);
  } else {
    LoadStoredShxFonts(Node->GetAttribute("ShxFile"), Node->GetAttribute("BigFile"));
  }
}

// ---------------------------------------------------------------------------
// TVxTextStyles

TVxTextStyles::TVxTextStyles() : TVxTextStyles(DefaultFontsDir()) {}

TVxTextStyles::TVxTextStyles(const std::string& FontsDir)
    : TVxTable<TVxTextStyle>(TVxTableLayout{1, 1, 1, false}), FFontsDir(FontsDir) {
  // Must run before Reset, because CreateDefaults checks FSymbolFontFile when it picks the font of
  // "__gdt".
  AddSymbolFont();
  SetShxFontsDir(FFontsDir);
  Reset();
}

TVxTextStyles::~TVxTextStyles() {
  // The hidden styles are not in the item list, so they are unregistered here while their pointers
  // are still held.
  if (TVxDocument* Doc = GetDocument())
    for (TVxTextStyle* S : {FGdt.get(), FLtype.get()})
      if (S) Doc->UnregisterObject(S);
  RemoveSymbolFont();
}

std::string TVxTextStyles::DefaultFontsDir() {
  return (fs::path(VxProgramFolder()) / "Fonts").string();
}

void TVxTextStyles::AddSymbolFont() {
  const std::string Path = FindShxFile(FFontsDir, "AIGDT.TTF");
  // The path is remembered only when adding succeeded, so RemoveSymbolFont never removes a font
  // that this table did not add.
  if (!Path.empty() && AddFontFile(Path)) FSymbolFontFile = Path;
}

void TVxTextStyles::RemoveSymbolFont() {
  if (!FSymbolFontFile.empty()) RemoveFontFile(FSymbolFontFile);
  FSymbolFontFile.clear();
}

int32_t TVxTextStyles::IndexOfName(const std::string& Name) const {
  const std::string Key = vxtext::Lower(vxtext::Trim(Name));
  // A blank name means the first style, or -1 in an empty table.
  if (Key.empty()) return Count() > 0 ? 0 : -1;
  return TVxTable<TVxTextStyle>::IndexOfName(Name);
}

TVxTextStyle* TVxTextStyles::GetItemByName(const std::string& Name) const {
  const std::string Key = vxtext::Lower(vxtext::Trim(Name));
  // Hidden names are tested before the list, so a listed style called "shape0" is not returned
  // here.
  if (Key == "__gdt") return Gdt();
  if (Key == "__ltype" || Key == "shape0") return Ltype();
  return GetItem(IndexOfName(Name));
}

std::string TVxTextStyles::FontFilePath(const std::string& Name) const {
  // Refuses a name that BaseName would alter: "sub/txt.shx" and " txt.shx" both give an empty
  // path.
  if (Name.empty() || Name != BaseName(Name)) return std::string();
  return FindShxFile(FFontsDir, Name);
}

std::string TVxTextStyles::ExpandShxFileName(const std::string& Name) const {
  if (vxtext::Trim(Name).empty()) return std::string();
  std::string File = BaseName(Name);
  if (File.empty()) return std::string();
  // "txt" becomes "txt.SHX" and "txt.ttf" becomes "txt.ttf.SHX", while "txt.shx" stays as it is.
  if (vxtext::Upper(fs::path(File).extension().string()) != ".SHX") File += ".SHX";
  if (std::string Found = FindShxFile(FFontsDir, File); !Found.empty()) return Found;
  // With no such file the expected path is still returned, so a non-empty result does not show
  // that the file exists.
  return (fs::path(FFontsDir) / File).string();
}

void TVxTextStyles::SetFontsDir(const std::string& Dir) {
  SetShxFontsDir(Dir);
  FFontsDir = Dir;
  // Comes last because scanning and lookup both read FFontsDir.
  Reset();
}

void TVxTextStyles::Reset() {
  ScanFonts();
  CreateDefaults();
}

void TVxTextStyles::ScanFonts() {
  FShxFiles.clear();
  FBigFiles.clear();
  std::vector<std::pair<std::string, std::string>> Found;  // lower-case name, path
  std::error_code Ec;
  // With the error code, a folder that cannot be opened does not throw; it leaves both lists
  // empty, as if it held no fonts.
  fs::directory_iterator It(FFontsDir, Ec);
  if (Ec) return;
  for (const auto& Entry : It) {
    const std::string Name = Entry.path().filename().string();
    const std::string Lower = vxtext::Lower(Name);
    // The length test comes first because Lower.size() - 4 is unsigned and would wrap for a
    // shorter name.
    if (Lower.size() < 4 || Lower.compare(Lower.size() - 4, 4, ".shx") != 0) continue;
    Found.emplace_back(Lower, Entry.path().string());
  }
  // The listing order of a folder is arbitrary: sorting makes "the first
  // file" the same on every machine.
  std::sort(Found.begin(), Found.end());
  for (const auto& [Lower, Path] : Found) {
    switch (GetShxFileKind(Path)) {
      case sfkBigFont: FBigFiles.push_back(Lower); break;
      case sfkShapes:
      case sfkUnifont: FShxFiles.push_back(Lower); break;
      default: break;
    }
  }
}

// True means there were files to choose from, not that a font was loaded: with big fonts alone it
// returns true and the style has no main font. CreateDefaultItems therefore also checks Font().
bool TVxTextStyles::AssignStandardFonts(TVxTextStyle* Style, bool WithBigFont) const {
  if (FShxFiles.empty() && FBigFiles.empty()) return false;
  if (!Style || !Style->Shx()) return false;
  if (!FShxFiles.empty()) {
    // Without "txt.shx" the first name in sorted order is taken: of "romans.shx" and
    // "simplex.shx", "romans.shx".
    const std::string Name = Contains(FShxFiles, "txt.shx") ? "txt.shx" : FShxFiles.front();
    if (std::string P = FontFilePath(Name); !P.empty()) Style->LoadShxFont(P);
  }
  if (WithBigFont && !FBigFiles.empty()) {
    const std::string Name = Contains(FBigFiles, "gbcbig.shx") ? "gbcbig.shx" : FBigFiles.front();
    if (std::string P = FontFilePath(Name); !P.empty()) Style->LoadBigFont(P);
  }
  return true;
}

void TVxTextStyles::CreateDefaultItems() {
  // Appended before the other default because Standard() and blank-name lookups rely on index 0.
  auto Standard = std::make_unique<TVxTextStyle>("Standard", fkShx);
  Standard->SetOwner(this);
  // Without a main SHX font the standard style would draw nothing: it
  // becomes a TrueType style.
  if (!AssignStandardFonts(Standard.get(), true) || !Standard->Shx()->Font())
    Standard->SetFontKind(fkTTF);
  AppendItem(std::move(Standard), IsDocRegister());

  auto Song = std::make_unique<TVxTextStyle>("TTF", fkTTF);
  Song->TTF()->SetFontName("宋体");
  AppendItem(std::move(Song), IsDocRegister());
}

// Sets the owner but does not append the style to the list; the caller keeps it in FGdt or FLtype.
std::unique_ptr<TVxTextStyle> TVxTextStyles::NewHidden(const std::string& Name) {
  auto S = std::make_unique<TVxTextStyle>(Name, fkShx);
  S->SetOwner(this);
  return S;
}

void TVxTextStyles::CreateDefaults() {
  Clear(true);
  InitItems();

  auto Gdt = NewHidden("__gdt");
  if (std::string P = FontFilePath("gdt.shx"); !P.empty()) Gdt->LoadShxFont(P);
  // Falls back to TrueType only if the symbol font was added; otherwise the style stays SHX with
  // no font. SetFontKind must come first, as TTF() is null until then.
  if (!Gdt->Shx()->Font() && !FSymbolFontFile.empty()) {
    Gdt->SetFontKind(fkTTF);
    Gdt->TTF()->SetFontName("AIGDT");
  }
  auto Ltype = NewHidden("__ltype");
  if (std::string P = FontFilePath("ltypeshp.shx"); !P.empty()) Ltype->LoadShxFont(P);

  // The hidden styles being replaced leave the document's registry.
  for (auto* Old : {&FGdt, &FLtype})
    if (*Old) NotifyObjectRemoved(std::move(*Old), -1, false);
  FGdt = std::move(Gdt);
  FLtype = std::move(Ltype);
  if (GetDocument())
    for (TVxTextStyle* S : {FGdt.get(), FLtype.get()}) {
      // The document is set before the style is announced. During construction of the table this
      // is normally left to DocumentChanged.
      S->SetDocument(GetDocument(), IsDocRegister());
      NotifyObjectAdded(S, false);
    }
}

void TVxTextStyles::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  // The base class does not know the two hidden styles, so they are passed the document separately
  // below.
  TVxTable<TVxTextStyle>::DocumentChanged(ADocument, ARegister);
  for (TVxTextStyle* S : {FGdt.get(), FLtype.get()})
    if (S) {
      S->SetDocument(ADocument, ARegister);
      NotifyObjectAdded(S, false);
    }
}

// The sum is 36 bytes, a record whose strings are all empty. The three bytes are the two flags and
// the font kind. Keep it in step with SaveToStream.
int32_t TVxTextStyles::MinItemRecordSize() const {
  // Object record, name length, two doubles, three bytes and at least two
  // more lengths or a length and the style bits.
  return 5 + 4 + 16 + 3 + 8;
}
