#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>


namespace vodaraded {

// The errno of a failed system call as an error code.
inline std::error_code SystemError(int error) { return {error, std::system_category()}; }

// A channel-set file is a few hundred bytes; anything far larger is not one.
inline constexpr std::size_t kMaxFileSize = 1 << 20;

// Why this program refuses a file the system would have let it use.
enum class FileError {
  kNotRegularFile = 1,
  kTooLarge,  // larger than the program reads for such a file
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

// Reads the descriptor to its end, at most `limit` bytes.
std::error_code ReadAll(int fd, std::string& text, std::size_t limit = kMaxFileSize);
std::error_code WriteAll(int fd, std::string_view text);

struct TextRead {
  std::string text;
  std::error_code error;  // none when the whole file was read
  bool opened = false;    // it could be opened, whether or not it could be read
};

// Reads a whole regular file, at most `limit` bytes.
TextRead ReadFileText(const std::filesystem::path& path, std::size_t limit = kMaxFileSize);

// Writes the text to a temporary file beside the target, flushed to disk,
// which then replaces the target: the old file stays whole until the new
// one is. Only a regular file or a new name is replaced (renaming over a
// device node or a FIFO would turn it into a plain file); through a link
// the link's target is replaced and the link kept, a dangling link is
// refused. A replaced file keeps its permissions, a new one gets what the
// umask allows.
std::error_code WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

}  // namespace vodaraded

template <>
struct std::is_error_code_enum<vodaraded::FileError> : std::true_type {};
