/*
 * Checks single colours and the colour table built from them. A colour carries a kind, a type, a
 * palette index and an RGB value; the tests set one of these and read how the others follow,
 * directly, through a change handler or against a layout's background. The table tests bind a
 * table to the fixture's document and check which rows may be added, removed or made active.
 * Colours and tables are also saved to a binary stream and an XML node and loaded into a second
 * object, with the stream rewound before it is read again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../VxCoreFixture.h"
#include "VxColors.h"
#include "VxLayout.h"
#include "VxXml.h"

namespace {

// Reads the stream from its start and leaves the position at the end, so a later load from the
// same stream has to rewind first.
std::vector<uint8_t> Bytes(TMemoryStream& S) {
  std::vector<uint8_t> B(static_cast<size_t>(S.Size()));
  S.SetPosition(0);
  S.ReadBuffer(B.data(), S.Size());
  return B;
}

TEST(VxColor, NewColourAndNames) {
  TVxColor C;
  EXPECT_EQ(C.ColorType(), ctIndexColor);
  EXPECT_EQ(C.IndexColor(), 7);
  EXPECT_EQ(C.ByKind(), bkNone);
  EXPECT_EQ(C.TrueColor(), clWhite);
  EXPECT_EQ(C.Name(), "白色");

  // Name() lets the kind win over the value, while Name_() ignores the kind: index 3 under
  // bkByLayer gives "ByLayer" and "绿色". Without a value Name_() is empty.
  struct Case {
    TVxByKind Kind;
    TVxColorType Type;
    int Index;
    TColor True;
    const char* Name;
    const char* Name_;
  } Cases[] = {
      {bkNone, ctIndexColor, 1, 0, "红色", "红色"},
      {bkNone, ctIndexColor, 9, 0, "银色", "银色"},
      {bkNone, ctIndexColor, 12, 0, "Color 12", "Color 12"},
      {bkNone, ctIndexColor, 0, 0, "Color 0", "Color 0"},
      {bkNone, ctTrueColor, 0, RGB(1, 20, 255), "1, 20, 255", "1, 20, 255"},
      {bkByLayer, ctIndexColor, 3, 0, "ByLayer", "绿色"},
      {bkByBlock, ctIndexColor, 3, 0, "ByBlock", "绿色"},
      {bkNone, ctNone, 0, 0, "None", ""},
      {bkByLayer, ctNone, 0, 0, "ByLayer", ""},
  };
  for (const Case& K : Cases) {
    TVxColor X;
    if (K.Type == ctIndexColor) X.SetIndexColor(static_cast<uint8_t>(K.Index));
    if (K.Type == ctTrueColor) X.SetTrueColor(K.True);
    if (K.Type == ctNone) X.SetTrueColor(clNone);
    // The kind goes in last because setting a value can reset it to bkNone, as it does for colours
    // owned by an entity.
    X.SetByKind(K.Kind);
    EXPECT_EQ(X.Name(), K.Name) << K.Name;
    EXPECT_EQ(X.Name_(), K.Name_) << K.Name;
  }
}

TEST(VxColor, PaletteAndNearestIndex) {
  // Spot checks against the palette's table, $00BBGGRR.
  EXPECT_EQ(PaletteColor(1), RGB(0xFF, 0, 0));
  EXPECT_EQ(PaletteColor(8), RGB(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(PaletteColor(21), RGB(0xFF, 0x9F, 0x7F));
  EXPECT_EQ(PaletteColor(183), RGB(0x7F, 0x67, 0xCF));
  EXPECT_EQ(PaletteColor(250), RGB(0x2F, 0x30, 0x2F));
  EXPECT_EQ(PaletteColor(255), RGB(0xFF, 0xFF, 0xFF));
  // Only 1 to VxPaletteSize are palette indexes; the neighbours on both sides, 0 and 256, give
  // clNone.
  EXPECT_EQ(PaletteColor(0), clNone);
  EXPECT_EQ(PaletteColor(256), clNone);

  // Every palette entry finds itself, or the lowest index with the same RGB.
  for (int32_t I = 1; I <= VxPaletteSize; ++I) {
    // Duplicates make N smaller than I: entry 255 is white, and white is found at 7.
    int32_t N = NearestIndexColor(PaletteColor(I), -1);
    EXPECT_LE(N, I);
    EXPECT_EQ(PaletteColor(N), PaletteColor(I)) << I;
  }
  EXPECT_EQ(NearestIndexColor(clWhite, -1), 7);
  EXPECT_EQ(NearestIndexColor(RGB(255, 0, 0), -1), 1);
  // Entry 8 is 127, 127, 127, which is 3 away in summed channel differences, so 252 has to be
  // strictly closer to be chosen.
  EXPECT_EQ(NearestIndexColor(RGB(128, 128, 128), -1), 252);
  // A system colour is resolved first.
  EXPECT_EQ(NearestIndexColor(clWindow, -1), NearestIndexColor(ColorToRGB(clWindow), -1));

  // Asked again and again, in any order, every colour gets the nearest
  // entry (the first of equally near ones), as a search of the palette
  // finds it.
  const auto Search = [](TColor C) {
    // Distance is the sum of the three channel differences. The strict comparison below keeps the
    // lowest index on a tie.
    int32_t Best = 0, BestDist = INT32_MAX;
    for (int32_t I = 1; I <= VxPaletteSize; ++I) {
      const TColor P = PaletteColor(I);
      const int32_t D = std::abs(GetRValue(C) - GetRValue(P)) +
                        std::abs(GetGValue(C) - GetGValue(P)) +
                        std::abs(GetBValue(C) - GetBValue(P));
      if (D < BestDist) {
        Best = I;
        BestDist = D;
      }
    }
    return Best;
  };
  // The 4096 samples spread over all three channels; I = 100 gives RGB(116, 68, 6).
  std::vector<TColor> Colors;
  for (int32_t I = 0; I < 4096; ++I)
    Colors.push_back(RGB((I * 37) & 0xFF, (I * 11) >> 4 & 0xFF, I >> 4));
  for (int32_t Pass = 0; Pass < 2; ++Pass)
    for (size_t I = 0; I < Colors.size(); ++I) {
      // 997 is odd and so shares no factor with 4096: the second pass visits every colour once
      // more in another order, which would expose an answer that depends on earlier queries.
      const TColor C = Colors[Pass == 0 ? I : (I * 997) % Colors.size()];
      ASSERT_EQ(NearestIndexColor(C, -1), Search(C)) << C;
    }
}

// Setting an RGB value also stores the nearest palette index, and setting an index also stores
// that entry's RGB.
TEST(VxColor, SettersKeepBothValuesInStep) {
  TVxColor C;
  C.SetTrueColor(RGB(255, 0, 0));
  EXPECT_EQ(C.ColorType(), ctTrueColor);
  EXPECT_EQ(C.IndexColor(), 1);
  C.SetTrueColor(RGB(128, 128, 128));
  EXPECT_EQ(C.IndexColor(), 252);
  C.SetIndexColor(30);
  EXPECT_EQ(C.ColorType(), ctIndexColor);
  EXPECT_EQ(C.TrueColor(), RGB(0xFF, 0x78, 0));
  // Index 0 has no palette entry, so there is no RGB value to store.
  C.SetIndexColor(0);
  EXPECT_EQ(C.TrueColor(), clNone);
  EXPECT_EQ(C.RGBValue(), clNone);
  // clNone switches the type to ctNone and puts the stored values back to white and 7.
  C.SetTrueColor(clNone);
  EXPECT_EQ(C.ColorType(), ctNone);
  EXPECT_EQ(C.TrueColor(), clWhite);
  EXPECT_EQ(C.IndexColor(), 7);

  // A refused change leaves everything as it was.
  int Changed = 0;
  C.OnChanging() = [](TVxObject*, const std::string&, bool& Allow) { Allow = false; };
  C.OnChanged() = [&](TVxObject*, const std::string&) { ++Changed; };
  // The handler clears Allow, so the setter stores nothing and OnChanged stays silent.
  C.SetIndexColor(3);
  EXPECT_EQ(C.ColorType(), ctNone);
  EXPECT_EQ(Changed, 0);
}

// The owner decides: a new value on an entity's colour drops ByLayer, on a table item's colour it
// does not. The kind must be set before the value for this to show.
TEST(VxColor, EntityColoursLoseTheirKindLayerColoursKeepIt) {
  TTestEntity Entity;
  TVxColor OfEntity;
  OfEntity.SetOwner(&Entity);
  OfEntity.SetByKind(bkByLayer);
  OfEntity.SetIndexColor(3);
  EXPECT_EQ(OfEntity.ByKind(), bkNone);

  TTestItem Layer("L");
  TVxColor OfLayer;
  OfLayer.SetOwner(&Layer);
  OfLayer.SetByKind(bkByLayer);
  OfLayer.SetTrueColor(RGB(1, 2, 3));
  EXPECT_EQ(OfLayer.ByKind(), bkByLayer);
}

TEST(VxColor, IndexSevenContrastsWithTheBackground) {
  TVxColor Free;
  EXPECT_EQ(Free.RGBValue(), clWhite);  // no document

  TVxDocument Doc;
  TVxLayout* Layout = Doc.ActiveLayout();
  ASSERT_NE(Layout, nullptr);
  // Declared after Doc, so it is destroyed before the document it points to.
  TVxColor C;
  C.SetDocument(&Doc, false);
  Layout->SetBackColor(clWhite);
  EXPECT_EQ(C.RGBValue(), clBlack);
  Layout->SetBackColor(clBlack);
  EXPECT_EQ(C.RGBValue(), clWhite);
  Layout->SetBackColor(clAppWorkSpace);
  EXPECT_EQ(C.RGBValue(), clBlack);
  // Flags: 2 always black, 1 black for index 7 only.
  Layout->SetBackColor(clBlack);
  EXPECT_EQ(C.GetDrawRGB(2), clBlack);
  EXPECT_EQ(C.GetDrawRGB(1), clBlack);
  C.SetIndexColor(1);
  // Flag 1 leaves index 1 at its own red.
  EXPECT_EQ(C.GetDrawRGB(1), RGB(255, 0, 0));
  // No colour contrasts with the background too.
  C.SetTrueColor(clNone);
  Layout->SetBackColor(RGB(255, 255, 0));
  // The expected blue is yellow's complement, channel by channel.
  EXPECT_EQ(C.RGBValue(), RGB(0, 0, 255));
  Doc.InstallPart(TVxDocPart::Layouts, nullptr);  // no active layout
  EXPECT_EQ(C.RGBValue(), clWhite);
}

TEST(VxColor, BinaryRecordBytes) {
  TVxColor C;
  C.SetTrueColor(RGB(0x11, 0x22, 0x33));
  C.SetByKind(bkByBlock);
  TMemoryStream S;
  C.SaveToStream(S);
  int32_t N = NearestIndexColor(RGB(0x11, 0x22, 0x33), 1);
  // After the five object bytes come the kind, the type, four RGB bytes with red first, and the
  // palette index: 12 bytes in all.
  std::vector<uint8_t> Expected = {0xFF, 0xFF, 0xFF, 0xFF, 0,  // ID -1, not registered
                                   2,    2,    0x11, 0x22, 0x33, 0x00, static_cast<uint8_t>(N)};
  EXPECT_EQ(Bytes(S), Expected);
  EXPECT_EQ(S.Size(), TVxColor::RecordSize);

  TVxColor Back;
  S.SetPosition(0);
  Back.LoadFromStream(S);
  EXPECT_TRUE(Back.SameColor(&C));
  EXPECT_EQ(Back.ByKind(), bkByBlock);

  // A kind or type outside its range is refused.
  for (size_t At : {5u, 6u}) {
    // Byte 5 is the kind and byte 6 the type. Each pass spoils one of them and leaves the rest
    // valid.
    std::vector<uint8_t> Bad = Expected;
    Bad[At] = 9;
    TMemoryStream B;
    B.WriteBuffer(Bad.data(), static_cast<int64_t>(Bad.size()));
    // Without the rewind the load would fail for want of data, not because of the bad byte.
    B.SetPosition(0);
    TVxColor X;
    EXPECT_THROW(X.LoadFromStream(B), EVxError);
  }
}

TEST(VxColor, XmlAttributesAndDefaults) {
  TVxColor C;
  C.SetIndexColor(3);
  TVxXmlNode Node;
  C.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Color");
  EXPECT_EQ(Node.GetAttribute("ColorType"), "1");
  EXPECT_EQ(Node.GetAttribute("IndexColor"), "3");
  // 65280 is 0x00FF00, the green of index 3.
  EXPECT_EQ(Node.GetAttribute("TrueColor"), "65280");
  TVxColor Back;
  Back.LoadFromXml(&Node);
  EXPECT_TRUE(Back.SameColor(&C));

  TVxXmlNode Only;
  Only.SetAttributes("TypeID=\"101\" IndexColor=\"5\"");
  Back.LoadFromXml(&Only);
  // Without ColorType the reader falls back to ctNone yet still takes the index, so here index and
  // RGB are not brought into step.
  EXPECT_EQ(Back.ColorType(), ctNone);
  EXPECT_EQ(Back.IndexColor(), 5);
  EXPECT_EQ(Back.TrueColor(), clWhite);
  // A missing element leaves the colour unchanged.
  Back.LoadFromXml(nullptr);
  EXPECT_EQ(Back.IndexColor(), 5);
}

using VxColors = TVxDocFixture;

// Rows 0 and 1 are ByLayer and ByBlock, rows 2 to 10 the index colours 1 to 9. Added colours
// follow from row 11.
TEST_F(VxColors, NewTableAddAndRemoveRules) {
  TVxColors T;
  T.SetDocument(Doc.get(), true);
  ASSERT_EQ(T.Count(), 11);
  EXPECT_EQ(T.Active(), T.ByLayer());
  EXPECT_EQ(T.ByLayer()->ByKind(), bkByLayer);
  EXPECT_EQ(T.ByBlock()->ByKind(), bkByBlock);
  for (int32_t I = 2; I < 11; ++I) EXPECT_EQ(T.GetItem(I)->IndexColor(), I - 1);
  EXPECT_EQ(T.IndexOfName("  红色 "), 2);
  EXPECT_EQ(T.IndexOfName("bylayer"), 0);

  int Added = 0;
  T.OnAdd = [&](TVxObject*, TVxColor*) { ++Added; };
  EXPECT_FALSE(T.AddIndexColor(7));
  EXPECT_TRUE(T.AddIndexColor(12));
  EXPECT_EQ(Added, 1);
  EXPECT_EQ(T.Count(), 12);
  EXPECT_TRUE(Doc->IsObjectHeld(T.GetItem(11)));
  EXPECT_TRUE(T.AddTrueColor(RGB(1, 2, 3)));
  EXPECT_FALSE(T.AddTrueColor(RGB(1, 2, 3)));
  EXPECT_EQ(T.IndexOfColor(RGB(1, 2, 3), ctTrueColor), 12);
  EXPECT_EQ(T.IndexOfColor(7, ctNone), -1);

  // The 12 is a palette index, found in row 11; row 12 holds the true colour.
  EXPECT_TRUE(T.SetActiveColor(12, ctIndexColor));
  EXPECT_EQ(T.Active()->IndexColor(), 12);
  EXPECT_FALSE(T.RemoveAt(1));
  EXPECT_FALSE(T.RemoveAt(11));  // active
  EXPECT_TRUE(T.RemoveAt(2));    // index colours 1 to 9 may go

  // Brings back the removed row 2, drops the added rows and makes ByLayer active again; with true
  // the table ends up empty and without an active colour.
  T.Clear(false);
  EXPECT_EQ(T.Count(), 11);
  EXPECT_EQ(T.Active(), T.ByLayer());
  T.Clear(true);
  EXPECT_EQ(T.Count(), 0);
  EXPECT_EQ(T.Active(), nullptr);
}

TEST_F(VxColors, TableRoundTripsKeepOrderAndActive) {
  TVxColors T;
  T.SetDocument(Doc.get(), true);
  T.AddTrueColor(RGB(10, 20, 30));
  T.SetActiveIndex(11);

  TMemoryStream S;
  T.SaveToStream(S);
  TVxColors B;
  B.SetDocument(Doc.get(), true);
  S.SetPosition(0);
  B.LoadFromStream(S);
  // The target had its 11 default rows before loading, so 12 shows that loading replaces rows and
  // does not append them.
  ASSERT_EQ(B.Count(), 12);
  EXPECT_EQ(B.GetActiveIndex(), 11);
  EXPECT_EQ(B.Active()->TrueColor(), RGB(10, 20, 30));
  EXPECT_EQ(B.ByBlock(), B.GetItem(1));

  TVxXmlNode Node;
  T.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Colors");
  EXPECT_EQ(Node.GetChild(0)->Name(), "Color");
  TVxColors X;
  X.LoadFromXml(&Node);
  ASSERT_EQ(X.Count(), 12);
  EXPECT_EQ(X.GetActiveIndex(), 11);
  EXPECT_EQ(X.GetItem(0)->ByKind(), bkByLayer);
}

}  // namespace
