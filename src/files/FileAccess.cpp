/*
 * Reads and replaces regular files through POSIX calls, reporting each failure as an error code
 * from either the system's category or this program's own. Reading opens the file under checks,
 * collects its bytes up to a limit and drops a partial result. Writing finds the real target,
 * fills a temporary file beside it and renames that over the target as the last step. Until that
 * rename, a failure at any point leaves the target as it was.
 */
#include "files/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>

#include "files/ChannelSetFile.h"

namespace vodaraded {

namespace {

class FileCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "vodaraded-file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::kNotRegularFile: return "not a regular file";
      case FileError::kTooLarge: return "too large: a channel-set file is a few hundred bytes";
      case FileError::kDanglingLink: return "a symbolic link to a file that does not exist";
      case FileError::kNotChannelSet:
        return std::string("not a channel-set file (its first line is not ") + kChannelSetHeader + ")";
      case FileError::kClosedAtStart: return "was closed when the program started";
    }
    // Reached only for a number that is none of the enumerators, which an error code built by hand
    // could carry.
    return "unknown file error";
  }
};

}  // namespace

const std::error_category& FileCategory() {
  // Error categories compare by address, so all codes must share this one instance.
  static const FileCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileError error) { return {static_cast<int>(error), FileCategory()}; }

std::error_code OpenRegularFileForReading(const std::filesystem::path& path, int& fd) {
  // The caller's descriptor stays -1 on every failure, and is set only once all checks have
  // passed.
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
  // The path may name something else by now than when it was looked at, so the opened file itself
  // is checked again.
  if (::fstat(opened, &info) != 0) {
    error = SystemError(errno);
  } else if (!S_ISREG(info.st_mode)) {
    // O_NONBLOCK mattered only for the open. It is cleared while the descriptor's other flags are
    // kept.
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

// The text is appended before the limit is tested, so a file of exactly the limit passes, and on
// failure the text still holds what was read so far.
std::error_code ReadAll(int fd, std::string& text, std::size_t limit) {
  text.clear();
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError(errno);
    if (n == 0) return {};
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > limit) return FileError::kTooLarge;
  }
}

// A write may take only part of the text, so the loop goes on from the bytes already done. A write
// of nothing counts as an I/O error, since retrying it could loop forever.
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

TextRead ReadFileText(const std::filesystem::path& path, std::size_t limit) {
  TextRead read;
  int fd = -1;
  if ((read.error = OpenRegularFileForReading(path, fd))) return read;
  read.opened = true;
  read.error = ReadAll(fd, read.text, limit);
  ::close(fd);
  if (read.error) read.text.clear();
  return read;
}

namespace {

// Where a save puts its text: the named file, or the file a link names.
struct SaveTarget {
  std::filesystem::path path;
  std::optional<mode_t> mode;  // the permissions of the file it replaces
};

std::error_code FindSaveTarget(const std::filesystem::path& path, SaveTarget& target) {
  target.path = path;
  struct stat info {};
  // A name that does not exist yet is a valid target. It leaves the mode unset, which tells the
  // writer that there are no permissions to carry over.
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? std::error_code{} : SystemError(errno);
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    // Resolving the link fully makes the later rename replace the file at its end and not the link
    // itself.
    target.path = std::filesystem::canonical(path, error);
    if (error == std::errc::no_such_file_or_directory) return FileError::kDanglingLink;
    if (error) return error;
    if (::stat(target.path.c_str(), &info) != 0) return SystemError(errno);
  }
  if (!S_ISREG(info.st_mode)) return FileError::kNotRegularFile;
  // The mask keeps the permission, set-id and sticky bits and drops the file type.
  target.mode = info.st_mode & 07777;
  return {};
}

// Creates a file of a new name beside the target, with the permissions the
// umask leaves of 0666: the kernel applies the umask itself, so no thread
// ever has to change the process's umask to learn it.
int CreateTemporary(const std::filesystem::path& dir, const std::string& stem, std::string& temp) {
  // Each thread has its own generator, so concurrent saves need no lock here.
  static thread_local std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    // The low 24 bits give six hex digits: for a stem of a.txt and the number 0xBEEF the name is
    // .a.txt.00beef.
    std::snprintf(suffix, sizeof suffix, ".%06x", static_cast<unsigned>(random() & 0xFFFFFF));
    temp = (dir / ("." + stem + suffix)).string();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // O_EXCL makes the open fail with EEXIST if the name is taken, and only that is worth another
    // try. Other errors go back at once with errno intact for the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::error_code WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  SaveTarget target;
  if (auto error = FindSaveTarget(path, target)) return error;
  // A bare file name has no parent path. The temporary file must share the target's directory
  // because rename does not work across file systems.
  std::filesystem::path dir = target.path.parent_path().empty() ? std::filesystem::path(".") : target.path.parent_path();
  std::string temp;
  int fd = CreateTemporary(dir, target.path.filename().string(), temp);
  if (fd < 0) return SystemError(errno);
  std::error_code error;
  // A file that is replaced keeps its own permissions.
  if (target.mode && ::fchmod(fd, *target.mode) != 0) error = SystemError(errno);
  if (!error) error = WriteAll(fd, text);
  // The data is flushed before the rename, so that the new name does not come to stand for
  // contents still missing from the disk.
  if (!error && ::fsync(fd) != 0) error = SystemError(errno);
  // The descriptor is closed whatever happened before, but a failure here is kept only if there
  // was no earlier one.
  if (::close(fd) != 0 && !error) error = SystemError(errno);
  if (!error && ::rename(temp.c_str(), target.path.c_str()) != 0) error = SystemError(errno);
  // After a successful rename the temporary name is gone, so only a failed save has something to
  // remove.
  if (error) ::unlink(temp.c_str());
  return error;
}

}  // namespace vodaraded
