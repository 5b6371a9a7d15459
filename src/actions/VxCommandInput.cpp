/*
 * Turns typed text into a TVxInput that a command can switch on. VxPromptKeywords reads the
 * keyword list out of a prompt, and VxReadInput tries the text as Enter, keyword, point and number
 * in that order, the first match winning. VxDefaultValueText works the other way and picks the
 * text that shows a default value.
 */
#include "VxCommandInput.h"

#include <cmath>

#include "VxStrings.h"
#include "VxGeo2DBasic.h"
#include "VxNumbers.h"
#include "VxUtils.h"

namespace {

constexpr double SamePointEps = 1e-8;
constexpr double LongValue = 1e15;

}  // namespace

std::string VxDefaultValueText(double Value, const std::string& Shown) {
  if (!std::isfinite(Value) || Value == 0) return Shown;
  const bool Long = std::fabs(Value) >= LongValue && Shown.find_first_of("eE") == std::string::npos;
  // No digit from 1 to 9 means the text reads as zero: 1e-20 shown as "0.0000" is replaced, 0.5
  // shown as "0.5000" is kept.
  const bool ShowsZero = Shown.find_first_of("123456789") == std::string::npos;
  if (Long || ShowsZero) return FloatToStrG(Value, 15);
  return Shown;
}

TVxKeywords VxPromptKeywords(std::string_view Prompt, const std::vector<std::string>& Words) {
  TVxKeywords Result;
  const size_t Open = Prompt.find('[');
  // Without an opening bracket Close becomes npos too, so the one test below covers both missing
  // brackets.
  const size_t Close = Open == std::string_view::npos ? Open : Prompt.find(']', Open);
  if (Close == std::string_view::npos) return Result;
  const std::string_view List = Prompt.substr(Open + 1, Close - Open - 1);
  // Each item ends with its letters in parentheses: "放弃(U)".
  size_t Pos = 0;
  while (Pos < List.size()) {
    size_t End = List.find('/', Pos);
    if (End == std::string_view::npos) End = List.size();
    const std::string_view Item = List.substr(Pos, End - Pos);
    const size_t L = Item.rfind('(');
    const size_t R = Item.rfind(')');
    if (L != std::string_view::npos && R != std::string_view::npos && R > L + 1) {
      TVxKeyword K;
      K.Letter = vxtext::Lower(vxtext::Trim(Item.substr(L + 1, R - L - 1)));
      // Words are matched to the keywords accepted so far, not to the items:
      // "[Base(B)/Copy/Undo(U)]" with "base" and "undo" gives b/base and u/undo, as the item
      // without letters uses up no word and no index.
      if (Result.size() < Words.size()) K.Word = vxtext::Lower(Words[Result.size()]);
      Result.push_back(std::move(K));
    }
    Pos = End + 1;
  }
  return Result;
}

TVxInput VxReadInput(std::string_view Text, const TVxKeywords& Keywords,
                     const TVxInputBase& Where) {
  TVxInput In;
  In.Text = vxtext::Lower(vxtext::Trim(Text));
  const std::string& S = In.Text;
  if (S.empty()) {
    In.Kind = TVxInputKind::Enter;
    return In;
  }
  // Keywords come before points and numbers, so a keyword that is itself a digit is not read as a
  // number.
  for (size_t I = 0; I < Keywords.size(); ++I) {
    const TVxKeyword& K = Keywords[I];
    if ((!K.Letter.empty() && S == K.Letter) || (!K.Word.empty() && S == K.Word)) {
      In.Kind = TVxInputKind::Keyword;
      In.Keyword = static_cast<int32_t>(I);
      return In;
    }
  }
  TPoint2D P;
  bool Relative = false;
  if (ParsePointInput(S, P, Relative)) {
    if (Relative && Where.Base) P = TPoint2D{Where.Base->X + P.X, Where.Base->Y + P.Y};
    // A relative point or a distance and angle past the range of doubles
    // is no point.
    if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return In;
    // Kind is set only once the point has passed; the early returns leave it at its default,
    // Invalid.
    In.Kind = TVxInputKind::Point;
    In.Point = P;
    return In;
  }
  double Number = 0;
  if (TryStrToFloat(S, Number)) {
    In.Number = Number;
    if (!Where.Base || !Where.Towards) {
      In.Kind = TVxInputKind::Number;
      return In;
    }
    // A distance towards the cursor, which must show a direction.
    const TPoint2D& From = *Where.Base;
    if (!NotEqualPoint(From, *Where.Towards, SamePointEps)) return In;
    // With Base (10,10) and Towards (10,50), typing 5 gives the point (10,15). Only the direction
    // to the cursor counts, not how far away it is.
    const TPoint2D Towards = ShiftPoint(From, GetAngle(From, *Where.Towards), Number);
    if (!std::isfinite(Towards.X) || !std::isfinite(Towards.Y)) return In;
    In.Kind = TVxInputKind::Point;
    In.Point = Towards;
    return In;
  }
  return In;
}
