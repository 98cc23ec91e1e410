#include "CliOutput.h"

#include <cstdio>

#include "files/StandardStreams.h"

namespace vodaraded {

void Fail(const std::string& reason) { std::fprintf(stderr, "vodaraded-cli: %s\n", reason.c_str()); }

bool Print(const std::string& text) {
  if (auto error = WriteStandardOutput(text)) {
    Fail(FailureDetail(kStandardOutputName, error));
    return false;
  }
  return true;
}

void StderrSink::ShowError(const std::string& text, const std::string&, const std::string& detail) {
  std::string message = text;
  message.erase(0, message.find_first_not_of(' '));
  Fail(detail.empty() ? message : message + ": " + detail);
}

}  // namespace vodaraded
