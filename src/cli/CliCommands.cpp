/*
 * Defines the command line, parses it, and runs the one command it names, answering with an exit
 * status. The constructor ties options to members, Run fills them by parsing, and RunParsed
 * refuses bad combinations before it hands over to a Run function. Diff and ports need neither
 * history nor board, history commands need a session but no board, and read, write and info share
 * one session and one open link. Whatever can be refused without the board is refused before the
 * link is opened, so the order of steps in RunParsed matters.
 */
#include "cli/CliCommands.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "commandline/CommandLine.h"
#include "cli/CliExit.h"
#include "cli/CliWords.h"
#include "files/ChannelSetFile.h"
#include "files/FileAccess.h"
#include "files/StandardStreams.h"
#include "link/PortListing.h"
#include "registers/Comparison.h"
#include "session/BoardSession.h"

namespace vodaraded {
namespace {

using Json = CliOutput::Json;
using namespace cli;

// Where a file is named, "-" stands for standard input or output.
constexpr const char* kStandardStream = "-";

// The board of one run and the stop that Ctrl+C requests.
struct Board {
  // Not owned: the link belongs to the BoardConnection, which must outlive this struct. RunParsed
  // holds both as locals, with the connection declared first.
  SerialLink& link;
  std::stop_token stop;
};

// For messages and JSON only; files are opened under the name as given. As "-" becomes the name of
// standard input here, this suits files that are read, not files that are saved.
std::string DisplayName(const std::string& file) { return file == kStandardStream ? kStandardInputName : VisibleText(file); }

// Reads a file, or standard input for "-", for writing or comparing; the
// registers chosen must be in it.
std::optional<FileOutcome> LoadComplete(const std::string& file, CliContext& context, CliOutput& out,
                                        const RegisterMask& needed = AllRegisters()) {
  FileOutcome loaded;
  loaded.path = file;
  if (file == kStandardStream) {
    // Standard input needs no opening, so opened is set by hand. A read error travels in
    // input.error next to the text, and the loader turns both into one outcome, as it does for a
    // named file.
    TextRead input;
    input.opened = true;
    input.error = context.ReadInput(input.text);
    loaded.load = LoadChannelSetText(input, loaded.table);
  } else {
    loaded.load = LoadChannelSet(file, loaded.table);
  }
  // Both kinds of failure are reported here, so a caller that gets nothing back has only to pick
  // its exit status.
  if (!loaded.Loaded()) {
    out.Fail(cli::FileFailureText(DisplayName(file), loaded.load));
    return std::nullopt;
  }
  // Register numbers serve directly as bit positions in the mask. If the file lacks 3 and 9 and
  // only 3 and 7 are needed, just 3 is reported; 9 does not matter to this run.
  std::vector<int> missing;
  for (int n : loaded.load.Missing())
    if (needed.test(static_cast<std::size_t>(n))) missing.push_back(n);
  if (!missing.empty()) {
    out.Fail(cli::MissingRegistersText(DisplayName(file), missing));
    return std::nullopt;
  }
  return loaded;
}

// Builds the JSON answer for a whole or a partial read. The parameterSet key appears only when a
// number was given, and the missing key only when some register did not come: without 5 and 9 it
// reads [5, 9].
Json ReadJson(const RegisterTable& table, const RegisterMask& which, std::optional<int> parameterSet) {
  Json list = Json::array();
  for (int n : NumbersIn(which)) {
    Json entry = CliOutput::RegisterJson(n);
    entry["value"] = table.Get(n);
    list.push_back(entry);
  }
  Json document;
  if (parameterSet) document["parameterSet"] = *parameterSet;
  document["registers"] = list;
  if (which != AllRegisters()) {
    Json missing = Json::array();
    // The AND with AllRegisters keeps out mask bits that stand for no register, which the
    // complement alone would switch on.
    for (int n : NumbersIn(AllRegisters() & ~which)) missing.push_back(n);
    document["missing"] = missing;
  }
  return document;
}

// The registers of a read, whole or as far as it came, to the file, as
// JSON or as channel-set text on stdout.
int PrintRead(BoardSession& session, const RegisterTable& table, const RegisterMask& which,
              std::optional<int> parameterSet, const std::string& file, bool json, CliOutput& out) {
  // An empty name and "-" both mean standard output.
  const bool toFile = !file.empty() && file != kStandardStream;
  if (toFile) {
    // SaveFile takes no table: it writes what the session holds, so a whole read must have gone
    // through TakeRead before. A partial read was never given to the session, so its table and
    // mask are passed to SaveChannelSet directly. A failed save returns before anything is
    // printed.
    if (auto error = which == AllRegisters() ? session.SaveFile(file) : SaveChannelSet(file, table, which).error) {
      out.Fail(cli::SaveFailureText(VisibleText(file), error));
      return kExitFailed;
    }
  }
  // With a file and --json, the file is saved and the JSON is printed as well. With a file alone,
  // standard output stays empty.
  if (json) return out.PrintJson(ReadJson(table, which, parameterSet)) ? kExitOk : kExitFailed;
  if (!toFile) return out.Print(FormatChannelSet(table, which)) ? kExitOk : kExitFailed;
  return kExitOk;
}

// One listed port; the one place that says what JSON tells of a port.
Json PortJson(const PortEntry& port) {
  return {{"device", port.device},       {"description", port.description}, {"node", port.node},
          {"byIdPath", port.byIdPath},   {"vendorId", port.vendorId},       {"productId", port.productId},
          {"maker", port.maker},         {"product", port.product},         {"serial", port.serial}};
}

// Notes the entry the run kept, once it is kept; a note with none to go
// with is not dropped unsaid.
void GiveNote(BoardSession& session, std::int64_t entry, const std::string& note, CliOutput& out) {
  // Entry 0 means that no history entry was kept. Trouble with a note is reported but not
  // returned, so it leaves the exit status of the command as it was.
  if (note.empty()) return;
  if (entry == 0) {
    out.Fail(cli::NoteNotKeptText());
    return;
  }
  if (auto trouble = session.SetNote(entry, note)) out.Fail(cli::HistoryNotKeptText(*trouble));
}

int RunRead(const Board& board, BoardSession& session, const std::string& file, bool json, bool partial,
            const std::string& note, CliOutput& out) {
  // ReadBoard returns a callable; the talk with the board happens when that is called with the
  // link and the stop token.
  ReadOutcome read = session.ReadBoard(false)(board.link, board.stop, {});
  if (!read.Complete()) {
    // What came, when asked for: loading such a file leaves the others as
    // they are. Only a whole read is kept in the history.
    if (partial && read.status == ReadStatus::kIncomplete && read.received.any()) {
      // No parameter set is passed, so the JSON has no such key. The status is that of the
      // printing: a partial read that was asked for succeeds when its registers got out, although
      // a message still names what is lacking.
      const int status = PrintRead(session, read.table, read.received, std::nullopt, file, json, out);
      out.Fail(cli::PartialReadText(read));
      return status;
    }
    // An empty text adds no message of its own. The link reports its failures through the sink it
    // was opened with.
    if (auto text = cli::ReadFailureText(read); !text.empty()) out.Fail(text);
    return kExitFailed;
  }
  // Must come before PrintRead, which saves from the session, and before the working table and
  // parameter set are taken from it below.
  session.TakeRead(read);
  const RegisterSet& registers = session.Registers();
  const int status = PrintRead(session, registers.working, AllRegisters(), registers.parameterSet, file, json, out);
  // The answer is out first; keeping it may take a moment.
  if (auto trouble = session.Keep(read)) out.Fail(cli::HistoryNotKeptText(*trouble));
  // Needs to follow Keep, since keptAs tells which entry the note belongs to.
  GiveNote(session, read.keptAs, note, out);
  return status;
}

// Expects a file that RunParsed has already checked for missing registers and for values out of
// range; neither is tested again here.
int RunWrite(const Board& board, BoardSession& session, const FileOutcome& file, const WriteChecks& checks,
             const RegisterMask& chosen, const std::string& note, CliOutput& out) {
  session.TakeFile(file);
  // The command line has switches that turn checks off, the session has options that turn them on,
  // hence the negations. checks.verify is not consulted, because reading back is on unless
  // noVerify is set. The options are set before the plan is made.
  session.options.backup = !checks.noBackup;
  session.options.verify = !checks.noVerify;
  session.options.sendEvery = checks.all;
  // The plan gets the values as they were entered in the file, limited to the chosen registers.
  // Calling its sequence is what uses the link, and the outcome then goes back to the session.
  const WriteOutcome write =
      session.PlanWrite(EnteredValuesOf(file.load, file.table), chosen).sequence(board.link, board.stop, {});
  session.TakeWrite(write);
  const cli::WriteReport report = cli::ReportWrite(write);
  // An empty listing is not printed and counts as printed, so having nothing to list is no
  // failure.
  bool printed = report.listing.empty() || out.Print(report.listing);
  for (const auto& said : report.notes) out.Fail(said);
  // A write that sent nothing keeps only the read before it.
  GiveNote(session, write.keptAs != 0 ? write.keptAs : write.before ? write.before->keptAs : 0, note, out);
  // Status 1 can also mean that the write succeeded but its listing did not reach standard output.
  // A caller cannot take it as proof that the board is unchanged.
  return report.succeeded && printed ? kExitOk : kExitFailed;
}

int RunInfo(const Board& board, const BoardSession& session, bool json, CliOutput& out) {
  auto info = session.QueryFirmware()(board.link, board.stop, {});
  if (info.refused) {
    out.Fail(cli::RefusedText());
    return kExitFailed;
  }
  if (info.cancelled) {
    out.Fail("interrupted");
    return kExitFailed;
  }
  // No message is added here, as the link reports a failed send through its own sink.
  if (info.sendFailed) return kExitFailed;
  // Tested last, so that a refused, interrupted or unsent query is not told as a board that stayed
  // silent.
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
  return (json ? out.PrintJson(Json{{"lines", lines}}) : out.Print(text)) ? kExitOk : kExitFailed;
}

int RunDiff(const std::string& fileA, const std::string& fileB, bool json, CliContext& context, CliOutput& out) {
  auto a = LoadComplete(fileA, context, out);
  // The second file is not loaded when the first one failed, so only the first failure is
  // reported.
  auto b = a ? LoadComplete(fileB, context, out) : std::nullopt;
  // Not kExitFailed: that is 1, which for diff means that the files differ.
  if (!a || !b) return kExitTrouble;
  Json differences = Json::array();
  std::string text;
  for (int n : DifferingRegisters(a->table, b->table)) {
    int was = a->table.Get(n), is = b->table.Get(n);
    Json entry = CliOutput::RegisterJson(n);
    entry["a"] = was;
    entry["b"] = is;
    differences.push_back(entry);
    text += cli::RegisterName(n) + ": " + std::to_string(was) + " -> " + std::to_string(is) + "\n";
  }
  // JSON is printed even when the files agree, with an empty list of differences. Text is then
  // left out altogether. A register at 100 in the first file and 120 in the second gives a line
  // ending in "100 -> 120" and status 1.
  bool printed = json ? out.PrintJson(Json{{"a", DisplayName(fileA)}, {"b", DisplayName(fileB)}, {"differences", differences}})
                      : text.empty() || out.Print(text);
  if (!printed) return kExitTrouble;
  return differences.empty() ? kExitSame : kExitDiffer;
}

// Finding no port is an answer, not a failure: the text says so, the JSON holds an empty list, and
// the status is 0.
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
  return (json ? out.PrintJson(Json{{"ports", list}}) : out.Print(text)) ? kExitOk : kExitFailed;
}

// Returns the status so that a check can refuse and leave in a single return statement.
int Usage(CliOutput& out, const std::string& reason) {
  out.Fail(reason);
  return kExitUsage;
}

// What CLI11 says when the parse ends early (help, version, a usage error),
// through the context's streams.
int ParseExit(const CLI::App& app, const CLI::Error& error, CliContext& context) {
  // EndParse sorts what CLI11 has to say into text for each stream and a status. If the part for
  // standard output cannot be written, kExitFailed replaces that status, so help that was lost
  // does not count as success.
  const ParseEnd end = EndParse(app, error);
  if (!end.out.empty()) {
    CliOutput out(context);
    if (!out.Print(end.out)) return kExitFailed;
  }
  if (!end.err.empty()) context.WriteError(end.err);
  return end.status;
}

}  // namespace

