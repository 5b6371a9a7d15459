/*
 * Converts pen widths between stored numbers, text and pixels, and keeps a document's line-weight
 * settings. LineWeightToPixels gets no settings object; it reads the file-wide Mirrors, which
 * TVxLineWeights refreshes whenever its default weight, scale, by-layer or by-block weight is
 * written. All settings objects share that one copy, so the last one constructed or written
 * decides the pixel widths. The active weight is not mirrored and has no influence on them.
 */
#include "VxLineWeights.h"

#include <cmath>
#include <limits>

#include "VxHeldValues.h"
#include "VxColors.h"
#include "VxError.h"
#include "VxGeoText.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

// The order matters as well as the values: SetActiveIndex and GetActiveIndex exchange positions in
// this list, so 25 is index 10, and an inserted value would shift all later ones.
const TVxLineWeight LineWeightList[LineWeightCount] = {-1, -2, -3,  0,   5,   9,   13,  15,  18,
                                                       20, 25, 30,  35,  40,  50,  53,  60,  70,
                                                       80, 90, 100, 106, 120, 140, 158, 200, 211};

namespace {

TVxLineWeightMirrors Mirrors;

// Takes the wide type so that callers can test before narrowing to 16 bits; 65561 would otherwise
// wrap to 25 and pass.
bool InRange(int32_t Weight) { return Weight >= -3 && Weight <= 255; }

}  // namespace

const TVxLineWeightMirrors& LineWeightMirrors() { return Mirrors; }

std::string LineWeightToStr(int32_t Weight) {
  switch (Weight) {
    case -1: return "ByLayer";
    case -2: return "ByBlock";
    case -3: return "Default";
  }
  for (TVxLineWeight W : LineWeightList)
    if (W >= 0 && W == Weight) return FloatToStrF(W / 100.0, 2) + " mm";
  return std::string();
}

bool StrToLineWeight(const std::string& Text, TVxLineWeight& Weight) {
  // Compares with the texts LineWeightToStr makes, so the two directions cannot drift apart. "0.25
  // mm" gives 25; "0.250 mm" and "bylayer" match nothing.
  for (TVxLineWeight W : LineWeightList)
    if (LineWeightToStr(W) == Text) {
      Weight = W;
      return true;
    }
  return false;
}

