#pragma once

#include <string>

#include "registers/ErrorSink.h"

namespace vodaraded {

// One line on stderr: "vodaraded-cli: reason".
void Fail(const std::string& reason);

// Writes a result on standard output. A result that does not get there is
// a failure like any other: it is said why, and false comes back.
bool Print(const std::string& text);

// The core's failures as lines on stderr.
class StderrSink final : public ErrorSink {
 public:
  void ShowError(const std::string& text, const std::string& caption, const std::string& detail) override;
};

}  // namespace vodaraded
