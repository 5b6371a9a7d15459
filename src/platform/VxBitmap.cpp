/*
 * Keeps a 32-bit pixel buffer inside a QImage and draws into it directly through a cached pointer,
 * FBits. A size change drops the canvas, replaces the image, refreshes the pointer and the clip
 * rectangle, and then notifies listeners. Lines run from the canvas through LineWith to the pixel
 * target, which clips them and writes the pixels. DashPos travels along that path by reference, so
 * a dash pattern continues from one line of a path to the next until MoveTo resets it. Change
 * notices are held back while an update count is open.
 */
#include "VxBitmap.h"

#include <algorithm>
#include <cstring>

#include <QImage>

#include "util/VxError.h"

// ---------------------------------------------------------------------------
// TVxThreadObject

namespace {

// Guards the lock counters of every lock object.
std::mutex& ThreadObjectLock() {
  // A local static is built on first use, and C++ guarantees that this happens once even with
  // several threads, so objects created during program start can already lock.
  static std::mutex M;
  return M;
}

// Expands run lengths into one byte per pixel, starting with an on run: {3, 3} becomes 1 1 1 0 0
// 0. Runs must not be negative, since the cast to size_t would make them huge.
TVxDashPattern MakePattern(std::initializer_list<int> Runs) {
  TVxDashPattern P;
  uint8_t On = 1;
  for (int Run : Runs) {
    P.insert(P.end(), static_cast<size_t>(Run), On);
    On = On ? 0 : 1;
  }
  return P;
}

}  // namespace

void TVxThreadObject::Lock() {
  {
    // The count goes up before the wait for FLock, so LockCount includes threads still waiting.
    // The shared guard is released before that wait. If it were kept, a waiting thread would stall
    // the counters of all other objects, and an owner asking for LockCount would never get an
    // answer.
    std::lock_guard<std::mutex> G(ThreadObjectLock());
    ++FLockCount;
  }
  FLock.lock();
}

void TVxThreadObject::Unlock() {
  FLock.unlock();
  std::lock_guard<std::mutex> G(ThreadObjectLock());
  --FLockCount;
}

int32_t TVxThreadObject::LockCount() const {
  std::lock_guard<std::mutex> G(ThreadObjectLock());
  return FLockCount;
}

void TVxThreadObject::EndUpdate() {
  // Ending an update sends no notice for changes held back meanwhile. The caller has to call
  // Changed afterwards, as Assign does.
  if (FUpdateCount <= 0) throw EVxError("Unpaired TVxThreadObject.EndUpdate");
  --FUpdateCount;
}

void TVxThreadObject::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Dash patterns

const TVxDashPattern& DashPatternDash() {
  static const TVxDashPattern P = MakePattern({18, 6});
  return P;
}

const TVxDashPattern& DashPatternDot() {
  static const TVxDashPattern P = MakePattern({3, 3});
  return P;
}

const TVxDashPattern& DashPatternDashDot() {
  static const TVxDashPattern P = MakePattern({9, 6, 3, 6});
  return P;
}

const TVxDashPattern& DashPatternDashDotDot() {
  static const TVxDashPattern P = MakePattern({9, 3, 3, 3, 3, 3});
  return P;
}

// ---------------------------------------------------------------------------
// TVxBitmap

TVxBitmap::TVxBitmap() : FImage(std::make_unique<QImage>()) {}

TVxBitmap::~TVxBitmap() {
  // The canvas goes before the image because it holds a pointer to it.
  Lock();
  FCanvas.reset();
  *FImage = QImage();
  FBits = nullptr;
  Unlock();
}

bool TVxBitmap::SetSize(int32_t NewWidth, int32_t NewHeight) {
  NewWidth = std::max(NewWidth, 0);
  NewHeight = std::max(NewHeight, 0);
  // An unchanged size leaves the pixels, canvas and clip rectangle as they are. Callers can rely
  // on the false result to know that nothing was rebuilt.
  if (NewWidth == FWidth && NewHeight == FHeight) return false;
  ChangeSize(NewWidth, NewHeight);
  Changed();
  if (OnResize) OnResize(this);
  return true;
}

