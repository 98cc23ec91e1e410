#include "cli/CliCommands.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "files/ChannelSetFile.h"
#include "files/StandardStreams.h"
#include "link/BoardCommands.h"
#include "link/PortListing.h"
#include "registers/Comparison.h"

#ifndef VODARADED_VERSION
#define VODARADED_VERSION "0"
#endif

namespace vodaraded {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// diff answers as diff(1) does.
constexpr int kExitSame = 0;
constexpr int kExitDiffer = 1;
constexpr int kExitTrouble = 2;

// Where a file is named, "-" stands for standard input or output.
constexpr const char* kStandardStream = "-";

bool PrintJson(CliOutput& out, const Json& document) {
  return out.Print(document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

// The board of one run and the stop that Ctrl+C requests.
struct Board {
  SerialLink& link;
  std::stop_token stop;
};

bool ReadBoard(const Board& board, RegisterSet& registers, CliOutput& out) {
  auto result = ReadConfiguration(board.link, registers, {}, board.stop);
  if (result.cancelled) {
    out.Fail("interrupted; nothing was read");
    return false;
  }
  if (result.sendFailed) return false;
  if (!result.complete) {
    out.Fail("the board gave no complete answer (" + RegisterCount(result.registersReceived) + "); nothing was read");
    return false;
  }
  return true;
}

std::string DisplayName(const std::string& file) { return file == kStandardStream ? kStandardInputName : file; }

struct LoadedFile {
  RegisterTable table;
  LoadResult result;
};

// Loads a file, or standard input for "-", for writing or comparing; every
// register must be in it.
std::optional<LoadedFile> LoadComplete(const std::string& file, CliContext& context, CliOutput& out) {
  LoadedFile loaded;
  if (file == kStandardStream) {
    TextRead input;
    input.opened = true;
    input.error = context.ReadInput(input.text);
    loaded.result = LoadChannelSetText(input, kStandardInputName, loaded.table, out);
  } else {
    loaded.result = LoadChannelSet(file, loaded.table, out);
  }
  if (loaded.result.status == LoadResult::Status::kFailed) return std::nullopt;
  if (loaded.result.status == LoadResult::Status::kNotChannelSet) {
    out.Fail(FailureDetail(DisplayName(file), loaded.result.error));
    return std::nullopt;
  }
  if (auto missing = loaded.result.Missing(); !missing.empty()) {
    out.Fail(FailureDetail(DisplayName(file), "registers missing from the file: " + RegisterList(missing)));
    return std::nullopt;
  }
  return loaded;
}

// The file to write, checked before the port is touched: a flight
// controller must not get half a configuration, nor a value that only the
// file format's eight-bit wrap brought into range.
std::optional<RegisterTable> LoadWritable(const std::string& file, CliContext& context, CliOutput& out) {
  auto loaded = LoadComplete(file, context, out);
  if (!loaded) return std::nullopt;
  auto outside = loaded->result.WrittenOutside(kLowestWritable, kHighestWritable);
  if (!outside.empty()) {
    std::string list;
    for (int n : outside)
      list += (list.empty() ? "" : ", ") + std::to_string(n) + " (" +
              std::to_string(loaded->result.written[static_cast<std::size_t>(n)]) + ")";
    out.Fail(FailureDetail(DisplayName(file), "values outside " + std::to_string(kLowestWritable) + ".." +
                                               std::to_string(kHighestWritable) + " in registers " + list +
                                               "; nothing was sent"));
    return std::nullopt;
  }
  return loaded->table;
}

Json RegisterJson(int n) { return {{"number", n}, {"label", InfoForRegister(n).label}}; }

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

int RunRead(const Board& board, const std::string& file, bool json, History& history, CliOutput& out) {
  RegisterSet registers;
  registers.ApplyDefaults();
  if (!ReadBoard(board, registers, out)) return kExitFailed;
  KeepRead(board.link, registers, history, out);
  bool toFile = !file.empty() && file != kStandardStream;
  if (toFile && !SaveChannelSet(file, registers.working, out)) return kExitFailed;
  if (json) return PrintJson(out, ReadJson(registers)) ? kExitOk : kExitFailed;
  if (!toFile) return out.Print(FormatChannelSet(registers.working)) ? kExitOk : kExitFailed;
  return kExitOk;
}

int RunInfo(const Board& board, bool json, CliOutput& out) {
  auto info = QueryFirmwareInfo(board.link, board.stop);
  if (info.cancelled) {
    out.Fail("interrupted");
    return kExitFailed;
  }
  if (info.sendFailed) return kExitFailed;
  if (info.linesReceived == 0) {
    out.Fail("the board did not describe its firmware");
    return kExitFailed;
  }
  // The lines come from the board: shown, never obeyed, by the terminal.
  Json lines = Json::array();
  std::string text;
  for (const auto& line : info.lines) {
    lines.push_back(VisibleText(line));
    text += VisibleText(line) + "\n";
  }
  return (json ? PrintJson(out, Json{{"lines", lines}}) : out.Print(text)) ? kExitOk : kExitFailed;
}

int RunDiff(const std::string& fileA, const std::string& fileB, bool json, CliContext& context, CliOutput& out) {
  auto a = LoadComplete(fileA, context, out);
  auto b = a ? LoadComplete(fileB, context, out) : std::nullopt;
  if (!a || !b) return kExitTrouble;
  Json differences = Json::array();
  std::string text;
  for (int n = 1; n <= kRegisterCount; ++n) {
    int was = a->table.Get(n), is = b->table.Get(n);
    if (was == is) continue;
    Json entry = RegisterJson(n);
    entry["a"] = was;
    entry["b"] = is;
    differences.push_back(entry);
    text += DescribeRegister(n) + ": " + std::to_string(was) + " -> " + std::to_string(is) + "\n";
  }
  bool printed = json ? PrintJson(out, Json{{"a", DisplayName(fileA)}, {"b", DisplayName(fileB)}, {"differences", differences}})
                      : text.empty() || out.Print(text);
  if (!printed) return kExitTrouble;
  return differences.empty() ? kExitSame : kExitDiffer;
}

int RunPorts(bool json, CliOutput& out) {
  auto ports = ListSerialPorts();
  Json list = Json::array();
  std::string text = ports.empty() ? "no serial ports found\n" : "";
  for (const auto& port : ports) {
    list.push_back(PortJson(port));
    // The maker's and product's names come from the device itself: a
    // terminal shows them, it does not obey them.
    PortEntry shown = port;
    shown.description = VisibleText(port.description);
    text += shown.RowText() + "\n";
  }
  return (json ? PrintJson(out, Json{{"ports", list}}) : out.Print(text)) ? kExitOk : kExitFailed;
}

int Usage(CliOutput& out, const std::string& reason) {
  out.Fail(reason);
  return kExitUsage;
}

// What CLI11 says when the parse ends early (help, version, a usage error),
// through the context's streams.
int ParseExit(const CLI::App& app, const CLI::Error& error, CliContext& context) {
  std::ostringstream out, err;
  const int status = app.exit(error, out, err);
  // As with --help on a closed or full stdout, there is nowhere else to say
  // that it did not get there.
  if (!out.view().empty()) (void)context.WriteOutput(out.view());
  if (!err.view().empty()) context.WriteError(err.view());
  return status;
}

}  // namespace

CliCommandLine::CliCommandLine()
    : app_{"Reads, writes and compares the settings of a flight-control board.", "vodaraded-cli"} {
  app_.set_version_flag("--version", "vodaraded-cli " VODARADED_VERSION);
  app_.require_subcommand(1);
  // The options of the whole program may also follow the command.
  app_.fallthrough();

  auto* portOption =
      app_.add_option("--port", port_, "serial device of the board (default: the first USB serial adapter, else /dev/ttyS0)")
          ->option_text("DEVICE");
  auto* simulateFlag = app_.add_flag("--simulate", simulate_, "talk to a simulated board inside this program");
  portOption->excludes(simulateFlag);
  app_.add_flag("--json", json_, "print the result as one JSON document (read, diff, info, ports)");

  read_ = app_.add_subcommand("read", "read the board; channel-set text to FILE or stdout");
  read_->add_option("FILE", readFile_, "channel-set file to save (- or nothing: stdout)");
  write_ = app_.add_subcommand("write", "write a channel-set file to the board");
  write_->add_option("FILE", writeFile_,
                     "channel-set file that sets all " + std::to_string(kRegisterCount) + " registers (-: stdin)")
      ->required();
  AddWriteChecks(*write_, checks_);
  info_ = app_.add_subcommand("info", "show the firmware's description");
  diff_ = app_.add_subcommand("diff", "list the registers that differ between two files "
                                      "(exit 0 same, 1 differ, 2 trouble)");
  diff_->add_option("FILE_A", diffA_, "channel-set file (-: stdin)")->required();
  diff_->add_option("FILE_B", diffB_, "channel-set file (-: stdin)")->required();
  ports_ = app_.add_subcommand("ports", "list the serial ports of this machine");
  AddHistoryCommand(app_, history_);
}

int CliCommandLine::Run(int argc, const char* const* argv, CliContext& context) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return ParseExit(app_, e, context);
  } catch (const CLI::ParseError& e) {
    auto rest = app_.remaining();
    if (app_.get_subcommands().empty() && !rest.empty() && rest.front().rfind('-', 0) != 0) {
      CliOutput out(context);
      return Usage(out, "unknown command '" + VisibleText(rest.front()) + "' (commands: read, write, info, diff, ports, history)");
    }
    ParseExit(app_, e, context);
    return kExitUsage;
  }
  return RunParsed(context);
}

