#pragma once

#include <string>
#include <system_error>

#include "session/Sequence.h"

namespace vodaraded {

// What the window's Options set.
struct WindowOptions {
  bool allowPowerOff = true;  // not kept: it starts on every time
  SequenceOptions sequences;
  bool operator==(const WindowOptions&) const = default;
};

// The user's settings file, $XDG_CONFIG_HOME/vodaraded/vodaraded.conf
// (~/.config/vodaraded/vodaraded.conf). Only a regular file, or none, is
// used: a FIFO or a device there would hold the window for ever.
class SettingsFile {
 public:
  SettingsFile();
  // Why the file is not used; nothing when it is (or is not there yet).
  std::error_code Problem() const { return problem_; }
  const std::string& Path() const { return path_; }

  // The options as last chosen; the defaults without a usable file.
  WindowOptions Load() const;
  void Save(const WindowOptions& options) const;

 private:
  std::string path_;
  std::error_code problem_;
};

}  // namespace vodaraded