void TVxBitmap::ChangeSize(int32_t NewWidth, int32_t NewHeight) {
  // Pointers obtained earlier from GetCanvas are invalid after this, so callers must fetch the
  // canvas again after a resize. The old image is then released before the new one is allocated,
  // which avoids holding both in memory. The old pixels are not carried over and the new ones
  // start uninitialised.
  DeleteCanvas();
  *FImage = QImage();
  FBits = nullptr;
  if (NewWidth > 0 && NewHeight > 0) {
    QImage Image(NewWidth, NewHeight, QImage::Format_ARGB32);
    // QImage reports a failed allocation by being null. The bitmap is brought to a consistent 0 x
    // 0 state before the throw, so it remains usable.
    if (Image.isNull()) {
      FWidth = 0;
      FHeight = 0;
      ResetClipRect();
      HandleChanged();
      throw EVxError("Can't allocate the DIB handle");
    }
    *FImage = std::move(Image);
    // FBits must be fetched again whenever FImage is replaced. Rows of a 32-bit QImage have no
    // padding, which is why pixel (X, Y) can be found at Y * FWidth + X throughout.
    FBits = reinterpret_cast<TColor32*>(FImage->bits());
  }
  FWidth = NewWidth;
  FHeight = NewHeight;
  ResetClipRect();
  HandleChanged();
}

void TVxBitmap::HandleChanged() {
  if (FCanvas) FCanvas->SetHandle(Empty() ? nullptr : FImage.get());
  if (OnHandleChanged) OnHandleChanged(this);
}

TVxCanvas32* TVxBitmap::GetCanvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TVxCanvas32>(this);
    // Drawing on the canvas is reported as a change of the bitmap. The captured pointer stays
    // valid because the bitmap owns the canvas.
    FCanvas->OnChange = [this](TVxCanvas* Sender) { CanvasChanged(Sender); };
  }
  return FCanvas.get();
}

void TVxBitmap::DeleteCanvas() {
  if (FCanvas) {
    FCanvas->SetHandle(nullptr);
    FCanvas.reset();
  }
}

void TVxBitmap::CanvasChanged(TVxCanvas*) { Changed(); }

void TVxBitmap::SetClipRect(const TRect& R) {
  FClipRect.Left = std::clamp(R.Left, 0, FWidth);
  FClipRect.Top = std::clamp(R.Top, 0, FHeight);
  // The lower bound is the Left just stored, so a reversed rectangle becomes empty instead of
  // negative: in a bitmap 100 wide, Left 50 and Right 20 give 50 to 50. Left must be clamped
  // first, or the bounds passed to std::clamp could be in the wrong order.
  FClipRect.Right = std::clamp(R.Right, FClipRect.Left, FWidth);
  FClipRect.Bottom = std::clamp(R.Bottom, FClipRect.Top, FHeight);
  FClipping = !(FClipRect == BoundsRect());
}

void TVxBitmap::ResetClipRect() {
  FClipRect = BoundsRect();
  FClipping = false;
}

