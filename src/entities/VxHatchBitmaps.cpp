/*
 * Builds a recoloured bitmap on the first request for its colour pair and returns the same pointer
 * afterwards; the vector owns the images, the map merely points at them.
 */
#include "VxHatchBitmaps.h"

#include "util/VxNumbers.h"

namespace {

// The selection pattern, top row first, left column first (1 = set).
constexpr uint8_t SelPen[4][4] = {
    {1, 0, 1, 0},
    {0, 0, 0, 1},
    {1, 0, 1, 0},
    {0, 1, 0, 0},
};

}  // namespace

TVxHatchBitmaps::~TVxHatchBitmaps() { Clear(); }

bool TVxHatchBitmaps::PatternBit(int32_t X, int32_t Y) {
  if (X < 0 || X > 3 || Y < 0 || Y > 3) return false;
  return SelPen[Y][X] != 0;
}

const TVxImage* TVxHatchBitmaps::GetBitmap(TColor BackColor, TColor ForeColor) {
  // The separator keeps pairs apart: 1 and 23 give "1|23", 12 and 3 give "12|3".
  const std::string Key = IntToStr(BackColor) + "|" + IntToStr(ForeColor);
  if (auto It = FMap.find(Key); It != FMap.end()) return It->second;
  auto Image = std::make_unique<TVxImage>(4, 4, pfRGB24);
  // Nothing is stored on failure, so a later call tries again.
  if (Image->Empty()) return nullptr;
  for (int32_t X = 0; X < 4; ++X)
    for (int32_t Y = 0; Y < 4; ++Y) Image->SetPixel(X, Y, PatternBit(X, Y) ? ForeColor : BackColor);
  TVxImage* Result = Image.get();
  FBitmaps.push_back(std::move(Image));
  FMap.emplace(Key, Result);
  return Result;
}

// Pointers handed out by GetBitmap dangle after this.
void TVxHatchBitmaps::Clear() {
  FMap.clear();
  while (!FBitmaps.empty()) FBitmaps.pop_back();
}

TVxHatchBitmaps* GetHatchBitmaps() {
  static TVxHatchBitmaps Cache;
  return &Cache;
}
