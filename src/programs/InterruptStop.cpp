#include "programs/InterruptStop.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "link/BoardCommands.h"

namespace vodaraded {

namespace {

constexpr unsigned char kQuit = 0;

// No register takes longer; a line that refuses its bytes does not hold
// the program up for longer either.
constexpr std::chrono::milliseconds kLongestRegister{100};

// The write end of the pipe, for the handler.
volatile std::sig_atomic_t gSignalPipe = -1;

extern "C" void OnSignal(int signal) {
  int saved = errno;
  auto byte = static_cast<unsigned char>(signal);
  (void)!::write(gSignalPipe, &byte, 1);
  errno = saved;
}

// Ends the program by the signal itself, so its parent sees what ended it.
[[noreturn]] void EndBy(int signal) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::kill(::getpid(), signal);
  // Signals that stop rather than end the program do not come here.
  ::_exit(128 + signal);
}

}  // namespace

std::vector<int> InterruptStop::Signals() {
  std::vector<int> signals{SIGHUP, SIGINT,    SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,
                           SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU, SIGSTKFLT};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

InterruptStop::InterruptStop(std::function<void()> stopped) : stopped_(std::move(stopped)) {
  if (pipe2(pipe_, O_CLOEXEC) != 0) return;  // no pipe: the signals keep their default
  // The handler must never block, whatever comes.
  (void)fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
  gSignalPipe = pipe_[1];
  watcher_ = std::thread([this] { Watch(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : Signals()) {
    // A signal ignored from the start stays ignored: whoever started the
    // program (nohup, a shell's background job) wants it to run on.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) != 0) continue;
    if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN) continue;
    if (sigaction(signal, &action, nullptr) == 0) previous_.emplace_back(signal, before);
  }
}

InterruptStop::~InterruptStop() {
  if (!watcher_.joinable()) return;
  for (const auto& [signal, before] : previous_) sigaction(signal, &before, nullptr);
  unsigned char byte = kQuit;
  (void)!::write(pipe_[1], &byte, 1);
  watcher_.join();
  gSignalPipe = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void InterruptStop::Watch() {
  for (;;) {
    unsigned char signal = 0;
    ssize_t got = ::read(pipe_[0], &signal, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || signal == kQuit) return;
    if (!stop_.stop_requested()) {
      stop_.request_stop();
      if (stopped_) stopped_();
      continue;
    }
    // The register going out goes out whole; no further one starts.
    (void)CommandInFlight().try_lock_for(kLongestRegister);
    EndBy(signal);
  }
}

}  // namespace vodaraded
