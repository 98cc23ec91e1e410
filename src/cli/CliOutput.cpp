#include "cli/CliOutput.h"

#include "cli/CliWords.h"
#include "files/FileAccess.h"
#include "files/StandardStreams.h"

namespace vodaraded {

void CliOutput::Fail(const std::string& reason) { context_.WriteError("vodaraded-cli: " + reason + "\n"); }

bool CliOutput::Print(const std::string& text) {
  const std::error_code error =
      context_.OutputClosedAtStart() ? make_error_code(FileError::kClosedAtStart) : context_.WriteOutput(text);
  if (error) {
    Fail(cli::Detail(kStandardOutputName, error));
    return false;
  }
  return true;
}

void CliOutput::Report(const LinkFailure& failure) { Fail(cli::LinkFailureText(failure, context_.WindowRunning())); }

}  // namespace vodaraded
