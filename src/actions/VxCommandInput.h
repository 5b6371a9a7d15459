// What a command makes of a line typed at one of its prompts.  Every command
// reads its input through VxReadInput, so that Enter, points in their typed
// forms, bare distances and the keywords of a prompt mean the same in every
// command, and refuses what it cannot use with one of the texts below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/VxGeoBase.h"

// The refusals on the command line.
inline constexpr const char* VxInvalidPoint = "无效的点.";
inline constexpr const char* VxPointNeeded = "需要点.";
inline constexpr const char* VxKeywordNeeded = "需要选项关键字.";
inline constexpr const char* VxPointOrKeywordNeeded = "需要点或选项关键字.";
// A command that makes new entities of what it is given was given only a
// paper layout's viewport frame, which belongs to its viewport.
inline constexpr const char* VxViewPortFrameRefused = "视口边框不能用于此命令.";

// One keyword of a prompt: the letter shown in brackets ("u" of "放弃(U)")
// and an optional long form ("undo"), both lower case.
struct TVxKeyword {
  std::string Letter;
  std::string Word;
};
using TVxKeywords = std::vector<TVxKeyword>;

// The keywords of a prompt's bracket list, in their order: "指定拉伸点或
// [基点(B)/复制(C)/放弃(U)/退出(X)]" gives b, c, u and x.  Words gives their
// long forms in the same order (fewer words leave the rest without one).
// A prompt without a bracket list has no keywords.
TVxKeywords VxPromptKeywords(std::string_view Prompt, const std::vector<std::string>& Words = {});

enum class TVxInputKind {
  Enter,    // an empty line (Enter, Space or a right click's text)
  Point,    // Point holds the point, relative input already added to Base
  Number,   // a bare number where no distance towards the cursor was asked
  Keyword,  // Keyword holds the index in the keyword list
  Invalid,  // none of these; Text holds what was typed
};

struct TVxInput {
  TVxInputKind Kind = TVxInputKind::Invalid;
  TPoint2D Point{0, 0};
  double Number = 0;
  int32_t Keyword = -1;
  // The typed text, trimmed and in lower case.
  std::string Text;

  bool Is(TVxInputKind K) const { return Kind == K; }
  // True for the keyword with index I.
  bool IsKeyword(int32_t I) const { return Kind == TVxInputKind::Keyword && Keyword == I; }
};

// Where a typed line is read relative to.
struct TVxInputBase {
  // The point "@dx,dy", "@dist<angle" and "@" start from; without one they
  // are read as absolute points.
  const TPoint2D* Base = nullptr;
  // With Base: a bare number is a distance from Base towards this point (the
  // cursor), giving a Point; it is Invalid when the cursor lies on Base.
  const TPoint2D* Towards = nullptr;
};

// The text of a length offered as a prompt's default, given the text of its
// usual form (Shown): a value of 1e15 or more (unless Shown is already in
// a scientific form), or one that is not zero but shows as zero, in the
// short general form (1.7e+308, 1e-20), so that the default reads as the
// value Enter takes.
std::string VxDefaultValueText(double Value, const std::string& Shown);

// Reads Text (trimmed, lower-cased): empty is Enter; a keyword's letter or
// long form is that keyword; then a point ("x,y", "dist<angle", relative
// forms with "@"); then a bare number (a distance when Towards is given);
// anything else is Invalid, as is a point past the range of doubles (a
// relative point or a distance added to a point far out).
TVxInput VxReadInput(std::string_view Text, const TVxKeywords& Keywords = {},
                     const TVxInputBase& Where = {});