// CLI11 keeps references to the members bound here and fills them during the parse. This is why an
// object of this class cannot be copied.
CliCommandLine::CliCommandLine()
    : app_{"Reads, writes and compares the settings of a flight-control board.", "vodaraded-cli"} {
  // The macro is joined to the text before it by the compiler, so it has to be a string literal.
  app_.set_version_flag("--version", "vodaraded-cli " VODARADED_VERSION);
  // Exactly one command is required. RunParsed relies on this when it tests the commands one after
  // another.
  app_.require_subcommand(1);
  // The options of the whole program may also follow the command.
  app_.fallthrough();

  auto* portOption =
      app_.add_option("--port", port_, "serial device of the board (default: the first USB serial adapter, else /dev/ttyS0)")
          ->option_text("DEVICE");
  auto* simulateFlag = app_.add_flag("--simulate", simulate_, "talk to a simulated board inside this program");
  // Excluding works in both directions in CLI11, so giving both options is a parse error in either
  // order.
  portOption->excludes(simulateFlag);
  app_.add_flag("--json", json_, "print the result as one JSON document (read, diff, info, ports, history)");

  // FILE is not required; without it readFile_ stays empty, which PrintRead takes as standard
  // output.
  read_ = app_.add_subcommand("read", "read the board; channel-set text to FILE or stdout");
  read_->add_option("FILE", readFile_, "channel-set file to save (- or nothing: stdout)");
  read_->add_flag("--partial", partial_,
                  "when the board's answer is not whole, keep the registers that came (the others are left out) "
                  "and succeed, naming the missing ones");
  write_ = app_.add_subcommand("write", "write a channel-set file to the board");
  write_->add_option("FILE", writeFile_,
                     "channel-set file that sets all " + std::to_string(kRegisterCount) + " registers (-: stdin)")
      ->required();
  write_->add_flag("--no-backup", checks_.noBackup, "do not read the board into the history before writing");
  auto* noVerify = write_->add_flag("--no-verify", checks_.noVerify, "do not read the board back after writing");
  write_->add_flag("--verify", checks_.verify, "read the board back and list registers that differ (the default)")
      ->excludes(noVerify);
  auto* all = write_->add_flag("--all", checks_.all, "send every register, also those the board holds already");
  // The value is split at the commas first and each piece then goes through RegisterNumber, so
  // "3,7,12" gives three entries. It excludes --all because one narrows the set to send and the
  // other widens it.
  write_->add_option("--only", checks_.only, "send just these registers of FILE (e.g. 3,7,12)")
      ->option_text("N[,N...]")
      ->delimiter(',')
      ->transform(RegisterNumber())
      ->excludes(all);
  // Both commands can share note_ since only one of them runs.
  for (CLI::App* command : {read_, write_})
    command->add_option("--note", note_, "keep TEXT with the entry in the history")->option_text("TEXT");
  info_ = app_.add_subcommand("info", "show the firmware's description");
  diff_ = app_.add_subcommand("diff", "list the registers that differ between two files "
                                      "(exit 0 same, 1 differ, 2 trouble)");
  diff_->add_option("FILE_A", diffA_, "channel-set file (-: stdin)")->required();
  diff_->add_option("FILE_B", diffB_, "channel-set file (-: stdin)")->required();
  ports_ = app_.add_subcommand("ports", "list the serial ports of this machine");
  history_.emplace(app_, json_);
}

