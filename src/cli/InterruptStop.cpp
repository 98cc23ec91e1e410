#include "cli/InterruptStop.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vodaraded {

namespace {

constexpr char kSignalled = 's';
constexpr char kQuit = 'q';

// The write end of the pipe, for the handler.
volatile std::sig_atomic_t gSignalPipe = -1;

extern "C" void OnInterrupt(int) {
  int saved = errno;
  char byte = kSignalled;
  (void)!::write(gSignalPipe, &byte, 1);
  errno = saved;
}

}  // namespace

InterruptStop::InterruptStop() {
  if (pipe2(pipe_, O_CLOEXEC) != 0) return;  // no pipe: the signals keep their default
  // The handler must never block, whatever comes.
  (void)fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
  gSignalPipe = pipe_[1];
  watcher_ = std::thread([this] { Watch(); });
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Restarted calls, and the default again for a second signal.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, &previousInt_);
  sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptStop::~InterruptStop() {
  if (!watcher_.joinable()) return;
  sigaction(SIGINT, &previousInt_, nullptr);
  sigaction(SIGTERM, &previousTerm_, nullptr);
  char byte = kQuit;
  (void)!::write(pipe_[1], &byte, 1);
  watcher_.join();
  gSignalPipe = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void InterruptStop::Watch() {
  for (;;) {
    char byte = 0;
    ssize_t got = ::read(pipe_[0], &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || byte == kQuit) return;
    stop_.request_stop();
  }
}

}  // namespace vodaraded
