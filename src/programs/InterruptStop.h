#pragma once

#include <csignal>
#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

namespace vodaraded {

// While one lives, every signal that would end the program and can be
// caught (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, ...)
// asks the board sequence in hand to stop at its next safe point instead of
// ending the program half way through a write. A second such signal ends
// the program by that signal, once the register whose bytes are going out
// has gone out whole (CommandInFlight). A signal that was ignored when it
// was made (SIGHUP under nohup, SIGINT in a background job) is left
// ignored. The handler only writes the signal's number to a pipe, which is
// all a handler may safely do; a thread of its own does the rest.
class InterruptStop {
 public:
  // `stopped` runs on that thread after the first signal has asked the
  // stop.
  explicit InterruptStop(std::function<void()> stopped = {});
  InterruptStop(const InterruptStop&) = delete;
  InterruptStop& operator=(const InterruptStop&) = delete;
  // Puts the previous handlers back.
  ~InterruptStop();

  std::stop_token Token() const { return stop_.get_token(); }

  // The signals it catches, unless they were ignored.
  static std::vector<int> Signals();

 private:
  void Watch();

  std::function<void()> stopped_;
  std::stop_source stop_;
  int pipe_[2] = {-1, -1};
  std::vector<std::pair<int, struct sigaction>> previous_;
  std::thread watcher_;
};

}  // namespace vodaraded
