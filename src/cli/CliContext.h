#pragma once

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>

#include "link/SerialLink.h"
#include "link/LinkSink.h"

namespace vodaraded {

// The board a run was told to use: --port's device (empty: the default
// one), or --simulate.
struct BoardChoice {
  std::string port;
  bool simulate = false;
};

// The open link of one run, with whatever it runs over.
class BoardConnection {
 public:
  virtual ~BoardConnection() = default;
  virtual SerialLink& Link() = 0;
};

// What a run of vodaraded-cli takes from the process around it. The
// program gives its standard streams, a serial port or a simulated board on
// a pseudo-terminal, and Ctrl+C; a test gives text in memory and a board in
// virtual time.
class CliContext {
 public:
  virtual ~CliContext() = default;

  // Writes a result on standard output; an error when it did not get there.
  virtual std::error_code WriteOutput(std::string_view text) = 0;
  // Writes a message on standard error.
  virtual void WriteError(std::string_view text) = 0;
  // Reads standard input to its end.
  virtual std::error_code ReadInput(std::string& text) = 0;
  // Standard output was closed when the program started: a result printed
  // there would be lost.
  virtual bool OutputClosedAtStart() const = 0;

  // From now on a Ctrl+C asks the board work to stop at its next safe
  // point; the token says when it did. Asked for once, just before the
  // board is opened: until then Ctrl+C ends the program as usual.
  virtual std::stop_token StopOnInterrupt() = 0;
  // Opens a link to the chosen board. The link reports its failures through
  // `errors`, which outlives the connection; when it does not open, nothing
  // comes back (a simulated board that cannot start is reported as a port
  // that does not open).
  virtual std::unique_ptr<BoardConnection> OpenBoard(const BoardChoice& choice, LinkSink& errors) = 0;

  // Where the reads and writes are kept.
  virtual std::filesystem::path HistoryFolder() const = 0;

  // The window runs for this user, and may hold the port.
  virtual bool WindowRunning() const = 0;
};

}  // namespace vodaraded
