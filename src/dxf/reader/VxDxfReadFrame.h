// The frame that every entity reader of the ENTITIES section shares: the
// common groups, one update bracket, the add to the owner list.  Only the
// entity readers' own sources include it.
#pragma once

#include <cmath>
#include <memory>
#include <optional>

#include "VxDxfReadEntites.h"
#include "VxEntityList.h"
#include "VxNumbers.h"

// What the frame of an entity reader gathers besides the entity's own
// groups.
struct TVxDxfReadEntites::TFrame {
  TVxEntities* Owner = nullptr;
  bool Paper = false;
  double Extrusion[3] = {0, 0, 1};
  // An index colour read and not yet set: a true colour right after it
  // sets every part of the colour anew, so then it is never set.
  int32_t Index = 0;
  // A true colour was read: it is the colour, whatever index colour (its
  // nearest, for readers without true colours) comes after it.
  bool TrueColor = false;
  // The entity's plane is seen from below (extrusion (0, 0, -1)): its
  // object coordinates run mirrored in X.
  bool Mirrored() const {
    // The usual extrusion, (0, 0, 1) or none given.
    if (Extrusion[0] == 0 && Extrusion[1] == 0 && Extrusion[2] > 0) return false;
    const double L = std::hypot(Extrusion[0], Extrusion[1], Extrusion[2]);
    if (!(L > 0) || !std::isfinite(L)) return false;
    return Extrusion[2] / L < 0 && std::fabs(Extrusion[0] / L) < 1.0 / 64 &&
           std::fabs(Extrusion[1] / L) < 1.0 / 64;
  }
};

template <class TEntity, class TOwn, class TFinish, class TOwnText>
TVxEntities* TVxDxfReadEntites::ReadEntity(TVxEntities* List, TOwn Own, TFinish Finish,
                                           TOwnText OwnText) {
  auto Entity = std::make_unique<TEntity>();
  // One update, when every group is in: the entity is worked out once,
  // not after each of its settings.
  Entity->BeginUpdate();
  Entity->InitWithDocument(GetDocument(), true);
  // Until it joins its list nobody hears the entity's changes.
  std::optional<TVxObject::TLooseScope> Loose;
  Loose.emplace(Entity.get());
  InitEntityDefaults(Entity.get());
  TFrame Frame;
  TVxDxfReader* const Groups = Reader();
  for (;;) {
    // The groups of numbers are taken from the file's bytes, the others
    // from the record.
    std::string_view Text;
    const int32_t Code = Groups->NextWithText(Text);
    if (Frame.Index != 0) {
      if (Code != 420) SetIndexColor(Entity.get(), Frame.Index);
      Frame.Index = 0;
    }
    if (Code == 0) {
      FNextName = Text;
      break;
    }
    if (Code == 62 && Frame.TrueColor) {
      // Its index colour still joins the drawing's colours.
      if (const int32_t N = DxfInt(Text, 256); N > 0 && N < 256) AddIndexColorOnce(N);
      continue;
    }
    if (Code == 420) Frame.TrueColor = true;
    if (Groups->IsPlainText(Text)) {
      switch (Code) {
        case 67: Frame.Paper = DxfInt(Text, 0) == 1; continue;
        case 210: Frame.Extrusion[0] = DxfReal(Text, 0.0); continue;
        case 220: Frame.Extrusion[1] = DxfReal(Text, 0.0); continue;
        case 230: Frame.Extrusion[2] = DxfReal(Text, 1.0); continue;
        case 62:
          if (const int32_t N = DxfInt(Text, 256); !Text.empty() && N > 0 && N < 256) {
            AddIndexColorOnce(N);
            Frame.Index = N;
            continue;
          }
          [[fallthrough]];
        default:
          // The common groups ReadCommonText takes are all among
          // IsCommonGroup's: the others go straight to the entity's own.
          if (IsCommonGroup(Code) ? ReadCommonText(Entity.get(), Code, Text, Frame.Owner)
                                  : OwnText(Code, Text))
            continue;
          break;
      }
    }
    const TVxDxfRecord& R = Current();
    if (ReadCommonGroup(Entity.get(), R, Frame.Owner)) continue;
    switch (R.Code) {
      case 67: Frame.Paper = DxfInt(R.Value, 0) == 1; break;
      case 210: Frame.Extrusion[0] = DxfReal(R.Value, 0.0); break;
      case 220: Frame.Extrusion[1] = DxfReal(R.Value, 0.0); break;
      case 230: Frame.Extrusion[2] = DxfReal(R.Value, 1.0); break;
      default: Own(R); break;
    }
  }
  const bool Keep = Finish(*Entity, Frame.Mirrored());
  // Of the texts of a dimension's block only the place is kept: they are
  // never worked out.
  if (!FTextsOnly) Entity->EndUpdate();
  Loose.reset();
  if (!Keep) return nullptr;
  TVxEntities* Owner = Frame.Owner;
  if (!Owner && Frame.Paper && !FBlockMode) Owner = PaperEntities();
  return AddToList(std::move(Entity), Owner, List);
}