// Repaints Part on a surface widened by Reach, then puts the surrounding pixels back, so drawing
// that spills over the edge of Part has room without leaving traces. Paint must not resize the
// bitmap, because the saved rows are addressed by the old bounds. FillRect and Scroll ignore the
// clip rectangle, so what Paint does with them outside the widened area is not undone.
void TVxBitmap::RepaintPart(const TRect& Part, int32_t Reach, TColor32 FillColor,
                            const std::function<void()>& Paint) {
  const TRect P{std::clamp(Part.Left, 0, FWidth), std::clamp(Part.Top, 0, FHeight),
                std::clamp(Part.Right, 0, FWidth), std::clamp(Part.Bottom, 0, FHeight)};
  if (Empty() || P.Left >= P.Right || P.Top >= P.Bottom) return;
  // 64-bit sums keep a very large Reach from overflowing. Part 10 to 20 with Reach 3 gives 7 to
  // 23, cut to the bitmap.
  const int64_t R = std::max(Reach, 0);
  const TRect E{static_cast<int32_t>(std::max<int64_t>(P.Left - R, 0)),
                static_cast<int32_t>(std::max<int64_t>(P.Top - R, 0)),
                static_cast<int32_t>(std::min<int64_t>(P.Right + R, FWidth)),
                static_cast<int32_t>(std::min<int64_t>(P.Bottom + R, FHeight))};
  // The pixels of E around Part, kept to be put back.
  const auto Cols = static_cast<size_t>(E.Right - E.Left);
  std::vector<TColor32> Kept(Cols * static_cast<size_t>(E.Bottom - E.Top));
  auto Row = [&](int32_t Y) { return FBits + static_cast<ptrdiff_t>(Y) * FWidth + E.Left; };
  for (int32_t Y = E.Top; Y < E.Bottom; ++Y)
    std::memcpy(Kept.data() + Cols * static_cast<size_t>(Y - E.Top), Row(Y),
                Cols * sizeof(TColor32));
  // The destructor also runs when Paint throws. It sets the full bitmap as clip, so a clip
  // rectangle set before the call is lost.
  struct TReset {
    TVxBitmap* B;
    ~TReset() { B->ResetClipRect(); }
  } Reset{this};
  SetClipRect(E);
  Clear(FillColor);
  Paint();
  for (int32_t Y = E.Top; Y < E.Bottom; ++Y) {
    const TColor32* From = Kept.data() + Cols * static_cast<size_t>(Y - E.Top);
    TColor32* To = Row(Y);
    // Rows above and below Part are restored whole. In the other rows just the margins are: for
    // columns 7 to 23 around 10 to 20, the first 3 and the last 3 of 16 pixels.
    if (Y < P.Top || Y >= P.Bottom) {
      std::memcpy(To, From, Cols * sizeof(TColor32));
      continue;
    }
    std::memcpy(To, From, static_cast<size_t>(P.Left - E.Left) * sizeof(TColor32));
    const auto Right = static_cast<size_t>(P.Right - E.Left);
    std::memcpy(To + Right, From + Right, (Cols - Right) * sizeof(TColor32));
  }
  Changed();
}

TColor32* TVxBitmap::ScanLine(int32_t Y) const {
  // The clip rectangle is not considered here, so writing through the returned row can change
  // clipped pixels.
  if (Empty() || Y < 0 || Y >= FHeight) return nullptr;
  return FBits + static_cast<ptrdiff_t>(Y) * FWidth;
}

TColor32* TVxBitmap::PixelAt(int32_t X, int32_t Y) const {
  // Honours the clip rectangle, unlike GetPixel, so SetPixel silently ignores clipped positions.
  if (!FBits || X < FClipRect.Left || X >= FClipRect.Right || Y < FClipRect.Top ||
      Y >= FClipRect.Bottom)
    return nullptr;
  return FBits + static_cast<ptrdiff_t>(Y) * FWidth + X;
}

TColor32 TVxBitmap::GetPixel(int32_t X, int32_t Y) const {
  // The 0 returned outside the bitmap cannot be told from a stored pixel of value 0.
  if (Empty() || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  return FBits[static_cast<ptrdiff_t>(Y) * FWidth + X];
}

void TVxBitmap::SetPixel(int32_t X, int32_t Y, TColor32 Value) {
  // Sends no change notice; code that sets pixels one by one must call Changed itself when done.
  if (TColor32* P = PixelAt(X, Y)) *P = Value;
}

void TVxBitmap::Clear(TColor32 FillColor) {
  if (Empty()) return;
  if (FClipping) {
    for (int32_t Y = FClipRect.Top; Y < FClipRect.Bottom; ++Y) {
      TColor32* Row = FBits + static_cast<ptrdiff_t>(Y) * FWidth;
      std::fill(Row + FClipRect.Left, Row + FClipRect.Right, FillColor);
    }
  } else {
    std::fill(FBits, FBits + static_cast<ptrdiff_t>(FWidth) * FHeight, FillColor);
  }
  Changed();
}

void TVxBitmap::Scroll(int32_t DX, int32_t DY) {
  if (Empty() || (DX == 0 && DY == 0)) return;
  // A shift by a full width or height leaves nothing to move. Returning here also keeps the byte
  // count below positive. Pixels uncovered by a smaller shift keep their old values until the
  // caller repaints them.
  if (DX <= -FWidth || DX >= FWidth || DY <= -FHeight || DY >= FHeight) {
    Changed();
    return;
  }
  // The part of each row that stays in the bitmap, copied row by row in
  // the order that reads every row before it is written over.
  const int32_t From = std::max(0, -DX), To = std::max(0, DX);
  const size_t Bytes = static_cast<size_t>(FWidth - std::abs(DX)) * sizeof(TColor32);
  auto Move = [&](int32_t Y) {
    TColor32* Row = FBits + static_cast<ptrdiff_t>(Y) * FWidth;
    const TColor32* Source = FBits + static_cast<ptrdiff_t>(Y - DY) * FWidth;
    // With DY = 0 source and target share a row and overlap, which memmove allows and memcpy does
    // not.
    std::memmove(Row + To, Source + From, Bytes);
  };
  if (DY > 0) {
    for (int32_t Y = FHeight - 1; Y >= DY; --Y) Move(Y);
  } else {
    for (int32_t Y = 0; Y < FHeight + DY; ++Y) Move(Y);
  }
  Changed();
}

// X2 and Y2 are exclusive, unlike in HorzLine and VertLine. The area is limited by the bitmap and
// not by the clip rectangle, and reversed coordinates fill nothing.
void TVxBitmap::FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) {
  if (!Empty()) {
    X1 = std::clamp(X1, 0, FWidth);
    X2 = std::clamp(X2, 0, FWidth);
    Y1 = std::clamp(Y1, 0, FHeight);
    Y2 = std::clamp(Y2, 0, FHeight);
    for (int32_t Y = Y1; Y < Y2 && X1 < X2; ++Y) {
      TColor32* Row = FBits + static_cast<ptrdiff_t>(Y) * FWidth;
      std::fill(Row + X1, Row + X2, Value);
    }
  }
  Changed();
}

