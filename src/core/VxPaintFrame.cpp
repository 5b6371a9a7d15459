#include "VxPaintFrame.h"

#include <typeinfo>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxDocument.h"
#include "VxEntity.h"
#include "VxLayout.h"

TVxPaintFrame::TVxPaintFrame(TVxCanvas* Canvas, const IVxAxes* Axes)
    : FCanvas(Canvas), FAxes(Axes), FMap(Axes) {
  if (typeid(*Canvas) == typeid(TVxCanvas32)) {
    auto* C32 = static_cast<TVxCanvas32*>(Canvas);
    if (TVxBitmap* B = C32->Bitmap()) {
      FCanvas32 = C32;
      FBitmap = B;
      FBits = B->Bits();
      FWidth = B->Width();
      FHeight = B->Height();
      FHasExtent = true;
    }
    return;
  }
  FHasExtent = Canvas->DeviceSize(FWidth, FHeight);
}

bool TVxPaintFrame::LineWeightsShown(const TVxEntity* E) const {
  // An entity of a document with an active layout answers that layout's
  // setting (TVxEntity::GetLayout); only then is the answer kept.
  const TVxDocument* Doc = E->GetDocument();
  if (Doc && Doc == FLwtDocument) return FLwtShown;
  const TVxLayout* L = E->GetLayout();
  const bool Shown = L && L->LwtDisp();
  if (Doc && L && Doc->ActiveLayout() == L) {
    FLwtDocument = Doc;
    FLwtShown = Shown;
  }
  return Shown;
}
