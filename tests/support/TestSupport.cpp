/*
 * Gives the tests temporary folders, sample registers, expected wire bytes, a gate for worker
 * threads and a pseudo-terminal peer. HoldPoint shares its state between the test and the worker
 * under one mutex, and a condition variable ends the hold. PtyPeer plays the far end through the
 * master descriptor and keeps a slave descriptor open as well.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vodaraded::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vodaraded-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken rights away from the folder, and its entries cannot be removed without
  // them; the error codes keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

RegisterTable SampleTable(int seed) {
  RegisterTable table;
  for (int n = 1; n <= kRegisterCount; ++n) table.Set(n, (n * seed) % 199 - 99);
  return table;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void HoldPoint::Arm(int nth) {
  std::lock_guard lock(mutex_);
  passesLeft_ = nth;
}

void HoldPoint::Pass() {
  std::unique_lock lock(mutex_);
  // Arm(2) lets one pass through (2 to 1) and blocks the next (1 to 0); at 0, later passes go
  // straight on.
  if (passesLeft_ == 0 || --passesLeft_ > 0) return;
  held_ = true;
  // The wait gives up the mutex, so Held and Release can run meanwhile.
  if (!released_.wait_for(lock, kLongest, [this] { return !held_; })) {
    timedOut_ = true;
    held_ = false;
  }
}

bool HoldPoint::TimedOut() const {
  std::lock_guard lock(mutex_);
  return timedOut_;
}

bool HoldPoint::Held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

void HoldPoint::Release() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
    // Also disarms, so an armed pass not yet reached will not block.
    passesLeft_ = 0;
  }
  released_.notify_all();
}

std::string WriteStream(const RegisterTable& table, int count) {
  RegisterMask first;
  for (int n = 1; n <= count; ++n) first.set(static_cast<std::size_t>(n));
  return WriteStream(table, first);
}

std::string WriteStream(const RegisterTable& table, const RegisterMask& which) {
  std::string bytes;
  for (int n : NumbersIn(which)) {
    int v = table.Get(n);
    char text[16];
    // Register 3 at -7 becomes "M03-07", register 12 at 45 becomes "M1245"; a plus sign is not
    // written.
    std::snprintf(text, sizeof text, "M%02d%s%02d", n, v < 0 ? "-" : "", v < 0 ? -v : v);
    bytes += text;
  }
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace vodaraded::test

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace vodaraded::test {

PtyPeer::PtyPeer() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128] = {};
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0)
    throw std::runtime_error("no pseudo-terminal");
  path_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  tcgetattr(slave_, &raw);
  // Raw mode, or the terminal would echo and translate bytes that tests compare exactly.
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
}

PtyPeer::~PtyPeer() {
  HangUp();
  if (slave_ >= 0) ::close(slave_);
}

void PtyPeer::Send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("pty write failed");
    done += static_cast<std::size_t>(n);
  }
  // Let the bytes cross to the slave side before the test polls.
  tcdrain(master_);
  usleep(2000);
}

std::string PtyPeer::Drain() {
  std::string bytes;
  pollfd entry{master_, POLLIN, 0};
  char chunk[256];
  // Ends once 20 ms pass with no new byte.
  while (::poll(&entry, 1, 20) > 0 && (entry.revents & POLLIN)) {
    ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

void PtyPeer::HoldExclusively() {
  if (flock(slave_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("cannot lock the pty");
}

void PtyPeer::HangUp() {
  if (master_ >= 0) ::close(master_);
  // The destructor hangs up again; -1 keeps it from closing a descriptor number reused since.
  master_ = -1;
}

}  // namespace vodaraded::test
