/*
 * Saves a text by writing a temporary file and renaming it over the target, and reads a file whole
 * up to a limit. Failures come back as system error codes. Both directions retry calls that a
 * signal interrupted.
 */
#include "files/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vodaraded {

namespace fs = std::filesystem;

namespace {

std::error_code Errno(int error) { return {error, std::system_category()}; }

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t NewFileMode(const fs::path& target) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) return existing.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 a new file gets 0644.
  return 0666 & ~mask;
}

}  // namespace

std::error_code WriteFileAtomically(const fs::path& path, const std::string& text) {
  std::error_code linkError;
  fs::path target = fs::is_symlink(path, linkError) ? fs::weakly_canonical(path, linkError) : path;
  // If the link cannot be resolved, the path is used as it was given.
  if (linkError || target.empty()) target = path;
  fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the X's in the string itself, so from here on it holds the real name that the
  // rename and the unlink need.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Errno(errno);
  // mkstemp creates the file for its owner alone, so the permissions are set explicitly. The chain
  // stops at the first step that fails.
  bool ok = ::fchmod(fd, NewFileMode(target)) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  // Saved at once, because the close and the unlink below may overwrite errno.
  int error = errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false, error = errno;
  if (ok) return {};
  ::unlink(temp.c_str());
  return Errno(error);
}

TextRead ReadFileText(const fs::path& path, std::size_t limit) {
  TextRead result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = Errno(errno);
    return result;
  }
  result.opened = true;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = Errno(errno);
      break;
    }
    if (n == 0) break;
    result.text.append(chunk, static_cast<std::size_t>(n));
    if (result.text.size() > limit) {
      result.error = Errno(EFBIG);
      break;
    }
  }
  ::close(fd);
  // A caller never sees part of a file: text comes back only with no error.
  if (result.error) result.text.clear();
  return result;
}

}  // namespace vodaraded
