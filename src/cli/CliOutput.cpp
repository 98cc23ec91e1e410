#include "cli/CliOutput.h"

#include "cli/CliWords.h"
#include "files/FileAccess.h"
#include "files/StandardStreams.h"
#include "registers/RegisterTable.h"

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

bool CliOutput::PrintJson(const Json& document) {
  return Print(document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

CliOutput::Json CliOutput::RegisterJson(int number) {
  return {{"number", number}, {"label", InfoForRegister(number).label}};
}

void CliOutput::Report(const LinkFailure& failure) { Fail(cli::LinkFailureText(failure, context_.WindowRunning())); }

}  // namespace vodaraded