void TVxBitmap::HorzLine(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) {
  Target().HorzLine(X1, Y, X2, Value);
}

void TVxBitmap::VertLine(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) {
  Target().VertLine(X, Y1, Y2, Value);
}

void TVxPixelTarget::HorzLine(int32_t X1, int32_t Y, int32_t X2, TColor32 Value) const {
  if (!Bits || Y < Clip.Top || Y >= Clip.Bottom) return;
  if (X2 < X1) std::swap(X1, X2);
  // Both ends are inclusive, hence the - 1 on the exclusive clip edge and the + 1 in the fill.
  X1 = std::max(X1, Clip.Left);
  X2 = std::min(X2, Clip.Right - 1);
  if (X1 > X2) return;
  TColor32* Row = Bits + static_cast<ptrdiff_t>(Y) * Width;
  std::fill(Row + X1, Row + X2 + 1, Value);
}

void TVxPixelTarget::VertLine(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value) const {
  if (!Bits || X < Clip.Left || X >= Clip.Right) return;
  if (Y2 < Y1) std::swap(Y1, Y2);
  Y1 = std::max(Y1, Clip.Top);
  Y2 = std::min(Y2, Clip.Bottom - 1);
  for (ptrdiff_t Off = static_cast<ptrdiff_t>(Y1) * Width + X; Y1 <= Y2; ++Y1, Off += Width)
    Bits[Off] = Value;
}

namespace {

using Int128 = __int128;

// Narrowing and widening again gives the same value exactly when nothing was cut off.
bool FitsInt64(Int128 V) { return V == static_cast<int64_t>(V); }

// The divisions are done in 64 bits whenever both operands fit (nearly
// always), the wide division only for lines of extreme length.
int64_t FloorDiv(Int128 A, Int128 B) {  // B > 0
  if (FitsInt64(A) && FitsInt64(B)) {
    const int64_t A64 = static_cast<int64_t>(A), B64 = static_cast<int64_t>(B);
    int64_t Q = A64 / B64;
    // C++ division rounds towards zero, so a negative quotient with a remainder is one too high:
    // -7 / 2 gives -3, corrected to -4.
    if ((A64 % B64 != 0) && (A64 < 0)) --Q;
    return Q;
  }
  Int128 Q = A / B;
  if ((A % B != 0) && (A < 0)) --Q;
  return static_cast<int64_t>(Q);
}

int64_t CeilDiv(Int128 A, Int128 B) {  // B > 0
  if (FitsInt64(A) && FitsInt64(B)) {
    const int64_t A64 = static_cast<int64_t>(A), B64 = static_cast<int64_t>(B);
    int64_t Q = A64 / B64;
    // Here the positive side needs the correction: 7 / 2 gives 3, raised to 4, while -7 / 2 is
    // already -3.
    if ((A64 % B64 != 0) && (A64 > 0)) ++Q;
    return Q;
  }
  Int128 Q = A / B;
  if ((A % B != 0) && (A > 0)) ++Q;
  return static_cast<int64_t>(Q);
}

}  // namespace

