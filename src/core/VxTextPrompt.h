// A prompt that asks for free text (a leader's note, a dimension's text):
// the command line then takes a blank as part of the text instead of as
// Enter, until the next prompt.
#pragma once

#include <string>

#include "VxDocument.h"

// The prompt kind of such a prompt: the current prompt, as pkCmd, on a
// command line that takes free text.
inline constexpr TVxPromptKind pkText = static_cast<TVxPromptKind>(3);

// A command line that can take free text; one that cannot shows the prompt
// as an ordinary one.
class IVxTextPromptLine {
 public:
  virtual ~IVxTextPromptLine() = default;
  // Makes Text the prompt and empties the input; a blank belongs to the
  // input until the next prompt.
  virtual void SetTextPrompt(const std::string& Text) = 0;
};
