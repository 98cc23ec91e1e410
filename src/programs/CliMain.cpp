// vodaraded-cli: read, write and compare a board's configuration from a
// terminal. The commands run in the cli library; this is the process
// around them: its standard streams, its serial port or simulated board,
// and Ctrl+C.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "commandline/CommandLine.h"
#include "programs/InterruptStop.h"
#include "files/HistoryStore.h"
#include "files/StandardStreams.h"
#include "programs/Process.h"
#include "programs/RunningWindow.h"
#include "link/PortListing.h"
#include "simulator/SimulatedBoard.h"

namespace vodaraded {
namespace {

// A termios port on a device, or on a simulated board inside this process.
class ProcessConnection final : public BoardConnection {
 public:
  // The board stays null for a real device; OpenBoard creates it only for a simulated one.
  explicit ProcessConnection(LinkSink& errors) : link(errors) {}
  SerialLink& Link() override { return link; }

  std::unique_ptr<SimulatedBoard> board;  // outlives the link on it
  // Members are destroyed in reverse order, so the link goes first and the board second. Declared
  // the other way round, the link would lose the far end of its pseudo-terminal before it was
  // destroyed.
  SerialLink link;
};

// Gives the commands their streams, interrupt handling and board connections from the real
// process. It holds no state but interrupt_, which lives as long as the context.
class ProcessContext final : public CliContext {
 public:
  std::error_code WriteOutput(std::string_view text) override { return WriteStandardOutput(text); }
  // The length is passed on, so the text needs no terminating zero. A failed write is ignored, as
  // there is no other stream to report it on.
  void WriteError(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
  std::error_code ReadInput(std::string& text) override { return ReadStandardInput(text); }
  bool OutputClosedAtStart() const override { return StandardStreamWasClosed(STDOUT_FILENO); }

  // Until this is called, signals keep the handling they had. A second call destroys the earlier
  // InterruptStop before making the new one, so the two never share the global pipe; tokens from
  // the first call do not see later signals.
  std::stop_token StopOnInterrupt() override { return interrupt_.emplace().Token(); }

  // Chooses the device and opens the link on it. The caller owns the connection returned, and with
  // it the simulated board if there is one; null means that nothing was opened.
  std::unique_ptr<BoardConnection> OpenBoard(const BoardChoice& choice, LinkSink& errors) override {
    auto connection = std::make_unique<ProcessConnection>(errors);
    std::string device = choice.port;
    // Simulation wins over a port: with both given, choice.port is replaced by the board's own
    // path. The default device is looked up only when neither is given.
    if (choice.simulate) {
      connection->board = std::make_unique<SimulatedBoard>();
      if (!connection->board->Started()) {
        errors.Report({LinkMessage::kOpenFailed, "simulated board", connection->board->Failure()});
        return nullptr;
      }
      // The link reaches the simulated board through its pseudo-terminal path, so both kinds of
      // board go through the same OpenPort call.
      device = connection->board->DevicePath();
    } else if (device.empty()) {
      device = DefaultPortDevice();
    }
    // Nothing is reported here, unlike for the board above; the link was given the same `errors`
    // when it was made. Returning null destroys the connection, and a simulated board with it.
    if (!connection->link.OpenPort(device)) return nullptr;
    return connection;
  }

  std::filesystem::path HistoryFolder() const override { return HistoryStore::DefaultFolder(); }
  bool WindowRunning() const override { return WindowIsRunning(); }

 private:
  // Empty until StopOnInterrupt; destroying it puts the previous signal handlers back.
  std::optional<InterruptStop> interrupt_;
};

}  // namespace
}  // namespace vodaraded

// Sets up the help texts and the completion on the command line, then hands control to Run with
// the context it calls back for streams, signals and boards.
int main(int argc, char** argv) {
  using namespace vodaraded;
  PrepareProcess();
  CliCommandLine commandLine;
  AddDocumentOptions(commandLine.App(), {.description = {
      "vodaraded-cli reads the 27 settings registers of a flight-control board over its serial line, writes "
      "them back from a channel-set file, shows the firmware's description and compares channel-set files.",
      "Without --port it uses the first USB serial adapter under /dev/serial/by-id, else /dev/ttyS0. With "
      "--simulate a simulated board inside the program answers, so everything can be tried without hardware.",
      "A channel-set file is plain text: the line [ChannelSet], then a line Register N=VALUE for each register."},
      .exitStatus = {"success; for diff: the files agree",
                     "the board or a file failed, with a one-line reason on standard error; for diff: the files differ",
                     "usage error; for diff: the files could not be compared"},
      .environment = {
          {"XDG_DATA_HOME", "The history is kept in $XDG_DATA_HOME/vodaraded/; where it is unset or not an absolute "
                            "path, in ~/.local/share/vodaraded/."},
          {"XDG_RUNTIME_DIR, TMPDIR", "Where the window's lock is looked for, to tell whether the window holds a "
                                      "busy port: $XDG_RUNTIME_DIR, else /tmp/runtime-USER, else $TMPDIR or /tmp."},
          {"HOME", "The home folder, for the history's default place."}},
      .files = {
          {"~/.local/share/vodaraded/", "The history: every complete read, the read before each write and every "
                                        "write; the window vodaraded(1) keeps the same one."},
          {"$XDG_RUNTIME_DIR/Vodaraded-UID.instance.lock", "The lock the running window vodaraded(1) holds; UID is "
                                                            "the user's number. Only read: a port that is busy while "
                                                            "it is held is named as the window's."},
          {"/dev/serial/by-id/", "The names of the USB serial adapters, which stay the same when an adapter is "
                                 "plugged into another socket; without --port the first of them is used, else "
                                 "/dev/ttyS0."}},
      .seeAlso = {"vodaraded(1)", "vodaraded-board(1)"}});
  // --port <Tab> offers the devices the ports command lists.
  AddValueCompletion(commandLine.App(), "--port", [] {
    // The ports are listed each time the function is called, so an adapter plugged in since the
    // last call is offered too.
    std::vector<std::string> devices;
    for (const auto& port : ListSerialPorts()) devices.push_back(port.device);
    return devices;
  });
  // Outlives Run, so signals caught through it are handled until the command has returned and its
  // status is known.
  ProcessContext context;
  return commandLine.Run(argc, argv, context);
}
