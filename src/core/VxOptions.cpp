/*
 * Builds the four option objects for the given document, then sets the options object as owner of
 * each; the unique_ptr members delete them with it.
 */
#include "VxOptions.h"

TVxOptions::TVxOptions(TVxDocument* ADocument)
    : FDisplay(CreateWithDocument<TVxOptionDisplay>(ADocument, true)),
      FSelection(CreateWithDocument<TVxOptionSelection>(ADocument, true)),
      FGrips(CreateWithDocument<TVxOptionGrips>(ADocument, true)),
      FOSnap(CreateWithDocument<TVxOptionOSnap>(ADocument, true)) {
  FDisplay->SetOwner(this);
  FSelection->SetOwner(this);
  FGrips->SetOwner(this);
  FOSnap->SetOwner(this);
}

TVxOptions::~TVxOptions() = default;
