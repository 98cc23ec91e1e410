#include "simulator/SimulatedBoard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

namespace vodaraded {

namespace {

using Clock = std::chrono::steady_clock;

void SleepUntil(Clock::time_point when) {
  auto since = when.time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  timespec ts{static_cast<time_t>(seconds.count()),
              static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
  // steady_clock is CLOCK_MONOTONIC on Linux.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

std::string Line(const std::string& text) { return text + "\r\n"; }

}  // namespace

SimulatedBoard::SimulatedBoard(Behaviour behaviour) : behaviour_(behaviour) {
  // A board fresh from the factory: the program's own defaults.
  for (int n : {4, 5, 9, 10, 14, 15, 17}) registers_[static_cast<std::size_t>(n)] = 1;
  registers_[23] = 5;
  firmware_ = {"Ivokar PIC software",
               "Quadrocopter flight control",
               "firmware V1.7 (simulated board)",
               "27 registers, 38400 baud 8N1",
               "commands: L list, M write, S this text",
               "gyro: 3 axes, ACC: 3 axes",
               "ready"};

  // Non-blocking, so a line nobody reads never holds up a stop.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  char name[128] = {};
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) ::close(master);
    return;
  }
  int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
    error_ = std::string("cannot open ") + name + ": " + std::strerror(errno);
    if (slave >= 0) ::close(slave);
    ::close(master);
    return;
  }
  // Raw from the start, so nothing is echoed before the link configures it.
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  master_ = master;
  slave_ = slave;
  devicePath_ = name;
  thread_ = std::thread([this] { Serve(); });
}

