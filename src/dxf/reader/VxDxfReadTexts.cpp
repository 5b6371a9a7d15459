// TEXT, ATTRIB, MTEXT and ATTDEF: all become the text entity.

#include <cmath>
#include <cstring>

#include "VxCodec.h"
#include "VxColors.h"
#include "VxDocument.h"
#include "VxDxfColor.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReadFrame.h"
#include "VxDxfReadHeader.h"
#include "VxNumbers.h"
#include "VxText.h"
#include "VxTextStyle.h"

namespace {

double Num(const std::string& S, double Def = 0.0) {
  const double V = DxfReal(S, Def);
  return std::isfinite(V) ? V : Def;
}

int32_t HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The value of Count hexadecimal digits at Pos; -1 when they are not all
// there.
int64_t HexAt(const std::string& S, size_t Pos, size_t Count) {
  if (Pos + Count > S.size()) return -1;
  int64_t V = 0;
  for (size_t I = 0; I < Count; ++I) {
    const int32_t D = HexDigit(S[Pos + I]);
    if (D < 0) return -1;
    V = V * 16 + D;
  }
  return V;
}

// A "\U+XXXX" code at Pos (the backslash): its character appended to Out
// and Pos moved past it.  False, nothing done, for anything else.
bool TakeUnicode(const std::string& S, size_t& Pos, std::string& Out) {
  if (Pos + 2 >= S.size() || (S[Pos + 1] != 'U' && S[Pos + 1] != 'u') || S[Pos + 2] != '+')
    return false;
  int64_t Code = HexAt(S, Pos + 3, 4);
  if (Code < 0) return false;
  Pos += 7;
  // A character above U+FFFF comes as two codes, its surrogate pair.
  if (Code >= 0xD800 && Code < 0xDC00 && Pos + 6 < S.size() && S[Pos] == '\\' &&
      (S[Pos + 1] == 'U' || S[Pos + 1] == 'u') && S[Pos + 2] == '+')
    if (const int64_t Low = HexAt(S, Pos + 3, 4); Low >= 0xDC00 && Low < 0xE000) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
      Pos += 7;
    }
  AppendUtf8(Out, static_cast<char32_t>(Code));
  return true;
}

// A "\M+nXXXX" code: the two bytes XXXX of an East Asian code page n.
bool TakeMultibyte(const std::string& S, size_t& Pos, std::string& Out) {
  if (Pos + 2 >= S.size() || (S[Pos + 1] != 'M' && S[Pos + 1] != 'm') || S[Pos + 2] != '+')
    return false;
  const int64_t Page = HexAt(S, Pos + 3, 1);
  const int64_t Code = HexAt(S, Pos + 4, 4);
  if (Page < 0 || Code < 0) return false;
  static const char* const Charsets[] = {"", "CP932", "CP950", "CP949", "JOHAB", "GB18030"};
  if (Page < 1 || Page > 5) return false;
  const char Bytes[2] = {static_cast<char>(Code >> 8), static_cast<char>(Code & 0xFF)};
  try {
    Out += CharsetToUtf8(std::string_view(Bytes, 2), Charsets[Page]);
  } catch (const std::exception&) {
    return false;
  }
  Pos += 8;
  return true;
}

// The characters of a superscript (Up) or subscript written as such, one
// by one; False when one of them has no such character.
bool AsRaised(const std::string& Text, bool Up, std::string& Out) {
  static constexpr char32_t Supers[] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                        0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
  std::string S;
  for (const char C : Text) {
    char32_t U = 0;
    if (C >= '0' && C <= '9')
      U = Up ? Supers[C - '0'] : static_cast<char32_t>(0x2080 + (C - '0'));
    else if (const char* Signs = "+-=()"; std::strchr(Signs, C) && C != 0)
      U = static_cast<char32_t>((Up ? 0x207A : 0x208A) + (std::strchr(Signs, C) - Signs));
    else if (Up && C == 'n')
      U = 0x207F;
    else if (Up && C == 'i')
      U = 0x2071;
    else
      return false;
    AppendUtf8(S, U);
  }
  Out += S;
  return true;
}

