// The paper-space viewport: its frame geometry and text form, fitting the
// model into the frame, the model rectangle and display list, clipping of
// the model to the frame, and its record in both persistent forms.
#include <gtest/gtest.h>

#include "ViewportTestDoubles.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

class ViewportTest : public ::testing::Test {
 protected:
  TPaperScene S;
};

}  // namespace

TEST_F(ViewportTest, ValidityNeedsAWidthOrAHeight) {
  struct TCase {
    double W, H;
    bool Valid;
  };
  const TCase Cases[] = {{0, 0, false}, {0, 10, true}, {10, 0, true}, {1e-9, 0, false}};
  for (const TCase& C : Cases) {
    S.VP->SetCenterAndSize(TPoint2D{1, 2}, C.W, C.H);
    EXPECT_EQ(S.VP->IsValid(), C.Valid) << C.W << " x " << C.H;
  }
}

TEST_F(ViewportTest, BoundsTextGivesCentreAndSize) {
  S.VP->SetBounds("(10,20);(0,0)");
  EXPECT_DOUBLE_EQ(S.VP->CenterX(), 5);
  EXPECT_DOUBLE_EQ(S.VP->CenterY(), 10);
  EXPECT_DOUBLE_EQ(S.VP->Width(), 10);
  EXPECT_DOUBLE_EQ(S.VP->Height(), 20);
  EXPECT_EQ(S.VP->GetBounds(), "(0,0);(10,20)");
  // The frame follows.
  auto* F = static_cast<TPtFrame*>(S.VP->Frame());
  EXPECT_DOUBLE_EQ(F->Center.X, 5);
  EXPECT_DOUBLE_EQ(F->W, 10);
  EXPECT_DOUBLE_EQ(F->H, 20);
  // A text without ";" is ignored.
  S.VP->SetBounds("(1,1)(2,2)");
  EXPECT_DOUBLE_EQ(S.VP->Width(), 10);
}

TEST_F(ViewportTest, FrameLookAndActivePen) {
  auto* F = static_cast<TPtFrame*>(S.VP->Frame());
  ASSERT_NE(F, nullptr);
  EXPECT_TRUE(F->SimpleGrip);
  EXPECT_TRUE(F->UsePenStyle());
  EXPECT_EQ(F->Color()->ColorType(), ctTrueColor);
  EXPECT_EQ(F->Color()->TrueColor(), clBlack);
  EXPECT_FLOAT_EQ(F->PenWidth, 1);
  S.VP->SetActive(true);
  EXPECT_FLOAT_EQ(F->PenWidth, 3);
  S.VP->SetActive(false);
  EXPECT_FLOAT_EQ(F->PenWidth, 1);
}

TEST_F(ViewportTest, MovingTheFrameMovesTheViewportButAColourChangeDoesNot) {
  int Fired = 0;
  S.VP->OnBoundsChanged = [&](TVxObject*) { ++Fired; };
  auto* F = static_cast<TPtFrame*>(S.VP->Frame());
  ASSERT_TRUE(F->MoveFromTo(TPoint2D{0, 0}, TPoint2D{10, -5}));
  EXPECT_EQ(Fired, 1);
  EXPECT_DOUBLE_EQ(S.VP->CenterX(), 158.5);
  EXPECT_DOUBLE_EQ(S.VP->CenterY(), 100);
  F->Color()->SetTrueColor(clRed);
  F->SetLineTypeScale(2);
  EXPECT_EQ(Fired, 1);
  EXPECT_DOUBLE_EQ(S.VP->CenterX(), 158.5);
}

