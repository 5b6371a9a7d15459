// The frame that every entity reader of the ENTITIES section shares: the
// common groups, one update bracket, the add to the owner list.  Only the
// entity readers' own sources include it.
#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "VxDxfReadEntites.h"
#include "VxDxfRecordSeen.h"
#include "VxEntityList.h"
#include "VxNumbers.h"
#include "VxStrings.h"

class TVxLine;
class TVxRay;
class TVxXLine;
class TVxCircle;
class TVxArc;
class TVxEllipse;
class TVxPoint;
class TVxSolid;
class TVxInsert;
class TVxText;
class TVxPolyline;
class TVxLeader;
class TVxTolerance;

// The groups the record of an entity kind holds once, besides the handle,
// owner and layer every entity has: a second is a group of the next
// record, whose name group (0) the file has lost.  The entities of one
// point (10) and the texts (their point before an embedded object); the
// polylines' flags (70) and count (90); a leader's arrow, path and vertex
// count flags; a tolerance's text, style and point.
template <class TEntity>
TVxDxfRecordSeen VxDxfRecordSeenOf() {
  using TSeen = TVxDxfRecordSeen;
  if constexpr (std::is_same_v<TEntity, TVxLine> || std::is_same_v<TEntity, TVxRay> ||
                std::is_same_v<TEntity, TVxXLine> || std::is_same_v<TEntity, TVxCircle> ||
                std::is_same_v<TEntity, TVxArc> || std::is_same_v<TEntity, TVxEllipse> ||
                std::is_same_v<TEntity, TVxPoint> || std::is_same_v<TEntity, TVxSolid> ||
                std::is_same_v<TEntity, TVxInsert> || std::is_same_v<TEntity, TVxText>)
    return TSeen(TSeen::rsEntity, {10});
  else if constexpr (std::is_same_v<TEntity, TVxPolyline>)
    return TSeen(TSeen::rsEntity, {70, 90});
  else if constexpr (std::is_same_v<TEntity, TVxLeader>)
    return TSeen(TSeen::rsEntity, {71, 72, 76});
  else if constexpr (std::is_same_v<TEntity, TVxTolerance>)
    return TSeen(TSeen::rsEntity, {1, 3, 10});
  else
    return TSeen(TSeen::rsEntity);
}

// The extended data of an entity (the groups from 1000 up, each
// application's after its name in group 1001): whether some of it is left
// out.  Readers take the overrides of a dimension style (the data of the
// application "ACAD" opening with "DSTYLE") where Kept is xdStyle, and the
// whole data of "ACAD" where it is xdAcad (a hatch's: the origin of its
// pattern, which its pattern lines give too).
struct TVxDxfXDataSeen {
  bool LeftOut = false;
  void Take(int32_t Code, std::string_view Text, TVxDxfXDataKept Kept) {
    if (Code == 1001) {
      FAcad = vxtext::TrimView(Text) == "ACAD";
      FFirst = true;
    } else if (Code >= 1000 && Code <= 1071 && FFirst) {
      // The first group after the name says what the data is.
      FFirst = false;
      if (!FAcad || Kept == xdNone || (Kept == xdStyle && (Code != 1000 || Text != "DSTYLE")))
        LeftOut = true;
    }
  }

 private:
  bool FAcad = false, FFirst = false;
};