// The numbers of a stacked fraction ("\S" up to ";") on one line: "3/4"
// for a fraction over a bar ("/") or a diagonal one ("#"); a superscript
// ("2^", the upper text alone) or a subscript ("^2") in the raised or
// lowered characters where these exist; the upper and the lower text side
// by side for a stack of both without a bar (tolerances).  Unshown counts
// the superscripts and subscripts that came in as plain characters.
std::string StackedText(const std::string& Stack, int32_t& Unshown) {
  const size_t At = Stack.find_first_of("/#^");
  if (At == std::string::npos) return Stack;
  const std::string Upper = Stack.substr(0, At), Lower = Stack.substr(At + 1);
  if (Stack[At] != '^') return Upper + "/" + Lower;
  if (Upper.empty() || Lower.empty()) {
    std::string Out;
    if (Upper.empty() && Lower.empty()) return Out;
    if (AsRaised(Upper.empty() ? Lower : Upper, !Upper.empty(), Out)) return Out;
    ++Unshown;
    return Upper + Lower;
  }
  return Upper + " " + Lower;
}

// The depth of the descenders below the base line, as a part of the
// height of the capitals (two units below to six above in the common
// drawing fonts).
constexpr double DescenderDepth = 1.0 / 3.0;

TVxTextAlign AttachmentAlign(int32_t Attachment, TVxTextAlign Old) {
  if (Attachment < 1 || Attachment > 9) return Old;
  return static_cast<TVxTextAlign>(Attachment - 1);
}

}  // namespace

std::string DecodeDxfUnicode(const std::string& Text) {
  if (Text.find('\\') == std::string::npos) return Text;
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size();) {
    if (Text[I] == '\\' && (TakeUnicode(Text, I, Out) || TakeMultibyte(Text, I, Out))) continue;
    Out += Text[I++];
  }
  return Out;
}

std::string StripMTextCodes(const std::string& Text, int32_t* Unshown, bool* Formatted) {
  int32_t Unraised = 0;
  bool Looks = false;
  // The text is UTF-8: every byte of a multi-byte character is 0x80 or
  // above, so none is taken for a backslash or a brace.
  std::string Out;
  Out.reserve(Text.size());
  const size_t N = Text.size();
  size_t I = 0;
  while (I < N) {
    const char C = Text[I];
    if (C == '{' || C == '}') {
      ++I;
      continue;
    }
    if (C != '\\') {
      Out += C;
      ++I;
      continue;
    }
    if (I + 1 >= N) break;  // a backslash at the very end is dropped
    const char Code = Text[I + 1];
    if (Code == 'P' || Code == 'N' || Code == 'X') {
      // Only the capital letter breaks the line; "\p" sets the paragraph's
      // indents and alignment up to its ";" like the other codes.  A column
      // break ("\N") starts the next column, and a dimension text's "\X"
      // puts what follows below the dimension line: both are a new line of
      // the text, not a join of the words about them.  A column break with
      // no text before it parts nothing.
      if (Code != 'N' || !Out.empty()) Out += "\r\n";
      I += 2;
    } else if (Code == '\\' || Code == '{' || Code == '}') {
      Out += Code;
      I += 2;
    } else if (Code == '~') {
      Out += ' ';  // a non-breaking space
      I += 2;
    } else if (TakeUnicode(Text, I, Out) || TakeMultibyte(Text, I, Out)) {
    } else if (Code == 'U' || Code == 'u' || Code == 'M' || Code == 'm') {
      // Not a whole code: the backslash stays as a character.
      Out += C;
      ++I;
    } else if (Code != 0 && std::strchr("LlOoKk", Code)) {
      // Underline, overline and strike-through, on and off: no argument.
      Looks = Looks || (Code == 'L' || Code == 'O' || Code == 'K');
      I += 2;
    } else {
      // A formatting code: with its argument up to ";" unless another
      // backslash comes first.  A stack stays as its text; the others
      // (colour, height, font, width, spacing, slant, alignment) are lost.
      Looks = Looks || Code != 'S';
      const size_t Semi = Text.find(';', I + 1);
      const size_t Slash = Text.find('\\', I + 2);
      if (Semi != std::string::npos && (Slash == std::string::npos || Slash > Semi)) {
        if (Code == 'S') Out += StackedText(Text.substr(I + 2, Semi - I - 2), Unraised);
        I = Semi + 1;
      } else
        I += 2;
    }
  }
  if (Unshown) *Unshown += Unraised;
  if (Formatted) *Formatted = Looks;
  return Out;
}

TVxTextStyle* TVxDxfReadEntites::TextStyleOfName(const std::string& Name) {
  TVxDocument* Doc = GetDocument();
  TVxTextStyles* Styles = Doc ? Doc->TextStyles() : nullptr;
  if (!Styles) return nullptr;
  // A text, attribute or attribute definition without a style (no group 7,
  // or an empty one) is in STANDARD, whatever style the header makes
  // current for new texts: the file's STANDARD in any letter case (the
  // table's first style, which that entry fills), or the program's own
  // Standard in a file that has none.
  if (Name.empty()) return Styles->Standard();
  const auto [It, Fresh] = FTextStyleCache.try_emplace(Name, nullptr);
  if (Fresh) It->second = Styles->GetItemByName(Name);
  return It->second;
}