TEST_F(ViewportTest, FitMapsTheModelRectangleOntoTheFramePixels) {
  TVxAxes* V = S.VP->Axes();
  // Model (0, 0) .. (100, 50) lands on the frame's pixels 237..437 x 300..400.
  EXPECT_NEAR(V->XToPixelF(0), 237, 1e-6);
  EXPECT_NEAR(V->XToPixelF(100), 437, 1e-6);
  EXPECT_NEAR(V->YToPixelF(50), 300, 1e-6);
  EXPECT_NEAR(V->YToPixelF(0), 400, 1e-6);
  const TRect2D M = S.VP->ModelRect();
  EXPECT_NEAR(M.X1, 0, 1e-9);
  EXPECT_NEAR(M.Y1, 0, 1e-9);
  EXPECT_NEAR(M.X2, 100, 1e-9);
  EXPECT_NEAR(M.Y2, 50, 1e-9);

  // A rectangle of another proportion is widened, centred in the frame.
  ASSERT_TRUE(S.VP->FitViewToRect(TRect2D{0, 0, 10, 10}));
  const TRect2D W = S.VP->ModelRect();
  EXPECT_NEAR(W.Y1, 0, 1e-9);
  EXPECT_NEAR(W.Y2, 10, 1e-9);
  EXPECT_NEAR(W.X2 - W.X1, 20, 1e-9);

  // Moving the paper view keeps the model range and follows the frame.
  S.Paper->Axes()->PanBy(false, 30, 0);
  ASSERT_TRUE(S.VP->UpdateView());
  EXPECT_NEAR(V->XToPixelF(W.X1), 267, 1e-6);
  EXPECT_NEAR(S.VP->ModelRect().X1, W.X1, 1e-9);
}

TEST_F(ViewportTest, FitWithoutAreaOrPaperFails) {
  TVxAxes* V = S.VP->Axes();
  const double X1 = V->XMin(), X2 = V->XMax(), P = V->XPan();
  S.VP->SetCenterAndSize(TPoint2D{10, 10}, 0, 40);
  EXPECT_FALSE(S.VP->FitViewToRect(TRect2D{0, 0, 5, 5}));
  EXPECT_FALSE(S.VP->UpdateView());
  EXPECT_DOUBLE_EQ(V->XMin(), X1);
  EXPECT_DOUBLE_EQ(V->XMax(), X2);
  EXPECT_DOUBLE_EQ(V->XPan(), P);

  TVxViewPort Loose;
  Loose.SetCenterAndSize(TPoint2D{0, 0}, 10, 10);
  EXPECT_FALSE(Loose.FitView());
  EXPECT_FALSE(Loose.UpdateModelRect());
  EXPECT_FALSE(Loose.RebuildDisplayList());
}

TEST_F(ViewportTest, DisplayListHoldsVisibleModelEntitiesInsideAndFollowsVisibility) {
  TPtBox* In = S.AddBox(S.ModelList(), TRect2D{10, 10, 20, 20}, clRed);
  TPtBox* Touching = S.AddBox(S.ModelList(), TRect2D{100, 50, 120, 60}, clRed);
  S.AddBox(S.ModelList(), TRect2D{200, 200, 220, 220}, clRed);
  TPtBox* Hidden = S.AddBox(S.ModelList(), TRect2D{30, 30, 40, 40}, clRed);
  Hidden->SetVisible(false);
  ASSERT_TRUE(S.VP->RebuildDisplayList());
  EXPECT_EQ(S.VP->GetDisplayList(), (TVxDisplayList{In, Touching}));

  const int Before = S.Panel.Invalidates;
  S.VP->SetVisible(false);
  EXPECT_TRUE(S.VP->GetDisplayList().empty());
  EXPECT_FALSE(S.VP->Frame() && static_cast<TVxEntity*>(S.VP->Frame())->GetVisible());
  EXPECT_GT(S.Panel.Invalidates, Before);
  EXPECT_FALSE(S.VP->RebuildDisplayList());
  S.VP->SetVisible(true);
  EXPECT_EQ(S.VP->GetDisplayList(), (TVxDisplayList{In, Touching}));
}

