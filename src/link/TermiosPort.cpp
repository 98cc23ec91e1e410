/*
 * Drives a serial line for the BytePort interface: Open locks the device, remembers its settings
 * and makes it raw, Write and Read move blocks of bytes, and Close puts the settings back. The
 * descriptor never blocks, so all waiting goes through WaitFor, which polls up to a steady-clock
 * deadline. Calls on a closed port fail at once, by error code, zero or false.
 */
#include "link/TermiosPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "link/LinkError.h"

namespace vodaraded {

namespace {

// The errno of a failed system call as an error code.
std::error_code SystemError(int error) { return {error, std::system_category()}; }

// Works on a copy, so the caller still holds the settings as they were found and can save them for
// Close.
termios LineSettings(termios settings) {
  cfmakeraw(&settings);
  cfsetispeed(&settings, B38400);
  cfsetospeed(&settings, B38400);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNBRK);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  return settings;
}

timespec ToTimespec(std::chrono::nanoseconds timeout) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
}

// The time left is worked out anew in each round, so a wait cut short by a signal still ends at
// the same deadline.
bool WaitFor(int fd, short events, Clock::TimePoint deadline) {
  pollfd entry{fd, events, 0};
  int ready;
  do {
    auto left = deadline - std::chrono::steady_clock::now();
    // ppoll refuses a negative time. With zero, a deadline already past still gets one look at the
    // descriptor.
    if (left.count() < 0) left = {};
    timespec limit = ToTimespec(left);
    ready = ppoll(&entry, 1, &limit, nullptr);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (entry.revents & events) != 0;
}

}  // namespace

TermiosPort::~TermiosPort() { Close(); }

BytePort::OpenResult TermiosPort::Open(const std::string& device) {
  // Closing first lets the same device be opened again: the lock of the old descriptor would
  // otherwise refuse the new one.
  Close();
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {OpenStage::kOpenFailed, SystemError(errno)};
  if (!isatty(fd)) {
    ::close(fd);
    return {OpenStage::kOpenFailed, LinkError::kNotASerialDevice};
  }
  // No other program may share the board's line.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    int error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return {OpenStage::kOpenFailed, SystemError(error)};
  }
  fd_ = fd;
  termios found{};
  // A failed read shows up when the settings are applied.
  restoreSettings_ = tcgetattr(fd, &found) == 0;
  // Stored even when the read failed; restoreSettings_ is then false and keeps Close from applying
  // these empty settings.
  savedSettings_ = found;
  termios settings = LineSettings(found);
  if (tcsetattr(fd, TCSANOW, &settings) != 0) return {OpenStage::kConfigureFailed, SystemError(errno)};
  // Reads return at once with what is buffered: the descriptor stays
  // non-blocking, VMIN and VTIME are 0.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return {OpenStage::kTimeoutsFailed, SystemError(errno)};
  // Pseudo-terminals refuse the modem lines; that is fine.
  int lines = TIOCM_DTR;
  (void)ioctl(fd, TIOCMBIS, &lines);
  lines = TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIS, &lines);
  return {OpenStage::kOpened, {}};
}

void TermiosPort::Close() {
  if (fd_ < 0) return;
  // Has to come before the descriptor is closed, and also runs when Open got only as far as a
  // failed later step.
  if (restoreSettings_) (void)tcsetattr(fd_, TCSANOW, &savedSettings_);
  (void)ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  restoreSettings_ = false;
}

std::error_code TermiosPort::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  if (fd_ < 0) return LinkError::kPortNotOpen;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      // The kernel may take only part of a block: if 6 of 10 bytes go, the span shrinks to the
      // last 4 and the loop goes on.
      bytes = bytes.subspan(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return SystemError(errno);
    // When this returns, earlier bytes of the block may already have gone out.
    if (std::chrono::steady_clock::now() >= deadline || !WaitFor(fd_, POLLOUT, deadline)) return LinkError::kLineStalled;
  }
  return {};
}

// Zero stands for an empty buffer, a closed port and a failed read alike, so the result does not
// tell them apart.
std::size_t TermiosPort::Read(std::span<std::uint8_t> into) {
  if (fd_ < 0 || into.empty()) return 0;
  ssize_t got;
  do {
    got = ::read(fd_, into.data(), into.size());
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool TermiosPort::WaitReadable(Clock::TimePoint deadline) { return fd_ >= 0 && WaitFor(fd_, POLLIN, deadline); }

}  // namespace vodaraded
