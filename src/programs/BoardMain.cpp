// vodaraded-board: a simulated board on a pseudo-terminal, for trying the
// tools by hand. Prints the device path and serves until stopped.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cctype>
#include <climits>
#include <map>

#include "commandline/CommandLine.h"
#include "files/FileAccess.h"
#include "files/StandardStreams.h"
#include "programs/Process.h"
#include "simulator/SimulatedBoard.h"

namespace {

// The same statuses as vodaraded-cli; usage errors (2) end in
// ParseCommandLine.
constexpr int kExitOk = 0;
// Returned when the pseudo-terminal cannot be set up or its path cannot be printed.
constexpr int kExitFailed = 1;

}  // namespace

// Fills `behaviour` from the command line, starts the board with it, prints the device path and
// then sleeps until a stop signal. The order matters: the options must be parsed before the board
// copies or reads its behaviour, and the signals blocked before its thread exists.
int main(int argc, char** argv) {
  vodaraded::PrepareProcess();
  using Mode = vodaraded::SimulatedBoard::Mode;
  // The keys are lower case because the mode given is lowered before it is looked up.
  const std::map<std::string, Mode> modes{
      {"normal", Mode::kNormal},        {"silent", Mode::kSilent},
      {"slow", Mode::kSlow},            {"cut", Mode::kCutAfterLines},
      {"noise", Mode::kNoise},          {"malformed", Mode::kMalformedLine},
      {"overlong", Mode::kOverLongLine}, {"prompt", Mode::kPromptInLine},
      {"hangup", Mode::kHangUp},
  };
  vodaraded::SimulatedBoard::Behaviour behaviour;
  std::string modeNames;
  // The map is sorted, so the names come out alphabetically, whatever the order above: "cut,
  // hangup, malformed" and so on. The separator is left out before the first one.
  for (const auto& mode : modes) modeNames += (modeNames.empty() ? "" : ", ") + mode.first;
  CLI::App app{"A simulated flight-control board on a pseudo-terminal.", "vodaraded-board"};
  app.set_version_flag("--version", "vodaraded-board " VODARADED_VERSION);
  app.add_option("--mode", behaviour.mode, "how the board misbehaves: " + modeNames)
      ->option_text("MODE")
      ->transform(CLI::Validator(
          [&modes, &modeNames](std::string& value) -> std::string {
            std::string name = value;
            // tolower is undefined for negative values other than EOF, and a char outside ASCII
            // may be negative, hence the cast to unsigned char.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto mode = modes.find(name);
            if (mode == modes.end()) return "unknown mode '" + value + "' (modes: " + modeNames + ")";
            // The validator rewrites the argument into the enumerator's number, which CLI11 then
            // converts to the enum: "Slow" is found as "slow" and replaced by the number of kSlow.
            // The empty string returned next means the value was accepted.
            value = std::to_string(static_cast<int>(mode->second));
            return {};
          },
          "MODE"));
  app.add_option("--lines", behaviour.lines, "the line the fault modes act on, or after which they stop")
      ->option_text("N")
      ->transform(vodaraded::DecimalNumber(0, INT_MAX, "N", [](const std::string& shown) {
        return "'" + shown + "' is not a line number";
      }));
  // The argument is split at the commas before the transform runs, so each number is checked by
  // itself: "12,13" is checked as 12 and then as 13.
  app.add_option("--ignore", behaviour.ignoredRegisters, "registers whose writes the board ignores (repeat or list: 12,13)")
      ->option_text("N[,N...]")
      ->delimiter(',')
      ->transform(vodaraded::RegisterNumber());
  vodaraded::AddDocumentOptions(app, {.description = {
      "vodaraded-board starts a simulated flight-control board on a pseudo-terminal, prints the terminal's "
      "device (e.g. /dev/pts/7) and serves it until interrupted. Pass that device to vodaraded or "
      "vodaraded-cli with --port.",
      "--mode makes the board misbehave (" + modeNames + "); --lines says on which line; --ignore names "
      "registers whose writes it does not take."},
      .exitStatus = {"stopped by SIGINT, SIGTERM or SIGHUP", "the pseudo-terminal could not be set up or its "
                     "device not printed", "usage error"},
      .files = {{"/dev/ptmx", "Where the pseudo-terminal comes from. The device printed, /dev/pts/N, is its other "
                              "end; it goes away when the program ends. The board reads no other file and no "
                              "environment variable."}},
      .seeAlso = {"vodaraded(1)", "vodaraded-cli(1)"}});
  // A status here means the program is done, as after a usage error; without one, `behaviour`
  // holds the final options.
  if (auto status = vodaraded::ParseCommandLine(app, argc, argv)) return *status;

  // Block the stop signals before the board's thread starts, so only
  // sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  // A stop signal that arrives while the board is starting stays pending, and sigwait takes it as
  // soon as it is reached.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  vodaraded::SimulatedBoard board(behaviour);
  if (!board.Started()) {
    std::fprintf(stderr, "vodaraded-board: cannot open a pseudo-terminal: %s\n", board.Failure().message().c_str());
    return kExitFailed;
  }
  // The device is what the user came for: without it the board is no use.
  if (auto error = vodaraded::WriteStandardOutput(board.DevicePath() + "\n")) {
    // Messages go to standard error, so standard output carries nothing but the path and a script
    // can read it from there.
    std::fprintf(stderr, "vodaraded-board: %s: %s\n", vodaraded::kStandardOutputName, error.message().c_str());
    return kExitFailed;
  }
  int signal = 0;
  // The signal is taken here instead of ending the process by its default action, so main returns
  // normally and the board is destroyed. Which of the three came makes no difference to the
  // status.
  sigwait(&stopSignals, &signal);
  return kExitOk;
}
