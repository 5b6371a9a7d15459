/*
 * Checks text styles and the table that owns them against small font files written to a temporary
 * folder. The table scans its folder when it is made or when SetFontsDir is called, and builds
 * from it the listed styles Standard and TTF and the hidden styles __gdt and __ltype. Font files
 * must therefore be in place before either step. A style that is loaded finds its SHX files by
 * name through its owner table, so the tests set the owner before they load.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "../drawing/TextLayoutTestFonts.h"
#include "VxDocument.h"
#include "VxError.h"
#include "VxShx.h"
#include "VxStreams.h"
#include "VxTTF.h"
#include "VxTextStyle.h"
#include "VxUtils.h"
#include "VxXml.h"

namespace fs = std::filesystem;

namespace {

// A fresh fonts folder per test, removed afterwards.
class TextStyleTest : public ::testing::Test {
 protected:
  // The GUID in the name keeps tests that run at the same time out of each other's folders.
  void SetUp() override {
    Dir = GetTempDirectory() + "/styles-" + CreateGUIDString(true, true);
    fs::create_directories(Dir);
  }
  void TearDown() override { DeleteFolder(Dir); }

  void Put(const std::string& Name, const std::string& Data) { WriteFile(Dir + "/" + Name, Data); }
  // Writes two main fonts, one big font and two files that the scan must pass over: one with
  // another extension, and one named .shx whose content is not that of a font. The mixed letter
  // case matters to the tests that look files up by name.
  void PutFullFolder() {
    Put("TXT.SHX", StyleFontData());
    Put("simplex.shx", SymbolFontData());
    Put("GbcBig.shx", MakeBigFontFile({Bar(0xB0A1)}));
    Put("readme.txt", "not a font");
    Put("broken.shx", "AutoCAD-86 something else");
  }

  // Empty until SetUp runs, and without a slash at its end, so paths are built as Dir + "/" +
  // name.
  std::string Dir;
  // Styles tables set the shared fonts' folder (to Dir here).
  TShxFontsDirScope Fonts;
};

// Drops the folder but keeps the letter case, which several checks depend on.
std::string FileOf(const std::string& Path) { return fs::path(Path).filename().string(); }

// The object record and fields of a style, as a drawing stores them.
void WriteStyleRecord(TStream& S, const std::string& Name, double Height, uint8_t Kind,
                      const std::string& A, const std::string& B) {
  // The integer and the boolean form the object record that stands before the fields of the style.
  StreamWriteInteger(S, -1);
  StreamWriteBoolean(S, false);
  StreamWriteString(S, Name);
  StreamWriteDouble(S, Height);
  // The width factor, followed by the two flags for backward and upside-down text, both off.
  StreamWriteDouble(S, 1.0);
  StreamWriteBoolean(S, false);
  StreamWriteBoolean(S, false);
  // The kind is a raw byte, so a caller can also write a number that is no font kind.
  StreamWriteByte(S, Kind);
  // For fkShx these are the names of the main font and the big font.
  StreamWriteString(S, A);
  StreamWriteString(S, B);
}

}  // namespace

TEST_F(TextStyleTest, EmptyFolderMakesTrueTypeDefaults) {
  TVxTextStyles T(Dir);
  // Only listed styles count; the two hidden ones are reached through Gdt and Ltype.
  ASSERT_EQ(T.Count(), 2);
  EXPECT_TRUE(T.ShxFiles().empty());
  EXPECT_TRUE(T.BigFiles().empty());
  TVxTextStyle* Std = T.Standard();
  EXPECT_EQ(Std->Name(), "Standard");
  EXPECT_EQ(Std->FontKind(), fkTTF);
  EXPECT_EQ(T.Active(), Std);
  EXPECT_EQ(T.GetItem(1)->Name(), "TTF");
  EXPECT_EQ(T.GetItem(1)->TTF()->Font().Name, "宋体");
  // The style keeps the font name it was given, while the face comes from the fonts installed, so
  // this check needs that family on the machine.
  EXPECT_EQ(T.GetItem(1)->TTF()->FaceFamily(), "AR PL UMing CN");
  ASSERT_NE(T.Gdt(), nullptr);
  EXPECT_EQ(T.Gdt()->Name(), "__gdt");
  EXPECT_EQ(T.Gdt()->FontKind(), fkShx);  // no GDT.SHX and no symbol font file
  EXPECT_EQ(T.Gdt()->Shx()->Font(), nullptr);
  EXPECT_EQ(T.Ltype()->Name(), "__ltype");
  EXPECT_FALSE(T.AssignStandardFonts(T.Gdt(), true));
}

TEST_F(TextStyleTest, FullFolderMakesShxStandard) {
  // The files come first because the constructor of the table scans the folder.
  PutFullFolder();
  TVxTextStyles T(Dir);
  // Sorted, lower-case, only real SHX files of the right kinds.
  EXPECT_EQ(T.ShxFiles(), (std::vector<std::string>{"simplex.shx", "txt.shx"}));
  EXPECT_EQ(T.BigFiles(), (std::vector<std::string>{"gbcbig.shx"}));
  TVxTextStyle* Std = T.Standard();
  ASSERT_EQ(Std->FontKind(), fkShx);
  ASSERT_NE(Std->Shx()->Font(), nullptr);
  // The lists hold lower-case names, but the path has the spelling on disk; a lower-case path
  // would not open on a file system that tells case apart.
  EXPECT_EQ(FileOf(Std->Shx()->FileName()), "TXT.SHX");  // found whatever its case
  EXPECT_EQ(FileOf(Std->Shx()->BigFileName()), "GbcBig.shx");
  EXPECT_EQ(Std->ShxFileName(), "TXT.SHX");
  EXPECT_FALSE(Std->DrawsWithTTF());
  EXPECT_EQ(Std->DrawingTTF(), nullptr);
}

TEST_F(TextStyleTest, WithoutTxtTheFirstSortedFileServes) {
  // The later name is written first, so that the order of creation cannot pass for sorting.
  Put("zeta.shx", StyleFontData());
  Put("alpha.shx", StyleFontData());
  TVxTextStyles T(Dir);
  EXPECT_EQ(FileOf(T.Standard()->Shx()->FileName()), "alpha.shx");
  EXPECT_EQ(T.Standard()->Shx()->BigFont(), nullptr);

  // A folder with a big font only gives no main font: TrueType instead.
  fs::remove(Dir + "/zeta.shx");
  fs::remove(Dir + "/alpha.shx");
  Put("gbcbig.shx", MakeBigFontFile({Bar(0xB0A1)}));
  // Setting the same folder again scans it anew and rebuilds the default styles, so Standard is
  // asked for again below.
  T.SetFontsDir(Dir);
  EXPECT_EQ(T.Standard()->FontKind(), fkTTF);
}

TEST_F(TextStyleTest, HiddenStylesAndNameLookup) {
  // One name is in lower case and the other in upper case, since the fonts of the hidden styles
  // are found in either.
  Put("gdt.shx", SymbolFontData());
  Put("LTYPESHP.SHX", SymbolFontData());
  TVxTextStyles T(Dir);
  EXPECT_NE(T.Gdt()->Shx()->Font(), nullptr);
  EXPECT_NE(T.Ltype()->Shx()->Font(), nullptr);
  // A blank name means the first style. Other names are compared without regard to case or to
  // blanks at their ends, so " ttf " gives 1.
  EXPECT_EQ(T.IndexOfName("  "), 0);
  EXPECT_EQ(T.IndexOfName("STANDARD"), 0);
  EXPECT_EQ(T.IndexOfName(" ttf "), 1);
  EXPECT_EQ(T.IndexOfName("none"), -1);
  // The name shape0 is a second name for the hidden line-type style.
  EXPECT_EQ(T.GetItemByName("shape0"), T.Ltype());
  EXPECT_EQ(T.GetItemByName("SHAPE0"), T.Ltype());
  EXPECT_EQ(T.GetItemByName("__LTYPE"), T.Ltype());
  EXPECT_EQ(T.GetItemByName("__GDT"), T.Gdt());
  EXPECT_EQ(T.GetItemByName("Ttf"), T.GetItem(1));
  EXPECT_EQ(T.GetItemByName("none"), nullptr);
  // A style whose own name has blanks at its ends is found by it.
  TVxTextStyle* Tail = T.Add(std::make_unique<TVxTextStyle>(" Tail "));
  ASSERT_NE(Tail, nullptr);
  // Both the exact name and the trimmed one lead to the style.
  EXPECT_EQ(T.GetItemByName(" Tail "), Tail);
  EXPECT_EQ(T.GetItemByName("TAIL"), Tail);
  EXPECT_EQ(T.IndexOf(T.Gdt()), -1);  // not listed
  // The first style, Standard, cannot be removed.
  EXPECT_FALSE(T.RemoveAt(0));
}

TEST_F(TextStyleTest, ExpandShxFileNameKeepsToTheFontsFolder) {
  Put("TXT.SHX", StyleFontData());
  TVxTextStyles T(Dir);
  // Folders are cut off at either kind of slash, and .SHX is added where the name has no
  // extension. If the file exists, its spelling on disk is used, as the next line shows.
  EXPECT_EQ(T.ExpandShxFileName("C:\\x\\romans"), Dir + "/romans.SHX");
  EXPECT_EQ(T.ExpandShxFileName("txt.shx"), Dir + "/TXT.SHX");
  EXPECT_EQ(T.ExpandShxFileName("../../etc/passwd"), Dir + "/passwd.SHX");
  // Blanks and dots leave no file name, and the result is empty rather than the folder itself.
  EXPECT_EQ(T.ExpandShxFileName("   "), "");
  EXPECT_EQ(T.ExpandShxFileName(".."), "");
  // FontFilePath refuses a name with a folder in it, where ExpandShxFileName cuts the folder off.
  EXPECT_EQ(T.FontFilePath("../TXT.SHX"), "");
}

TEST_F(TextStyleTest, StoredShxNamesLoadFromTheFontsFolderOnly) {
  PutFullFolder();
  // A font file outside the fonts folder that a stored path points at.
  const std::string Outside = Dir + "-outside";
  fs::create_directories(Outside);
  // The file is a good font, so if it does not load, the reason is its place and not its content.
  WriteFile(Outside + "/other.shx", StyleFontData());
  TVxTextStyles T(Dir);

  // A stored pair of names, whether each font should load, and the main name that the style should
  // keep for saving.
  struct TCase {
    std::string Main, Big;
    bool MainLoaded, BigLoaded;
    std::string SavedMain;
  };
  // The kept name loses its folder but not its letter case: Txt.Shx stays as written, although the
  // file found is TXT.SHX.
  const TCase Cases[] = {
      {"C:\\acad\\fonts\\txt.shx", "gbcbig.shx", true, true, "txt.shx"},
      {Outside + "/other.shx", "", false, false, "other.shx"},  // only its name counts
      {"Txt.Shx", "/x/../GBCBIG.SHX", true, true, "Txt.Shx"},
      {"", "", false, false, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Main);
    TMemoryStream S;
    WriteStyleRecord(S, "S1", 3.5, fkShx, C.Main, C.Big);
    S.SetPosition(0);
    TVxTextStyle Style;
    // The owner comes before the load because the names are looked up in the folder of the table.
    Style.SetOwner(&T);
    Style.LoadFromStream(S);
    EXPECT_EQ(Style.Name(), "S1");
    EXPECT_EQ(Style.Height(), 3.5);
    EXPECT_EQ(Style.Shx()->Font() != nullptr, C.MainLoaded);
    EXPECT_EQ(Style.Shx()->BigFont() != nullptr, C.BigLoaded);
    if (C.MainLoaded) {
      EXPECT_EQ(fs::path(Style.Shx()->FileName()).parent_path(), fs::path(Dir));
    }
    // A missing main font draws with TrueType instead of drawing nothing,
    // and its name is kept for saving.
    EXPECT_EQ(Style.DrawsWithTTF(), !C.MainLoaded);
    EXPECT_EQ(Style.DrawingTTF() != nullptr, !C.MainLoaded);
    EXPECT_EQ(Style.ShxFileName(), C.SavedMain);
  }
  // This folder stands beside Dir, not inside it, so TearDown would leave it behind.
  DeleteFolder(Outside);
}

TEST_F(TextStyleTest, BinaryRecordRoundTripAndErrors) {
  TVxTextStyles T(Dir);
  TVxTextStyle A("Song", fkTTF);
  A.TTF()->SetFontName("宋体");
  A.TTF()->SetFontStyle(fsBold | fsStrikeOut);
  // The sum is 0.30000000000000004, so a height stored with less than double precision would not
  // match.
  A.SetHeight(0.1 + 0.2);
  A.SetWidthFactor(0.8);
  A.SetBackward(true);
  TMemoryStream S;
  A.SaveToStream(S);
  S.SetPosition(0);
  TVxTextStyle B;
  B.SetOwner(&T);
  B.LoadFromStream(S);
  EXPECT_EQ(B.Name(), "Song");
  EXPECT_EQ(B.FontKind(), fkTTF);
  EXPECT_EQ(B.TTF()->Font().Name, "宋体");
  EXPECT_EQ(B.TTF()->Font().Style, fsBold | fsStrikeOut);
  EXPECT_EQ(B.Height(), 0.1 + 0.2);
  EXPECT_EQ(B.WidthFactor(), 0.8);
  EXPECT_TRUE(B.Backward());
  EXPECT_FALSE(B.Upsidedown());
  // The reader must use up exactly one record; in a table the next style starts right behind it.
  EXPECT_EQ(S.Position(), S.Size());

  TMemoryStream Bad;
  // No font kind has the number 7, and the load must fail rather than pick one.
  WriteStyleRecord(Bad, "X", 1, 7, "", "");
  Bad.SetPosition(0);
  TVxTextStyle C;
  EXPECT_THROW(C.LoadFromStream(Bad), EVxError);

  TMemoryStream Short;
  A.SaveToStream(Short);
  // The cut falls inside the fields at the end of the record, so the reader meets the end of the
  // stream partway through.
  Short.SetSize(Short.Size() - 3);
  Short.SetPosition(0);
  TVxTextStyle D;
  EXPECT_THROW(D.LoadFromStream(Short), EVxError);
}

TEST_F(TextStyleTest, XmlIsLocaleFreeAndExact) {
  PutFullFolder();
  TVxTextStyles T(Dir);
  const char* Old = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied at once, because a later setlocale call may overwrite what the pointer
  // refers to.
  const std::string Saved = Old ? Old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale, where installed

  TVxTextStyle A("Exact");
  A.SetOwner(&T);
  A.LoadShxFont(Dir + "/TXT.SHX");
  A.LoadBigFont(Dir + "/GbcBig.shx");
  A.SetHeight(1.0 / 3.0);
  // A number this small would turn into 0 if it were written with a fixed count of decimals.
  A.SetWidthFactor(1e-20);
  A.SetUpsidedown(true);
  TVxXmlNode Node;
  A.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "TextStyle");
  // The shortest digits that read back as the same double, with a point even under a comma locale.
  EXPECT_EQ(Node.GetAttribute("Height"), "0.3333333333333333");
  EXPECT_EQ(Node.GetAttribute("Upsidedown"), "True");
  EXPECT_EQ(Node.GetAttribute("FontKind"), "0");
  EXPECT_EQ(Node.GetAttribute("ShxFile"), "TXT.SHX");
  EXPECT_EQ(Node.GetAttribute("BigFile"), "GbcBig.shx");

  TVxTextStyle B;
  B.SetOwner(&T);
  B.LoadFromXml(&Node);
  // Restored before B is checked. No ASSERT stands between the two calls, so the test cannot end
  // early with the changed locale still set.
  std::setlocale(LC_NUMERIC, Saved.c_str());
  EXPECT_EQ(B.Height(), 1.0 / 3.0);
  EXPECT_EQ(B.WidthFactor(), 1e-20);
  EXPECT_TRUE(B.Upsidedown());
  EXPECT_NE(B.Shx()->Font(), nullptr);
  EXPECT_NE(B.Shx()->BigFont(), nullptr);

  // Missing or malformed values take the defaults.
  TVxXmlNode Poor;
  Poor.SetAttribute("Name", "P");
  Poor.SetAttribute("Height", "2,5");
  // Case does not matter when a boolean is read, although the writer gives True.
  Poor.SetAttribute("Backward", "TRUE");
  Poor.SetAttribute("FontKind", "9");
  TVxTextStyle C;
  C.LoadFromXml(&Poor);
  // This is the default height, the same that a new Standard style has.
  EXPECT_EQ(C.Height(), 2.5);
  EXPECT_EQ(C.WidthFactor(), 1.0);
  EXPECT_TRUE(C.Backward());
  EXPECT_EQ(C.FontKind(), fkShx);
}

// A style of height 0 (each text gives its own height) keeps it in both
// forms; its writer still takes only heights above 0.
TEST_F(TextStyleTest, HeightZeroIsKeptByBothForms) {
  TVxXmlNode Node;
  Node.SetAttribute("Name", "Free");
  Node.SetAttribute("Height", "0");
  TVxTextStyle A;
  // The loader accepts the 0 that SetHeight ignores; loading through the setter would leave the
  // default height instead.
  A.LoadFromXml(&Node);
  EXPECT_EQ(A.Height(), 0);
  TMemoryStream S;
  A.SaveToStream(S);
  S.SetPosition(0);
  TVxTextStyle B;
  B.LoadFromStream(S);
  EXPECT_EQ(B.Height(), 0);
  TVxXmlNode Again;
  B.SaveToXml(&Again);
  TVxTextStyle C;
  C.LoadFromXml(&Again);
  EXPECT_EQ(C.Height(), 0);
  C.SetHeight(0);
  C.SetHeight(3);
  EXPECT_EQ(C.Height(), 3);
  // Ignored, so once the height is above 0 the setter cannot bring it back to 0.
  C.SetHeight(0);
  EXPECT_EQ(C.Height(), 3);
}

TEST_F(TextStyleTest, WritersAndCopy) {
  PutFullFolder();
  TVxTextStyles T(Dir);
  TVxTextStyle* Std = T.Standard();
  TVxShx* Font = Std->Shx();
  Std->SetFontKind(fkShx);  // unchanged: the font object and its files stay
  EXPECT_EQ(Std->Shx(), Font);
  EXPECT_NE(Font->Font(), nullptr);
  Std->SetHeight(0);
  Std->SetHeight(-1);
  EXPECT_EQ(Std->Height(), 2.5);

  // Copying a style without SHX fonts leaves none from before.
  TVxTextStyle Empty("E");
  TVxTextStyle Copy("C");
  Copy.Assign(Std);
  EXPECT_EQ(Copy.Name(), "Standard");
  EXPECT_NE(Copy.Shx()->Font(), nullptr);
  EXPECT_NE(Copy.Shx()->BigFont(), nullptr);
  // Assign must also clear: the fonts copied from Standard a moment ago have to go.
  Copy.Assign(&Empty);
  EXPECT_EQ(Copy.Name(), "E");
  EXPECT_EQ(Copy.Shx()->Font(), nullptr);
  EXPECT_EQ(Copy.Shx()->BigFont(), nullptr);

  // A real change of kind swaps the font object: the SHX one is gone and a TrueType one starts
  // with Arial.
  Copy.SetFontKind(fkTTF);
  EXPECT_EQ(Copy.Shx(), nullptr);
  ASSERT_NE(Copy.TTF(), nullptr);
  EXPECT_EQ(Copy.TTF()->Font().Name, "Arial");
  EXPECT_EQ(Copy.DrawingTTF(), Copy.TTF());

  // Undo and the inspector reach the published properties by name.
  QVariant V;
  // V keeps the TrueType kind so that it can be written back further down, as an undo step does.
  ASSERT_TRUE(VxReadProperty(&Copy, "FontKind", V));
  ASSERT_TRUE(VxWriteProperty(&Copy, "Height", QVariant(4.0)));
  EXPECT_EQ(Copy.Height(), 4.0);
  ASSERT_TRUE(VxWriteProperty(&Copy, "FontKind", QVariant::fromValue(fkShx)));
  EXPECT_EQ(Copy.FontKind(), fkShx);
  ASSERT_TRUE(VxWriteProperty(&Copy, "FontKind", V));
  EXPECT_EQ(Copy.FontKind(), fkTTF);
  ASSERT_TRUE(VxReadProperty(&T, "Standard", V));
  EXPECT_EQ(VxVariantToObject(V), Std);
}

TEST_F(TextStyleTest, TableRoundTripReplacesListedStylesOnly) {
  PutFullFolder();
  TVxTextStyles T(Dir);
  // The table takes ownership; the plain pointer returned is only for access.
  auto* Extra = T.Add(std::make_unique<TVxTextStyle>("Notes", fkTTF));
  ASSERT_NE(Extra, nullptr);
  Extra->SetHeight(5);
  ASSERT_TRUE(T.SetActiveItem(Extra));
  TMemoryStream S;
  T.SaveToStream(S);

  TVxTextStyles U(Dir);
  TVxTextStyle* Gdt = U.Gdt();
  S.SetPosition(0);
  U.LoadFromStream(S);
  // The three loaded styles replace the two defaults that U made for itself; adding to them would
  // give five.
  ASSERT_EQ(U.Count(), 3);
  EXPECT_EQ(U.GetItem(2)->Name(), "Notes");
  EXPECT_EQ(U.GetItem(2)->Height(), 5);
  EXPECT_EQ(U.Active(), U.GetItem(2));
  EXPECT_EQ(U.Standard(), U.GetItem(0));
  EXPECT_NE(U.Standard()->Shx()->Font(), nullptr);
  EXPECT_EQ(U.Gdt(), Gdt);  // hidden styles stay

  TVxXmlNode Node;
  T.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "TextStyles");
  // The active style is stored by its place in the list, here 2 for Notes.
  EXPECT_EQ(Node.GetAttribute("ActiveIndex"), "2");
  TVxTextStyles V(Dir);
  V.LoadFromXml(&Node);
  ASSERT_EQ(V.Count(), 3);
  EXPECT_EQ(V.Active()->Name(), "Notes");

  // A count the bytes cannot hold is refused.
  TMemoryStream Huge;
  StreamWriteInteger(Huge, -1);
  StreamWriteBoolean(Huge, false);
  // The count is a million but no style follows it, so the loader has to refuse it.
  StreamWriteInteger(Huge, 1000000);
  Huge.SetPosition(0);
  EXPECT_THROW(V.LoadFromStream(Huge), EVxError);
  // A failed load still leaves the table with at least one style.
  EXPECT_GE(V.Count(), 1);
}

TEST_F(TextStyleTest, DocumentRegistersHiddenStyles) {
  TVxDocument Doc;
  Doc.InstallPart(TVxDocPart::TextStyles, std::make_unique<TVxTextStyles>(Dir));
  auto* T = static_cast<TVxTextStyles*>(Doc.Part(TVxDocPart::TextStyles));
  EXPECT_TRUE(Doc.IsObjectHeld(T->Standard()));
  EXPECT_TRUE(Doc.IsObjectHeld(T->Gdt()));
  EXPECT_TRUE(Doc.IsObjectHeld(T->Ltype()));
  // Rebuilding the defaults drops the old hidden styles from the registry.
  const int32_t OldID = T->Gdt()->ID();
  T->SetFontsDir(Dir);
  EXPECT_NE(T->Gdt()->ID(), OldID);
  EXPECT_EQ(Doc.FindObject(OldID), nullptr);
  EXPECT_TRUE(Doc.IsObjectHeld(T->Gdt()));
}
