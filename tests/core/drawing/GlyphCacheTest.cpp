// The glyphs texts share: one per font and character, the same for every
// font object naming the same files (also on several threads at once),
// alive while a font or a laid-out text holds them; and laid-out texts that
// give the strokes the interpreter draws at sizes where scaled glyphs would
// not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "VxProgramFolder.h"
#include "VxShx.h"
#include "VxTTF.h"
#include "VxTempDir.h"
#include "VxTextLayout.h"

namespace {

std::string FontFile(const char* Name) {
  return (std::filesystem::path(VxProgramFolder()) / "Fonts" / Name).string();
}

std::unique_ptr<TVxShx> Standard() {
  auto F = std::make_unique<TVxShx>();
  F->LoadShxFile(FontFile("txt.shx"));
  F->LoadBigFont(FontFile("gbcbig.shx"));
  return F;
}

TPoint2DArrays Pieces(const TVxTextGlyphs& Layout) {
  TPoint2DArrays Out;
  Layout.ForEachPiece([&](const TPoint2DArray& Points, std::span<const int32_t>) {
    Out.push_back(Points);
    return true;
  });
  return Out;
}

void ExpectSame(const TPoint2DArrays& A, const TPoint2DArrays& B) {
  ASSERT_EQ(A.size(), B.size());
  for (size_t I = 0; I < A.size(); ++I) {
    ASSERT_EQ(A[I].size(), B[I].size()) << I;
    for (size_t K = 0; K < A[I].size(); ++K) {
      EXPECT_EQ(A[I][K].X, B[I][K].X) << I << ", " << K;
      EXPECT_EQ(A[I][K].Y, B[I][K].Y) << I << ", " << K;
    }
  }
}

}  // namespace

TEST(GlyphCache, ShxGlyphsAreSharedByEveryFontOfTheSameFiles) {
  auto A = Standard();
  auto B = Standard();
  ASSERT_TRUE(A->Font() && A->BigFont()) << "txt.shx and gbcbig.shx in the fonts folder";
  TVxShx MainOnly;
  MainOnly.LoadShxFile(FontFile("txt.shx"));

  const TVxShxGlyph* G = A->Glyph('A');
  ASSERT_TRUE(G->Found);
  EXPECT_FALSE(G->Strokes.empty());
  EXPECT_EQ(G, B->Glyph('A'));
  EXPECT_EQ(A->Glyph(0x4E2D), B->Glyph(0x4E2D));  // 中, of the big font
  EXPECT_NE(G, MainOnly.Glyph('A')) << "other fonts, other glyphs";
  EXPECT_FALSE(MainOnly.Glyph(0x4E2D)->Strokes.empty()) << "the main font's \"?\"";

  // A laid-out text keeps its glyphs alive after every font has gone, and
  // lets them go when it is cleared.
  const std::weak_ptr<const TVxShxGlyphSet> Set = A->GlyphSet();
  TVxTextGlyphs Layout;
  double W = 0, H = 0;
  TPoint2DArray Box;
  TVxTextParams Params;
  Params.Rotation = 20;
  LayoutShxText(A.get(), "AB 中文", {3, 4}, 2.5, Params, W, H, Box, Layout);
  const TPoint2DArrays Before = Pieces(Layout);
  ASSERT_GT(Before.size(), 4u);
  A.reset();
  B.reset();
  EXPECT_FALSE(Set.expired());
  ExpectSame(Pieces(Layout), Before);
  Layout.Clear();
  EXPECT_TRUE(Set.expired());
}

TEST(GlyphCache, FontsOnManyThreadsShareOneGlyphPerCode) {
  constexpr int Threads = 6;
  std::vector<std::unique_ptr<TVxShx>> Fonts;
  for (int I = 0; I < Threads; ++I) Fonts.push_back(Standard());
  std::vector<std::vector<const TVxShxGlyph*>> Seen(Threads);
  std::vector<std::thread> Workers;
  for (int I = 0; I < Threads; ++I)
    Workers.emplace_back([&, I] {
      // Each thread its own font object and its own order of codes.
      for (int K = 0; K < 200; ++K) {
        const int C = I % 2 ? 199 - K : K;
        Seen[I].push_back(Fonts[I]->Glyph(static_cast<uint16_t>(C < 100 ? 32 + C : 0x4E00 + C)));
      }
      if (I % 2) std::reverse(Seen[I].begin(), Seen[I].end());
    });
  for (auto& W : Workers) W.join();
  for (int I = 1; I < Threads; ++I) EXPECT_EQ(Seen[I], Seen[0]) << I;
}