int CliCommandLine::Run(int argc, const char* const* argv, CliContext& context) {
  try {
    // Only the parse is guarded by the try; the command itself runs after it.
    app_.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return ParseExit(app_, e, context);
  } catch (const CLI::ParseError& e) {
    auto rest = app_.remaining();
    // A first leftover word without a leading dash is taken as a mistyped command: "raed" is named
    // as unknown, while "--prot" goes on to CLI11's own message. Calling rfind with position 0
    // looks at the first character alone.
    if (app_.get_subcommands().empty() && !rest.empty() && rest.front().rfind('-', 0) != 0) {
      CliOutput out(context);
      return Usage(out, "unknown command '" + VisibleText(rest.front()) + "' (commands: read, write, info, diff, ports, history)");
    }
    // Other parse errors end as kExitUsage whatever number CLI11 has for them, such as 106 for a
    // required argument left out.
    const int status = ParseExit(app_, e, context);
    // A document that did not get out is a failure, not a usage error.
    return dynamic_cast<const CLI::RuntimeError*>(&e) ? status : kExitUsage;
  }
  return RunParsed(context);
}

int CliCommandLine::RunParsed(CliContext& context) {
  CliOutput out(context);
  // These commands never open a board, so a choice of board is refused rather than ignored.
  if ((diff_->parsed() || ports_->parsed() || history_->Parsed()) && (simulate_ || !port_.empty()))
    return Usage(out, "--port and --simulate apply to read, write and info only");
  if (write_->parsed() && json_) return Usage(out, "--json applies to read, diff, info, ports and history only");
  if (history_->Parsed() && json_ && !history_->PrintsResult())
    return Usage(out, "--json applies to history, history show, diff and register only");
  // Both forms would land on standard output and mix. An empty name is fine, since then only the
  // JSON is printed.
  if (read_->parsed() && json_ && readFile_ == kStandardStream)
    return Usage(out, "read --json prints JSON on stdout; name a FILE for the channel-set text");
  // Standard input is read to its end for the first file, which would leave nothing for the
  // second.
  if (diff_->parsed() && diffA_ == kStandardStream && diffB_ == kStandardStream)
    return Usage(out, "diff: only one of the files can be standard input");

  // A result meant for standard output must not vanish into /dev/null:
  // refuse before the board is touched.
  bool resultOnStdout = (read_->parsed() && (json_ || readFile_.empty() || readFile_ == kStandardStream)) ||
                        info_->parsed() || diff_->parsed() || ports_->parsed() ||
                        (history_->Parsed() && history_->PrintsResult());
  // A read into a file without --json prints no result, so it may run with standard output closed.
  if (resultOnStdout && context.OutputClosedAtStart()) {
    out.Fail(cli::Detail(kStandardOutputName, make_error_code(FileError::kClosedAtStart)) + "; nothing was done");
    return diff_->parsed() ? kExitTrouble : kExitFailed;
  }
  if (diff_->parsed()) return RunDiff(diffA_, diffB_, json_, context, out);
  if (ports_->parsed()) return RunPorts(json_, out);
  // Declared before the session built on it, and therefore destroyed after it.
  HistoryStore history(context.HistoryFolder());
  BoardSession session(history);
  if (history_->Parsed()) return history_->Run(session, out);
  // Checked before the board is used, so that an unacceptable note cannot turn up after a write
  // has been done.
  if (auto error = HistoryStore::CheckNote(note_)) return Usage(out, cli::NoteRefusedText(error));

  // The file to write is checked before the port is touched: a flight
  // controller must not get half a configuration, nor a value that only the
  // file format's eight-bit wrap brought into range.
  std::optional<FileOutcome> toWrite;
  // An empty list means that --only was not given and stands for all registers, not for none.
  const RegisterMask chosen = checks_.only.empty() ? AllRegisters() : MaskOf(checks_.only);
  if (write_->parsed()) {
    // Only the chosen registers must be in the file: with --only 3, a file without register 9 will
    // do.
    if (!(toWrite = LoadComplete(writeFile_, context, out, chosen))) return kExitFailed;
    // The range is tested on the values as entered. An entry of 300 would wrap to 44 in eight
    // bits, and it is the 300 that is judged here.
    const EnteredValues entered = EnteredValuesOf(toWrite->load, toWrite->table);
    if (auto outside = RegistersOutOfRange(entered, chosen); !outside.empty()) {
      out.Fail(cli::OutOfRangeText(DisplayName(writeFile_), outside, entered));
      return kExitFailed;
    }
  }

  // Asked for after the files are read, so Ctrl+C still ends a run that is waiting for standard
  // input.
  const std::stop_token stop = context.StopOnInterrupt();
  // The link reports to out, which is declared at the top of this function and so outlives the
  // connection. Nothing back means the failure was already reported.
  auto connection = context.OpenBoard({port_, simulate_}, out);
  if (!connection) return kExitFailed;
  const Board board{connection->Link(), stop};
  // One of the three commands below replaces this value, as the others have returned by now.
  int status = kExitUsage;
  if (read_->parsed()) status = RunRead(board, session, readFile_, json_, partial_, note_, out);
  if (write_->parsed()) status = RunWrite(board, session, *toWrite, checks_, chosen, note_, out);
  if (info_->parsed()) status = RunInfo(board, session, json_, out);
  // Gathered after the command has run; notices do not change its status.
  for (const auto& notice : session.TakeHistoryNotices()) out.Fail(cli::HistoryNoticeText(notice));
  return status;
}

int RunCommandLine(int argc, const char* const* argv, CliContext& context) {
  // A new object for each run, so no flag or file name is left over from an earlier parse.
  CliCommandLine commandLine;
  return commandLine.Run(argc, argv, context);
}

}  // namespace vodaraded
