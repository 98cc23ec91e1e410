// vodaraded-board: a simulated board on a pseudo-terminal, for trying the
// tools by hand. Prints the device path and serves until stopped.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <map>

#include "simulator/SimulatedBoard.h"

int main(int argc, char** argv) {
  using Mode = vodaraded::SimulatedBoard::Mode;
  const std::map<std::string, Mode> modes{
      {"normal", Mode::kNormal},        {"silent", Mode::kSilent},
      {"slow", Mode::kSlow},            {"cut", Mode::kCutAfterLines},
      {"noise", Mode::kNoise},          {"malformed", Mode::kMalformedLine},
      {"overlong", Mode::kOverLongLine}, {"prompt", Mode::kPromptInLine},
      {"hangup", Mode::kHangUp},
  };
  vodaraded::SimulatedBoard::Behaviour behaviour;
  CLI::App app{"A simulated flight-control board on a pseudo-terminal."};
  app.add_option("--mode", behaviour.mode, "how the board misbehaves")
      ->transform(CLI::CheckedTransformer(modes, CLI::ignore_case));
  app.add_option("--lines", behaviour.lines, "the line the fault modes act on, or after which they stop");
  app.add_option("--ignore", behaviour.ignoredRegisters, "registers whose writes the board ignores (repeat or list: 12,13)")
      ->delimiter(',')
      ->check(CLI::Range(1, vodaraded::BoardModel::kRegisterCount));
  CLI11_PARSE(app, argc, argv);

  // Block the stop signals before the board's thread starts, so only
  // sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  vodaraded::SimulatedBoard board(behaviour);
  if (!board.Started()) {
    std::fprintf(stderr, "vodaraded-board: %s\n", board.Error().c_str());
    return 1;
  }
  std::printf("%s\n", board.DevicePath().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  return 0;
}
