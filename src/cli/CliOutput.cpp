/*
 * Sends results to standard output and failures to standard error, both through the context the
 * object was built with. PrintJson renders a document and passes it to Print; a Print that fails
 * and a link failure given to Report both end in Fail, which puts the program's name in front and
 * ends the line.
 */
#include "cli/CliOutput.h"

#include "cli/CliWords.h"
#include "files/FileAccess.h"
#include "files/StandardStreams.h"
#include "registers/RegisterTable.h"

namespace vodaraded {

namespace {

std::string JsonText(const CliOutput::Json& document) {
  // The dump escapes U+0000..U+001F only. It is UTF-8 throughout, so a byte
  // 0xC2 always leads a character, and 0xC2 0x80..0x9F is U+0080..U+009F.
  const std::string dumped = document.dump(2, ' ', false, CliOutput::Json::error_handler_t::replace);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(dumped.size());
  for (std::size_t at = 0; at < dumped.size(); ++at) {
    auto byte = static_cast<unsigned char>(dumped[at]);
    const bool c1 = byte == 0xC2 && at + 1 < dumped.size() && static_cast<unsigned char>(dumped[at + 1]) <= 0x9F;
    if (byte != 0x7F && !c1) {
      text += dumped[at];
      continue;
    }
    if (c1) byte = static_cast<unsigned char>(dumped[++at]);
    text += "\\u00";
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

}  // namespace

void CliOutput::Fail(const std::string& reason) { context_.WriteError("vodaraded-cli: " + reason + "\n"); }

bool CliOutput::Print(const std::string& text) {
  // A stream closed at the start gets no write; its error code takes the same way out as a failed
  // write's.
  const std::error_code error =
      context_.OutputClosedAtStart() ? make_error_code(FileError::kClosedAtStart) : context_.WriteOutput(text);
  if (error) {
    Fail(cli::Detail(kStandardOutputName, error));
    return false;
  }
  return true;
}

bool CliOutput::PrintJson(const Json& document) { return Print(JsonText(document) + "\n"); }

CliOutput::Json CliOutput::RegisterJson(int number) {
  return {{"number", number}, {"label", InfoForRegister(number).label}};
}

void CliOutput::Report(const LinkFailure& failure) { Fail(cli::LinkFailureText(failure, context_.WindowRunning())); }

}  // namespace vodaraded
