#pragma once

#include <csignal>
#include <stop_token>
#include <thread>

namespace vodaraded {

// While one lives, SIGINT and SIGTERM ask the board sequence in hand to stop
// at its next safe point instead of ending the program half way through a
// write. The handler only writes a byte to a pipe, which is all a handler
// may safely do; a thread of its own turns that into the stop request. A
// second signal ends the program as usual.
class InterruptStop {
 public:
  InterruptStop();
  InterruptStop(const InterruptStop&) = delete;
  InterruptStop& operator=(const InterruptStop&) = delete;
  // Puts the previous handlers back.
  ~InterruptStop();

  std::stop_token Token() const { return stop_.get_token(); }

 private:
  void Watch();

  std::stop_source stop_;
  int pipe_[2] = {-1, -1};
  struct sigaction previousInt_ {}, previousTerm_{};
  std::thread watcher_;
};

}  // namespace vodaraded
