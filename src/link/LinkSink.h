#pragma once

#include <string>
#include <system_error>

namespace vodaraded {

// Which step of the link failed. Each failure is reported as it happens, one
// report per failed step or byte; the faces word it and show it.
enum class LinkMessage {
  kOpenFailed,       // the device did not open
  kConfigureFailed,  // the line settings were refused
  kTimeoutsFailed,   // the read behaviour could not be set
  kSendFailed,       // a byte did not go out
};

struct LinkFailure {
  LinkMessage message;
  std::string device;  // the port concerned; empty when none was chosen
  std::error_code error;
  bool operator==(const LinkFailure&) const = default;
};

// Where the link reports its failures.
class LinkSink {
 public:
  virtual ~LinkSink() = default;
  virtual void Report(const LinkFailure& failure) = 0;
};

}  // namespace vodaraded
