/*
 * Opens a serial device for exclusive use, sets it to raw 38400 baud and moves single bytes over
 * it. Open stores the descriptor in fd_, and the other methods take a negative fd_ to mean closed.
 * Because the descriptor never blocks, WriteByte and WaitReadable do their waiting in WaitFor, by
 * polling. Failures come back as errno values or false.
 */
#include "link/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace vodaraded {

namespace {

bool ConfigureLine(int fd) {
  termios settings{};
  (void)tcgetattr(fd, &settings);  // a failure shows up when applying
  cfmakeraw(&settings);
  cfsetispeed(&settings, B38400);
  cfsetospeed(&settings, B38400);
  // Without CRTSCTS and IXON neither the CTS line nor a received XOFF byte can hold output back.
  // CLOCAL ignores the carrier line, and clearing HUPCL keeps the last close from dropping the
  // modem lines.
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNBRK);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// tv_nsec must stay below one second, so whole seconds are split off first: 1,500,000 us become 1
// s and 500,000,000 ns.
timespec ToTimespec(std::chrono::microseconds timeout) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout - seconds);
  return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanos.count())};
}

bool WaitFor(int fd, short events, std::chrono::microseconds timeout) {
  pollfd entry{fd, events, 0};
  timespec limit = ToTimespec(timeout);
  int ready;
  do {
    ready = ppoll(&entry, 1, &limit, nullptr);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (entry.revents & events) != 0;
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

SerialPort::OpenResult SerialPort::Open(const std::string& device) {
  Close();
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {OpenStage::kOpenFailed, errno};
  // No other program may share the board's line.
  if (!isatty(fd)) {
    ::close(fd);
    return {OpenStage::kOpenFailed, ENOTTY};
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    // A lock held elsewhere shows as EWOULDBLOCK and is passed on as EBUSY. The value is taken
    // before close, which may change errno.
    int error = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return {OpenStage::kOpenFailed, error};
  }
  // From here Close owns the descriptor: the failure returns below leave it open, and IsOpen is
  // true after them.
  fd_ = fd;
  if (!ConfigureLine(fd)) return {OpenStage::kConfigureFailed, errno};
  // Reads return at once with what is buffered: the descriptor stays
  // non-blocking, VMIN and VTIME are 0.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return {OpenStage::kTimeoutsFailed, errno};
  // Pseudo-terminals refuse the modem lines; that is fine.
  int lines = TIOCM_DTR;
  (void)ioctl(fd, TIOCMBIS, &lines);
  lines = TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIS, &lines);
  return {OpenStage::kOpened, 0};
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  (void)ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
}

int SerialPort::WriteByte(std::uint8_t byte, std::chrono::milliseconds timeout) {
  if (fd_ < 0) return EBADF;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    ssize_t written = ::write(fd_, &byte, 1);
    if (written == 1) return 0;
    if (written < 0 && errno != EAGAIN && errno != EINTR) return errno;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    // The write is tried before the time is checked, so even a zero timeout gets one attempt.
    if (left.count() <= 0 || !WaitFor(fd_, POLLOUT, left)) return ETIMEDOUT;
  }
}

bool SerialPort::ReadByte(std::uint8_t& byte) {
  if (fd_ < 0) return false;
  ssize_t got;
  do {
    got = ::read(fd_, &byte, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1;
}

bool SerialPort::WaitReadable(std::chrono::microseconds timeout) {
  if (fd_ < 0) return false;
  return WaitFor(fd_, POLLIN, timeout);
}

}  // namespace vodaraded