void TVxBitmap::Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L) {
  LineWith(X1, Y1, X2, Y2, Value, L, DashPattern.data(), DashPattern.size());
}

void TVxBitmap::LineWith(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L,
                         const uint8_t* Pat, size_t PatLen) {
  Target().Line(X1, Y1, X2, Y2, Value, L, Pat, PatLen, DashPos);
  Changed();
}

void TVxPixelTarget::Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value, bool L,
                          const uint8_t* Pat, size_t PatLen, int32_t& DashPos) const {
  const int64_t N = static_cast<int64_t>(PatLen);
  // A pattern of no or one entry counts as solid.
  const bool Patterned = N > 1;
  // The difference of two 32-bit coordinates can need 33 bits.
  const int64_t DX = int64_t(X2) - X1;
  const int64_t DY = int64_t(Y2) - Y1;

  if (!Patterned && (DX == 0 || DY == 0)) {
    // Solid horizontal and vertical lines are filled as runs.
    if (DX == 0) {
      // The run leaves out the end point, which L adds below: from Y 5 to Y 2 it fills 3 to 5. A
      // line of zero length therefore draws its point just when L is set.
      if (DY > 0)
        VertLine(X1, Y1, Y2 - 1, Value);
      else if (DY < 0)
        VertLine(X1, Y2 + 1, Y1, Value);
    } else {
      if (DX > 0)
        HorzLine(X1, Y1, X2 - 1, Value);
      else
        HorzLine(X2 + 1, Y1, X1, Value);
    }
    if (L) SetPixel(X2, Y2, Value);
    return;
  }

  if (Patterned && ((DX == 0 && DY > -2 && DY < 2) || (DY == 0 && DX > -2 && DX < 2))) {
    // A single step of a dashed path.
    if (DashPos <= 0) {
      if (Pat[0] == 1) SetPixel(X1, Y1, Value);
      DashPos = 1;
    }
    if (DX != 0 || DY != 0) {
      // DashPos is the pattern index of the next pixel. In a pattern of 6 it may stand at 6 after
      // a full round, which means index 0 again.
      if (DashPos >= N) DashPos = 0;
      if (Pat[DashPos] == 1) SetPixel(X2, Y2, Value);
      ++DashPos;
    }
    return;
  }

  // Bresenham in a frame (U major, V minor) in which both deltas are
  // non-negative; the pixels are visited from the first point on.  Clipping
  // finds the first and last pixel index inside ClipRect exactly, so that a
  // clipped line has the very pixels of the unclipped one.
  const bool XMajor = (DX < 0 ? -DX : DX) > (DY < 0 ? -DY : DY);
  const int64_t MajD = XMajor ? DX : DY;
  const int64_t MinD = XMajor ? DY : DX;
  // Coordinates are mirrored by sign so that both axes run upwards: X from 10 to 4 becomes U from
  // -10 to -4. The clip limits are mirrored alike, which swaps lower and upper.
  const int64_t SU = MajD >= 0 ? 1 : -1;
  const int64_t SV = MinD >= 0 ? 1 : -1;
  const int64_t A = MajD * SU;
  const int64_t B = MinD * SV;
  const int64_t U1 = SU * (XMajor ? X1 : Y1);
  const int64_t V1 = SV * (XMajor ? Y1 : X1);

  const int64_t MajLo = XMajor ? Clip.Left : Clip.Top;
  const int64_t MajHi = (XMajor ? Clip.Right : Clip.Bottom) - 1;
  const int64_t MinLo = XMajor ? Clip.Top : Clip.Left;
  const int64_t MinHi = (XMajor ? Clip.Bottom : Clip.Right) - 1;
  const int64_t UL = SU > 0 ? MajLo : -MajHi;
  const int64_t UR = SU > 0 ? MajHi : -MajLo;
  const int64_t VL = SV > 0 ? MinLo : -MinHi;
  const int64_t VR = SV > 0 ? MinHi : -MinLo;

  // The dash phase of pixel 0; a continued path does not draw its joint.
  const bool Continued = DashPos > 0;
  // Pixel 0 of a continued line is the end point of the previous one, so it takes that point's
  // phase.
  const int64_t Base = Continued ? DashPos - 1 : 0;
  int64_t IFirst = Continued ? 1 : 0;
  int64_t ILast = L ? A : A - 1;

  // The pixels lie within the box U1 .. U1 + A, V1 .. V1 + B: a line whose
  // box misses ClipRect draws nothing.
  bool Visible = Bits != nullptr && UL <= UR && VL <= VR && U1 <= UR && U1 + A >= UL && V1 <= VR &&
                 V1 + B >= VL;
  if (Visible) {
    // Pixel i lies at U1 + i, so the major axis limits the index directly.
    IFirst = std::max(IFirst, UL - U1);
    ILast = std::min(ILast, UR - U1);
    // v(i) = V1 + floor((2 B i + A) / (2 A)); ties step the minor axis.
    // v runs from V1 to V1 + B, so a side is looked for only where the line
    // crosses it.
    if (B != 0) {
      // The smallest i with v(i) >= VL, found by solving the formula for i. With A = 10, B = 5, V1
      // = 0 and VL = 2 this is 30 / 10 = 3, where v is 2, while v(2) is still 1. The side below
      // takes the largest i before v passes VR: for VR = 2 it is floor(49 / 10) = 4. The products
      // can exceed 64 bits, hence Int128.
      if (V1 < VL) IFirst = std::max(IFirst, CeilDiv(Int128(2) * A * (VL - V1) - A, Int128(2) * B));
      if (V1 + B > VR)
        ILast = std::min(ILast, FloorDiv(Int128(2) * A * (VR - V1 + 1) - 1 - A, Int128(2) * B));
    }
  }

  if (Visible && IFirst <= ILast) {
    const int64_t W = Width;
    // From the first point (the common case) the minor axis starts at V1.
    const int64_t V = IFirst == 0 ? V1 : V1 + FloorDiv(Int128(2) * B * IFirst + A, Int128(2) * A);
    // E tells whether the next pixel steps the minor axis, which it does from 0 upwards. At pixel
    // 0 it is 2B - A, so A = 10 and B = 5 give 0 and an immediate step, matching v(1) = 1.
    // Computing it for IFirst is what makes a clipped line follow the unclipped one.
    int64_t E = static_cast<int64_t>(Int128(2) * B * (IFirst + 1) - A - Int128(2) * A * (V - V1));
    const int64_t U = U1 + IFirst;
    const int64_t PX = XMajor ? SU * U : SV * V;
    const int64_t PY = XMajor ? SV * V : SU * U;
    const ptrdiff_t StepU = static_cast<ptrdiff_t>(SU * (XMajor ? 1 : W));
    const ptrdiff_t StepV = static_cast<ptrdiff_t>(SV * (XMajor ? W : 1));
    const int64_t TwoA = 2 * A;
    const int64_t TwoB = 2 * B;
    ptrdiff_t Off = static_cast<ptrdiff_t>(PY * W + PX);
    int64_t Count = ILast - IFirst + 1;
    TColor32* const Pix = Bits;
    if (!Patterned) {
      SolidRun<int64_t>(Pix, Off, Count, E, TwoA, TwoB, StepU, StepV, Value);
    } else {
      // Pixels cut off at the start still use up pattern entries, so dashes do not shift when a
      // line is clipped.
      int64_t Phase = (Base + IFirst) % N;
      for (;;) {
        if (Pat[Phase] == 1) Pix[Off] = Value;
        if (++Phase == N) Phase = 0;
        if (--Count == 0) break;
        if (E >= 0) {
          Off += StepV;
          E -= TwoA;
        }
        E += TwoB;
        Off += StepU;
      }
    }
  }

  // The next line of the path goes on from the end point's phase, whether
  // or not the pixels were inside the bitmap.
  const int64_t Next = Base + A + 1;
  // The result stays in 1 to N, because 0 would mean a new path. With N = 6, a new line of A = 6
  // ends on phase 0 and leaves DashPos at 1.
  DashPos = Patterned ? static_cast<int32_t>((Next - 1) % N + 1) : 1;
}

