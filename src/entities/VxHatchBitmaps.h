// A process-wide cache of the small selection pattern bitmap recoloured for
// a background and a foreground colour: the brush of selected filled areas
// (polylines, hatches, texts).  The cache owns its bitmaps for the whole
// run; callers use them and never free them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "VxGraphics.h"
#include "VxImage.h"

class TVxHatchBitmaps {
 public:
  TVxHatchBitmaps() = default;
  ~TVxHatchBitmaps();
  TVxHatchBitmaps(const TVxHatchBitmaps&) = delete;
  TVxHatchBitmaps& operator=(const TVxHatchBitmaps&) = delete;

  // The 4 x 4 pattern (24 bits per pixel) with its set pixels in ForeColor
  // and the others in BackColor, cached under the colour pair.
  const TVxImage* GetBitmap(TColor BackColor, TColor ForeColor);
  // Frees every cached bitmap, the last added first.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FBitmaps.size()); }

  // The set pixels of the selection pattern: row Y, column X, 4 x 4.
  static bool PatternBit(int32_t X, int32_t Y);

 private:
  std::vector<std::unique_ptr<TVxImage>> FBitmaps;
  std::unordered_map<std::string, TVxImage*> FMap;
};

// The one cache of the process.
TVxHatchBitmaps* GetHatchBitmaps();
