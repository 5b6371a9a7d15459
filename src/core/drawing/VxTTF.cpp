/*
 * Turns the characters of scalable fonts into straight strokes and polygons, with fontconfig
 * finding the installed fonts and FreeType reading the outlines. TFontManager::Resolve takes a
 * font name and style to a file and face index, and Face opens it. GetGlyphStrokes loads a glyph
 * from that face, TOutlineWalk cuts it into strokes, and GlyphToPolygon scales and places them. A
 * TVxTTF caches strokes for itself but shares finished glyphs with other objects of the same face
 * and curve steps. The manager's generation number rises when added files change or a font file is
 * replaced, which makes each TVxTTF drop its caches at its next lookup.
 */
#include "VxTTF.h"
#include "VxStrings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "VxError.h"

namespace {

// Glyphs are taken at 1024 points on a 96 dpi device: an em of 1365.33
// outline units, fine enough that rounding to whole units does not show.
constexpr FT_F26Dot6 QuerySize = 1024 * 64;
constexpr FT_UInt QueryDpi = 96;

std::string LowerAscii(std::string_view S) { return vxtext::Lower(S); }

std::string TrimBlanks(std::string_view S) { return std::string(vxtext::TrimChars(S, " \t")); }

// Family names of the fonts that drawings name, mapped to the Debian fonts
// that stand in for them.  Keys are lower-case.
const std::map<std::string, std::string>& AliasTable() {
  static const std::map<std::string, std::string> Table = {
      {"宋体", "AR PL UMing CN"},         {"新宋体", "AR PL UMing CN"},
      {"simsun", "AR PL UMing CN"},       {"nsimsun", "AR PL UMing CN"},
      {"arial", "Liberation Sans"},       {"times new roman", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
  };
  return Table;
}

// Answer of the family search. With Found false the other fields keep their defaults; the two
// Synth flags say which asked-for style the face lacks, so that GetGlyphStrokes makes it up.
struct TResolvedFace {
  bool Found = false;
  std::string File;
  long Index = 0;
  std::string Family;
  bool SynthBold = false;
  bool SynthItalic = false;
};

// An entry whose Face is null records a file that could not be opened or used, so it is not tried
// again until its size or time changes.
struct TOpenFace {
  FT_Face Face = nullptr;
  bool Symbol = false;  // the face maps its characters through a symbol cmap
  int32_t Ascent = 0;   // in outline units at the query size
  int32_t Descent = 0;
  // The size and time of the file the face was read from.
  std::uintmax_t Size = 0;
  std::filesystem::file_time_type Time{};
};

struct TPrivateFace {
  long Index = 0;
  std::string Family;
  bool Bold = false;
  bool Italic = false;
};

// Count is the number of AddFile calls still to be matched by RemoveFile; the entry goes when it
// reaches zero.
struct TPrivateFile {
  std::string File;
  int32_t Count = 0;
  std::vector<TPrivateFace> Faces;
};

// Owner of the FreeType library, the open faces, the font files added by the
// program and the answers of the family search.
class TFontManager {
 public:
  static TFontManager& Get() {
    static TFontManager Instance;
    return Instance;
  }

  // The faces go before the library: FT_Done_FreeType frees the faces still open in it, and
  // closing them afterwards would touch freed memory.
  ~TFontManager() {
    for (auto& [Key, F] : FFaces)
      if (F.Face) FT_Done_Face(F.Face);
    if (FLibrary) FT_Done_FreeType(FLibrary);
  }

  uint64_t Generation() const { return FGeneration; }

  // Starts FreeType at the first need. After a failure the pointer stays null, so the next call
  // tries again and callers must check for null.
  FT_Library Library() {
    if (!FLibrary && FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
    return FLibrary;
  }

  const TResolvedFace& Resolve(const std::string& Name, TVxFontStyles Style) {
    const bool Bold = (Style & fsBold) != 0;
    const bool Italic = (Style & fsItalic) != 0;
    std::string Key = LowerAscii(TrimBlanks(Name));
    // The style is part of the key because it decides both the face and the made-up styles: "Arial
    // " in bold gives "arial", the separator, then "b-".
    std::string CacheKey = Key + '\x01' + (Bold ? 'b' : '-') + (Italic ? 'i' : '-');
    auto It = FResolved.find(CacheKey);
    if (It != FResolved.end()) return It->second;

    TResolvedFace R;
    if (!Key.empty()) {
      R = FindPrivate(Key, Bold, Italic);
      if (!R.Found) {
        auto A = AliasTable().find(Key);
        std::string Target = A != AliasTable().end() ? A->second : TrimBlanks(Name);
        R = FindPrivate(LowerAscii(Target), Bold, Italic);
        if (!R.Found) R = FindSystem(Target, Bold, Italic);
      }
    }
    return FResolved.emplace(CacheKey, R).first->second;
  }

  // The face of a resolved font, opened once and kept while its file stays
  // as it was: a file replaced on disk (another size or time) is opened
  // again, and every font's caches follow (Generation).
  const TOpenFace* Face(const TResolvedFace& R) {
    if (!R.Found) return nullptr;
    auto Key = std::make_pair(R.File, R.Index);
    std::error_code Ec;
    // The file is looked at on every call, not just the first, since this is the one place where a
    // replaced font file is noticed.
    const std::uintmax_t Size = std::filesystem::file_size(R.File, Ec);
    const std::filesystem::file_time_type Time =
        Ec ? std::filesystem::file_time_type() : std::filesystem::last_write_time(R.File, Ec);
    auto It = FFaces.find(Key);
    if (It != FFaces.end()) {
      // A file that cannot be looked at now keeps the face read before.
      if (Ec || (It->second.Size == Size && It->second.Time == Time))
        return It->second.Face ? &It->second : nullptr;
      // Pointers that earlier calls returned for this file end here. The raised generation makes
      // CheckCache drop the glyphs made from the old face.
      if (It->second.Face) FT_Done_Face(It->second.Face);
      FFaces.erase(It);
      ++FGeneration;
    }
    TOpenFace F;
    if (!Ec) {
      F.Size = Size;
      F.Time = Time;
    }
    FT_Library Lib = Library();
    if (Lib && FT_New_Face(Lib, R.File.c_str(), R.Index, &F.Face) == 0) {
      // A face is kept only if it has outlines and a usable em size, because the scale below
      // divides by units_per_EM. The character size is set once here and holds for all later glyph
      // loads.
      if (!FT_IS_SCALABLE(F.Face) || F.Face->units_per_EM == 0 ||
          FT_Set_Char_Size(F.Face, 0, QuerySize, QueryDpi, QueryDpi) != 0) {
        FT_Done_Face(F.Face);
        F.Face = nullptr;
      }
    } else {
      F.Face = nullptr;
    }
    if (F.Face) {
      // FreeType may find no Unicode map in a symbol font; the flag then tells GetGlyphStrokes to
      // try the 0xF000 range for codes up to 0xFF.
      if (FT_Select_Charmap(F.Face, FT_ENCODING_UNICODE) != 0 &&
          FT_Select_Charmap(F.Face, FT_ENCODING_MS_SYMBOL) == 0)
        F.Symbol = true;
      // The cell follows the platform's metrics: the OS/2 table's Windows
      // ascent and descent, else the face's own.
      double Asc = F.Face->ascender, Desc = -F.Face->descender;
      auto* Os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(F.Face, FT_SFNT_OS2));
      // FreeType marks an absent OS/2 table with version 0xFFFF. A table whose two values are both
      // zero is passed over too, as it would give a cell without height.
      if (Os2 && Os2->version != 0xFFFF && Os2->usWinAscent + Os2->usWinDescent > 0) {
        Asc = Os2->usWinAscent;
        Desc = Os2->usWinDescent;
      }
      // Font units to outline units: 1024 points at 96 dpi make an em of 1365.33, so with 2048
      // units per em the scale is 0.6667 and an ascent of 1854 becomes 1236.
      const double Scale = (QuerySize / 64.0) * QueryDpi / 72.0 / F.Face->units_per_EM;
      F.Ascent = static_cast<int32_t>(std::lround(Asc * Scale));
      F.Descent = static_cast<int32_t>(std::lround(Desc * Scale));
    }
    // Failures are stored like successes. Map nodes do not move, so the returned pointer stays
    // good while other faces are added.
    auto Ins = FFaces.emplace(Key, F).first;
    return Ins->second.Face ? &Ins->second : nullptr;
  }

  // Registers a font file by its absolute, normalized path. Adding the same file again raises its
  // count and returns true without a new generation, since no answer changes. A file without a
  // scalable, named face is refused.
  bool AddFile(const std::string& FileName) {
    std::error_code Ec;
    std::string Path = std::filesystem::absolute(FileName, Ec).lexically_normal().string();
    if (Ec || !std::filesystem::is_regular_file(Path, Ec)) return false;
    for (auto& F : FFiles)
      if (F.File == Path) {
        ++F.Count;
        return true;
      }
    FT_Library Lib = Library();
    if (!Lib) return false;
    TPrivateFile PF;
    PF.File = Path;
    PF.Count = 1;
    // The number of faces is known only after the first one is open, so the loop starts with one
    // and takes the real count, at most 64, from the face itself.
    long NumFaces = 1;
    for (long I = 0; I < NumFaces; ++I) {
      FT_Face Face = nullptr;
      if (FT_New_Face(Lib, Path.c_str(), I, &Face) != 0) break;
      NumFaces = std::min<long>(Face->num_faces, 64);
      if (FT_IS_SCALABLE(Face) && Face->family_name)
        PF.Faces.push_back({I, Face->family_name, (Face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                            (Face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
      FT_Done_Face(Face);
    }
    if (PF.Faces.empty()) return false;
    FFiles.push_back(std::move(PF));
    Changed();
    return true;
  }

  // Undoes one AddFile, so a file added twice stays until the second removal. The path is
  // normalized as in AddFile, or the comparison would miss. Returns false for a file that is not
  // registered.
  bool RemoveFile(const std::string& FileName) {
    std::error_code Ec;
    std::string Path = std::filesystem::absolute(FileName, Ec).lexically_normal().string();
    for (size_t I = 0; I < FFiles.size(); ++I)
      if (FFiles[I].File == Path) {
        if (--FFiles[I].Count <= 0) {
          FFiles.erase(FFiles.begin() + static_cast<ptrdiff_t>(I));
          Changed();
        }
        return true;
      }
    return false;
  }

  // The family of the face a font file holds, by the file's name (any
  // letter case) among the added files and the installed fonts.
  std::string FamilyOfFile(const std::string& Name) {
    // Want must be a bare file name: it is compared with the last part of each path, so a name
    // with a folder in it matches nothing.
    const std::string Want = LowerAscii(Name);
    if (Want.empty()) return std::string();
    const auto BaseOf = [](const std::string& Path) {
      return LowerAscii(std::filesystem::path(Path).filename().string());
    };
    for (auto& F : FFiles)
      if (BaseOf(F.File) == Want && !F.Faces.empty()) return F.Faces.front().Family;
    std::string Family;
    if (!FcInit()) return Family;
    FcPattern* Pat = FcPatternCreate();
    FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
    FcObjectSet* Os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, nullptr);
    FcFontSet* Set = FcFontList(nullptr, Pat, Os);
    if (Set) {
      int BestIndex = -1;
      for (int I = 0; I < Set->nfont; ++I) {
        FcChar8* File = nullptr;
        FcChar8* Fam = nullptr;
        int Index = 0;
        if (FcPatternGetString(Set->fonts[I], FC_FILE, 0, &File) != FcResultMatch ||
            FcPatternGetString(Set->fonts[I], FC_FAMILY, 0, &Fam) != FcResultMatch)
          continue;
        FcPatternGetInteger(Set->fonts[I], FC_INDEX, 0, &Index);
        // The first face of a collection names it.
        if (BaseOf(reinterpret_cast<const char*>(File)) == Want &&
            (BestIndex < 0 || Index < BestIndex)) {
          BestIndex = Index;
          Family = reinterpret_cast<const char*>(Fam);
        }
      }
      FcFontSetDestroy(Set);
    }
    FcObjectSetDestroy(Os);
    FcPatternDestroy(Pat);
    return Family;
  }

  // A family whose faces cover the language (an RFC 3066 tag such as
  // "zh-cn"), as fontconfig ranks them; empty when none does.
  static std::string FamilyForLanguage(const char* Lang) {
    std::string Family;
    if (!FcInit()) return Family;
    FcPattern* Pat = FcPatternCreate();
    FcLangSet* Langs = FcLangSetCreate();
    FcLangSetAdd(Langs, reinterpret_cast<const FcChar8*>(Lang));
    FcPatternAddLangSet(Pat, FC_LANG, Langs);
    FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
    // Fontconfig needs both substitutions, the configuration's rules and then the defaults, before
    // FcFontMatch.
    FcConfigSubstitute(nullptr, Pat, FcMatchPattern);
    FcDefaultSubstitute(Pat);
    FcResult Res = FcResultNoMatch;
    FcPattern* Match = FcFontMatch(nullptr, Pat, &Res);
    // FcFontMatch answers with its nearest font even when that lacks the language, so the coverage
    // is checked. FcLangEqual asks for the exact tag: a face that covers the language only for
    // another territory is refused.
    if (Match) {
      FcLangSet* Has = nullptr;
      FcChar8* Fam = nullptr;
      if (FcPatternGetLangSet(Match, FC_LANG, 0, &Has) == FcResultMatch &&
          FcLangSetHasLang(Has, reinterpret_cast<const FcChar8*>(Lang)) == FcLangEqual &&
          FcPatternGetString(Match, FC_FAMILY, 0, &Fam) == FcResultMatch)
        Family = reinterpret_cast<const char*>(Fam);
      FcPatternDestroy(Match);
    }
    FcLangSetDestroy(Langs);
    FcPatternDestroy(Pat);
    return Family;
  }

  // Lists the families of added and installed scalable fonts, sorted without regard to case and
  // with one entry for each name.
  TStringDynArray Families() {
    TStringDynArray Names;
    for (auto& F : FFiles)
      for (auto& Face : F.Faces) Names.push_back(Face.Family);
    if (FcInit()) {
      FcPattern* Pat = FcPatternCreate();
      FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
      FcObjectSet* Os = FcObjectSetBuild(FC_FAMILY, nullptr);
      FcFontSet* Set = FcFontList(nullptr, Pat, Os);
      if (Set) {
        for (int I = 0; I < Set->nfont; ++I) {
          FcChar8* S = nullptr;
          // One font can carry several family names, for example in different languages; each is
          // listed.
          for (int N = 0; FcPatternGetString(Set->fonts[I], FC_FAMILY, N, &S) == FcResultMatch; ++N)
            Names.emplace_back(reinterpret_cast<const char*>(S));
        }
        FcFontSetDestroy(Set);
      }
      FcObjectSetDestroy(Os);
      FcPatternDestroy(Pat);
    }
    // Equal names in different case must end up side by side for std::unique. The tie on the exact
    // text settles which spelling stays: of "Arial" and "ARIAL" it is "ARIAL".
    std::sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
      std::string LA = LowerAscii(A), LB = LowerAscii(B);
      return LA != LB ? LA < LB : A < B;
    });
    Names.erase(std::unique(Names.begin(), Names.end(),
                            [](const std::string& A, const std::string& B) {
                              return LowerAscii(A) == LowerAscii(B);
                            }),
                Names.end());
    return Names;
  }

 private:
  TFontManager() = default;

  // To be called whenever FFiles gains or loses an entry: the kept answers may name a file that is
  // gone or miss one that is new. Open faces stay in FFaces.
  void Changed() {
    ++FGeneration;
    FResolved.clear();
  }

  // Picks the best face of a family among the added files; Key must already be lower-case. Any
  // face of the family is accepted, and the styles it lacks are left to be made up.
  TResolvedFace FindPrivate(const std::string& Key, bool Bold, bool Italic) const {
    TResolvedFace Best;
    int BestScore = -1;
    for (auto& F : FFiles)
      for (auto& Face : F.Faces) {
        if (LowerAscii(Face.Family) != Key) continue;
        // Weight counts more than slant: asked for bold italic, a bold face scores 2 and an italic
        // one 1, so the bold face is taken and slanted. On equal scores the face added first
        // stays.
        int Score = (Face.Bold == Bold ? 2 : 0) + (Face.Italic == Italic ? 1 : 0);
        if (Score > BestScore) {
          BestScore = Score;
          Best = {
              true, F.File, Face.Index, Face.Family, Bold && !Face.Bold, Italic && !Face.Italic};
        }
      }
    return Best;
  }

  // Asks fontconfig for the family, and takes its answer only when the face
  // found really carries that family: fontconfig otherwise answers some
  // default face for any name.
  static TResolvedFace FindSystem(const std::string& Family, bool Bold, bool Italic) {
    TResolvedFace R;
    if (Family.empty() || !FcInit()) return R;
    FcPattern* Pat = FcPatternCreate();
    FcPatternAddString(Pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
    FcPatternAddInteger(Pat, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(Pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, Pat, FcMatchPattern);
    FcDefaultSubstitute(Pat);
    FcResult Res = FcResultNoMatch;
    FcPattern* Match = FcFontMatch(nullptr, Pat, &Res);
    FcPatternDestroy(Pat);
    if (!Match) return R;
    const std::string Want = LowerAscii(Family);
    FcChar8* S = nullptr;
    // A font may list several family names, so each is compared. R.Family takes fontconfig's
    // spelling, and left empty it means that another family was answered.
    for (int N = 0; FcPatternGetString(Match, FC_FAMILY, N, &S) == FcResultMatch; ++N) {
      if (LowerAscii(reinterpret_cast<const char*>(S)) == Want) {
        R.Family = reinterpret_cast<const char*>(S);
        break;
      }
    }
    FcChar8* File = nullptr;
    int Index = 0, Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
    if (!R.Family.empty() && FcPatternGetString(Match, FC_FILE, 0, &File) == FcResultMatch) {
      FcPatternGetInteger(Match, FC_INDEX, 0, &Index);
      FcPatternGetInteger(Match, FC_WEIGHT, 0, &Weight);
      FcPatternGetInteger(Match, FC_SLANT, 0, &Slant);
      R.Found = true;
      R.File = reinterpret_cast<const char*>(File);
      R.Index = Index;
      // A demibold face passes as bold and is not thickened, while a medium one is. Likewise an
      // oblique face passes as italic, and only an upright one is slanted.
      R.SynthBold = Bold && Weight < FC_WEIGHT_DEMIBOLD;
      R.SynthItalic = Italic && Slant == FC_SLANT_ROMAN;
    }
    // The strings read from Match belong to it, so they are copied into R before this.
    FcPatternDestroy(Match);
    return R;
  }

  FT_Library FLibrary = nullptr;
  // Open faces by file path and index, apart from the resolved names: several names and styles can
  // lead to one face.
  std::map<std::pair<std::string, long>, TOpenFace> FFaces;
  std::map<std::string, TResolvedFace> FResolved;
  std::vector<TPrivateFile> FFiles;
  uint64_t FGeneration = 1;
};

// Walks an outline into strokes: lines as they are, quadratic pieces in
// Steps straight pieces, cubic pieces in 2 × Steps.
struct TOutlineWalk {
  TVxTTFStrokes* Strokes = nullptr;
  int32_t Steps = 2;
  int32_t Contour = -1;
  bool ContourHasEdge = false;
  double LastX = 0, LastY = 0;

  // Adds the stroke from the last point to X, Y and moves the last point there. A piece without
  // length adds nothing and leaves the last point alone, so each stroke starts exactly where the
  // one before it ended.
  void Edge(double X, double Y) {
    if (IsEqual(X, LastX) && IsEqual(Y, LastY)) return;
    if (Contour < 0) Contour = 0;
    Strokes->Add({Contour, static_cast<int32_t>(std::lround(LastX)),
                  static_cast<int32_t>(std::lround(LastY)), static_cast<int32_t>(std::lround(X)),
                  static_cast<int32_t>(std::lround(Y))});
    ContourHasEdge = true;
    LastX = X;
    LastY = Y;
  }

  // FreeType positions are in 1/64 units: 96 becomes 1.5.
  static double Coord(FT_Pos V) { return static_cast<double>(V) / 64.0; }

  static int MoveTo(const FT_Vector* To, void* User) {
    auto* W = static_cast<TOutlineWalk*>(User);
    // The number rises only if the contour before it got a stroke, so the numbers have no gaps. If
    // contour 1 turns out empty, the next contour is 1 again. GetContourCount and
    // StrokeCountOfContour rely on this.
    if (W->Contour < 0 || W->ContourHasEdge) ++W->Contour;
    W->ContourHasEdge = false;
    W->LastX = Coord(To->x);
    W->LastY = Coord(To->y);
    return 0;
  }

  static int LineTo(const FT_Vector* To, void* User) {
    static_cast<TOutlineWalk*>(User)->Edge(Coord(To->x), Coord(To->y));
    return 0;
  }

  static int ConicTo(const FT_Vector* Control, const FT_Vector* To, void* User) {
    auto* W = static_cast<TOutlineWalk*>(User);
    // The start point is taken before the loop because Edge moves LastX and LastY with every
    // piece.
    const double AX = W->LastX, AY = W->LastY;
    const double BX = Coord(Control->x), BY = Coord(Control->y);
    const double CX = Coord(To->x), CY = Coord(To->y);
    const int32_t N = W->Steps;
    for (int32_t K = 1; K <= N; ++K) {
      // The last T is set to exactly 1 so that the curve ends on its end point and the next piece
      // joins it.
      const double T = K == N ? 1.0 : static_cast<double>(K) / N;
      // The quadratic curve written as a polynomial in T. With A = 0, B = 10, C = 0 and two steps,
      // T = 0.5 gives 0.25 * -20 + 0.5 * 20 = 5, and T = 1 gives 0.
      W->Edge(AX + T * T * (AX - 2 * BX + CX) + T * (2 * BX - 2 * AX),
              AY + T * T * (AY - 2 * BY + CY) + T * (2 * BY - 2 * AY));
    }
    return 0;
  }

  static int CubicTo(const FT_Vector* C1, const FT_Vector* C2, const FT_Vector* To, void* User) {
    auto* W = static_cast<TOutlineWalk*>(User);
    const double AX = W->LastX, AY = W->LastY;
    const double BX = Coord(C1->x), BY = Coord(C1->y);
    const double CX = Coord(C2->x), CY = Coord(C2->y);
    const double DX = Coord(To->x), DY = Coord(To->y);
    const int32_t N = 2 * W->Steps;
    for (int32_t K = 1; K <= N; ++K) {
      const double T = K == N ? 1.0 : static_cast<double>(K) / N;
      const double U = 1 - T;
      // Weights of the four cubic control points; they add up to 1 for every T. At T = 0.5 they
      // are 0.125, 0.375, 0.375 and 0.125.
      const double A = U * U * U, B = 3 * U * U * T, C = 3 * U * T * T, D = T * T * T;
      W->Edge(A * AX + B * BX + C * CX + D * DX, A * AY + B * BY + C * CY + D * DY);
    }
    return 0;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// TVxTTFStrokes

void TVxTTFStrokes::Clear() { FStrokes.clear(); }

void TVxTTFStrokes::Add(const TVxTTFStroke& Stroke) { FStrokes.push_back(Stroke); }

// Top is the smallest Y and Bottom the largest. The box starts from the first stroke's point, not
// from zero, so that a glyph lying away from the origin gets a tight box. Without strokes the
// default bounds come back.
TVxTTFBounds TVxTTFStrokes::GetBounds() const {
  TVxTTFBounds B;
  if (FStrokes.empty()) return B;
  B.Left = B.Right = FStrokes[0].X1;
  B.Top = B.Bottom = FStrokes[0].Y1;
  for (const auto& S : FStrokes) {
    B.Left = std::min({B.Left, S.X1, S.X2});
    B.Right = std::max({B.Right, S.X1, S.X2});
    B.Top = std::min({B.Top, S.Y1, S.Y2});
    B.Bottom = std::max({B.Bottom, S.Y1, S.Y2});
  }
  return B;
}

// Reads the last stroke only, which holds because strokes are added in rising contour order.
int32_t TVxTTFStrokes::GetContourCount() const {
  return FStrokes.empty() ? 0 : FStrokes.back().Contour + 1;
}

TVxTTFStroke TVxTTFStrokes::GetStroke(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw EVxError("Assertion failure: stroke index out of range");
  return FStrokes[static_cast<size_t>(Index)];
}

// Returns -1 for a contour outside the range, and Count() for a number in range that no stroke
// carries.
int32_t TVxTTFStrokes::FirstStrokeOfContour(int32_t C) const {
  if (C < 0 || C >= GetContourCount()) return -1;
  for (int32_t I = 0; I < Count(); ++I)
    if (FStrokes[static_cast<size_t>(I)].Contour == C) return I;
  return Count();
}

// The strokes of a contour lie together, so the count is the distance to the next contour's first
// stroke. With contours of 4 and 3 strokes, contour 1 starts at 4 and ends at Count() = 7, which
// gives 3. An invalid contour gives -1.
int32_t TVxTTFStrokes::StrokeCountOfContour(int32_t C) const {
  const int32_t First = FirstStrokeOfContour(C);
  if (First < 0) return -1;
  const int32_t Next = C + 1 < GetContourCount() ? FirstStrokeOfContour(C + 1) : Count();
  return Next - First;
}

// ---------------------------------------------------------------------------
// TVxTTF

TVxTTF::TVxTTF() = default;
TVxTTF::~TVxTTF() = default;

// A null font is ignored. Only a new name or style changes the outlines, so other differences are
// taken over without losing the caches.
void TVxTTF::AssignFont(const TVxTTFFont* Font) {
  if (!Font || *Font == FFont) return;
  const bool Outline = Font->Name != FFont.Name || Font->Style != FFont.Style;
  FFont = *Font;
  if (Outline) ClearCaches();
}

void TVxTTF::SetFontName(const std::string& Name) {
  if (Name == FFont.Name) return;
  FFont.Name = Name;
  ClearCaches();
}

void TVxTTF::SetFontStyle(TVxFontStyles Style) {
  if (Style == FFont.Style) return;
  FFont.Style = Style;
  ClearCaches();
}

// At least one step is needed: with zero the curve loops would not run and curved pieces would
// vanish. The caches go because strokes and the shared glyph set both depend on the step count.
void TVxTTF::SetCurveSteps(int32_t Steps) {
  Steps = std::max(Steps, 1);
  if (Steps == FCurveSteps) return;
  FCurveSteps = Steps;
  ClearCaches();
}

// Opens the face as well, so a family that resolves to an unusable file counts as not available.
// FaceFamily and FaceFile report the resolved answer without opening it.
bool TVxTTF::IsAvailable() const {
  auto& M = TFontManager::Get();
  return M.Face(M.Resolve(FFont.Name, FFont.Style)) != nullptr;
}

std::string TVxTTF::FaceFamily() const {
  auto& R = TFontManager::Get().Resolve(FFont.Name, FFont.Style);
  return R.Found ? R.Family : std::string();
}

std::string TVxTTF::FaceFile() const {
  auto& R = TFontManager::Get().Resolve(FFont.Name, FFont.Style);
  return R.Found ? R.File : std::string();
}

// Must run before any cache is read. Besides a new generation, more than 65536 entries in either
// map empties them all, which bounds the memory.
void TVxTTF::CheckCache() const {
  const uint64_t G = TFontManager::Get().Generation();
  if (G != FCacheGeneration || FCache.size() > 65536 || FGlyphs.size() > 65536) {
    FCache.clear();
    // FGlyphs holds plain pointers into the shared set, so it is emptied together with the hold on
    // that set; otherwise they could outlive their glyphs.
    FGlyphs.clear();
    FGlyphSet.reset();
    FGlyphSetTaken = false;
    FCacheGeneration = G;
  }
}

void TVxTTF::ClearCaches() {
  FCache.clear();
  FGlyphs.clear();
  FGlyphSet.reset();
  FGlyphSetTaken = false;
}

// The glyphs of one face as read from its file, by character.
class TVxTTFGlyphSet {
 public:
  std::mutex Lock;
  std::unordered_map<uint32_t, std::unique_ptr<const TVxTTFGlyph>> Glyphs;
};

namespace {

// The glyph sets in use, by the face: its file with the file's size and
// time, its index in the file, the made-up bold and italic and the curve
// steps.  Every font object of the face shares its set; a set nobody holds
// any more is freed, and a file replaced on disk gets a set of its own.
struct TTTFGlyphSets {
  std::mutex Lock;
  std::unordered_map<std::string, std::weak_ptr<TVxTTFGlyphSet>> Sets;
  size_t Purged = 0;  // entries after the last sweep of dead sets
};

TTTFGlyphSets& TTFGlyphSets() {
  static TTTFGlyphSets* Sets = new TTTFGlyphSets;  // used until the very end
  return *Sets;
}

// Finds or creates the shared set of a font's face; null when the face cannot be opened. Face is
// called before the key is built, so the size and time in it are those of the face in use.
std::shared_ptr<TVxTTFGlyphSet> TTFGlyphSetFor(const TVxTTFFont& Font, int32_t CurveSteps) {
  auto& M = TFontManager::Get();
  const TResolvedFace& R = M.Resolve(Font.Name, Font.Style);
  const TOpenFace* F = M.Face(R);
  if (!F) return nullptr;
  std::string Key = R.File;
  // A path cannot contain a zero character, so it cannot run into the numbers that follow it.
  Key += '\0';
  Key += std::to_string(F->Size);
  Key += ':';
  Key += std::to_string(F->Time.time_since_epoch().count());
  Key += ':';
  Key += std::to_string(R.Index);
  Key += R.SynthBold ? 'b' : '-';
  Key += R.SynthItalic ? 'i' : '-';
  Key += std::to_string(CurveSteps);
  TTTFGlyphSets& Sets = TTFGlyphSets();
  std::lock_guard<std::mutex> Guard(Sets.Lock);
  std::weak_ptr<TVxTTFGlyphSet>& Slot = Sets.Sets[Key];
  // The set is held by a strong pointer from here on, so the sweep below cannot take it for dead.
  std::shared_ptr<TVxTTFGlyphSet> Set = Slot.lock();
  if (!Set) {
    Set = std::make_shared<TVxTTFGlyphSet>();
    Slot = Set;
  }
  // The limit grows with the number of live sets, which keeps sweeps rare. The first comes at 17
  // entries; if 10 survive it, the next comes at 37.
  if (Sets.Sets.size() > 2 * Sets.Purged + 16) {
    std::erase_if(Sets.Sets, [](const auto& E) { return E.second.expired(); });
    Sets.Purged = Sets.Sets.size();
  }
  return Set;
}

// Builds the shared form of a glyph straight from GetGlyphStrokes, so the strokes do not stay in
// the font's own cache. A blank such as a space gives a glyph without points but with its advance;
// a missing character gives null.
std::unique_ptr<const TVxTTFGlyph> MakeTTFGlyph(const TVxTTF* TTF, uint32_t Code) {
  std::unique_ptr<TVxTTFStrokes> S = GetGlyphStrokes(TTF, Code);
  if (!S || S->CellHeight <= 0) return nullptr;
  auto G = std::make_unique<TVxTTFGlyph>();
  G->CellIncX = S->CellIncX;
  G->CellHeight = S->CellHeight;
  G->GlyphOrigin = S->GlyphOrigin;
  if (S->Count() > 0) {
    const TVxTTFBounds B = S->GetBounds();
    G->Points.reserve(static_cast<size_t>(S->Count()));
    G->Counts.assign(static_cast<size_t>(S->GetContourCount()), 0);
    for (const auto& St : S->Strokes()) {
      ++G->Counts[static_cast<size_t>(St.Contour)];
      // The start of each stroke is enough, since FreeType closes every contour and each stroke
      // begins where the last one ended. Points count from the corner of the box with the smallest
      // X and Y.
      G->Points.push_back(
          {static_cast<double>(St.X1 - B.Left), static_cast<double>(St.Y1 - B.Top)});
    }
  }
  return G;
}

}  // namespace

// Looks in the object's own map, which needs no lock, then in the shared set, and makes the glyph
// last. The pointer belongs to the shared set: a caller that keeps it past a cache reset must hold
// the result of GlyphSet().
const TVxTTFGlyph* TVxTTF::Glyph(uint32_t Code) const {
  CheckCache();
  if (auto It = FGlyphs.find(Code); It != FGlyphs.end()) return It->second;
  const TVxTTFGlyph* Found = nullptr;
  if (GlyphSet()) {
    TVxTTFGlyphSet& Set = *FGlyphSet;
    {
      std::lock_guard<std::mutex> Guard(Set.Lock);
      if (auto It = Set.Glyphs.find(Code); It != Set.Glyphs.end()) Found = It->second.get();
    }
    if (!Found) {
      // Made outside the lock; another thread's glyph made meanwhile wins.
      std::unique_ptr<const TVxTTFGlyph> Made = MakeTTFGlyph(this, Code);
      std::lock_guard<std::mutex> Guard(Set.Lock);
      auto It = Set.Glyphs.find(Code);
      if (It == Set.Glyphs.end()) It = Set.Glyphs.emplace(Code, std::move(Made)).first;
      Found = It->second.get();
    }
  }
  // A null is stored too, so a character the font lacks is looked up once per object until the
  // caches are dropped.
  FGlyphs.emplace(Code, Found);
  return Found;
}

std::shared_ptr<const TVxTTFGlyphSet> TVxTTF::GlyphSet() const {
  CheckCache();
  // The flag is needed because null is a valid answer for a face that cannot be opened; without it
  // each call would search again.
  if (!FGlyphSetTaken) {
    FGlyphSet = TTFGlyphSetFor(FFont, FCurveSteps);
    FGlyphSetTaken = true;
  }
  return FGlyphSet;
}

// Keeps null results as well. The shared pointer lets a caller go on using the strokes after the
// cache is emptied.
std::shared_ptr<const TVxTTFStrokes> TVxTTF::CachedStrokes(uint32_t Code) const {
  CheckCache();
  auto It = FCache.find(Code);
  if (It != FCache.end()) return It->second;
  std::shared_ptr<const TVxTTFStrokes> S = GetGlyphStrokes(this, Code);
  FCache.emplace(Code, S);
  return S;
}

// ---------------------------------------------------------------------------
// Free operations

std::unique_ptr<TVxTTFStrokes> GetGlyphStrokes(const TVxTTF* TTF, uint32_t Code) {
  if (!TTF) return nullptr;
  auto& M = TFontManager::Get();
  const TResolvedFace& R = M.Resolve(TTF->Font().Name, TTF->Font().Style);
  const TOpenFace* F = M.Face(R);
  if (!F) return nullptr;
  FT_Face Face = F->Face;

  FT_UInt Glyph = FT_Get_Char_Index(Face, Code);
  // Symbol fonts keep their characters from 0xF000 up: code 0x41 is tried as 0xF041.
  if (Glyph == 0 && F->Symbol && Code <= 0xFF) Glyph = FT_Get_Char_Index(Face, 0xF000 | Code);
  // Glyph 0 is the font's missing-character shape; null is returned instead so that the caller can
  // tell.
  if (Glyph == 0) return nullptr;
  if (FT_Load_Glyph(Face, Glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return nullptr;
  FT_GlyphSlot Slot = Face->glyph;
  if (Slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;

  // Bold and italic that the face does not have are made up as the platform
  // does: the outline is thickened or slanted.
  double Advance = static_cast<double>(Slot->linearHoriAdvance) / 65536.0;
  if (R.SynthItalic) {
    // X grows by 0x366A / 0x10000, about 0.2126, of Y: a point 1000 above the baseline moves right
    // by about 213, and points on the baseline stay. The advance is left as it is.
    FT_Matrix Shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&Slot->outline, &Shear);
  }
  if (R.SynthBold) {
    // One twenty-fourth of the em in 1/64 units: 1365.33 / 24 is about 56.9 outline units. The
    // advance grows by the same amount so that thickened letters do not close up.
    FT_Pos Strength = FT_MulFix(Face->units_per_EM, Face->size->metrics.y_scale) / 24;
    FT_Outline_EmboldenXY(&Slot->outline, Strength, Strength);
    Advance += static_cast<double>(Strength) / 64.0;
  }

  auto S = std::make_unique<TVxTTFStrokes>();
  S->CellIncX = static_cast<int32_t>(std::lround(Advance));
  S->CellHeight = F->Ascent + F->Descent;

  TOutlineWalk Walk;
  Walk.Strokes = S.get();
  Walk.Steps = TTF->CurveSteps();
  FT_Outline_Funcs Funcs{};
  Funcs.move_to = &TOutlineWalk::MoveTo;
  Funcs.line_to = &TOutlineWalk::LineTo;
  Funcs.conic_to = &TOutlineWalk::ConicTo;
  Funcs.cubic_to = &TOutlineWalk::CubicTo;
  // A blank glyph has no contours and skips the walk; it still returns its advance and cell
  // height.
  if (Slot->outline.n_contours > 0 && FT_Outline_Decompose(&Slot->outline, &Funcs, &Walk) != 0)
    return nullptr;

  if (S->Count() > 0) {
    const TVxTTFBounds B = S->GetBounds();
    S->BlackBoxX = B.Right - B.Left;
    S->BlackBoxY = B.Bottom - B.Top;
    // Y is the height of the glyph's lowest point above the bottom of the cell: with a lowest
    // point of -200 and a descent of 290 it is 90.
    S->GlyphOrigin = {B.Left, B.Top + F->Descent};
  }
  return S;
}

// Places a glyph with the cell's lower left corner at X, Y and moves X on to the next glyph; Y is
// not changed. The polygon is always emptied first, so a missing glyph leaves it empty and X where
// it was.
void GlyphToPolygon(const TVxTTF* TTF, uint32_t Code, double& X, TVxTTFPolygon& Polygon,
                    double WidthFactor, double Height, double& Y) {
  Polygon.Points.clear();
  Polygon.Counts.clear();
  if (!TTF) return;
  std::shared_ptr<const TVxTTFStrokes> S = TTF->CachedStrokes(Code);
  if (!S || S->CellHeight <= 0) return;
  // Height is that of the whole cell, ascent plus descent. For a height of 10 and a cell of 2000,
  // L is 0.005; a width factor of 0.8 makes M 0.004, and an advance of 1000 moves X by 4.
  const double L = Height / S->CellHeight;
  const double M = WidthFactor * L;
  if (S->Count() > 0) {
    const TVxTTFBounds B = S->GetBounds();
    const double RX = X + S->GlyphOrigin.X * M;
    const double RY = Y + S->GlyphOrigin.Y * L;
    Polygon.Points.reserve(static_cast<size_t>(S->Count()));
    const auto& Strokes = S->Strokes();
    const int32_t NC = S->GetContourCount();
    Polygon.Counts.assign(static_cast<size_t>(NC), 0);
    // Records are in contour order: one pass gives every contour's count.
    for (const auto& St : Strokes) {
      ++Polygon.Counts[static_cast<size_t>(St.Contour)];
      Polygon.Points.push_back({RX + M * (St.X1 - B.Left), RY + L * (St.Y1 - B.Top)});
    }
  }
  // Outside the block above so that blanks move the position too.
  X += M * S->CellIncX;
}

// Every caller gets the same object, so a change to its name, style or curve steps reaches them
// all. The font itself is looked up at first use, not here.
TVxTTF* GetAigdtTTF() {
  static TVxTTF* Font = [] {
    static TVxTTF F;
    F.SetFontName("AIGDT");
    return &F;
  }();
  return Font;
}

TVxTTF* GetIsocpeurTTF() {
  static TVxTTF* Font = [] {
    static TVxTTF F;
    F.SetFontName("ISOCPEUR");
    return &F;
  }();
  return Font;
}

// The family is chosen once, at the first call; fonts added afterwards do not change which name
// the object carries.
TVxTTF* GetFallbackTTF() {
  static TVxTTF* Font = [] {
    static TVxTTF F;
    // The Song face that stands in for the drawings' Chinese fonts, else
    // whatever face the system has for simplified Chinese.
    std::string Family = ResolveFontFamily("宋体").empty() ? std::string() : "宋体";
    if (Family.empty()) Family = TFontManager::FamilyForLanguage("zh-cn");
    // With no family found the object still carries this name, so a matching font file added later
    // can serve it.
    F.SetFontName(Family.empty() ? "宋体" : Family);
    return &F;
  }();
  return Font;
}

bool AddFontFile(const std::string& FileName) { return TFontManager::Get().AddFile(FileName); }

bool RemoveFontFile(const std::string& FileName) {
  return TFontManager::Get().RemoveFile(FileName);
}

std::string ResolveFontFamily(const std::string& Name) {
  auto& M = TFontManager::Get();
  const TResolvedFace& R = M.Resolve(Name, 0);
  return M.Face(R) ? R.Family : std::string();
}

TStringDynArray GetFontFamilies() { return TFontManager::Get().Families(); }

std::string FontFamilyOfFile(const std::string& FileName) {
  std::string Name = FileName;
  // On Linux std::filesystem takes a backslash for an ordinary character, so a Windows path would
  // otherwise pass as one long file name.
  std::replace(Name.begin(), Name.end(), '\\', '/');
  Name = std::filesystem::path(Name).filename().string();
  if (std::string Family = TFontManager::Get().FamilyOfFile(Name); !Family.empty()) return Family;
  // The files of the fonts drawings name most often, by the family they
  // hold, so that the alias table finds the faces standing in for them.
  static const std::map<std::string, std::string> Known = {
      {"simsun", "SimSun"}, {"nsimsun", "NSimSun"},       {"simhei", "SimHei"},
      {"simkai", "KaiTi"},  {"simfang", "FangSong"},      {"msyh", "Microsoft YaHei"},
      {"arial", "Arial"},   {"times", "Times New Roman"}, {"cour", "Courier New"},
  };
  // Reached when no added or installed file has the name. "C:\Fonts\SIMSUN.TTC" is cut to
  // "SIMSUN", found as "simsun" and returned as "SimSun", which the alias table then knows. An
  // unlisted file gives its own stem as the family.
  const std::string Stem = std::filesystem::path(Name).stem().string();
  auto It = Known.find(LowerAscii(Stem));
  return It != Known.end() ? It->second : Stem;
}