int32_t LineWeightToPixels(int32_t Weight, double Factor) {
  if (Weight == -3)
    Weight = Mirrors.Default;
  else if (Weight == -2)
    Weight = Mirrors.ByBlock;
  else if (Weight == -1)
    Weight = Mirrors.ByLayer;
  // A marker is replaced only once: if its replacement is a marker too, the weight is still
  // negative here and gets the minimum width.
  if (Weight < 0) return 1;
  // Pixels per millimetre times millimetres: at scale and factor 1, weight 100 gives 3.78 and
  // rounds to 4, weight 25 gives 0.94 and rounds to 1.
  double N = std::nearbyint(96.0 / 25.4 * Mirrors.AdjustScale * Factor * Weight / 100.0);
  if (!(N >= 1)) return 1;  // also for a NaN factor
  // Converting a double beyond the integer range is undefined, so huge and infinite widths are
  // capped before the cast.
  if (N > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(N);
}

// ---------------------------------------------------------------------------
// TVxLineWeights

TVxLineWeights::TVxLineWeights() { UpdateMirrors(); }

void TVxLineWeights::UpdateMirrors() {
  Mirrors.Default = FDefault;
  Mirrors.AdjustScale = FAdjustScale;
}

bool TVxLineWeights::SetActiveWeight(TVxLineWeight Weight) {
  if (Weight == FActive || !InRange(Weight)) return false;
  if (!BeforeModify("Active")) return false;
  FActive = Weight;
  // Fired after the field is set, so a handler that asks for the active weight gets the new one.
  if (OnSelect) OnSelect(this, Weight);
  AfterModify("Active");
  return true;
}

bool TVxLineWeights::SetActiveWeight(int32_t Weight) {
  // The cast selects the 16-bit overload; without it this method would call itself forever.
  return InRange(Weight) && SetActiveWeight(static_cast<TVxLineWeight>(Weight));
}

void TVxLineWeights::SetActiveInt(int V) { SetActiveWeight(static_cast<int32_t>(V)); }

void TVxLineWeights::SetByLayer(TVxLineWeight Weight) {
  FByLayer = Weight;
  Mirrors.ByLayer = Weight;
}

void TVxLineWeights::SetByLayerInt(int V) {
  if (InRange(V)) SetByLayer(static_cast<TVxLineWeight>(V));
}

void TVxLineWeights::SetByBlock(TVxLineWeight Weight) {
  FByBlock = Weight;
  Mirrors.ByBlock = Weight;
}

void TVxLineWeights::SetByBlockInt(int V) {
  if (InRange(V)) SetByBlock(static_cast<TVxLineWeight>(V));
}

void TVxLineWeights::SetDefault(TVxLineWeight Weight) {
  if (Weight <= 0 || !InRange(Weight) || !BeforeModify("Default")) return;
  FDefault = Weight;
  Mirrors.Default = Weight;
  AfterModify("Default");
}

void TVxLineWeights::SetDefaultInt(int V) {
  if (InRange(V)) SetDefault(static_cast<TVxLineWeight>(V));
}

void TVxLineWeights::SetAdjustScale(double X) {
  if (!(X > 0) || !std::isfinite(X) || !BeforeModify("AdjustScale")) return;
  FAdjustScale = X;
  Mirrors.AdjustScale = X;
  AfterModify("AdjustScale");
}

bool TVxLineWeights::SetActiveIndex(int32_t Index) {
  if (Index < 0 || Index >= LineWeightCount) return false;
  return SetActiveWeight(LineWeightList[Index]);
}

int32_t TVxLineWeights::GetActiveIndex() const {
  for (int32_t I = 0; I < LineWeightCount; ++I)
    if (LineWeightList[I] == FActive) return I;
  // Reached for a weight that is in range but not listed, such as 26.
  return -1;
}

void TVxLineWeights::CopyFrom(const TVxObject* Source) {
  TVxObject::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxLineWeights*>(Source)) {
    FActive = S->FActive;
    FDefault = S->FDefault;
    FAdjustScale = S->FAdjustScale;
    UpdateMirrors();
  }
}

void TVxLineWeights::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteInteger(Stream, FActive);
  StreamWriteInteger(Stream, FDefault);
  StreamWriteDouble(Stream, FAdjustScale);
}

void TVxLineWeights::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  int32_t Active = StreamReadInteger(Stream);
  int32_t Default = StreamReadInteger(Stream);
  double Scale = VxReadHeldDouble(Stream, 1.0);
  // Tested before any of the three fields is assigned, so a bad record leaves them and the mirrors
  // as they were.
  if (!InRange(Active) || !InRange(Default)) throw EVxError("Invalid line weight");
  FActive = static_cast<TVxLineWeight>(Active);
  FDefault = Default > 0 ? static_cast<TVxLineWeight>(Default) : 25;
  FAdjustScale = (std::isfinite(Scale) && Scale > 0) ? Scale : 1.0;
  UpdateMirrors();
}

void TVxLineWeights::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("Active", IntToStr(FActive));
  Node->SetAttribute("Default", IntToStr(FDefault));
  Node->SetAttribute("AdjustScale", RealToText(FAdjustScale));
}

void TVxLineWeights::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxObject::LoadFromXml(Node);
  int32_t Active = vxstyles::IntAttr(Node, "Active", -3);
  int32_t Default = vxstyles::IntAttr(Node, "Default", 25);
  double Scale = vxstyles::FloatAttr(Node, "AdjustScale", 1.0);
  // Unlike the binary form, a bad value here is replaced instead of refused: an Active of 300
  // becomes -3, a Default of 0 becomes 25.
  FActive = static_cast<TVxLineWeight>(InRange(Active) ? Active : -3);
  FDefault = static_cast<TVxLineWeight>(InRange(Default) && Default > 0 ? Default : 25);
  FAdjustScale = (std::isfinite(Scale) && Scale > 0) ? Scale : 1.0;
  UpdateMirrors();
}
