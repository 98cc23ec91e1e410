#include "cli/CliOutput.h"

#include "files/FileAccess.h"
#include "files/StandardStreams.h"

namespace vodaraded {

void CliOutput::Fail(const std::string& reason) { context_.WriteError("vodaraded-cli: " + reason + "\n"); }

bool CliOutput::Print(const std::string& text) {
  const std::error_code error =
      context_.OutputClosedAtStart() ? make_error_code(FileError::kClosedAtStart) : context_.WriteOutput(text);
  if (error) {
    Fail(FailureDetail(kStandardOutputName, error));
    return false;
  }
  return true;
}

void CliOutput::ShowError(const std::string& text, const std::string&, const std::string& detail) {
  std::string message = text;
  message.erase(0, message.find_first_not_of(' '));
  Fail(detail.empty() ? message : message + ": " + detail);
}

}  // namespace vodaraded