// A rebuild asked for is collected when the list is next painted or looked
// at: it then holds the model as it is, and a list emptied or hidden since
// stays empty.
TEST_F(ViewportTest, ARebuildIsCollectedAtTheListsNextUse) {
  TPtBox* First = S.AddBox(S.ModelList(), TRect2D{10, 10, 20, 20}, clRed);
  ASSERT_TRUE(S.VP->RebuildDisplayList());
  TPtBox* Later = S.AddBox(S.ModelList(), TRect2D{30, 20, 150, 40}, clRed);
  ASSERT_TRUE(S.VP->Paint(S.Bmp.GetCanvas(), 0, false, 1));
  EXPECT_EQ(PixelColor(S.Bmp, 337, 350), RGBOf(clRed));
  EXPECT_EQ(S.VP->GetDisplayList(), (TVxDisplayList{First, Later}));

  ASSERT_TRUE(S.VP->RebuildDisplayList());
  S.VP->ClearDisplayList();
  EXPECT_TRUE(S.VP->GetDisplayList().empty());
  ASSERT_TRUE(S.VP->RebuildDisplayList());
  S.VP->SetVisible(false);
  EXPECT_TRUE(S.VP->GetDisplayList().empty());
}

TEST_F(ViewportTest, PaintClipsTheModelToTheFrame) {
  S.AddBox(S.ModelList(), TRect2D{10, 10, 150, 40}, clRed);
  S.VP->RebuildDisplayList();
  ASSERT_TRUE(S.VP->Paint(S.Bmp.GetCanvas(), 0, false, 1));
  // Model (50, 25) is pixel (337, 350): inside the frame.
  EXPECT_EQ(PixelColor(S.Bmp, 337, 350), RGBOf(clRed));
  EXPECT_EQ(PixelColor(S.Bmp, 436, 350), RGBOf(clRed));
  // Model (120, 25) lies beyond the frame's right edge (pixel 437).
  EXPECT_EQ(PixelColor(S.Bmp, 437, 350), RGBOf(clFuchsia));
  EXPECT_EQ(PixelColor(S.Bmp, 477, 350), RGBOf(clFuchsia));

  // Without clipping the model runs past the frame.
  ASSERT_TRUE(S.VP->Paint(S.Bmp.GetCanvas(), 0, true, 1));
  EXPECT_EQ(PixelColor(S.Bmp, 477, 350), RGBOf(clRed));

  // Hidden, or without a canvas, it paints nothing.
  S.VP->SetVisible(false);
  EXPECT_FALSE(S.VP->Paint(S.Bmp.GetCanvas(), 0, false, 1));
  EXPECT_FALSE(S.VP->Paint(nullptr, 0, false, 1));
}

TEST_F(ViewportTest, OneBitLinesOfTheBackBufferAreClippedToo) {
  // A 1-pixel line is rasterised by the back buffer itself.
  class TLine : public TPtBox {
   public:
    using TPtBox::TPtBox;
    bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double, int32_t) override {
      Canvas->Pen().Color = clBlue;
      Canvas->Pen().Width = 1;
      const TPoint A = Axes->PointToPixel(TPoint2D{Box.X1, Box.Y1});
      const TPoint B = Axes->PointToPixel(TPoint2D{Box.X2, Box.Y1});
      Canvas->MoveTo(A.X, A.Y);
      Canvas->LineTo(B.X, B.Y);
      return true;
    }
  };
  auto L = std::make_unique<TLine>(TRect2D{-50, 25, 150, 25.2}, clBlue);
  S.ModelList()->Add(std::move(L));
  S.VP->RebuildDisplayList();
  ASSERT_TRUE(S.VP->Paint(S.Bmp.GetCanvas(), 0, false, 1));
  EXPECT_EQ(PixelColor(S.Bmp, 300, 350), RGBOf(clBlue));
  EXPECT_EQ(PixelColor(S.Bmp, 200, 350), RGBOf(clFuchsia));
  EXPECT_EQ(PixelColor(S.Bmp, 450, 350), RGBOf(clFuchsia));
  EXPECT_FALSE(S.Bmp.Clipping());
}

