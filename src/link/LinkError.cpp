/*
 * Lets the link's own failures travel as std::error_code: make_error_code pairs the enum's number
 * with one shared category, whose message() turns it back into text.
 */
#include "link/LinkError.h"

#include <string>

namespace vodaraded {

namespace {

class Category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "link"; }
  std::string message(int value) const override {
    switch (static_cast<LinkError>(value)) {
      case LinkError::kNotASerialDevice: return "not a serial device";
      case LinkError::kNoPortChosen: return "no serial port chosen";
      case LinkError::kPortNotOpen: return "the port is not open";
      case LinkError::kLineStalled: return "the line took no byte for a second";
      case LinkError::kBoardKeepsSending: return "the board keeps sending";
    }
    // An error_code can carry any int, so a number outside the enum, such as 0, still gets a text.
    return "link error " + std::to_string(value);
  }
};

}  // namespace

const std::error_category& LinkCategory() {
  // Categories compare by address, so codes are equal only while they share this single object.
  static const Category category;
  return category;
}

std::error_code make_error_code(LinkError error) { return {static_cast<int>(error), LinkCategory()}; }

}  // namespace vodaraded
