#pragma once

#include <system_error>

namespace vodaraded {

// Why the link failed where the system gives no reason of its own (system
// failures carry their errno in the system category, see SystemError).
enum class LinkError {
  kNotASerialDevice = 1,
  kNoPortChosen,
  kPortNotOpen,
  kLineStalled,  // the line took no byte within the write time-out
  kBoardKeepsSending,  // the line never fell quiet for a command
};

const std::error_category& LinkCategory();
std::error_code make_error_code(LinkError error);

}  // namespace vodaraded

template <>
struct std::is_error_code_enum<vodaraded::LinkError> : std::true_type {};