void TVxDxfReadEntites::ReadText(TVxEntities* List) {
  // ATTRIB keeps its vertical alignment in 74 (its 73 is a field length).
  const bool Attrib = Current().Value == "ATTRIB";
  // Newer versions follow an ATTRIB's own groups with those of its line
  // (71 its kind, 72, 11 again) and of a multi-line attribute's embedded
  // text: the text's 71, 72 and 11 are those of its AcDbText part.
  bool AttribPart = false;
  // A multi-line attribute's embedded text (after group 101): its lines
  // are the attribute's value; group 1 before it holds the first only.
  bool InEmbedded = false;
  std::string Embedded;
  std::string Contents, Style;
  bool HasContents = false;
  TPoint2D First, Second;
  bool HasSecond = false;
  double Height = 2.5, Width = 1.0, Rotation = 0, Oblique = 0;
  int32_t Flags = 0, HAlign = 0, VAlign = 0;
  FObjectPlane = true;
  ReadEntity<TVxText>(
      List,
      [&](const TVxDxfRecord& R) {
        if (Attrib && ((R.Code == 100 && R.Value == "AcDbAttribute") || R.Code == 101))
          AttribPart = true;
        if (Attrib && R.Code == 101) InEmbedded = true;
        if (InEmbedded && (R.Code == 1 || R.Code == 3)) {
          Embedded += R.Value;
          return;
        }
        if (AttribPart && R.Code != 74) return;
        switch (R.Code) {
          case 1:
            Contents = R.Value;
            HasContents = true;
            break;
          case 7: Style = Reader()->TableName('S', R); break;
          case 10: First.X = Num(R.Value); break;
          case 20: First.Y = Num(R.Value); break;
          case 11:
            Second.X = Num(R.Value);
            HasSecond = true;
            break;
          case 21: Second.Y = Num(R.Value); break;
          case 40: Height = Num(R.Value, 2.5); break;
          case 41: Width = Num(R.Value, 1.0); break;
          case 50: Rotation = Num(R.Value); break;
          case 51: Oblique = Num(R.Value); break;
          case 71: Flags = DxfInt(R.Value, 0); break;
          case 72: HAlign = DxfInt(R.Value, 0); break;
          case 73:
            if (!Attrib) VAlign = DxfInt(R.Value, 0);
            break;
          case 74:
            if (Attrib) VAlign = DxfInt(R.Value, 0);
            break;
          default: break;
        }
      },
      [&](TVxText& E, bool Mirrored) {
        // A TEXT is taken literally but for its Unicode codes; the embedded
        // text of an attribute loses its formatting codes as an MTEXT's.
        Contents = Embedded.empty() ? DecodeDxfUnicode(Contents) : StripMTextCodes(Embedded);
        // A text whose string (group 1) the file has lost is left out and
        // said; an empty one (an attribute without a value) shows nothing.
        if (!HasContents && !InEmbedded) NoteLost("{} 个文字没有文字内容（组 1），未读入");
        if (Contents.empty()) return false;
        if (std::fabs(std::remainder(Oblique, 360.0)) > 1e-9)
          Reader()->NoteUnused("{} 个文字的倾斜角度未读入（本程序的文字没有倾斜角度，按正体显示）");
        // The justification: left texts stand at the first point, the others
        // at the second with the text's own alignment of that row and
        // column.  An aligned or fitted text runs from the first point to
        // the second: a bottom-left text along that line, its height
        // (aligned) or its width factor (fit) chosen so that it ends there.
        TPoint2D Position = First;
        TVxTextAlign Align = taBottomLeft;
        uint32_t Kinds = 1;
        double Span = 0;
        const bool Between = HAlign == 3 || HAlign == 5;
        if (Between) {
          const TPoint2D D{Second.X - First.X, Second.Y - First.Y};
          Span = HasSecond ? std::hypot(D.X, D.Y) : 0;
          if (Span > 0 && std::isfinite(Span)) {
            // The direction of the two points; the file's rotation where it
            // is that direction but for the rounding of the points.
            const double Along = std::atan2(D.Y, D.X) * 180.0 / M_PI;
            if (!(std::fabs(std::remainder(Along - Rotation, 360.0)) <= 1e-9)) Rotation = Along;
            Kinds |= HAlign == 3 ? tkfAligned : tkfFit;
            // A backward text starts at the second point and runs back to
            // the first.
            if ((Flags & 2) != 0) Position = Second;
          } else {
            Span = 0;
          }
        } else if (HAlign != 0 || VAlign != 0) {
          if (HasSecond) Position = Second;
          int32_t Row = VAlign == 3 ? 0 : VAlign == 2 ? 1 : 2;
          int32_t Column = HAlign == 1 ? 1 : HAlign == 2 ? 2 : 0;
          // Two rows the text entity does not have, as the nearest row at a
          // point moved by the difference: "bottom" stands at the foot of
          // the descenders, a descender's depth below the base line; "middle"
          // (centred both ways) halfway between the descenders' foot and the
          // capitals' top, half a descender below the middle of the capitals.
          double Lift = 0;
          if (HAlign == 4) {
            Row = 1;
            Column = 1;
            Lift = DescenderDepth / 2;
          } else if (VAlign == 1) {
            Lift = DescenderDepth;
          }
          if (Lift != 0 && Height > 0) {
            // Up in the text's own frame: turned with it, and the other way
            // for an upside-down text.
            double S, C;
            SinCosDeg(Rotation, S, C);
            const double Up = Lift * Height * ((Flags & 4) != 0 ? -1 : 1);
            Position.X -= S * Up;
            Position.Y += C * Up;
          }
          Align = static_cast<TVxTextAlign>(Row * 3 + Column);
        }
        if (Mirrored) {
          // Seen from the other side the text is mirrored: it runs the other
          // way along X with its glyphs reversed, its up side unchanged.
          Position.X = -Position.X;
          Rotation = -Rotation;
          Flags ^= 2;
        }
        E.SetKindsFlag(Kinds);
        E.SetContents(Contents);
        E.SetTextStyle(TextStyleOfName(Style));
        if (Height > 0) E.SetHeight(Height);
        E.SetAlignment(Align);
        E.SetPosition(Position);
        E.SetRotation(Rotation);
        if (Width > 0) E.SetWidthFactor(Width);
        E.SetBackward((Flags & 2) != 0);
        E.SetUpsidedown((Flags & 4) != 0);
        if (Span > 0 && E.DoUpdate(nullptr) && E.BoxWidth() > 0) {
          // The box grows with the height and the width factor alike.
          const double Factor = Span / E.BoxWidth();
          if (HAlign == 3)
            E.SetHeight(E.Height() * Factor);
          else
            E.SetWidthFactor(E.WidthFactor() * Factor);
        }
        return true;
      });
}

