#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "cli/CliContext.h"
#include "link/LinkSink.h"

namespace vodaraded {

// What vodaraded-cli tells its user, through the run's context: results on
// standard output, failures as lines "vodaraded-cli: reason" on standard
// error, the link's failures among them.
class CliOutput final : public LinkSink {
 public:
  explicit CliOutput(CliContext& context) : context_(context) {}

  void Fail(const std::string& reason);

  // Writes a result on standard output. A result that does not get there is
  // a failure like any other: it is said why, and false comes back.
  bool Print(const std::string& text);
  // A JSON document as the result; text from outside (a board's, a user's
  // note) that is no UTF-8 has its bad bytes replaced, and every control
  // character in it is escaped, DEL and U+0080..U+009F too: a terminal
  // shows it and obeys none.
  using Json = nlohmann::ordered_json;
  bool PrintJson(const Json& document);
  // A register as every document names it: {"number": 12, "label": "YAW / Integral"}.
  static Json RegisterJson(int number);

  void Report(const LinkFailure& failure) override;

 private:
  CliContext& context_;
};

}  // namespace vodaraded
