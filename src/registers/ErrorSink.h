#pragma once

#include <string>
#include <system_error>

namespace vodaraded {

// How the core tells the user that something failed. The GUI shows a modal
// message box, the CLI writes a line on stderr.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  // text and caption are the user-facing message; detail names the device
  // or file and the system's reason, and may be empty.
  virtual void ShowError(const std::string& text, const std::string& caption,
                         const std::string& detail) = 0;
};

// The detail of a failure: what it concerns and why, "/dev/ttyUSB0: Device
// or resource busy". Every detail is made here, so all read alike.
inline std::string FailureDetail(const std::string& subject, const std::string& reason) {
  return subject + ": " + reason;
}
inline std::string FailureDetail(const std::string& subject, std::error_code error) {
  return FailureDetail(subject, error.message());
}

}  // namespace vodaraded
