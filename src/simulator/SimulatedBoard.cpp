/*
 * Plays the board's end of a serial line over a pseudo-terminal: the link opens the slave end by
 * its name, while a thread here reads the master end byte by byte. Serve hands a received byte to
 * the model, and when that yields an answer, Send paces it out through Transmit. The mutex guards
 * the model and the master descriptor, which callers share with the thread. A stop is signalled
 * twice, by an atomic flag the sending code checks and by a pipe that wakes a blocked poll.
 */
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

namespace vodaraded {

namespace {

// The deadline is absolute, so a sleep cut short by a signal can be resumed with the same timespec
// and does not run longer. 2.5 s since the clock's epoch becomes 2 s and 500000000 ns.
void SleepUntil(std::chrono::steady_clock::time_point when) {
  auto since = when.time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  timespec ts{static_cast<time_t>(seconds.count()),
              static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
  // steady_clock is CLOCK_MONOTONIC on Linux.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace

SimulatedBoard::SimulatedBoard(Behaviour behaviour) : model_(behaviour) {
  // Non-blocking, so a line nobody reads never holds up a stop.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  char name[128] = {};
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    failure_ = {errno, std::system_category()};
    if (master >= 0) ::close(master);
    return;
  }
  int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) {
    failure_ = {errno, std::system_category()};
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
  // Started last, because the thread reads the descriptors set above.
  thread_ = std::thread([this] { Serve(); });
}

// The flag, the pipe and the join come before closing: a descriptor closed while the thread still
// polls it could be reused for something else.
SimulatedBoard::~SimulatedBoard() {
  stop_ = true;
  if (stopPipe_[1] >= 0) (void)!::write(stopPipe_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  HangUp();
  for (int fd : {slave_, stopPipe_[0], stopPipe_[1]})
    if (fd >= 0) ::close(fd);
}

// Runs on the serving thread itself, or after it has been joined, so the copy of the descriptor
// that Serve and Transmit use outside the lock stays valid.
void SimulatedBoard::HangUp() {
  std::lock_guard lock(mutex_);
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void SimulatedBoard::SetBehaviour(const Behaviour& behaviour) {
  std::lock_guard lock(mutex_);
  model_.SetBehaviour(behaviour);
}

std::array<std::int8_t, SimulatedBoard::kRegisterCount + 1> SimulatedBoard::Registers() const {
  std::lock_guard lock(mutex_);
  return model_.Registers();
}

void SimulatedBoard::SetRegister(int number, std::int8_t value) {
  std::lock_guard lock(mutex_);
  model_.SetRegister(number, value);
}

void SimulatedBoard::SetParameterSet(int digit) {
  std::lock_guard lock(mutex_);
  model_.SetParameterSet(digit);
}

void SimulatedBoard::SetFirmwareLines(const std::vector<std::string>& lines) {
  std::lock_guard lock(mutex_);
  model_.SetFirmwareLines(lines);
}

std::vector<std::uint8_t> SimulatedBoard::Received() const {
  std::lock_guard lock(mutex_);
  return model_.Received();
}

int SimulatedBoard::AnswersStarted() const {
  std::lock_guard lock(mutex_);
  return model_.AnswersStarted();
}

std::string SimulatedBoard::ConfigurationAnswer() const {
  std::lock_guard lock(mutex_);
  return model_.ConfigurationAnswer();
}

std::string SimulatedBoard::FirmwareAnswer() const {
  std::lock_guard lock(mutex_);
  return model_.FirmwareAnswer();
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
    // A hangup makes poll return at once, so without the pause this loop would spin.
    if (!(fds[0].revents & POLLIN)) {
      // Nobody holds the line open: wait for the link to come back.
      ::usleep(10000);
      continue;
    }
    std::uint8_t byte;
    if (::read(master, &byte, 1) != 1) continue;
    std::optional<BoardModel::Answer> answer;
    {
      // The lock ends before Send, which takes it again byte by byte; held across the call, it
      // would deadlock.
      std::lock_guard lock(mutex_);
      answer = model_.Take(byte);
    }
    if (answer) Send(*answer);
  }
}

// The deadlines build on one another rather than on the time of the last write. With a delay of 20
// ms and a byte time of 1 ms, bytes are due at 20, 21 and 22 ms, and a late wake-up does not add
// up.
void SimulatedBoard::Send(const BoardModel::Answer& answer) {
  auto next = std::chrono::steady_clock::now() + answer.delay;
  for (char c : answer.bytes)
    if (!Transmit(static_cast<std::uint8_t>(c), answer.byteTime, next)) return;
  if (answer.hangUpAfter) {
    // Let the last bytes drain before the line drops.
    SleepUntil(next + std::chrono::milliseconds(5));
    HangUp();
  }
}

// False ends the answer: a stop, a line hung up or a write error. A full buffer is tried again
// each millisecond until there is room or a stop.
bool SimulatedBoard::Transmit(std::uint8_t byte, std::chrono::nanoseconds byteTime,
                              std::chrono::steady_clock::time_point& next) {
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
