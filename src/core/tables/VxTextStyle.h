// Text styles and the text-style table.  A style names a font, either an SHX
// pair (a main font and an optional big font from the fonts folder) or a
// TrueType font, and default text settings.  The table knows the fonts
// folder, builds its default styles ("Standard" and "TTF") from the SHX
// files it finds there, and holds two hidden styles outside its list: "__gdt"
// for geometric-tolerance symbols and "__ltype" for line-type shapes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxGeoBase.h"
#include "VxTable.h"

class TVxShx;
class TVxTTF;

class TVxTextStyle : public TVxTableItem {
  Q_GADGET
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(double Height READ Height WRITE SetHeight)
  Q_PROPERTY(double WidthFactor READ WidthFactor WRITE SetWidthFactor)
  Q_PROPERTY(bool Backward READ Backward WRITE SetBackward)
  Q_PROPERTY(bool Upsidedown READ Upsidedown WRITE SetUpsidedown)
  Q_PROPERTY(TVxFontKind FontKind READ FontKind WRITE SetFontKind)

 public:
  enum TVxFontKind : uint8_t { fkShx = 0, fkTTF = 1 };
  Q_ENUM(TVxFontKind)

  static constexpr int32_t TypeID = 106;
  static constexpr double DefaultHeight = 2.5;

  TVxTextStyle();
  explicit TVxTextStyle(const std::string& Name, TVxFontKind Kind = fkShx);
  ~TVxTextStyle() override;

  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return TypeID; }
  std::string GetItemName() const override { return FName; }

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  double Height() const { return FHeight; }
  // Only heights above 0 are taken.
  void SetHeight(double Value);
  // Height 0: the style fixes no height, each text gives its own (as other
  // programs' styles do).  Texts that take the style keep their height.
  void SetVariableHeight();
  double WidthFactor() const { return FWidthFactor; }
  void SetWidthFactor(double Value);
  bool Backward() const { return FBackward; }
  void SetBackward(bool Value);
  bool Upsidedown() const { return FUpsidedown; }
  void SetUpsidedown(bool Value);
  TVxFontKind FontKind() const { return FFontKind; }
  // Replaces the font object by an empty one of the new kind.
  void SetFontKind(TVxFontKind Value);

  // The font object of the style's kind; the other one is null.
  TVxShx* Shx() const { return FShx.get(); }
  TVxTTF* TTF() const { return FTTF.get(); }

  // SHX fonts by path.  The file names are remembered even when the file is
  // missing, so that the style keeps naming them when it is saved.  A blank
  // big-font name drops the big font.  Nothing happens for a TrueType style.
  void LoadShxFont(const std::string& FileName);
  void LoadBigFont(const std::string& FileName);
  // The SHX file names without folder, as the style stores them.
  std::string ShxFileName() const;
  std::string BigFileName() const;

  // Whether the style is drawn with TrueType: a TrueType style, or an SHX
  // style whose main font is missing (it would draw nothing); then
  // DrawingTTF is the TrueType font to use ("Arial" for the SHX style).
  bool DrawsWithTTF() const;
  TVxTTF* DrawingTTF() const;

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  void MakeFont(TVxFontKind Kind);
  // Loads the stored SHX names from the owning table's fonts folder.
  void LoadStoredShxFonts(const std::string& Main, const std::string& Big);

  std::string FName;
  double FHeight = DefaultHeight;
  double FWidthFactor = 1.0;
  bool FBackward = false;
  bool FUpsidedown = false;
  TVxFontKind FFontKind = fkShx;
  std::unique_ptr<TVxShx> FShx;
  std::unique_ptr<TVxTTF> FTTF;
  mutable std::unique_ptr<TVxTTF> FFallbackTTF;
  std::string FShxName;  // remembered names without folder
  std::string FBigName;
};

using TVxFontKind = TVxTextStyle::TVxFontKind;
inline constexpr TVxFontKind fkShx = TVxTextStyle::fkShx;
inline constexpr TVxFontKind fkTTF = TVxTextStyle::fkTTF;

class TVxTextStyles : public TVxTable<TVxTextStyle> {
  Q_GADGET
  Q_PROPERTY(TVxTextStyle* Active READ Active WRITE SetActiveItem)
  Q_PROPERTY(TVxTextStyle* Standard READ Standard)
  Q_PROPERTY(TVxTextStyle* Gdt READ Gdt)
  Q_PROPERTY(TVxTextStyle* Ltype READ Ltype)
  Q_PROPERTY(std::string FontsDir READ FontsDir WRITE SetFontsDir)

 public:
  static constexpr int32_t TypeID = 116;

  // The fonts folder is the program's folder followed by "Fonts".
  TVxTextStyles();
  // With a fonts folder of the caller's choice.
  explicit TVxTextStyles(const std::string& FontsDir);
  ~TVxTextStyles() override;

  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return TypeID; }

  TVxTextStyle* Standard() const { return Fixed(0); }
  TVxTextStyle* Gdt() const { return FGdt.get(); }
  TVxTextStyle* Ltype() const { return FLtype.get(); }

  // The given and the stored names alike trimmed, ignoring letter case,
  // from the start (a style whose name ends in a blank is found); an empty
  // name is 0.
  int32_t IndexOfName(const std::string& Name) const override;
  // "__gdt" gives Gdt, "__ltype" and "SHAPE0" give Ltype (any letter case).
  TVxTextStyle* GetItemByName(const std::string& Name) const;

  // The path in the fonts folder of a stored SHX name: only the name's file
  // part is used, ".SHX" is appended when the extension is another, and an
  // existing file is found whatever its letter case.  Empty for a blank or
  // unusable name.
  std::string ExpandShxFileName(const std::string& Name) const;

  const std::string& FontsDir() const { return FFontsDir; }
  // Sets the folder (also for the shared SHX symbol fonts) and rebuilds the
  // default styles from it.
  void SetFontsDir(const std::string& Dir);

  void Reset();
  // Lists the SHX files of the fonts folder, sorted, in lower case.
  void ScanFonts();
  bool AssignStandardFonts(TVxTextStyle* Style, bool WithBigFont) const;
  const std::vector<std::string>& ShxFiles() const { return FShxFiles; }
  const std::vector<std::string>& BigFiles() const { return FBigFiles; }

  // Path of a file in the fonts folder (any letter case); empty when there
  // is none or the name carries a folder.
  std::string FontFilePath(const std::string& Name) const;

  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;

  // The program's folder followed by "Fonts".
  static std::string DefaultFontsDir();

 protected:
  void CreateDefaultItems() override;
  int32_t MinItemRecordSize() const override;

 private:
  void CreateDefaults();
  void AddSymbolFont();
  void RemoveSymbolFont();
  std::unique_ptr<TVxTextStyle> NewHidden(const std::string& Name);

  std::unique_ptr<TVxTextStyle> FGdt;
  std::unique_ptr<TVxTextStyle> FLtype;
  std::string FFontsDir;
  std::vector<std::string> FShxFiles;
  std::vector<std::string> FBigFiles;
  std::string FSymbolFontFile;  // AIGDT.TTF as added, empty when none
};
