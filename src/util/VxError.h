// The exception every part of the system raises with a message text.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

class EVxError : public std::runtime_error {
 public:
  explicit EVxError(const std::string& Message) : std::runtime_error(Message) {}
};

// Memory ran out, told with a message of its own: a std::bad_alloc, so
// that it is answered as any other.
class EVxOutOfMemory : public std::bad_alloc {
 public:
  explicit EVxOutOfMemory(std::string Message) : FMessage(std::move(Message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

// What the user is told when memory ran out (std::bad_alloc).
inline constexpr const char* VxOutOfMemoryText = "内存不足";

// The text the user is shown for an error: VxOutOfMemoryText when memory
// ran out, else the error's own message.
std::string VxErrorText(const std::exception& E);
