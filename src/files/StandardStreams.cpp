/*
 * Puts /dev/null on closed standard descriptors at start and remembers which they were, so that
 * later reads and writes on them report an error instead of seeming to succeed. The start-up call
 * has to come first, as the others rely on the flags it sets. A separate helper escapes outside
 * text for display.
 */
#include "files/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/FileAccess.h"

namespace vodaraded {

namespace {

std::array<bool, 3> closedAtStart{};

}  // namespace

void OpenStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // Asking for the descriptor's flags changes nothing and fails with EBADF when it is closed.
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closedAtStart[static_cast<std::size_t>(fd)] = true;
    // The lower descriptors are open, so this one takes the number.
    int null = ::open("/dev/null", O_RDWR);
    if (null == fd) continue;
    // When open gave another number, dup2 puts /dev/null on the wanted one and the spare is
    // closed.
    if (null >= 0 && ::dup2(null, fd) == fd) {
      ::close(null);
      continue;
    }
    int error = errno;
    if (!closedAtStart[STDERR_FILENO])
      std::fprintf(stderr, "%s: cannot open /dev/null: %s\n", program_invocation_short_name, std::strerror(error));
    ::_exit(1);
  }
}

bool StandardStreamWasClosed(int fd) {
  return fd >= STDIN_FILENO && fd <= STDERR_FILENO && closedAtStart[static_cast<std::size_t>(fd)];
}

std::error_code StandardOutputUsable() {
  if (StandardStreamWasClosed(STDOUT_FILENO)) return FileError::kClosedAtStart;
  return {};
}

std::error_code WriteStandardOutput(std::string_view text) {
  if (auto error = StandardOutputUsable()) return error;
  return WriteAll(STDOUT_FILENO, text);
}

std::error_code ReadStandardInput(std::string& text) {
  text.clear();
  if (StandardStreamWasClosed(STDIN_FILENO)) return FileError::kClosedAtStart;
  return ReadAll(STDIN_FILENO, text);
}

std::string VisibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // Plain char may be signed. As unsigned, the byte 0x1b splits into 1 and 11 and comes out as
    // \x1b.
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace vodaraded
