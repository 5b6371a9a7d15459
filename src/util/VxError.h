// The exception every part of the system raises with a message text.
#pragma once

#include <stdexcept>
#include <string>

class EVxError : public std::runtime_error {
 public:
  explicit EVxError(const std::string& Message) : std::runtime_error(Message) {}
};
