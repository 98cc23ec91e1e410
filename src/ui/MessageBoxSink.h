#pragma once

#include "registers/ErrorSink.h"

namespace vodaraded {

// Failures as application-modal message boxes without an owner, with an OK
// button; the device or file and the system's reason go in the box's
// informative text, visible at once.
class MessageBoxSink final : public ErrorSink {
 public:
  void ShowError(const std::string& text, const std::string& caption, const std::string& detail) override;
};

}  // namespace vodaraded
