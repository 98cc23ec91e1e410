#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "registers/ErrorSink.h"

namespace vodaraded {

// A channel-set file is a few hundred bytes; anything far larger is not one.
inline constexpr std::size_t kMaxFileSize = 1 << 20;

// Why this program refuses a file the system would have let it use.
enum class FileError {
  kNotRegularFile = 1,
  kTooLarge,
  kDanglingLink,
  kNotChannelSet,
  kClosedAtStart,
};

const std::error_category& FileCategory();
std::error_code make_error_code(FileError error);

// Opens a file for reading without waiting on it (a FIFO would block in
// open until a writer came) and refuses anything but a regular file. On
// success the descriptor is blocking again and close-on-exec.
std::error_code OpenRegularFileForReading(const std::filesystem::path& path, int& fd);

// Reads the descriptor to its end, at most kMaxFileSize bytes.
std::error_code ReadAll(int fd, std::string& text);
std::error_code WriteAll(int fd, std::string_view text);

}  // namespace vodaraded

template <>
struct std::is_error_code_enum<vodaraded::FileError> : std::true_type {};