int CliCommandLine::RunParsed(CliContext& context) {
  CliOutput out(context);
  if ((diff_->parsed() || ports_->parsed() || history_.Parsed()) && (simulate_ || !port_.empty()))
    return Usage(out, "--port and --simulate apply to read, write and info only");
  if (write_->parsed() && json_) return Usage(out, "--json applies to read, diff, info and ports only");
  if (read_->parsed() && json_ && readFile_ == kStandardStream)
    return Usage(out, "read --json prints JSON on stdout; name a FILE for the channel-set text");
  if (diff_->parsed() && diffA_ == kStandardStream && diffB_ == kStandardStream)
    return Usage(out, "diff: only one of the files can be standard input");

  // A result meant for standard output must not vanish into /dev/null:
  // refuse before the board is touched.
  bool resultOnStdout = (read_->parsed() && (json_ || readFile_.empty() || readFile_ == kStandardStream)) ||
                        info_->parsed() || diff_->parsed() || ports_->parsed() || history_.Parsed();
  if (resultOnStdout && context.OutputClosedAtStart()) {
    out.Fail(FailureDetail(kStandardOutputName, make_error_code(FileError::kClosedAtStart)) + "; nothing was done");
    return diff_->parsed() ? kExitTrouble : kExitFailed;
  }
  if (diff_->parsed()) return RunDiff(diffA_, diffB_, json_, context, out);
  if (ports_->parsed()) return RunPorts(json_, out);
  History history(context.HistoryFolder());
  if (history_.Parsed()) return RunHistory(history_, history, out) ? kExitOk : kExitFailed;

  std::optional<RegisterTable> toWrite;
  if (write_->parsed() && !(toWrite = LoadWritable(writeFile_, context, out))) return kExitFailed;

  const std::stop_token stop = context.StopOnInterrupt();
  auto connection = context.OpenBoard({port_, simulate_}, out);
  if (!connection) return kExitFailed;
  const Board board{connection->Link(), stop};
  if (read_->parsed()) return RunRead(board, readFile_, json_, history, out);
  if (write_->parsed())
    return RunCheckedWrite(board.link, *toWrite, checks_, history, out, board.stop) ? kExitOk : kExitFailed;
  if (info_->parsed()) return RunInfo(board, json_, out);
  return kExitUsage;
}

int RunCommandLine(int argc, const char* const* argv, CliContext& context) {
  CliCommandLine commandLine;
  return commandLine.Run(argc, argv, context);
}

}  // namespace vodaraded