void TVxDxfReadEntites::ReadMText(TVxEntities* List) { ReadMTextLike(List, false); }

void TVxDxfReadEntites::ReadAttDef(TVxEntities* List) { ReadMTextLike(List, true); }

void TVxDxfReadEntites::ReadMTextLike(TVxEntities* List, bool AttDef) {
  std::string Contents, Style;
  TPoint2D Position, Direction;
  bool HasDirection = false;
  double Height = 2.5, LineSpace = 1.0, Rotation = 0;
  // The reference width other programs wrap the lines at (0: none).
  double Width = 0;
  int32_t Attachment = 1, FillColor = 7, FillFlag = 0, FillTrue = -1;
  // An attribute definition's flags: 2, a constant attribute.
  int32_t AttFlags = 0;
  // The border of a background mask, as a part of the height.
  double Border = 1.5;
  // The groups after 101 ("Embedded Object": the columns of a newer MTEXT)
  // use the same codes for other things.
  bool Embedded = false;
  // An ATTDEF's points lie in its plane, an MTEXT's are world points.
  FObjectPlane = AttDef;
  TVxEntities* Added = ReadEntity<TVxText>(
      List,
      [&](const TVxDxfRecord& R) {
        if (R.Code == 101) Embedded = true;
        if (Embedded) return;
        switch (R.Code) {
          case 1:
            if (AttDef)
              Contents = R.Value;
            else
              Contents += R.Value;
            break;
          case 3:
            if (!AttDef) Contents += R.Value;
            break;
          case 7: Style = Reader()->TableName('S', R); break;
          case 10: Position.X = Num(R.Value); break;
          case 20: Position.Y = Num(R.Value); break;
          case 11:
            if (!AttDef) {
              Direction.X = Num(R.Value);
              HasDirection = true;
            }
            break;
          case 21:
            if (!AttDef) Direction.Y = Num(R.Value);
            break;
          case 40: Height = Num(R.Value, 2.5); break;
          case 41:
            if (!AttDef) Width = Num(R.Value);
            break;
          case 44: LineSpace = Num(R.Value, 0.0); break;
          case 50: Rotation = Num(R.Value); break;
          case 63: FillColor = DxfInt(R.Value, 7); break;
          case 421:
            if (const int32_t V = DxfInt(R.Value, -1); V >= 0) FillTrue = V & 0xFFFFFF;
            break;
          case 45: Border = Num(R.Value, 1.5); break;
          case 71: Attachment = DxfInt(R.Value, 1); break;
          case 90: FillFlag = DxfInt(R.Value, 0); break;
          case 70:
            if (AttDef) AttFlags = DxfInt(R.Value, 0);
            break;
          default: break;
        }
      },
      [&](TVxText& E, bool Mirrored) {
        // In a block definition only a constant attribute shows its value
        // in every insert; the others show the value each insert gives
        // them (its ATTRIBs, read as texts of their own).
        if (AttDef && FBlockDefinition && (AttFlags & 2) == 0) {
          Reader()->NoteUnused(
              "块定义中的 {} 个非固定属性定义未作为文字读入"
              "（其值由各插入所带的属性显示）");
          return false;
        }
        // An attribute definition shows its default value as it stands; an
        // MTEXT loses its formatting codes.
        int32_t Unshown = 0;
        bool Formatted = false;
        Contents =
            AttDef ? DecodeDxfUnicode(Contents) : StripMTextCodes(Contents, &Unshown, &Formatted);
        if (Unshown > 0)
          Reader()->NoteUnused(
              "{} 个多行文字中的上标或下标没有对应的字符，"
              "已按普通文字读入（本程序的文字没有堆叠格式）",
              Unshown);
        if (Contents.empty()) return false;
        if (Formatted)
          Reader()->NoteUnused(
              "{} 个多行文字的行内格式（颜色、字高、字体、下划线等）未读入"
              "（本程序的文字没有行内格式，按文字自身的颜色和字高显示）");
        // The direction vector, when given, holds the rotation.
        if (HasDirection && (Direction.X != 0 || Direction.Y != 0))
          Rotation = std::atan2(Direction.Y, Direction.X) * 180.0 / M_PI;
        // An MTEXT's points are world points; an ATTDEF's lie in its plane.
        if (Mirrored && AttDef) {
          Position.X = -Position.X;
          Rotation = 180.0 - Rotation;
        }
        E.SetKindsFlag(AttDef ? 0 : 2);
        E.SetContents(Contents);
        E.SetTextStyle(TextStyleOfName(Style));
        if (Height > 0) E.SetHeight(Height);
        E.SetPosition(Position);
        E.SetRotation(Rotation);
        if (AttDef) E.SetWidthFactor(1.0);
        if (LineSpace >= 0.25) E.SetLineSpaceFactor(LineSpace);
        E.SetAlignment(AttachmentAlign(Attachment, E.Alignment()));
        TVxColor Fill;
        if (TVxColor* Old = E.FillColor()) Fill.CopyFrom(Old);
        if ((FillFlag & 1) != 0) {
          Fill.SetByKind(bkNone);
          Fill.SetColorType(ctIndexColor);
          Fill.SetIndexColor(static_cast<uint8_t>(FillColor));
          if (FillTrue >= 0 && (FillFlag & 2) == 0) {
            // A true colour, its index colour the nearest for readers
            // without true colours.
            Fill.SetColorType(ctTrueColor);
            Fill.SetTrueColor(TrueColorFromDxf(FillTrue));
          }
          // The mask has one colour and reaches 1.5 times the height about
          // the text.
          if ((FillFlag & 2) != 0)
            Reader()->NoteUnused(
                "{} 个多行文字的背景遮罩用绘图区的背景色，"
                "已改为所给的颜色（本程序的背景遮罩只有一种颜色）");
          if (std::fabs(Border - 1.5) > 1e-9)
            Reader()->NoteUnused("{} 个多行文字背景遮罩的边框偏移系数未读入，按 1.5 显示");
        } else {
          Fill.SetColorType(ctNone);
        }
        E.SetFillColor(&Fill);
        return true;
      });
  // Other programs wrap the lines at the reference width; the text entity
  // has none and keeps each line whole.  Said where a line is longer, as
  // the text came in and was worked out (the texts of a dimension's block
  // are never worked out).
  if (Added && Width > 0 && !FTextsOnly && Added->Count() > 0)
    if (const auto* T = dynamic_cast<const TVxText*>(Added->GetItem(Added->Count() - 1));
        T && T->BoxWidth() > Width)
      Reader()->NoteUnused(
          "{} 个多行文字的参考宽度未读入（本程序的文字没有宽度，不自动换行，"
          "比参考宽度长的行按一行显示）");
}
