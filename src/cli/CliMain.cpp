// vodaraded-cli: read, write and compare a board's configuration from a
// terminal.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <optional>

#include "files/ChannelSetFile.h"
#include "link/BoardCommands.h"
#include "link/PortListing.h"
#include "link/SerialLink.h"
#include "registers/Comparison.h"
#include "simulator/SimulatedBoard.h"
#include "TuneCommands.h"

#ifndef VODARADED_VERSION
#define VODARADED_VERSION "0"
#endif

namespace vodaraded {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

class StderrSink final : public ErrorSink {
 public:
  void ShowError(const std::string& text, const std::string& caption, const std::string& detail) override {
    (void)caption;
    std::string message = text;
    message.erase(0, message.find_first_not_of(' '));
    std::fprintf(stderr, "vodaraded-cli: %s%s%s\n", message.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    ++count;
  }
  int count = 0;
};

void Fail(const std::string& reason) { std::fprintf(stderr, "vodaraded-cli: %s\n", reason.c_str()); }

// The board connection of one run: a real port, or a simulated board inside
// this process.
struct Connection {
  StderrSink errors;
  std::unique_ptr<SimulatedBoard> board;
  SerialLink link{errors};

  bool Open(bool simulate, const std::string& port) {
    std::string device = port;
    if (simulate) {
      board = std::make_unique<SimulatedBoard>();
      if (!board->Started()) {
        Fail("cannot start the simulated board: " + board->Error());
        return false;
      }
      device = board->DevicePath();
    } else if (device.empty()) {
      device = DefaultPortDevice();
    }
    return link.OpenPort(device);
  }
};

bool ReadBoard(Connection& connection, RegisterSet& registers) {
  auto result = ReadConfiguration(connection.link, registers);
  if (result.sendFailed) return false;
  if (!result.complete) {
    Fail("the board gave no complete answer (" + std::to_string(result.registersReceived) +
         " of 27 registers); nothing was read");
    return false;
  }
  return true;
}

// Loads a file for writing or comparing; every register must be in it.
std::optional<RegisterTable> LoadComplete(const std::string& path, ErrorSink& errors) {
  RegisterTable table;
  auto loaded = LoadChannelSet(path, table, errors);
  if (loaded.status == LoadResult::Status::kFailed) return std::nullopt;
  if (loaded.status == LoadResult::Status::kNotChannelSet) {
    Fail(path + ": not a channel-set file (its first line is not " + kChannelSetHeader + ")");
    return std::nullopt;
  }
  if (auto missing = loaded.Missing(); !missing.empty()) {
    Fail(path + ": registers missing from the file: " + RegisterList(missing));
    return std::nullopt;
  }
  return table;
}

int RunRead(Connection& connection, const std::string& file) {
  RegisterSet registers;
  registers.ApplyDefaults();
  if (!ReadBoard(connection, registers)) return kExitFailed;
  KeepRead(connection.link, registers, connection.errors);
  if (file.empty() || file == "-") {
    std::fputs(FormatChannelSet(registers.working).c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
  }
  return SaveChannelSet(file, registers.working, connection.errors) ? kExitOk : kExitFailed;
}

// The file to write, checked before the port is touched: a flight
// controller must not get half a configuration.
std::optional<RegisterTable> LoadWritable(const std::string& file) {
  StderrSink errors;
  auto table = LoadComplete(file, errors);
  if (!table) return std::nullopt;
  if (auto out = RegistersOutOfRange(*table); !out.empty()) {
    Fail(file + ": values outside -99..99 in registers " + RegisterList(out) + "; nothing was sent");
    return std::nullopt;
  }
  return table;
}

int RunInfo(Connection& connection) {
  auto info = QueryFirmwareInfo(connection.link);
  if (info.sendFailed) return kExitFailed;
  if (info.linesReceived == 0) {
    Fail("the board did not describe its firmware");
    return kExitFailed;
  }
  for (const auto& line : info.lines) std::printf("%s\n", line.c_str());
  return kExitOk;
}

int RunDiff(const std::string& fileA, const std::string& fileB) {
  StderrSink errors;
  auto a = LoadComplete(fileA, errors);
  auto b = a ? LoadComplete(fileB, errors) : std::nullopt;
  if (!a || !b) return kExitFailed;
  for (int n = 1; n <= kRegisterCount; ++n)
    if (a->Get(n) != b->Get(n)) std::printf("%s: %d -> %d\n", DescribeRegister(n).c_str(), a->Get(n), b->Get(n));
  return kExitOk;
}

int RunPorts() {
  auto ports = ListSerialPorts();
  if (ports.empty()) std::printf("no serial ports found\n");
  for (const auto& port : ports) std::printf("%s\t%s\n", port.device.c_str(), port.description.c_str());
  return kExitOk;
}

}  // namespace
}  // namespace vodaraded

int main(int argc, char** argv) {
  using namespace vodaraded;
  CLI::App app{"Reads, writes and compares the settings of a flight-control board.", "vodaraded-cli"};
  app.set_version_flag("--version", "vodaraded-cli " VODARADED_VERSION);
  app.require_subcommand(1);

  std::string port;
  bool simulate = false;
  auto* portOption = app.add_option("--port", port, "serial device of the board (default: the first USB serial adapter, else /dev/ttyS0)");
  auto* simulateFlag = app.add_flag("--simulate", simulate, "talk to a simulated board inside this program");
  portOption->excludes(simulateFlag);

  std::string readFile, writeFile, diffA, diffB;
  WriteChecks checks;
  auto* read = app.add_subcommand("read", "read the board; channel-set text to FILE or stdout");
  read->add_option("FILE", readFile, "channel-set file to save (- or nothing: stdout)");
  auto* write = app.add_subcommand("write", "write a channel-set file to the board");
  write->add_option("FILE", writeFile, "channel-set file that sets all 27 registers")->required();
  AddWriteChecks(*write, checks);
  auto* info = app.add_subcommand("info", "show the firmware's description");
  auto* diff = app.add_subcommand("diff", "list the registers that differ between two files");
  diff->add_option("FILE_A", diffA)->required();
  diff->add_option("FILE_B", diffB)->required();
  auto* ports = app.add_subcommand("ports", "list the serial ports of this machine");
  HistoryCommand history;
  AddHistoryCommand(app, history);

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }
  if ((diff->parsed() || ports->parsed() || history.Parsed()) && (simulate || !port.empty())) {
    std::fprintf(stderr, "vodaraded-cli: --port and --simulate apply to read, write and info only\n");
    return kExitUsage;
  }
  if (diff->parsed()) return RunDiff(diffA, diffB);
  if (ports->parsed()) return RunPorts();
  if (history.Parsed()) {
    StderrSink errors;
    return RunHistory(history, errors) ? kExitOk : kExitFailed;
  }

  std::optional<RegisterTable> toWrite;
  if (write->parsed() && !(toWrite = LoadWritable(writeFile))) return kExitFailed;

  Connection connection;
  if (!connection.Open(simulate, port)) return kExitFailed;
  if (read->parsed()) return RunRead(connection, readFile);
  if (write->parsed()) return RunCheckedWrite(connection.link, *toWrite, checks, connection.errors) ? kExitOk : kExitFailed;
  if (info->parsed()) return RunInfo(connection);
  return kExitUsage;
}