// Restoring the clip after painting puts back exactly what was in force:
// no clip at all stays no clip, so drawing far out (beyond 10000 pixels)
// still reaches the canvas; an earlier clip still holds.
TEST_F(ViewportTest, PaintRestoresTheClipExactly) {
  S.AddBox(S.ModelList(), TRect2D{10, 10, 20, 20}, clRed);
  S.VP->RebuildDisplayList();

  TVxBitmap Wide;
  Wide.SetSize(10100, 4);
  Wide.Clear(Color32(clWhite));
  TVxCanvas32* C = Wide.GetCanvas();
  ASSERT_TRUE(S.VP->Paint(C, 0, false, 1));
  C->Brush().Color = clGreen;
  C->FillRect(TRect{10050, 0, 10060, 4});
  C->Pen().Color = clBlue;
  C->MoveTo(10070, 1);
  C->LineTo(10090, 1);
  EXPECT_EQ(PixelColor(Wide, 10055, 2), RGBOf(clGreen));
  EXPECT_EQ(PixelColor(Wide, 10080, 1), RGBOf(clBlue));

  // A clip set before painting is still in force afterwards.
  TVxCanvas32* B = S.Bmp.GetCanvas();
  B->SetClipRect(TRect{0, 0, 100, 100});
  S.Bmp.SetClipRect(TRect{0, 0, 100, 100});
  ASSERT_TRUE(S.VP->Paint(B, 0, false, 1));
  B->Brush().Color = clGreen;
  B->FillRect(TRect{50, 50, 150, 150});
  B->Pen().Color = clBlue;
  B->MoveTo(0, 120);
  B->LineTo(200, 120);
  EXPECT_EQ(PixelColor(S.Bmp, 60, 60), RGBOf(clGreen));
  EXPECT_EQ(PixelColor(S.Bmp, 120, 120), RGBOf(clFuchsia));
  EXPECT_TRUE(S.Bmp.Clipping());
}

TEST_F(ViewportTest, SelectedModelEntitiesAreDrawnOnlyWhileActive) {
  TPtBox* Box = S.AddBox(S.ModelList(), TRect2D{10, 10, 20, 20}, clRed);
  S.VP->RebuildDisplayList();
  Box->SetFlag(efSelected, true);
  ASSERT_TRUE(S.VP->Paint(S.Bmp.GetCanvas(), 0, false, 1));
  EXPECT_EQ(Box->Draws, 0);
}

TEST_F(ViewportTest, StreamAndXmlRoundTrip) {
  S.VP->SetCenterAndSize(TPoint2D{12.5, -3}, 40, 30);
  S.VP->SetVisible(false);
  TMemoryStream M;
  S.VP->SaveToStream(M);
  M.SetPosition(0);
  TVxViewPort R;
  R.LoadFromStream(M);
  EXPECT_EQ(M.Position(), M.Size());
  EXPECT_DOUBLE_EQ(R.CenterX(), 12.5);
  EXPECT_DOUBLE_EQ(R.CenterY(), -3);
  EXPECT_DOUBLE_EQ(R.Width(), 40);
  EXPECT_DOUBLE_EQ(R.Height(), 30);
  EXPECT_FALSE(R.Visible());
  EXPECT_DOUBLE_EQ(R.Axes()->XMax(), S.VP->Axes()->XMax());

  TVxXmlNode Node;
  S.VP->SaveToXml(&Node, "ViewPort");
  EXPECT_EQ(Node.GetAttribute("Visible"), "False");
  EXPECT_EQ(Node.GetAttribute("Center"), "(12.5,-3)");
  ASSERT_NE(Node.GetChildByName("Axes"), nullptr);
  TVxViewPort X;
  X.LoadFromXml(&Node);
  EXPECT_DOUBLE_EQ(X.CenterX(), 12.5);
  EXPECT_DOUBLE_EQ(X.Width(), 40);
  EXPECT_FALSE(X.Visible());
  // Missing attributes read as their defaults.
  TVxXmlNode Bare;
  TVxViewPort D;
  D.SetCenterAndSize(TPoint2D{1, 1}, 5, 5);
  D.LoadFromXml(&Bare);
  EXPECT_DOUBLE_EQ(D.Width(), 0);
  EXPECT_TRUE(D.Visible());
}