SimulatedBoard::~SimulatedBoard() {
  stop_ = true;
  if (stopPipe_[1] >= 0) (void)!::write(stopPipe_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  HangUp();
  for (int fd : {slave_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0) ::close(fd);
}

void SimulatedBoard::HangUp() {
  std::lock_guard lock(mutex_);
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void SimulatedBoard::SetBehaviour(const Behaviour& behaviour) {
  std::lock_guard lock(mutex_);
  behaviour_ = behaviour;
}

std::array<std::int8_t, SimulatedBoard::kRegisterCount + 1> SimulatedBoard::Registers() const {
  std::lock_guard lock(mutex_);
  return registers_;
}

void SimulatedBoard::SetRegister(int number, std::int8_t value) {
  std::lock_guard lock(mutex_);
  if (number >= 1 && number <= kRegisterCount) registers_[static_cast<std::size_t>(number)] = value;
}

void SimulatedBoard::SetParameterSet(int digit) {
  std::lock_guard lock(mutex_);
  parameterSet_ = digit;
}

void SimulatedBoard::SetFirmwareLines(const std::vector<std::string>& lines) {
  std::lock_guard lock(mutex_);
  firmware_ = lines;
}

std::vector<std::uint8_t> SimulatedBoard::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void SimulatedBoard::ClearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

std::string SimulatedBoard::ConfigurationAnswer() const {
  std::lock_guard lock(mutex_);
  std::string text = Line("PIC parameter listing");
  // The parameter-set digit sits at offset 24 of the second line.
  std::string second = "active parameter set :";
  second.resize(24, ' ');
  second += static_cast<char>('0' + parameterSet_ % 10);
  text += Line(second);
  for (int n = 1; n <= kRegisterCount; ++n)
    text += Line("Register " + std::to_string(n) + " = " + std::to_string(registers_[static_cast<std::size_t>(n)]));
  return text;
}

std::string SimulatedBoard::FirmwareAnswer() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& line : firmware_) text += Line(line);
  return text;
}

void SimulatedBoard::Serve() {
  (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  while (!stop_) {
    int master;
    {
      std::lock_guard lock(mutex_);
      master = master_;
    }
    if (master < 0) return;
    pollfd fds[2] = {{master, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[1].revents & POLLIN)) return;
    if (!(fds[0].revents & POLLIN)) {
      // Nobody holds the line open: wait for the link to come back.
      ::usleep(10000);
      continue;
    }
    std::uint8_t byte;
    if (::read(master, &byte, 1) != 1) continue;
    TakeByte(byte);
  }
}

void SimulatedBoard::TakeByte(std::uint8_t byte) {
  {
    std::lock_guard lock(mutex_);
    received_.push_back(byte);
    if (inWrite_) {
      writeBytes_ += static_cast<char>(byte);
      // M, two digits of register, an optional "-", two digits of value.
      std::size_t needed = !writeBytes_.empty() && writeBytes_.size() >= 3 && writeBytes_[2] == '-' ? 5 : 4;
      if (writeBytes_.size() < needed) return;
      inWrite_ = false;
      const std::string& w = writeBytes_;
      auto isDigits = [&w](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
          if (w[i] < '0' || w[i] > '9') return false;
        return true;
      };
      bool negative = needed == 5;
      std::size_t valueAt = negative ? 3 : 2;
      if (!isDigits(0, 2) || !isDigits(valueAt, 2)) return;
      int number = (w[0] - '0') * 10 + (w[1] - '0');
      int value = (w[valueAt] - '0') * 10 + (w[valueAt + 1] - '0');
      if (number >= 1 && number <= kRegisterCount && number != behaviour_.ignoredRegister)
        registers_[static_cast<std::size_t>(number)] = static_cast<std::int8_t>(negative ? -value : value);
      return;
    }
    if (byte == 'M') {
      inWrite_ = true;
      writeBytes_.clear();
      return;
    }
  }
  if (byte == 'L') Answer(ConfigurationAnswer(), true);
  if (byte == 'S') Answer(FirmwareAnswer(), false);
}

void SimulatedBoard::Answer(const std::string& normal, bool registerAnswer) {
  ++answers_;
  Behaviour b;
  {
    std::lock_guard lock(mutex_);
    b = behaviour_;
  }
  if (b.mode == Mode::kSilent) return;

  // Split into lines so the faults can be placed on a given line.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < normal.size();) {
    std::size_t end = normal.find('\n', start);
    lines.push_back(normal.substr(start, end - start + 1));
    start = end + 1;
  }
  // Register line k is answer line k + 2 (after the banner and the
  // parameter-set line); the firmware answer has no such offset.
  std::size_t faultAt = static_cast<std::size_t>(b.lines) + (registerAnswer ? 1 : 0);
  if (faultAt < lines.size()) {
    std::string& line = lines[faultAt];
    int number = b.lines;
    std::string value = line.substr(line.rfind(' ') + 1);
    switch (b.mode) {
      case Mode::kMalformedLine: line = "Register " + std::to_string(number) + "=" + value; break;
      case Mode::kOverLongLine: line = std::string(60, 'R') + line.substr(line.find(' ')); break;
      case Mode::kPromptInLine: line = "#$%&>" + line; break;
      default: break;
    }
  }

  std::string text;
  if (b.mode == Mode::kNoise) {
    std::minstd_rand random(static_cast<unsigned>(answers_.load()));
    for (int i = 0; i < 40; ++i) {
      auto c = static_cast<char>(random() % 256);
      if (c == '\n' || c == '>') c = '~';
      text += c;
    }
  }
  std::size_t keep = lines.size();
  if (b.mode == Mode::kCutAfterLines || b.mode == Mode::kHangUp)
    keep = std::min(keep, static_cast<std::size_t>(std::max(b.lines, 0)));
  for (std::size_t i = 0; i < keep; ++i) text += lines[i];

  auto byteTime = b.mode == Mode::kSlow ? b.slowByteTime : b.byteTime;
  auto next = Clock::now() + b.replyDelay;
  for (char c : text)
    if (!Transmit(static_cast<std::uint8_t>(c), byteTime, next)) return;
  if (b.mode == Mode::kHangUp) {
    // Let the last bytes drain before the line drops.
    SleepUntil(next + std::chrono::milliseconds(5));
    HangUp();
  }
}

bool SimulatedBoard::Transmit(std::uint8_t byte, std::chrono::nanoseconds byteTime, Clock::time_point& next) {
  SleepUntil(next);
  if (stop_) return false;
  int master;
  {
    std::lock_guard lock(mutex_);
    master = master_;
  }
  if (master < 0) return false;
  for (;;) {
    ssize_t n = ::write(master, &byte, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (stop_) return false;
      ::usleep(1000);
      continue;
    }
    return false;
  }
  next += byteTime;
  return true;
}

}  // namespace vodaraded
