#include "files/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/ChannelSetFile.h"

namespace vodaraded {

namespace {

class FileCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "vodaraded-file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::kNotRegularFile: return "not a regular file";
      case FileError::kTooLarge: return "larger than 1 MiB, too large for a channel-set file";
      case FileError::kDanglingLink: return "a symbolic link to a file that does not exist";
      case FileError::kNotChannelSet:
        return std::string("not a channel-set file (its first line is not ") + kChannelSetHeader + ")";
      case FileError::kClosedAtStart: return "was closed when the program started";
    }
    return "unknown file error";
  }
};

}  // namespace

const std::error_category& FileCategory() {
  static const FileCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileError error) { return {static_cast<int>(error), FileCategory()}; }

std::error_code OpenRegularFileForReading(const std::filesystem::path& path, int& fd) {
  fd = -1;
  // Looked at before it is opened: opening a serial device alone already
  // raises its modem lines.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return SystemError(errno);
  if (!S_ISREG(info.st_mode)) return FileError::kNotRegularFile;
  // Without O_NONBLOCK, a FIFO put there since would hold the open until
  // some writer came.
  int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return SystemError(errno);
  std::error_code error;
  if (::fstat(opened, &info) != 0) {
    error = SystemError(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = FileError::kNotRegularFile;
  } else if (int flags = ::fcntl(opened, F_GETFL); flags < 0 || ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = SystemError(errno);
  }
  if (error) {
    ::close(opened);
    return error;
  }
  fd = opened;
  return {};
}

std::error_code ReadAll(int fd, std::string& text) {
  text.clear();
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError(errno);
    if (n == 0) return {};
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > kMaxFileSize) return FileError::kTooLarge;
  }
}

std::error_code WriteAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError(errno);
    if (n == 0) return std::make_error_code(std::errc::io_error);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace vodaraded