// What the frame of an entity reader gathers besides the entity's own
// groups.
struct TVxDxfReadEntites::TFrame {
  TVxEntities* Owner = nullptr;
  bool Paper = false;
  // A part that is no finite number is NaN (IsBadExtrusion).
  double Extrusion[3] = {0, 0, 1};
  // A transparency other than opaque (group 440).
  bool SeeThrough = false;
  // An index colour read and not yet set: a true colour right after it
  // sets every part of the colour anew, so then it is never set.
  int32_t Index = 0;
  // A true colour was read: it is the colour, whatever index colour (its
  // nearest, for readers without true colours) comes after it.
  bool TrueColor = false;
  // The groups read, for those of a record run into this one.
  TVxDxfRecordSeen Seen{TVxDxfRecordSeen::rsEntity};
  TVxDxfXDataSeen XData;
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

// The extrusion's part I from its text: NaN for a text that is no finite
// number, so that the extrusion counts as bad.
inline void TakeExtrusion(double (&E)[3], int I, std::string_view Text) {
  E[I] = DxfReal(Text, std::nan(""));
}

// An extrusion of no direction: zero, or with a part that is no finite
// number.  It is read as +Z.
inline bool IsBadExtrusion(const double (&E)[3]) {
  const double L = std::hypot(E[0], E[1], E[2]);
  return !(L > 0) || !std::isfinite(L);
}

// The extrusion leans away from the Z axis: an entity in object
// coordinates lies in a plane the drawing does not have.
inline bool IsTiltedExtrusion(const double (&E)[3]) {
  const double L = std::hypot(E[0], E[1], E[2]);
  if (!(L > 0) || !std::isfinite(L)) return false;
  return std::fabs(E[0] / L) > 1e-9 || std::fabs(E[1] / L) > 1e-9;
}

// The object coordinate system of an extrusion (DXF's arbitrary axis
// rule): its X and Y axes and the unit extrusion, as world vectors.
inline void ObjectAxes(const double (&N)[3], double (&X)[3], double (&Y)[3], double (&Z)[3]) {
  const double L = std::hypot(N[0], N[1], N[2]);
  for (int I = 0; I < 3; ++I) Z[I] = N[I] / L;
  // World Y crossed with the extrusion, or world Z for an extrusion far
  // from the Z axis.
  const bool NearZ = std::fabs(Z[0]) < 1.0 / 64 && std::fabs(Z[1]) < 1.0 / 64;
  X[0] = NearZ ? Z[2] : -Z[1];
  X[1] = NearZ ? 0.0 : Z[0];
  X[2] = NearZ ? -Z[0] : 0.0;
  const double XL = std::hypot(X[0], X[1], X[2]);
  for (int I = 0; I < 3; ++I) X[I] /= XL;
  Y[0] = Z[1] * X[2] - Z[2] * X[1];
  Y[1] = Z[2] * X[0] - Z[0] * X[2];
  Y[2] = Z[0] * X[1] - Z[1] * X[0];
}

// A transparency (group 440) other than opaque: 0x02000000 with an alpha
// below 255, or ByBlock (0x01000000).
inline bool IsSeeThrough(std::string_view Text) {
  int64_t V = 0;
  if (!TryStrToInt64(vxtext::TrimView(Text), V)) return false;
  return V != 0x020000FF && V != 0;
}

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
  Frame.Seen = VxDxfRecordSeenOf<TEntity>();
  // Whether the entity's points lie in its plane (the caller's word).
  const bool ObjectPlane = std::exchange(FObjectPlane, false);
  const auto PlanOf = std::exchange(FPlanOf, nullptr);
  const TVxDxfXDataKept Kept = std::exchange(FXDataKept, xdNone);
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
    // The groups of a record run into this one are not the entity's.
    if (Frame.Seen.Merged()) continue;
    if (Frame.Seen.Take(Code, Text)) {
      NoteMerged();
      continue;
    }
    if (Code == 62 && Frame.TrueColor) {
      // Its index colour still joins the drawing's colours.
      if (const int32_t N = DxfInt(Text, 256); N > 0 && N < 256) AddIndexColorOnce(N);
      continue;
    }
    if (Code == 420) Frame.TrueColor = true;
    if (Code >= 1000)
      Frame.XData.Take(Code, Groups->IsPlainText(Text) ? Text : Current().Value, Kept);
    if (Code == 440) {
      Frame.SeeThrough = IsSeeThrough(Groups->IsPlainText(Text) ? Text : Current().Value);
      continue;
    }
    if (Groups->IsPlainText(Text)) {
      switch (Code) {
        case 67: Frame.Paper = DxfInt(Text, 0) == 1; continue;
        case 210: TakeExtrusion(Frame.Extrusion, 0, Text); continue;
        case 220: TakeExtrusion(Frame.Extrusion, 1, Text); continue;
        case 230: TakeExtrusion(Frame.Extrusion, 2, Text); continue;
        case 62:
          if (!Text.empty()) {
            // The number is read once: a colour that is none is counted once.
            if (const int32_t N = DxfInt(Text, 256); N > 0 && N < 256) {
              AddIndexColorOnce(N);
              Frame.Index = N;
            } else {
              ApplyColorIndex(Entity.get(), N);
            }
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
      case 210: TakeExtrusion(Frame.Extrusion, 0, R.Value); break;
      case 220: TakeExtrusion(Frame.Extrusion, 1, R.Value); break;
      case 230: TakeExtrusion(Frame.Extrusion, 2, R.Value); break;
      default: Own(R); break;
    }
  }
  const bool Keep = Finish(*Entity, Frame.Mirrored());
  // Of the texts of a dimension's block only the place is kept: they are
  // never worked out.
  if (!FTextsOnly) Entity->EndUpdate();
  Loose.reset();
  if (!Keep) return nullptr;
  if (Frame.SeeThrough) NoteSeeThrough();
  if (Frame.XData.LeftOut && !FTextsOnly) NoteXDataLeftOut();
  // An entity on a tilted plane comes in as its plan where the drawing
  // can hold that, else as if its plane were the drawing's.
  std::unique_ptr<TVxEntity> Plan;
  if (ObjectPlane && IsBadExtrusion(Frame.Extrusion)) {
    NoteBadExtrusion();
  } else if (ObjectPlane && IsTiltedExtrusion(Frame.Extrusion)) {
    if (PlanOf) Plan = PlanOf(*Entity, Frame.Extrusion);
    if (Plan)
      NotePlan();
    else
      NoteTilted();
  }
  TVxEntities* Owner = Frame.Owner;
  if (!Owner && Frame.Paper && !FBlockMode) Owner = PaperEntities();
  if (Plan) return AddToList(std::move(Plan), Owner, List);
  return AddToList(std::move(Entity), Owner, List);
}
