// A test box that refers to a text style and a dimension style, as texts,
// dimensions and leaders do: what the clipboard and the external-reference
// blocks must move onto the drawing's own styles by name.
#pragma once

#include "EntityTestDoubles.h"
#include "VxDimStyles.h"
#include "VxTextStyle.h"

inline constexpr int32_t StyledBoxTypeID = 61;

class TStyledBox : public TTestBox {
  Q_GADGET
  Q_PROPERTY(TVxTextStyle* TextStyle READ TextStyle WRITE SetTextStyle)
  Q_PROPERTY(TVxDimStyle* DimStyle READ DimStyle WRITE SetDimStyle)

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return StyledBoxTypeID; }
  TVxTextStyle* TextStyle() const { return FTextStyle; }
  TVxDimStyle* DimStyle() const { return FDimStyle; }
  void SetTextStyle(TVxTextStyle* Value) {
    if (Value == FTextStyle || !BeforeModify("TextStyle")) return;
    FTextStyle = Value;
    AfterModify("TextStyle");
  }
  void SetDimStyle(TVxDimStyle* Value) {
    if (Value == FDimStyle || !BeforeModify("DimStyle")) return;
    FDimStyle = Value;
    AfterModify("DimStyle");
  }
  void CopyFrom(const TVxObject* Source) override {
    TTestBox::CopyFrom(Source);
    if (auto* S = dynamic_cast<const TStyledBox*>(Source)) {
      FTextStyle = S->FTextStyle;
      FDimStyle = S->FDimStyle;
    }
  }
  // Styles by name in the binary record, as the style-using entities keep
  // them.
  void SaveToStream(TStream& Stream) const override {
    TTestBox::SaveToStream(Stream);
    StreamWriteString(Stream, FTextStyle ? FTextStyle->Name() : std::string());
    StreamWriteString(Stream, FDimStyle ? FDimStyle->Name() : std::string());
  }
  void LoadFromStream(TStream& Stream) override {
    TTestBox::LoadFromStream(Stream);
    const std::string T = StreamReadString(Stream), D = StreamReadString(Stream);
    TVxDocument* Doc = GetDocument();
    FTextStyle = Doc && !T.empty() ? Doc->TextStyles()->GetItemByName(T) : nullptr;
    FDimStyle = Doc && !D.empty() ? Doc->DimStyles()->GetItemByName(D) : nullptr;
  }

 private:
  TVxTextStyle* FTextStyle = nullptr;
  TVxDimStyle* FDimStyle = nullptr;
};

inline void RegisterStyledBox(TEntityClassScope& Classes) {
  RegisterEntityTestClasses(Classes);
  Classes.Register<TStyledBox>(StyledBoxTypeID, "TStyledBox");
}