TEST(GlyphCache, TrueTypeGlyphsAreSharedByEveryFontObjectOfTheFace) {
  TVxTTF A, B;
  A.SetFontName("Arial");
  B.SetFontName("Arial");
  if (!A.IsAvailable()) GTEST_SKIP() << "no face for Arial";
  const TVxTTFGlyph* L = A.Glyph('L');
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L, B.Glyph('L'));
  B.SetCurveSteps(5);
  EXPECT_NE(A.Glyph('O'), B.Glyph('O')) << "finer curves, other glyphs";
  EXPECT_EQ(A.Glyph(0xE000), nullptr) << "a character the face lacks";
  // The glyph holds what GlyphToPolygon places.
  double X = 0, Y = 0;
  TVxTTFPolygon P;
  GlyphToPolygon(&A, 'L', X, P, 1, L->CellHeight, Y);
  EXPECT_EQ(P.Counts, L->Counts);
  ASSERT_EQ(P.Points.size(), L->Points.size());
  EXPECT_EQ(X, L->CellIncX);
}

// A TrueType font file replaced on disk is read again: fonts asking after the
// change get the new file's glyphs, a text laid out before keeps showing
// the glyphs it was laid out with, and the old glyphs go once neither a
// font nor a text holds them.
TEST(GlyphCache, TrueTypeGlyphsFollowAFontFileReplacedOnDisk) {
  namespace fs = std::filesystem;
  const std::string Sans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
  const std::string Mono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
  if (!fs::exists(Sans) || !fs::exists(Mono)) GTEST_SKIP() << "no Liberation fonts";
  TVxTempDir Dir("vx_glyphs");
  const std::string Path = Dir.File("replaced.ttf");
  fs::copy_file(Sans, Path);
  ASSERT_TRUE(AddFontFile(Path));
  auto A = std::make_unique<TVxTTF>();
  A->SetFontName("Liberation Sans");
  ASSERT_EQ(A->FaceFile(), Path);
  const TVxTTFGlyph* Old = A->Glyph('L');
  ASSERT_NE(Old, nullptr);
  const int32_t OldAdvance = Old->CellIncX;
  const std::weak_ptr<const TVxTTFGlyphSet> OldSet = A->GlyphSet();
  ASSERT_FALSE(OldSet.expired());
  TVxTextGlyphs Layout;
  double W = 0, H = 0;
  TPoint2DArray Box;
  LayoutTTFText(A.get(), "LIL", {1, 2}, 3, TVxTextParams{}, W, H, Box, Layout);
  const TPoint2DArrays Before = Pieces(Layout);
  ASSERT_EQ(Before.size(), 3u);

  // The same path, another file (another size, a later time).
  const fs::file_time_type Time = fs::last_write_time(Path);
  fs::copy_file(Mono, Path, fs::copy_options::overwrite_existing);
  fs::last_write_time(Path, Time + std::chrono::seconds(2));
  TVxTTF B;
  B.SetFontName("Liberation Sans");
  const TVxTTFGlyph* New = B.Glyph('L');
  ASSERT_NE(New, nullptr);
  EXPECT_NE(New->CellIncX, OldAdvance) << "the monospaced face's advance";
  EXPECT_EQ(A->Glyph('L'), New) << "a font made before follows";
  EXPECT_NE(A->GlyphSet(), OldSet.lock());
  ExpectSame(Pieces(Layout), Before);
  EXPECT_FALSE(OldSet.expired()) << "the text still holds the old glyphs";
  Layout.Clear();
  EXPECT_TRUE(OldSet.expired()) << "nobody holds the old glyphs";

  // The new set goes with the last font holding it.
  const std::weak_ptr<const TVxTTFGlyphSet> NewSet = B.GlyphSet();
  A.reset();
  EXPECT_FALSE(NewSet.expired());
  B.SetFontName("Liberation Serif");
  EXPECT_TRUE(NewSet.expired());
  EXPECT_TRUE(RemoveFontFile(Path));
}

TEST(GlyphCache, TextsTooSmallForScaledGlyphsAreDrawnAtTheirSize) {
  auto F = Standard();
  ASSERT_TRUE(F->Font());
  const TVxShxGlyph* A = F->Glyph('A');
  // From sizes where the interpreter's tolerance joins points that scaled
  // strokes would keep apart, to ordinary and huge sizes.
  std::vector<double> Heights{2.5, 1e9};
  for (double H = 1e-8; H < 1e-4; H *= 1.25) Heights.push_back(H);
  int32_t Own = 0;
  for (double Height : Heights) {
    SCOPED_TRACE(Height);
    TPoint2DArrays Text;
    ShxTextToStrokesOnly(F.get(), "A", {0, 0}, Height, TVxTextParams(), Text);
    double X = 0, Y = 0;
    TPoint2DArrays Drawn;
    F->DrawChar('A', X, Drawn, 1, Height, Y);
    ExpectSame(Text, Drawn);
    if (!A->ScalesTo(Height / F->GetHeight()) && !Drawn.empty()) ++Own;
  }
  EXPECT_GT(Own, 0) << "no size drawn by the interpreter itself";
}
