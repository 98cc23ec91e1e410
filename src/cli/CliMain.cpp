// vodaraded-cli: read, write and compare a board's configuration from a
// terminal.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/CliDocs.h"
#include "cli/CliOutput.h"
#include "cli/InterruptStop.h"
#include "cli/TuneCommands.h"
#include "files/ChannelSetFile.h"
#include "files/StandardStreams.h"
#include "link/BoardCommands.h"
#include "link/PortListing.h"
#include "link/SerialLink.h"
#include "registers/Comparison.h"
#include "simulator/SimulatedBoard.h"

#ifndef VODARADED_VERSION
// Has to be a string literal, because main joins it to the program's name in the version text.
#define VODARADED_VERSION "0"
#endif

namespace vodaraded {
namespace {

using Json = nlohmann::ordered_json;

// For read, write, info, ports and history the numbers have these meanings; diff gives 1 and 2
// meanings of its own below.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// diff answers as diff(1) does.
constexpr int kExitSame = 0;
// Shares the number 1 with kExitFailed. RunDiff must therefore answer any failure with
// kExitTrouble, or a script would take it for a difference.
constexpr int kExitDiffer = 1;
constexpr int kExitTrouble = 2;

// Where a file is named, "-" stands for standard input or output.
constexpr const char* kStandardStream = "-";

// By default dump throws on text that is not valid UTF-8. The replace handler puts a substitute
// character there instead, so odd bytes in a device or file name do not end the run. The 2 is the
// indent, and the false leaves non-ASCII characters unescaped.
bool PrintJson(const Json& document) {
  return Print(document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

// The board connection of one run: a real port, or a simulated board inside
// this process.
struct Connection {
  // The order of the members counts: link is built from errors, so errors comes first. Destruction
  // runs backwards, so the link goes before the simulated board it may be connected to, and the
  // sink goes last.
  StderrSink errors;
  std::unique_ptr<SimulatedBoard> board;
  SerialLink link{errors};
  std::stop_token stop;  // Ctrl+C: the sequence in hand stops at a safe point

  // Picks the device and opens the link. A simulated board wins over a port name, a named port
  // over the default one. A port that does not open gives false with no message added here, as the
  // link has its own sink.
  bool Open(bool simulate, const std::string& port) {
    std::string device = port;
    if (simulate) {
      // Kept in the member, not in a local, because the board has to go on answering after Open
      // returns.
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

// True means that the whole set of registers came. On false the caller must not use the set, which
// may hold only part of an answer.
bool ReadBoard(Connection& connection, RegisterSet& registers) {
  auto result = ReadConfiguration(connection.link, registers, {}, connection.stop);
  // Tested before completeness, so that a read stopped by Ctrl+C is not blamed on the board.
  if (result.cancelled) {
    Fail("interrupted; nothing was read");
    return false;
  }
  if (result.sendFailed) return false;
  // A part of the registers is refused as a whole. If 20 of the 27 came, the message gives both
  // numbers and RunRead neither keeps nor saves anything.
  if (!result.complete) {
    Fail("the board gave no complete answer (" + std::to_string(result.registersReceived) + " of " +
         std::to_string(kRegisterCount) + " registers); nothing was read");
    return false;
  }
  return true;
}

// For messages and JSON output; loading uses the name as it was given.
std::string DisplayName(const std::string& file) { return file == kStandardStream ? kStandardInputName : file; }

// The result travels with the table because LoadWritable needs the numbers as written in the file,
// which the table alone does not give.
struct LoadedFile {
  RegisterTable table;
  LoadResult result;
};

// Loads a file, or standard input for "-", for writing or comparing; every
// register must be in it.
std::optional<LoadedFile> LoadComplete(const std::string& file) {
  StderrSink errors;
  LoadedFile loaded;
  loaded.result = file == kStandardStream ? LoadChannelSetFromStandardInput(loaded.table, errors)
                                          : LoadChannelSet(file, loaded.table, errors);
  // No message is added for kFailed, as the loader was handed the errors sink. For kNotChannelSet
  // the reason comes back in result.error and is printed here.
  if (loaded.result.status == LoadResult::Status::kFailed) return std::nullopt;
  if (loaded.result.status == LoadResult::Status::kNotChannelSet) {
    Fail(FailureDetail(DisplayName(file), loaded.result.error));
    return std::nullopt;
  }
  // A table with gaps must not get through: a diff would compare values the file never set, and a
  // write would send them.
  if (auto missing = loaded.result.Missing(); !missing.empty()) {
    Fail(FailureDetail(DisplayName(file), "registers missing from the file: " + RegisterList(missing)));
    return std::nullopt;
  }
  return loaded;
}

// The file to write, checked before the port is touched: a flight
// controller must not get half a configuration, nor a value that only the
// file format's eight-bit wrap brought into range.
std::optional<RegisterTable> LoadWritable(const std::string& file) {
  // LoadComplete has already told the reason when nothing comes back.
  auto loaded = LoadComplete(file);
  if (!loaded) return std::nullopt;
  // Tests the numbers as written, not those in the table. A written 300 becomes 44 once wrapped to
  // eight bits, and looking at the table would miss that.
  auto outside = loaded->result.WrittenOutside(kLowestWritable, kHighestWritable);
  if (!outside.empty()) {
    // Each entry gives the register and its written value in brackets, for example "3 (300), 7
    // (400)".
    std::string list;
    for (int n : outside)
      list += (list.empty() ? "" : ", ") + std::to_string(n) + " (" +
              std::to_string(loaded->result.written[static_cast<std::size_t>(n)]) + ")";
    Fail(FailureDetail(DisplayName(file), "values outside " + std::to_string(kLowestWritable) + ".." +
                                           std::to_string(kHighestWritable) + " in registers " + list +
                                           "; nothing was sent"));
    return std::nullopt;
  }
  // From here on only the table is needed, since the written values were found to be in range.
  return loaded->table;
}

Json RegisterJson(int n) { return {{"number", n}, {"label", InfoForRegister(n).label}}; }

// Lists every register from 1 to kRegisterCount without saying which ones came, so it may only be
// given a set that was read whole.
Json ReadJson(const RegisterSet& registers) {
  Json list = Json::array();
  for (int n = 1; n <= kRegisterCount; ++n) {
    Json entry = RegisterJson(n);
    entry["value"] = registers.working.Get(n);
    list.push_back(entry);
  }
  return {{"parameterSet", registers.parameterSet}, {"registers", list}};
}

// One listed port; the one place that says what JSON tells of a port.
Json PortJson(const PortEntry& port) {
  return {{"device", port.device},       {"description", port.description}, {"node", port.node},
          {"byIdPath", port.byIdPath},   {"vendorId", port.vendorId},       {"productId", port.productId},
          {"maker", port.maker},         {"product", port.product},         {"serial", port.serial}};
}

int RunRead(Connection& connection, const std::string& file, bool json) {
  RegisterSet registers;
  // Gives the set defined contents before the board's answer is read into it. A read that fails
  // leaves the function before the set is used.
  registers.ApplyDefaults();
  if (!ReadBoard(connection, registers)) return kExitFailed;
  // Comes after a complete read and before the save, so a file that cannot be written does not
  // prevent it. Its outcome does not affect the exit status.
  KeepRead(connection.link, registers, connection.errors);
  bool toFile = !file.empty() && file != kStandardStream;
  // A failed save ends the command before anything is printed, so no output is taken for a full
  // success.
  if (toFile && !SaveChannelSet(file, registers.working, connection.errors)) return kExitFailed;
  // JSON is printed whether or not a file was saved; the channel-set text goes to standard output
  // only when there is no file.
  if (json) return PrintJson(ReadJson(registers)) ? kExitOk : kExitFailed;
  if (!toFile) return Print(FormatChannelSet(registers.working)) ? kExitOk : kExitFailed;
  return kExitOk;
}

int RunInfo(Connection& connection, bool json) {
  auto info = QueryFirmwareInfo(connection.link, connection.stop);
  // An interrupted query and a failed send are sorted out first. What remains with no lines
  // received is a board that gave no answer.
  if (info.cancelled) {
    Fail("interrupted");
    return kExitFailed;
  }
  if (info.sendFailed) return kExitFailed;
  if (info.linesReceived == 0) {
    Fail("the board did not describe its firmware");
    return kExitFailed;
  }
  // The lines come from the board: shown, never obeyed, by the terminal.
  Json lines = Json::array();
  std::string text;
  // Text and JSON are built side by side from the same cleaned lines, and one of them is printed
  // at the end.
  for (const auto& line : info.lines) {
    lines.push_back(VisibleText(line));
    text += VisibleText(line) + "\n";
  }
  return (json ? PrintJson(Json{{"lines", lines}}) : Print(text)) ? kExitOk : kExitFailed;
}

int RunDiff(const std::string& fileA, const std::string& fileB, bool json) {
  auto a = LoadComplete(fileA);
  // Skips the second file when the first failed, so the user gets one reason and not two.
  auto b = a ? LoadComplete(fileB) : std::nullopt;
  if (!a || !b) return kExitTrouble;
  Json differences = Json::array();
  std::string text;
  for (int n = 1; n <= kRegisterCount; ++n) {
    int was = a->table.Get(n), is = b->table.Get(n);
    // Equal registers are left out of both forms, so an empty list means that the files agree.
    if (was == is) continue;
    Json entry = RegisterJson(n);
    entry["a"] = was;
    entry["b"] = is;
    differences.push_back(entry);
    text += DescribeRegister(n) + ": " + std::to_string(was) + " -> " + std::to_string(is) + "\n";
  }
  // With no differences the text form prints nothing and counts as printed, while the JSON form
  // still gives a document with an empty list.
  bool printed = json ? PrintJson(Json{{"a", DisplayName(fileA)}, {"b", DisplayName(fileB)}, {"differences", differences}})
                      : text.empty() || Print(text);
  if (!printed) return kExitTrouble;
  // Decided by the list, which is filled in text mode too.
  return differences.empty() ? kExitSame : kExitDiffer;
}

int RunPorts(bool json) {
  auto ports = ListSerialPorts();
  Json list = Json::array();
  // An empty machine is reported in words with status 0; the JSON shows it as an empty ports list.
  std::string text = ports.empty() ? "no serial ports found\n" : "";
  for (const auto& port : ports) {
    list.push_back(PortJson(port));
    text += port.RowText() + "\n";
  }
  return (json ? PrintJson(Json{{"ports", list}}) : Print(text)) ? kExitOk : kExitFailed;
}

int Usage(const std::string& reason) {
  Fail(reason);
  return kExitUsage;
}

}  // namespace
}  // namespace vodaraded

// Sets up the options, parses, refuses combinations that make no sense, and then runs one command.
// Diff, ports and history return before any board is opened. For write, the file is loaded and
// checked before the connection is made, so a bad file leaves the board alone.
int main(int argc, char** argv) {
  // Comes before anything else is opened. The system hands out the lowest free descriptor, so with
  // a standard stream closed, a file or port opened later could otherwise take its number.
  vodaraded::OpenStandardStreams();
  using namespace vodaraded;
  CLI::App app{"Reads, writes and compares the settings of a flight-control board.", "vodaraded-cli"};
  app.set_version_flag("--version", "vodaraded-cli " VODARADED_VERSION);
  // Asks for exactly one command, which the chain of tests at the end builds on.
  app.require_subcommand(1);
  // The options of the whole program may also follow the command.
  app.fallthrough();

  // CLI11 stores references to these variables and writes to them during the parse, so they must
  // live in main beside app.
  std::string port;
  bool simulate = false, json = false;
  auto* portOption = app.add_option("--port", port, "serial device of the board (default: the first USB serial adapter, else /dev/ttyS0)")
                         ->option_text("DEVICE");
  auto* simulateFlag = app.add_flag("--simulate", simulate, "talk to a simulated board inside this program");
  // Makes the two options exclude each other, whichever comes first.
  portOption->excludes(simulateFlag);
  app.add_flag("--json", json, "print the result as one JSON document (read, diff, info, ports)");

  std::string readFile, writeFile, diffA, diffB;
  WriteChecks checks;
  auto* read = app.add_subcommand("read", "read the board; channel-set text to FILE or stdout");
  read->add_option("FILE", readFile, "channel-set file to save (- or nothing: stdout)");
  auto* write = app.add_subcommand("write", "write a channel-set file to the board");
  write->add_option("FILE", writeFile,
                    "channel-set file that sets all " + std::to_string(kRegisterCount) + " registers (-: stdin)")
      ->required();
  AddWriteChecks(*write, checks);
  auto* info = app.add_subcommand("info", "show the firmware's description");
  auto* diff = app.add_subcommand("diff", "list the registers that differ between two files "
                                          "(exit 0 same, 1 differ, 2 trouble)");
  diff->add_option("FILE_A", diffA, "channel-set file (-: stdin)")->required();
  diff->add_option("FILE_B", diffB, "channel-set file (-: stdin)")->required();
  auto* ports = app.add_subcommand("ports", "list the serial ports of this machine");
  // The three exitStatus texts stand for 0, 1 and 2 in that order, and have to stay in step with
  // the kExit constants.
  AddDocumentOptions(app, {.description = {
      "vodaraded-cli reads the 27 settings registers of a flight-control board over its serial line, writes "
      "them back from a channel-set file, shows the firmware's description and compares channel-set files.",
      "Without --port it uses the first USB serial adapter under /dev/serial/by-id, else /dev/ttyS0. With "
      "--simulate a simulated board inside the program answers, so everything can be tried without hardware.",
      "A channel-set file is plain text: the line [ChannelSet], then a line Register N=VALUE for each register."},
      .exitStatus = {"success; for diff: the files agree",
                     "the board or a file failed, with a one-line reason on standard error; for diff: the files differ",
                     "usage error; for diff: the files could not be compared"},
      .seeAlso = {"vodaraded(1)", "vodaraded-board(1)"}});
  // Lives in main because it is filled by the parse and read again after it.
  HistoryCommand history;
  AddHistoryCommand(app, history);

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // Success derives from ParseError, so this handler must stand first; otherwise help and
    // version would end as usage errors.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    auto rest = app.remaining();
    // With no command recognised and a first leftover word that does not begin with a dash, that
    // word is named as an unknown command. Unknown options go to CLI11's message below.
    if (app.get_subcommands().empty() && !rest.empty() && rest.front().rfind('-', 0) != 0)
      return Usage("unknown command '" + rest.front() + "' (commands: read, write, info, diff, ports)");
    // Called for the message it prints. The number it returns is dropped in favour of kExitUsage,
    // which is 2 for all these errors.
    app.exit(e);
    return kExitUsage;
  }
  // None of these commands opens a board, so naming one is refused instead of passed over.
  if ((diff->parsed() || ports->parsed() || history.Parsed()) && (simulate || !port.empty()))
    return Usage("--port and --simulate apply to read, write and info only");
  if (write->parsed() && json) return Usage("--json applies to read, diff, info and ports only");
  // JSON and channel-set text cannot share standard output. Leaving FILE out is allowed, since
  // RunRead then prints the JSON alone.
  if (read->parsed() && json && readFile == kStandardStream)
    return Usage("read --json prints JSON on stdout; name a FILE for the channel-set text");
  // Standard input can be read through only once, so it cannot supply both sides.
  if (diff->parsed() && diffA == kStandardStream && diffB == kStandardStream)
    return Usage("diff: only one of the files can be standard input");

  // A result meant for standard output must not vanish into /dev/null:
  // refuse before the board is touched.
  bool resultOnStdout = (read->parsed() && (json || readFile.empty() || readFile == kStandardStream)) ||
                        info->parsed() || diff->parsed() || ports->parsed() || history.Parsed();
  // The stream is checked on each run, but an error counts only for commands that print a result
  // there. A read into a file goes ahead without standard output.
  if (auto error = StandardOutputUsable(); resultOnStdout && error) {
    Fail(FailureDetail(kStandardOutputName, error) + "; nothing was done");
    // For diff a 1 would say that the files differ, hence the separate status.
    return diff->parsed() ? kExitTrouble : kExitFailed;
  }
  if (diff->parsed()) return RunDiff(diffA, diffB, json);
  if (ports->parsed()) return RunPorts(json);
  if (history.Parsed()) {
    StderrSink errors;
    return RunHistory(history, errors) ? kExitOk : kExitFailed;
  }

  std::optional<RegisterTable> toWrite;
  // The load runs for write only, and a refusal returns here with its reason already printed. Past
  // this line toWrite is filled whenever write was parsed.
  if (write->parsed() && !(toWrite = LoadWritable(writeFile))) return kExitFailed;

  // Declared before the connection that carries its token, so it is destroyed after it. It also
  // comes after the file is loaded, just before the board is needed.
  InterruptStop interrupt;
  Connection connection;
  connection.stop = interrupt.Token();
  // Open has to succeed before any of the three board commands below may use the link.
  if (!connection.Open(simulate, port)) return kExitFailed;
  if (read->parsed()) return RunRead(connection, readFile, json);
  if (write->parsed())
    return RunCheckedWrite(connection.link, *toWrite, checks, connection.errors, connection.stop) ? kExitOk : kExitFailed;
  if (info->parsed()) return RunInfo(connection, json);
  // Not reached while one command is required and each has its branch above. A command added
  // without a branch would end here as a usage error.
  return kExitUsage;
}
