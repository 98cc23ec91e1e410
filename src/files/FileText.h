#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace vodaraded {

// Writes the text to a temporary file beside the target, flushed to disk,
// which then replaces the target: the old file stays whole until the new
// one is. A link keeps pointing at its file: the text replaces the link's
// target. A new file gets the permissions the umask allows, a replaced one
// keeps its own.
std::error_code WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

struct TextRead {
  std::string text;
  std::error_code error;  // none when the whole file was read
  bool opened = false;    // it could be opened, whether or not it could be read
};

// Reads the whole file; one larger than `limit` bytes is refused.
TextRead ReadFileText(const std::filesystem::path& path, std::size_t limit);

}  // namespace vodaraded