// The open update count merges the notices of SetSize and the copy into one Changed at the end.
// OnResize and OnHandleChanged still fire. A null Source empties the bitmap.
void TVxBitmap::Assign(const TVxBitmap* Source) {
  BeginUpdate();
  try {
    if (!Source) {
      SetSize(0, 0);
    } else {
      SetSize(Source->Width(), Source->Height());
      if (!Empty() && !Source->Empty()) {
        std::memcpy(FBits, Source->Bits(),
                    static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight) * sizeof(TColor32));
        FOuterColor = Source->OuterColor();
      }
    }
  } catch (...) {
    // The count must be lowered on failure too, or later changes would never be reported.
    EndUpdate();
    throw;
  }
  EndUpdate();
  Changed();
}

void TVxBitmap::AssignImage(const QImage& Source) {
  BeginUpdate();
  try {
    SetSize(Source.width(), Source.height());
    if (!Empty()) {
      const QImage Conv = Source.convertToFormat(QImage::Format_ARGB32);
      // Rows are copied singly through Qt's own row access, so no assumption about the converted
      // image's row length is needed.
      for (int32_t Y = 0; Y < FHeight; ++Y)
        std::memcpy(ScanLine(Y), Conv.constScanLine(Y), static_cast<size_t>(FWidth) * 4);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Changed();
}

// ---------------------------------------------------------------------------
// TVxCanvas32

TVxCanvas32::TVxCanvas32(TVxBitmap* Bitmap) : FBitmap(Bitmap) {
  if (FBitmap && !FBitmap->Empty()) SetHandle(&FBitmap->Image());
}

void TVxCanvas32::MoveTo(int32_t X, int32_t Y) {
  // A new path starts its dash pattern from the beginning.
  if (FBitmap) FBitmap->DashPos = 0;
  FPenPos = TPoint{X, Y};
}

void TVxCanvas32::LineTo(int32_t X, int32_t Y) {
  const TVxPen& P = Pen();
  // The bitmap's own line code draws one-pixel lines only; wide and geometric pens go to the base
  // canvas.
  if (P.Width != 1 || P.Geometric || !FBitmap) {
    TVxCanvas::LineTo(X, Y);
    return;
  }
  PenLine(X, Y);
}

void TVxCanvas32::Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TVxPen& P = Pen();
  if (P.Width != 1 || P.Geometric || !FBitmap) {
    MoveTo(X1, Y1);
    LineTo(X2, Y2);
    return;
  }
  FBitmap->DashPos = 0;
  FPenPos = TPoint{X1, Y1};
  PenLine(X2, Y2);
}

void TVxCanvas32::PenLine(int32_t X, int32_t Y) {
  const TVxPen& P = Pen();
  // An invisible pen draws nothing but still moves the position below, so the next line starts in
  // the right place.
  if (P.Style != psClear && P.Mode != pmNop) {
    // The pen style's pattern stands in for the bitmap's own for this line.
    const TVxDashPattern* Pattern = nullptr;
    switch (P.Style) {
      case psDash: Pattern = &DashPatternDash(); break;
      case psDot: Pattern = &DashPatternDot(); break;
      case psDashDot: Pattern = &DashPatternDashDot(); break;
      case psDashDotDot: Pattern = &DashPatternDashDotDot(); break;
      case psUserStyle: Pattern = &UserPattern; break;
      // Other styles leave Pattern null, which the line code treats as solid.
      default: break;
    }
    const TColor32 Value = Color32(P.Color);
    if (Pattern)
      FBitmap->LineWith(FPenPos.X, FPenPos.Y, X, Y, Value, true, Pattern->data(), Pattern->size());
    else
      FBitmap->LineWith(FPenPos.X, FPenPos.Y, X, Y, Value, true, nullptr, 0);
  }
  FPenPos = TPoint{X, Y};
}

bool TVxBitmap::SaveToPng(const std::string& FileName) const {
  // An empty bitmap returns false without any attempt to write; otherwise the result is that of
  // QImage.
  if (Empty()) return false;
  return FImage->save(QString::fromStdString(FileName), "PNG");
}
